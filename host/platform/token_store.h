// Protected per-user storage for the desktop token: the Secret Service on Linux, Credential
// Manager on Windows. Implementations never write the token to a plain file or to a log.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lucidra::platform {

class TokenStore {
 public:
  virtual ~TokenStore() = default;

  // The stored token, or nothing when none is stored.
  virtual std::expected<std::optional<std::string>, std::string> get() = 0;
  // Stores the token, replacing any previous one.
  virtual std::expected<void, std::string> set(std::string_view token) = 0;
  // Removes the token; removing when none is stored succeeds.
  virtual std::expected<void, std::string> remove() = 0;
};

// One store per application, named by its identifier (e.g. "com.brennoc.lucidra-desktop").
std::unique_ptr<TokenStore> make_token_store(std::string_view identifier);

}  // namespace lucidra::platform
