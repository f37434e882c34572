/*
 * Checks which addresses may be opened: https, http, mailto or tel in lower case, then a word
 * character and at least one more character.
 */
#include "shell/address_rule.h"

#include <gtest/gtest.h>

namespace lucidra::shell {
namespace {

TEST(AddressRule, OpensTheFourSchemesFollowedByAWordCharacterAndMore) {
  // Letters and digits outside ASCII count as word characters too. "tel:12" is the shortest form,
  // one word character and one more.
  for (const char* url : {"https://lucidra.example/pricing", "http://127.0.0.1:8787/sign-in",
                          "mailto:help@lucidra.example", "tel:5551234", "tel:12", "https://_x",
                          "https://émile.example", "https://日本.example", "https://٣x"})
    EXPECT_TRUE(openable_address(url)) << url;
}

TEST(AddressRule, RefusesEverythingElse) {
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "data:text/html,x",
                          "lucidra://auth/callback", "HTTPS://lucidra.example", "Mailto:a@b",
                          " https://lucidra.example", "https://", "https://a", "https://é",
                          "https:///path", "https://-x", "https://.x", "tel:+1555", "mailto:",
                          "http:/x.example", "ftp://x.example", "https://\xC3", "https://\xFFx"})
    EXPECT_FALSE(openable_address(url)) << url;
}

}  // namespace
}  // namespace lucidra::shell
