// Packs the UI build output into generated C++: every file Brotli-compressed with its content
// type, each HTML page with its final content security policy (the directives of the served-set
// description with the build's origins, the hash of every script file and of the page's inline
// scripts), the lookup order, the 32 × 32 window icon as RGBA pixels and the tray's 128 × 128
// PNG as it is.
//
//   asset_packer <ui-build-dir> <icons-dir> <served_set.json> <service-origin>
//                <connect-extra> <frame> <output.cpp>

#include <brotli/encode.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "manifest/csp.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "asset_packer: " << message << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) fail("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string content_type(const nlohmann::json& served_set, const fs::path& p) {
  const auto& types = served_set.at("contentTypes");
  const auto it = types.find(p.extension().string());
  return it == types.end() ? served_set.at("otherContentType").get<std::string>()
                           : it->get<std::string>();
}

std::string csp_hash(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Contents of every <script> element without a src attribute.
std::vector<std::string> inline_scripts(const std::string& html) {
  const std::string l = lower(html);
  std::vector<std::string> out;
  for (std::size_t pos = 0; (pos = l.find("<script", pos)) != std::string::npos;) {
    const auto tag_end = l.find('>', pos);
    const auto close = l.find("</script", tag_end);
    if (tag_end == std::string::npos || close == std::string::npos) break;
    const std::string tag = l.substr(pos, tag_end - pos);
    if (tag.find(" src=") == std::string::npos && tag.find("\nsrc=") == std::string::npos)
      out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    pos = close;
  }
  return out;
}

std::string compress(const std::string& in) {
  std::string out(BrotliEncoderMaxCompressedSize(in.size()) + 64, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             in.size(), reinterpret_cast<const std::uint8_t*>(in.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    fail("Brotli compression failed");
  out.resize(size);
  return out;
}

std::string icon_rgba(const fs::path& png) {
  GError* error = nullptr;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file(png.c_str(), &error);
  if (!pb) fail("cannot load " + png.string() + ": " + (error ? error->message : "unknown"));
  if (gdk_pixbuf_get_width(pb) != 32 || gdk_pixbuf_get_height(pb) != 32 ||
      gdk_pixbuf_get_n_channels(pb) != 4 || gdk_pixbuf_get_bits_per_sample(pb) != 8)
    fail(png.string() + " is not a 32 x 32 RGBA image");
  const int stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* px = gdk_pixbuf_read_pixels(pb);
  std::string rgba;
  for (int y = 0; y < 32; ++y) rgba.append(reinterpret_cast<const char*>(px + y * stride), 32 * 4);
  g_object_unref(pb);
  return rgba;
}

void write_bytes(std::ostream& o, const std::string& name, const std::string& bytes) {
  o << "alignas(16) const std::uint8_t " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) o << "\n";
    o << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ",";
  }
  o << "\n};\n";
}

std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9)
    fail("usage: asset_packer <ui-build-dir> <icons-dir> <served_set.json> <service-origin> "
         "<connect-extra> <frame> <output.cpp> [brotli|stored]");
  // "stored" keeps the bytes as they are, for a program built without a Brotli decoder.
  const std::string encoding = argc == 9 ? argv[8] : "brotli";
  if (encoding != "brotli" && encoding != "stored") fail("unknown encoding " + encoding);
  if (sodium_init() < 0) fail("libsodium failed to start");
  const fs::path dir = argv[1];
  const auto served_set = nlohmann::json::parse(read_file(argv[3]), nullptr, false);
  if (served_set.is_discarded()) fail(std::string(argv[3]) + " is not JSON");

  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) fail("no files in " + dir.string());

  std::vector<std::string> script_hashes;
  for (const auto& f : files)
    if (f.extension() == ".js") script_hashes.push_back(csp_hash(read_file(f)));

  std::ostringstream o;
  o << "// Generated by tools/asset_packer from the UI build; do not edit.\n"
    << "#include \"manifest/asset_set.h\"\n\nnamespace lucidra::manifest {\nnamespace {\n\n";
  std::ostringstream entries;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string bytes = read_file(files[i]);
    const std::string key = "/" + fs::relative(files[i], dir).generic_string();
    const std::string var = "asset_" + std::to_string(i);
    write_bytes(o, var, encoding == "stored" ? bytes : compress(bytes));
    entries << "    {" << quoted(key) << ", " << quoted(content_type(served_set, files[i])) << ", "
            << var;
    if (files[i].extension() == ".html") {
      lucidra::manifest::PolicyValues values{argv[4], argv[5], argv[6], script_hashes};
      for (const auto& s : inline_scripts(bytes)) values.script_hashes.push_back(csp_hash(s));
      auto policy = lucidra::manifest::compose_policy(served_set.at("policy"), values);
      if (!policy) fail(std::string(argv[3]) + ": " + policy.error());
      entries << ", " << quoted(*policy);
    }
    entries << "},\n";
  }
  o << "\nconst AssetEntry entries[] = {\n" << entries.str() << "};\n";
  o << "const std::string_view lookup[] = {";
  for (const auto& pattern : served_set.at("lookup")) o << quoted(pattern.get<std::string>()) << ", ";
  o << "};\n";
  const fs::path icons = argv[2];
  write_bytes(o, "window_icon", icon_rgba(icons / "32x32.png"));
  write_bytes(o, "tray_icon", read_file(icons / "128x128.png"));
  o << "\n}  // namespace\n\n"
    << "const AssetSet& embedded_asset_set() {\n"
    << "  static const AssetSet set{entries, lookup};\n"
    << "  return set;\n}\n\n"
    << "std::span<const std::uint8_t> embedded_window_icon_rgba() { return window_icon; }\n"
    << "std::span<const std::uint8_t> embedded_tray_icon_png() { return tray_icon; }\n\n"
    << "}  // namespace lucidra::manifest\n";

  // Write only when changed, so an unchanged UI does not recompile the host.
  const fs::path out = argv[7];
  const std::string text = o.str();
  if (!fs::exists(out) || read_file(out) != text) {
    std::ofstream f(out, std::ios::binary);
    f << text;
    if (!f) fail("cannot write " + out.string());
  }
  return 0;
}
