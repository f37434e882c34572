// Request paths against an asset set shaped like the UI build's (a page, a script, a broken
// entry). Beyond not crashing: an answer is always one of the set's own files, and decoding a
// path always gives valid UTF-8.
#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "manifest/asset_server.h"

namespace {

using lucidra::manifest::AssetEntry;
using lucidra::manifest::AssetSet;

std::vector<std::uint8_t> brotli(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

constexpr std::string_view kPage = "<!doctype html><div id=\"root\"></div>";
constexpr std::string_view kScript = "console.log('lucidra');";
constexpr std::string_view kLookup[] = {"{path}", "{path}.html", "{path}/index.html", "/index.html"};
const std::vector<std::uint8_t> kPageZ = brotli(kPage), kScriptZ = brotli(kScript);
const std::vector<std::uint8_t> kBroken = {0x1b, 0xff, 0x00, 0x42};
const AssetEntry kEntries[] = {
    {"/index.html", "text/html", kPageZ, "default-src 'self'"},
    {"/assets/index-abc.js", "text/javascript", kScriptZ},
    {"/assets/broken.css", "text/css", kBroken},
};
const AssetSet kSet{kEntries, kLookup};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  if (!lucidra::base::is_valid_utf8(lucidra::manifest::percent_decode_lossy(path))) std::abort();
  auto response = lucidra::manifest::serve_asset(kSet, path);
  if (response && response->body != kPage && response->body != kScript) std::abort();
  return 0;
}
