/*
 * Builds small asset sets in memory and checks what serve_asset answers for a request path: the
 * decompressed body, its type and, for a page, its policy. A path is cleaned and decoded, then
 * tried against the lookup patterns in order, so a path that names no entry ends at the main page
 * if the set has one. The fixture holds the compressed bodies that its entries refer to, and the
 * sets are only read. A further test reads the embedded set and ties the page's policy to the
 * scripts served beside it.
 */
#include "manifest/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

namespace lucidra::manifest {
namespace {

// Passes the buffer's capacity in through `size` and gets the written length back in it, so the
// final resize cuts the buffer down to the compressed bytes.
std::vector<std::uint8_t> brotli(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// The lookup order of served_set.json.
constexpr std::string_view kLookup[] = {"{path}", "{path}.html", "{path}/index.html", "/index.html"};

// A set shaped like the UI build: page, script, style sheet, icon, plus a broken entry.
class AssetServerTest : public testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the texts must stay above their
  // compressed forms, and those above `entries` and `set`.
  const std::string page = "<!doctype html><html lang=\"en\"><div id=\"root\"></div></html>";
  const std::string script = "console.log('lucidra');";
  const std::string style = ":root{--bg:#111}";
  const std::vector<std::uint8_t> page_z = brotli(page), script_z = brotli(script),
                                  style_z = brotli(style), icon_z = brotli("\x89PNG");
  // Stands in an entry as its compressed body, but must not decompress.
  const std::vector<std::uint8_t> broken = {0x1b, 0xff, 0x00, 0x42};
  // An entry without a fourth value carries no policy; here only the page has one.
  const AssetEntry entries[5] = {
      {"/index.html", "text/html", page_z, "default-src 'self'"},
      {"/assets/index-abc.js", "text/javascript", script_z},
      {"/assets/index-abc.css", "text/css", style_z},
      {"/assets/icon-abc.png", "image/png", icon_z},
      {"/assets/broken.css", "text/css", broken},
  };
  const AssetSet set{entries, kLookup};
};

TEST_F(AssetServerTest, PagePathsAndUnknownPathsGiveThePageWithItsPolicy) {
  // "/index" is found as "/index.html" by the second pattern. "/settings" fails the first three
  // and takes the last, the page itself. A missing script does the same, so it is answered with
  // HTML and not with an error.
  for (const char* path : {"/", "", "/index.html", "/index.html/", "/index", "/settings",
                           "/account?x=1", "/assets/missing.js", "/assets/", "/%E2%82%AC"}) {
    SCOPED_TRACE(path);
    auto r = serve_asset(set, path);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->body, page);
    EXPECT_EQ(r->content_type, "text/html");
    EXPECT_EQ(r->content_security_policy, "default-src 'self'");
  }
}

TEST_F(AssetServerTest, FilesAreServedDecompressedWithTheirTypeAndNoPolicy) {
  struct Case { const char* path; std::string body; const char* type; };
  // A closing slash and a fragment are dropped before the lookup, and %69 is decoded to "i", so
  // each spelling reaches the stored name.
  for (const Case& c : {Case{"/assets/index-abc.js", script, "text/javascript"},
                        Case{"/assets/index-abc.js/", script, "text/javascript"},
                        Case{"/assets/index-abc.css#frag", style, "text/css"},
                        Case{"/assets/%69ndex-abc.css", style, "text/css"}}) {
    SCOPED_TRACE(c.path);
    auto r = serve_asset(set, c.path);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->body, c.body);
    EXPECT_EQ(r->content_type, c.type);
    EXPECT_FALSE(r->content_security_policy.has_value());
  }
}

TEST_F(AssetServerTest, CorruptEntryIsAnErrorNotACrash) {
  // The path matches an entry, so the failure to decompress must be reported as such: neither
  // hidden behind the page nor mistaken for a miss.
  auto r = serve_asset(set, "/assets/broken.css");
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error(), "asset not found");
}

TEST(AssetServer, WithoutAPageEveryMissIsAssetNotFound) {
  // With no entries and no patterns there is no last resort to fall back on.
  const AssetSet empty{};
  auto r = serve_asset(empty, "/anything");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "asset not found");
}

TEST(AssetServer, APageNamedWithoutItsEndingIsFound) {
  const auto page_z = brotli("<p>help</p>");
  // "/help" matches through "{path}.html" and "/docs" through "{path}/index.html". The set has no
  // "/index.html", so a failed lookup shows as an error here.
  const AssetEntry entries[] = {{"/help.html", "text/html", page_z, "default-src 'none'"},
                                {"/docs/index.html", "text/html", page_z}};
  const AssetSet set{entries, kLookup};
  for (const char* path : {"/help", "/docs", "/docs/"}) {
    SCOPED_TRACE(path);
    auto r = serve_asset(set, path);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->body, "<p>help</p>");
  }
  EXPECT_EQ(serve_asset(set, "/help")->content_security_policy, "default-src 'none'");
}

// Gives the source expression that a policy uses for a script. The 32 digest bytes become 44
// base64 characters with padding, plus a closing zero, which fits the 64 of `b64`. The variant
// must be the original alphabet with padding to equal the policy's text.
std::string sha256_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[64];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

// The set packed from the real UI build: its page's script-src names every script it serves.
TEST(PackedAssetSet, ThePagePolicyHoldsTheHashOfEveryServedScript) {
  const AssetSet& set = embedded_asset_set();
  auto page = serve_asset(set, "/");
  ASSERT_TRUE(page.has_value()) << page.error();
  ASSERT_TRUE(page->content_security_policy.has_value());
  const std::string& policy = *page->content_security_policy;
  const auto start = policy.find("script-src 'self' 'wasm-unsafe-eval' ");
  ASSERT_NE(start, std::string::npos) << policy;
  // Cuts out this one directive, so a hash that stands under another directive does not count. If
  // no semicolon follows, substr stops at the end of the policy.
  const std::string script_src = policy.substr(start, policy.find(';', start) - start);
  int scripts = 0;
  for (const auto& entry : set.entries) {
    if (!entry.path.ends_with(".js")) continue;
    ++scripts;
    // The hash is taken over the body as served, after decompression, not over the stored bytes.
    auto script = serve_asset(set, entry.path);
    ASSERT_TRUE(script.has_value());
    EXPECT_NE(script_src.find(sha256_source(script->body)), std::string::npos) << entry.path;
  }
  // Without this the test would pass on a set that holds no script.
  EXPECT_GT(scripts, 0);
}

TEST(PercentDecode, InvalidUtf8BecomesReplacementCharacters) {
  struct Case { const char* in; std::string out; };
  // %C3 opens a two-byte character but "(" cannot continue it, so only the first byte is replaced.
  // %E2%82 is a cut-off character and gives one replacement, while the surrogate %ED%A0%80 gives
  // one for each byte. Incomplete or non-hex escapes stay as written.
  for (const Case& c : {Case{"a%20b", "a b"}, Case{"%E2%82%AC", "\u20ac"}, Case{"%FF", "\ufffd"},
                        Case{"%E2%82", "\ufffd"}, Case{"%C3%28", "\ufffd("},
                        Case{"%ED%A0%80", "\ufffd\ufffd\ufffd"}, Case{"100%", "100%"},
                        Case{"%zz", "%zz"}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(percent_decode_lossy(c.in), c.out);
  }
}

}  // namespace
}  // namespace lucidra::manifest
