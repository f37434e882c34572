// The token in the Secret Service through libsecret's asynchronous calls: a slow service or an
// unlock prompt must never hold up the main loop. The calls run one at a time from a queue, so
// they take effect in the order they were made. Without a reachable service the token is kept
// in memory for this run only: never in a plain file.
#include "platform/token_store.h"

#include <libsecret/secret.h>

#include <cstdio>
#include <deque>
#include <variant>

namespace lucidra::platform {
namespace {

constexpr const char* kUserAttribute = "user";

struct Get {
  std::function<void(TokenAnswer)> done;
};
struct Set {
  std::string token;
  std::function<void(TokenDone)> done;
};
struct Remove {
  std::function<void(TokenDone)> done;
};
using Operation = std::variant<Get, Set, Remove>;

// The queue and the service calls. libsecret's callbacks hold a reference, so a call still
// running when the store goes away finds it closed instead of freed.
class Keyring : public std::enable_shared_from_this<Keyring> {
 public:
  explicit Keyring(std::string_view identifier)
      : schema_name_(identifier), label_(std::string(identifier) + " desktop token") {
    schema_.name = schema_name_.c_str();
    schema_.flags = SECRET_SCHEMA_NONE;
    schema_.attributes[0] = {kUserAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema_.attributes[1] = {nullptr, SecretSchemaAttributeType(0)};
  }

  void enqueue(Operation operation) {
    queue_.push_back(std::move(operation));
    pump();
  }

  // Pending callbacks are dropped; the calls still under way end as cancelled.
  void close() {
    closed_ = true;
    queue_.clear();
    g_cancellable_cancel(cancellable_);
  }

  ~Keyring() { g_object_unref(cancellable_); }

 private:
  // Starts the next call unless one is under way; calls that memory answers finish here.
  void pump() {
    while (!busy_ && !queue_.empty() && !closed_) {
      busy_ = true;
      std::visit([this](auto& operation) { start(operation); }, queue_.front());
    }
  }

  template <class Callback, class Answer>
  void finish(Callback& callback, Answer answer) {
    Callback done = std::move(callback);
    queue_.pop_front();
    busy_ = false;
    done(std::move(answer));
    pump();
  }

  // libsecret's callback data: the keyring, kept alive until the call ends.
  struct Call {
    std::shared_ptr<Keyring> keyring;
  };
  void* call_data() { return new Call{shared_from_this()}; }
  static std::shared_ptr<Keyring> take(gpointer data) {
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    return call->keyring->closed_ ? nullptr : call->keyring;
  }

  void start(Get& get) {
    if (in_memory_) return finish(get.done, TokenAnswer(memory_));
    secret_password_lookup(&schema_, cancellable_, &Keyring::looked_up, call_data(), kUserAttribute,
                           g_get_user_name(), nullptr);
  }

  static void looked_up(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_finish(result, &error);
    auto self = take(data);
    std::optional<std::string> token;
    if (secret) {
      token = std::string(secret);
      secret_password_free(secret);
    }
    if (!self) {
      if (error) g_error_free(error);
      return;
    }
    auto& get = std::get<Get>(self->queue_.front());
    if (error) {
      self->fall_back(error);
      token = self->memory_;
    }
    self->finish(get.done, TokenAnswer(std::move(token)));
  }

  void start(Set& set) {
    if (in_memory_) {
      memory_ = std::move(set.token);
      return finish(set.done, TokenDone());
    }
    secret_password_store(&schema_, SECRET_COLLECTION_DEFAULT, label_.c_str(), set.token.c_str(),
                          cancellable_, &Keyring::stored, call_data(), kUserAttribute,
                          g_get_user_name(), nullptr);
  }

  static void stored(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    secret_password_store_finish(result, &error);
    auto self = take(data);
    if (!self) {
      if (error) g_error_free(error);
      return;
    }
    auto& set = std::get<Set>(self->queue_.front());
    if (error) {
      self->fall_back(error);
      self->memory_ = std::move(set.token);
    }
    self->finish(set.done, TokenDone());
  }

  // Always asks the service too, even after falling back to memory: a token stored there
  // earlier in the run must not survive a sign-out.
  void start(Remove&) {
    memory_.reset();
    secret_password_clear(&schema_, cancellable_, &Keyring::cleared, call_data(), kUserAttribute,
                          g_get_user_name(), nullptr);
  }

  static void cleared(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);
    auto self = take(data);
    if (!self) {
      if (error) g_error_free(error);
      return;
    }
    auto& remove = std::get<Remove>(self->queue_.front());
    if (error && !self->in_memory_)
      self->fall_back(error);
    else if (error)
      g_error_free(error);
    self->finish(remove.done, TokenDone());
  }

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
  GCancellable* cancellable_ = g_cancellable_new();
  std::deque<Operation> queue_;
  bool busy_ = false;
  bool closed_ = false;
  bool in_memory_ = false;
  std::optional<std::string> memory_;
};

class SecretServiceStore final : public TokenStore {
 public:
  explicit SecretServiceStore(std::string_view identifier)
      : keyring_(std::make_shared<Keyring>(identifier)) {}
  ~SecretServiceStore() override { keyring_->close(); }

  void get(std::function<void(TokenAnswer)> done) override {
    keyring_->enqueue(Get{std::move(done)});
  }
  void set(std::string_view token, std::function<void(TokenDone)> done) override {
    keyring_->enqueue(Set{std::string(token), std::move(done)});
  }
  void remove(std::function<void(TokenDone)> done) override {
    keyring_->enqueue(Remove{std::move(done)});
  }

 private:
  std::shared_ptr<Keyring> keyring_;
};

}  // namespace

std::unique_ptr<TokenStore> make_token_store(std::string_view identifier) {
  return std::make_unique<SecretServiceStore>(identifier);
}

}  // namespace lucidra::platform
