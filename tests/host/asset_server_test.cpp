#include "manifest/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "manifest/csp.h"

namespace lucidra::manifest {
namespace {

std::vector<std::uint8_t> brotli(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

std::string sha256_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[64];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

// A set shaped like the UI build: page, script, style sheet, icon, plus a broken entry.
class AssetServerTest : public testing::Test {
 protected:
  const std::string page = "<!doctype html><html lang=\"en\"><div id=\"root\"></div></html>";
  const std::string script = "console.log('lucidra');";
  const std::string style = ":root{--bg:#111}";
  const std::vector<std::uint8_t> page_z = brotli(page), script_z = brotli(script),
                                  style_z = brotli(style), icon_z = brotli("\x89PNG");
  const std::vector<std::uint8_t> broken = {0x1b, 0xff, 0x00, 0x42};
  const std::string script_hash = sha256_source(script);
  const std::string_view hashes[1] = {script_hash};
  const AssetEntry entries[5] = {
      {"/index.html", "text/html", page_z},
      {"/assets/index-abc.js", "text/javascript", script_z},
      {"/assets/index-abc.css", "text/css", style_z},
      {"/assets/icon-abc.png", "image/png", icon_z},
      {"/assets/broken.css", "text/css", broken},
  };
  const AssetSet set{entries, hashes, {}};
  const std::string policy = compose_policy({"https://api.example", "", "https://accounts.example"});
};

TEST_F(AssetServerTest, PagePathsAndUnknownPathsGiveThePageWithItsPolicy) {
  for (const char* path : {"/", "", "/index.html", "/index.html/", "/index", "/settings",
                           "/account?x=1", "/assets/missing.js", "/assets/", "/%E2%82%AC"}) {
    SCOPED_TRACE(path);
    auto r = serve_asset(set, policy, path);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->body, page);
    EXPECT_EQ(r->content_type, "text/html");
    ASSERT_TRUE(r->content_security_policy.has_value());
  }
}

TEST_F(AssetServerTest, FilesAreServedDecompressedWithTheirTypeAndNoPolicy) {
  struct Case { const char* path; std::string body; const char* type; };
  for (const Case& c : {Case{"/assets/index-abc.js", script, "text/javascript"},
                        Case{"/assets/index-abc.js/", script, "text/javascript"},
                        Case{"/assets/index-abc.css#frag", style, "text/css"},
                        Case{"/assets/%69ndex-abc.css", style, "text/css"}}) {
    SCOPED_TRACE(c.path);
    auto r = serve_asset(set, policy, c.path);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r->body, c.body);
    EXPECT_EQ(r->content_type, c.type);
    EXPECT_FALSE(r->content_security_policy.has_value());
  }
}

TEST_F(AssetServerTest, ScriptSrcHoldsSelfWasmAndTheHashOfTheServedScript) {
  auto page_r = serve_asset(set, policy, "/");
  auto script_r = serve_asset(set, policy, "/assets/index-abc.js");
  ASSERT_TRUE(page_r && script_r);
  const std::string& csp = *page_r->content_security_policy;
  const auto start = csp.find("script-src ");
  const auto end = csp.find(';', start);
  EXPECT_EQ(csp.substr(start, end - start),
            "script-src 'self' 'wasm-unsafe-eval' " + sha256_source(script_r->body));
}

TEST_F(AssetServerTest, CorruptEntryIsAnErrorNotACrash) {
  auto r = serve_asset(set, policy, "/assets/broken.css");
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error(), "asset not found");
}

TEST(AssetServer, WithoutAPageEveryMissIsAssetNotFound) {
  const AssetSet empty{};
  auto r = serve_asset(empty, "default-src 'self'", "/anything");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "asset not found");
}

TEST(AssetServer, InlineScriptHashesOfThePageJoinScriptSrc) {
  const auto page_z = brotli("<html></html>");
  const std::string_view inline_hashes[] = {"'sha256-inline'"};
  const std::string_view script_hashes[] = {"'sha256-file'"};
  const AssetEntry entries[] = {{"/index.html", "text/html", page_z}};
  const PageScriptHashes pages[] = {{"/index.html", inline_hashes}};
  const AssetSet set{entries, script_hashes, pages};
  auto r = serve_asset(set, "default-src 'self'; script-src 'self'; img-src 'self'", "/");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r->content_security_policy,
            "default-src 'self'; script-src 'self' 'sha256-file' 'sha256-inline'; img-src 'self'");
}

TEST(PercentDecode, InvalidUtf8BecomesReplacementCharacters) {
  struct Case { const char* in; std::string out; };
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
