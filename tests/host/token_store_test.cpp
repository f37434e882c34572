/*
 * Runs one set of expectations against token stores in two settings: no reachable session bus, and
 * a real Secret Service. The stores answer through callbacks, so small wrappers run GLib's default
 * main context until the answer arrives and give it back as a plain return value. The ordering
 * check skips those wrappers and issues its calls back to back. Each setting then adds its own
 * checks on what is logged and on what a second store object can see.
 */
#include "platform/token_store.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "temp_home.h"

namespace lucidra::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kIdentifier = "com.brennoc.lucidra-desktop";

// The store answers on the main context: run it until the answer is there.
template <class Answer, class Start>
Answer answer_of(Start start) {
  // Empty means no answer yet. If the store calls back inside start, the loop below never runs; if
  // it never calls back, the test hangs here.
  std::optional<Answer> answer;
  // The callback writes to a local by reference, which works because this function does not return
  // before the answer is in.
  start([&](Answer a) { answer = std::move(a); });
  while (!answer) g_main_context_iteration(nullptr, TRUE);
  return std::move(*answer);
}

TokenAnswer get(TokenStore& store) {
  return answer_of<TokenAnswer>([&](auto done) { store.get(done); });
}
TokenDone set(TokenStore& store, std::string_view token) {
  return answer_of<TokenDone>([&](auto done) { store.set(token, done); });
}
TokenDone remove(TokenStore& store) {
  return answer_of<TokenDone>([&](auto done) { store.remove(done); });
}

// Set, get, replace, remove, get: the behaviour every store must show.
void expect_round_trip(TokenStore& store, std::string_view first, std::string_view second) {
  // A keyring can still hold a token from an earlier run, so the sequence starts by removing it.
  // This also requires that removing an absent token succeeds.
  ASSERT_TRUE(remove(store).has_value());
  auto none = get(store);
  // Two layers are checked: the outer one tells whether the call worked, the inner one whether a
  // token exists. No token is a success with an empty inner value.
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_FALSE(none->has_value());

  ASSERT_TRUE(set(store, first).has_value());
  auto got = get(store);
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->value_or("<none>"), first);

  // There is no remove in between, so the second set must replace the first token.
  ASSERT_TRUE(set(store, second).has_value());
  got = get(store);
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->value_or("<none>"), second);

  ASSERT_TRUE(remove(store).has_value());
  got = get(store);
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_FALSE(got->has_value());
  // The token is already gone here, so this is a repeated remove, which must succeed too.
  EXPECT_TRUE(remove(store).has_value());
}

// Calls made one after the other without waiting take effect, and answer, in that order.
void expect_calls_in_order(TokenStore& store) {
  std::vector<std::string> answers;
  auto got = [&](const TokenAnswer& a) {
    // Failures are recorded as text as well, so a failing call still counts towards the six
    // answers and shows up in the comparison instead of hanging the loop.
    answers.push_back(a ? "get " + a->value_or("<none>") : "get failed: " + a.error());
  };
  auto did = [&](std::string what) {
    // The label is captured by value because the parameter is gone by the time the store calls
    // back; answers outlives the loop, so a reference is enough.
    return [&answers, what](const TokenDone& d) {
      answers.push_back(d ? what : what + " failed: " + d.error());
    };
  };
  // All six calls are issued before this function runs the main context. Each get must see exactly
  // the set or remove issued just before it.
  store.set("tok-order-1", did("set"));
  store.get(got);
  store.set("tok-order-2", did("set"));
  store.get(got);
  store.remove(did("remove"));
  store.get(got);
  while (answers.size() < 6) g_main_context_iteration(nullptr, TRUE);
  EXPECT_THAT(answers, ElementsAre("set", "get tok-order-1", "set", "get tok-order-2", "remove",
                                   "get <none>"));
}

bool any_file_contains(const std::filesystem::path& root, std::string_view needle) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    // Binary mode and a whole-file read let the needle be found anywhere, also in files that are
    // not text.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(in), {}};
    if (content.find(needle) != std::string::npos) return true;
  }
  return false;
}

class TokenStoreWithoutService : public testing::TempHomeTest {
 protected:
  void SetUp() override {
    // The base class must run first: it creates home_, which the bus address below is built from.
    TempHomeTest::SetUp();
    // A bus address that leads nowhere, and no display to start a bus from.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home_ / "no-bus").string()).c_str(), 1);
    ::unsetenv("DISPLAY");
  }

 private:
  // These save the old values at construction, before SetUp overwrites them, and put them back at
  // destruction.
  testing::SavedEnv bus_{"DBUS_SESSION_BUS_ADDRESS"};
  testing::SavedEnv display_{"DISPLAY"};
};

TEST_F(TokenStoreWithoutService, KeepsTheTokenInMemoryOnlyAndNeverLogsIt) {
  const std::string first = "tok-first-7f3a9c";
  const std::string second = "tok-second-51be02";
  ::testing::internal::CaptureStderr();
  auto store = make_token_store(kIdentifier);
  expect_round_trip(*store, first, second);
  expect_calls_in_order(*store);
  // The earlier checks end with a remove. Setting the token again makes sure the store holds one
  // while the files are searched.
  ASSERT_TRUE(set(*store, first).has_value());
  std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_THAT(log, HasSubstr("kept in memory"));
  EXPECT_THAT(log, Not(HasSubstr(first)));
  EXPECT_THAT(log, Not(HasSubstr(second)));
  EXPECT_FALSE(any_file_contains(home_, first));

  // Memory means this store only: a new one (as after a restart) has nothing.
  auto fresh = make_token_store(kIdentifier);
  // The first store still holds its token at this point, so an empty answer shows that the two
  // objects share nothing.
  auto got = get(*fresh);
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->has_value());
}

// Runs against a real Secret Service; CTest starts it in its own D-Bus session with an unlocked
// gnome-keyring (see tests/host/CMakeLists.txt).
TEST(TokenStoreSecretService, RoundTripThroughTheKeyring) {
  // The variable marks the prepared session; without it the test skips before it creates a store.
  if (!std::getenv("LUCIDRA_TEST_SECRET_SERVICE"))
    GTEST_SKIP() << "needs the keyring session that CTest sets up";
  ::testing::internal::CaptureStderr();
  auto store = make_token_store(kIdentifier);
  expect_round_trip(*store, "tok-keyring-1", "tok-keyring-2 with ünïcode");
  expect_calls_in_order(*store);
  ASSERT_TRUE(set(*store, "tok-keyring-3").has_value());
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "");  // no fallback to memory

  // Unlike the in-memory case, a second store object must see the token that the first one wrote.
  auto other = make_token_store(kIdentifier);
  auto got = get(*other);
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->value_or("<none>"), "tok-keyring-3");
  // Leaves no token behind in the keyring.
  EXPECT_TRUE(remove(*other).has_value());
}

}  // namespace
}  // namespace lucidra::platform
