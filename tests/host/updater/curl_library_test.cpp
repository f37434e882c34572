// libcurl is mapped into the process only while the updater holds it.
#include "updater/curl_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace lucidra::updater {
namespace {

// /proc/self/maps lists the files mapped into this process, so finding the library's path there
// means it is loaded.
bool curl_mapped() {
  std::ifstream maps("/proc/self/maps");
  const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  return text.find("/libcurl.so.4") != std::string::npos;
}

TEST(CurlLibrary, IsMappedOnlyWhileHeld) {
  // This fails if the test program itself is linked against libcurl.
  ASSERT_FALSE(curl_mapped()) << "the program must not load libcurl when it starts";
  {
    // Both holders live in this inner scope, so leaving it releases them together.
    auto first = open_curl();
    ASSERT_TRUE(first) << first.error();
    auto second = open_curl();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(first->get(), second->get()) << "holders at the same time share one opening";
    EXPECT_TRUE(curl_mapped());
    EXPECT_NE((*first)->version_info(CURLVERSION_NOW), nullptr);
  }
  EXPECT_FALSE(curl_mapped()) << "the last holder closes the library";
  // Opening must work again after a full close.
  auto again = open_curl();
  ASSERT_TRUE(again) << again.error();
  EXPECT_TRUE(curl_mapped());
}

}  // namespace
}  // namespace lucidra::updater
