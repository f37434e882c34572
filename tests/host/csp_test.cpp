/*
 * Composes a Content-Security-Policy from a JSON list of directives and a set of origins and
 * script hashes, and compares the whole text. Each inner list is a directive name followed by its
 * sources, where placeholders in braces are replaced by the settings. One test uses the real
 * description file, so a change to its policy must be matched here.
 */
#include "manifest/csp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace lucidra::manifest {
namespace {

// The served-set description that the asset packer reads.
nlohmann::json served_set() {
  // The path is a macro that the build must define. If the file cannot be read the text is empty,
  // and parse throws.
  std::ifstream in(LUCIDRA_SERVED_SET);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(ContentSecurityPolicy, SevenDirectivesInOrderWithTheOriginsAndHashes) {
  // The two spaces in the second setting come out as one, and its origins follow the first
  // setting's in connect-src.
  auto policy = compose_policy(served_set().at("policy"),
                               {"https://api.example", "https://clerk.example  https://*.dev.example",
                                "https://acc.example", {"'sha256-a'", "'sha256-b'"}});
  ASSERT_TRUE(policy.has_value()) << policy.error();
  EXPECT_EQ(*policy,
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-a' 'sha256-b'; "
            "style-src 'self' 'unsafe-inline'; "
            "connect-src https://api.example https://clerk.example https://*.dev.example; "
            "img-src 'self' data: https:; font-src 'self' data:; frame-src https://acc.example");
}

TEST(ContentSecurityPolicy, EmptySettingsLeaveTheDirectiveBare) {
  // A placeholder with an empty value adds neither a source nor a space, and the last directive
  // has no closing semicolon.
  auto policy = compose_policy(nlohmann::json::parse(R"([["frame-src","{frame}"],["script-src","'self'","{script-hashes}"]])"),
                               {"", "", "", {}});
  ASSERT_TRUE(policy.has_value());
  EXPECT_EQ(*policy, "frame-src; script-src 'self'");
}

TEST(ContentSecurityPolicy, AMalformedDescriptionIsAnError) {
  // In turn: an object in place of the list, a source that is a number, a directive without a
  // name, and a placeholder that is not known. All four are valid JSON, so the refusal comes from
  // compose_policy and not from the parser.
  for (const char* bad : {R"({"default-src":"'self'"})", R"([["default-src", 1]])", R"([[]])",
                          R"([["connect-src","{services}"]])"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(compose_policy(nlohmann::json::parse(bad), {}).has_value());
  }
}

}  // namespace
}  // namespace lucidra::manifest
