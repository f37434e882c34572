/*
 * Feeds resolve_endpoint accepted and refused addresses with one fixed set of values. The first
 * table demands the exact resulting URL, the second only a failure.
 */
#include "updater/endpoint.h"

#include <gtest/gtest.h>

namespace lucidra::updater {
namespace {

TEST(Endpoint, FillsPlaceholdersAndAllowsOnlyHttps) {
  // The plus sign and the space are there on purpose: in the URL they must become %2B and %20.
  const EndpointValues values{"1.0.0-rc.1+b 7", "windows", "x86_64", "nsis"};
  const std::pair<const char*, const char*> good[] = {
      {"https://r.example/releases/latest/download/latest.json",
       "https://r.example/releases/latest/download/latest.json"},
      {"https://r.example/{{target}}/{{arch}}/{{bundle_type}}?v={{current_version}}",
       "https://r.example/windows/x86_64/nsis?v=1.0.0-rc.1%2Bb%207"},
      {"https://r.example/%7B%7Btarget%7D%7D-%7b%7barch%7d%7d", "https://r.example/windows-x86_64"},
      // Unknown names and unclosed braces stay as written.
      {"https://r.example/{{os}}/{{arch", "https://r.example/{{os}}/{{arch"},
      {"HTTPS://127.0.0.1:8788/latest.json", "https://127.0.0.1:8788/latest.json"},
  };
  for (const auto& [endpoint, url] : good) {
    auto resolved = resolve_endpoint(endpoint, values);
    ASSERT_TRUE(resolved.has_value()) << endpoint << ": " << resolved.error();
    EXPECT_EQ(*resolved, url);
  }
  // Other schemes, no scheme, empty text, and a placeholder where the scheme belongs.
  for (const char* bad : {"http://r.example/latest.json", "ftp://r.example/latest.json",
                          "r.example/latest.json", "", "{{target}}://r.example/"}) {
    auto resolved = resolve_endpoint(bad, values);
    // The message is built only when the expectation fails, so *resolved is read only when there
    // is a value.
    EXPECT_FALSE(resolved.has_value()) << bad << " -> " << *resolved;
  }
}

}  // namespace
}  // namespace lucidra::updater
