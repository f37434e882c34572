// The settings file on disk: where it lives, reading with fallbacks, replacing it whole.
#include "config.h"

#include <optional>
#include <system_error>

#include "platform/app_data_dir.h"
#include "platform/file_io.h"

namespace lucidra {
namespace {

constexpr const char* kSettingsFolder = "lucidra-desktop";
constexpr const char* kSettingsFile = "config.json";

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned char c = *p;
    std::size_t length;
    // The second byte carries the extra limits: ED A0 80 would encode the surrogate U+D800, and
    // the cap of 9F after ED refuses it.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c < 0x80) {
      ++p;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length is compared first, so neither p[1] nor the loop below reads past the end of the
    // text.
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i)
      if (!continuation(p[i])) return false;
    p += length;
  }
  return true;
}

}  // namespace

// Also creates the folder, even when the caller only wants to read. Without a roaming folder the
// path is relative to the working directory. A failure to create it is dropped here and left to
// the file operation that follows.
std::filesystem::path config_path() {
  std::filesystem::path folder = roaming_app_data_dir().value_or(".");
  folder /= kSettingsFolder;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder / kSettingsFile;
}

std::expected<AppConfig, std::string> read_config() {
  auto path = config_path();
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  // A failed status counts as no file, so both cases give the default settings. A file that exists
  // but cannot be read, or is not UTF-8, is an error instead.
  if (error || !std::filesystem::exists(status)) return AppConfig{};

  auto text = read_file(path);
  if (!text) return std::unexpected(std::move(text.error()));
  if (!valid_utf8(*text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
  return parse_app_config(*text);
}

std::expected<void, std::string> write_config(const AppConfig& config) {
  return replace_file(config_path(), format_app_config(config));
}

}  // namespace lucidra
