#include "platform/token_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "temp_home.h"

namespace lucidra::platform {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kIdentifier = "com.brennoc.lucidra-desktop";

// Set, get, replace, remove, get: the behaviour every store must show.
void expect_round_trip(TokenStore& store, std::string_view first, std::string_view second) {
  ASSERT_TRUE(store.remove().has_value());
  auto none = store.get();
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_FALSE(none->has_value());

  ASSERT_TRUE(store.set(first).has_value());
  auto got = store.get();
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->value_or("<none>"), first);

  ASSERT_TRUE(store.set(second).has_value());
  got = store.get();
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->value_or("<none>"), second);

  ASSERT_TRUE(store.remove().has_value());
  got = store.get();
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_FALSE(got->has_value());
  EXPECT_TRUE(store.remove().has_value());
}

bool any_file_contains(const std::filesystem::path& root, std::string_view needle) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(in), {}};
    if (content.find(needle) != std::string::npos) return true;
  }
  return false;
}

class TokenStoreWithoutService : public testing::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    // A bus address that leads nowhere, and no display to start a bus from.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home_ / "no-bus").string()).c_str(), 1);
    ::unsetenv("DISPLAY");
  }

 private:
  testing::SavedEnv bus_{"DBUS_SESSION_BUS_ADDRESS"};
  testing::SavedEnv display_{"DISPLAY"};
};

TEST_F(TokenStoreWithoutService, KeepsTheTokenInMemoryOnlyAndNeverLogsIt) {
  const std::string first = "tok-first-7f3a9c";
  const std::string second = "tok-second-51be02";
  ::testing::internal::CaptureStderr();
  auto store = make_token_store(kIdentifier);
  expect_round_trip(*store, first, second);
  ASSERT_TRUE(store->set(first).has_value());
  std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_THAT(log, HasSubstr("kept in memory"));
  EXPECT_THAT(log, Not(HasSubstr(first)));
  EXPECT_THAT(log, Not(HasSubstr(second)));
  EXPECT_FALSE(any_file_contains(home_, first));

  // Memory means this store only: a new one (as after a restart) has nothing.
  auto fresh = make_token_store(kIdentifier);
  auto got = fresh->get();
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->has_value());
}

// Runs against a real Secret Service; CTest starts it in its own D-Bus session with an unlocked
// gnome-keyring (see tests/host/CMakeLists.txt).
TEST(TokenStoreSecretService, RoundTripThroughTheKeyring) {
  if (!std::getenv("LUCIDRA_TEST_SECRET_SERVICE"))
    GTEST_SKIP() << "needs the keyring session that CTest sets up";
  ::testing::internal::CaptureStderr();
  auto store = make_token_store(kIdentifier);
  expect_round_trip(*store, "tok-keyring-1", "tok-keyring-2 with ünïcode");
  ASSERT_TRUE(store->set("tok-keyring-3").has_value());
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "");  // no fallback to memory

  auto other = make_token_store(kIdentifier);
  auto got = other->get();
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->value_or("<none>"), "tok-keyring-3");
  EXPECT_TRUE(other->remove().has_value());
}

}  // namespace
}  // namespace lucidra::platform
