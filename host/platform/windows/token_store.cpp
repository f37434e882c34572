// The token as a generic credential in the user's Credential Manager, named by the identifier.
// Credential Manager answers from a local per-user store and never prompts, so the calls stay
// synchronous: each callback runs before the call returns, which also keeps the calls in order.
#include "platform/token_store.h"

// windows.h comes first: wincred.h needs its types.
#include <windows.h>
// clang-format off
#include <wincred.h>
// clang-format on

#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

// The blob limit of Windows 7 and later; mingw-w64's header still has the older 512. Wine
// enforces no limit, so the check is made here to behave as Windows does.
constexpr std::size_t kMaxCredentialBlob = 5 * 512;

class CredentialStore final : public TokenStore {
 public:
  explicit CredentialStore(std::string_view identifier) : target_(to_wide(identifier)) {}

  void get(std::function<void(TokenAnswer)> done) override { done(read()); }
  void set(std::string_view token, std::function<void(TokenDone)> done) override {
    done(write(token));
  }
  void remove(std::function<void(TokenDone)> done) override { done(erase()); }

 private:
  TokenAnswer read() {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target_.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
      DWORD error = GetLastError();
      if (error == ERROR_NOT_FOUND) return std::optional<std::string>{};
      return std::unexpected(os_error_text(error));
    }
    std::string token(reinterpret_cast<const char*>(credential->CredentialBlob),
                      credential->CredentialBlobSize);
    CredFree(credential);
    return token;
  }

  TokenDone write(std::string_view token) {
    if (token.size() > kMaxCredentialBlob)
      return std::unexpected("token too long for the credential store (" +
                             std::to_string(token.size()) + " bytes, at most " +
                             std::to_string(kMaxCredentialBlob) + ")");
    std::string blob(token);  // the API takes a mutable buffer
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target_.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    BOOL ok = CredWriteW(&credential, 0);
    DWORD error = GetLastError();
    SecureZeroMemory(blob.data(), blob.size());
    if (!ok) return std::unexpected(os_error_text(error));
    return {};
  }

  TokenDone erase() {
    if (CredDeleteW(target_.c_str(), CRED_TYPE_GENERIC, 0)) return {};
    DWORD error = GetLastError();
    if (error == ERROR_NOT_FOUND) return {};
    return std::unexpected(os_error_text(error));
  }

  std::wstring target_;
};

}  // namespace

std::unique_ptr<TokenStore> make_token_store(std::string_view identifier) {
  return std::make_unique<CredentialStore>(identifier);
}

}  // namespace lucidra::platform
