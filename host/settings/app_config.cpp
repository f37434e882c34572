// The settings file on disk: where it lives, reading with fallbacks, replacing it whole.
#include "settings/app_config.h"

#include <optional>
#include <system_error>

#include "platform/app_data_dir.h"
#include "platform/file_io.h"
#include "base/utf8.h"

namespace lucidra::settings {
namespace {

constexpr const char* kSettingsFolder = "lucidra-desktop";
constexpr const char* kSettingsFile = "config.json";

}  // namespace

std::filesystem::path config_path() {
  std::filesystem::path folder = platform::roaming_app_data_dir().value_or(".");
  folder /= kSettingsFolder;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder / kSettingsFile;
}

std::expected<AppConfig, std::string> read_config() {
  auto path = config_path();
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return AppConfig{};

  auto text = platform::read_file(path);
  if (!text) return std::unexpected(std::move(text.error()));
  if (!base::is_valid_utf8(*text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
  return parse_app_config(*text);
}

std::expected<void, std::string> write_config(const AppConfig& config) {
  // The writer would mend broken text silently; a file that reads back differently from what
  // was asked for is worse than a refusal.
  if (!base::is_valid_utf8(config.shortcut) || !base::is_valid_utf8(config.default_persona))
    return std::unexpected(std::string("settings text is not valid UTF-8; the file is left as it was"));
  return platform::replace_file(config_path(), format_app_config(config));
}

}  // namespace lucidra::settings
