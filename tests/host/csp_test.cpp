#include "manifest/csp.h"

#include <gtest/gtest.h>

namespace lucidra::manifest {
namespace {

TEST(ContentSecurityPolicy, SevenDirectivesInOrderWithTheConfiguredOrigins) {
  const std::string policy = compose_policy(
      {"https://api.example", "https://clerk.example  https://*.dev.example", "https://acc.example"});
  EXPECT_EQ(policy,
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
            "style-src 'self' 'unsafe-inline'; "
            "connect-src https://api.example https://clerk.example https://*.dev.example; "
            "img-src 'self' data: https:; font-src 'self' data:; frame-src https://acc.example");
}

TEST(ContentSecurityPolicy, HashesAreAppendedToScriptSrcOnly) {
  const std::string_view hashes[] = {"'sha256-a'", "'sha256-b'"};
  EXPECT_EQ(with_script_hashes("default-src 'self'; script-src 'self'", hashes),
            "default-src 'self'; script-src 'self' 'sha256-a' 'sha256-b'");
  EXPECT_EQ(with_script_hashes("default-src 'self'", hashes), "default-src 'self'");
}

}  // namespace
}  // namespace lucidra::manifest
