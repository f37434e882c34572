// Protected per-user storage for the desktop token: the Secret Service on Linux, Credential
// Manager on Windows. Implementations never write the token to a plain file or to a log.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lucidra::platform {

// The stored token, or nothing when none is stored.
using TokenAnswer = std::expected<std::optional<std::string>, std::string>;
using TokenDone = std::expected<void, std::string>;

// A keyring may take its time (a slow service, an unlock prompt nobody answers), so every
// operation answers through its callback, on the main thread, in the order the calls were made:
// a get after a set sees the set. A store may answer during the call itself.
class TokenStore {
 public:
  virtual ~TokenStore() = default;

  virtual void get(std::function<void(TokenAnswer)> done) = 0;
  // Stores the token, replacing any previous one.
  virtual void set(std::string_view token, std::function<void(TokenDone)> done) = 0;
  // Removes the token; removing when none is stored succeeds.
  virtual void remove(std::function<void(TokenDone)> done) = 0;
};

// One store per application, named by its identifier (e.g. "com.brennoc.lucidra-desktop").
std::unique_ptr<TokenStore> make_token_store(std::string_view identifier);

}  // namespace lucidra::platform
