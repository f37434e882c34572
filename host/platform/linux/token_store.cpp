// The token in the Secret Service through libsecret's synchronous calls (they run on the main
// thread, once per bridge call). Without a reachable service the token is kept in memory for
// this run only: never in a plain file.
#include "platform/token_store.h"

#include <libsecret/secret.h>

#include <cstdio>

namespace lucidra::platform {
namespace {

constexpr const char* kUserAttribute = "user";

class SecretServiceStore final : public TokenStore {
 public:
  explicit SecretServiceStore(std::string_view identifier)
      : schema_name_(identifier), label_(std::string(identifier) + " desktop token") {
    schema_.name = schema_name_.c_str();
    schema_.flags = SECRET_SCHEMA_NONE;
    schema_.attributes[0] = {kUserAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema_.attributes[1] = {nullptr, SecretSchemaAttributeType(0)};
  }

  std::expected<std::optional<std::string>, std::string> get() override {
    if (!in_memory_) {
      GError* error = nullptr;
      gchar* secret = secret_password_lookup_sync(&schema_, nullptr, &error, kUserAttribute,
                                                  g_get_user_name(), nullptr);
      if (!error) {
        if (!secret) return std::optional<std::string>{};
        std::string token(secret);
        secret_password_free(secret);
        return token;
      }
      fall_back(error);
    }
    return memory_;
  }

  std::expected<void, std::string> set(std::string_view token) override {
    if (!in_memory_) {
      std::string value(token);
      GError* error = nullptr;
      secret_password_store_sync(&schema_, SECRET_COLLECTION_DEFAULT, label_.c_str(), value.c_str(),
                                 nullptr, &error, kUserAttribute, g_get_user_name(), nullptr);
      if (!error) return {};
      fall_back(error);
    }
    memory_ = std::string(token);
    return {};
  }

  // Always asks the service too, even after falling back to memory: a token stored there
  // earlier in the run must not survive a sign-out.
  std::expected<void, std::string> remove() override {
    memory_.reset();
    GError* error = nullptr;
    secret_password_clear_sync(&schema_, nullptr, &error, kUserAttribute, g_get_user_name(),
                               nullptr);
    if (error && !in_memory_)
      fall_back(error);
    else if (error)
      g_error_free(error);
    return {};
  }

 private:
  // Any failure to reach the service switches to memory for the rest of the run, so sign-in
  // still works; the message comes from libsecret and never holds the token.
  void fall_back(GError* error) {
    std::fprintf(
        stderr,
        "lucidra: secret service unavailable (%s); the token is kept in memory for this run\n",
        error->message);
    g_error_free(error);
    in_memory_ = true;
  }

  std::string schema_name_;
  std::string label_;
  SecretSchema schema_{};
  bool in_memory_ = false;
  std::optional<std::string> memory_;
};

}  // namespace

std::unique_ptr<TokenStore> make_token_store(std::string_view identifier) {
  return std::make_unique<SecretServiceStore>(identifier);
}

}  // namespace lucidra::platform
