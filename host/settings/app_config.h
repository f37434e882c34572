// The host settings record and its file, config.json in the roaming app-data folder.
#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lucidra::settings {

struct AppConfig {
  std::string shortcut = "Ctrl+Shift+A";
  std::string default_persona = "plain-english";

  bool operator==(const AppConfig&) const = default;
};

// The settings file's path. Creates the settings folder on every call and ignores a failure.
std::filesystem::path config_path();

// The defaults when there is no file; the OS error text, the UTF-8 error or the reader's error
// (problem, line and column) otherwise. A file that does not read is never replaced.
std::expected<AppConfig, std::string> read_config();

// Replaces the whole file; on failure the previous content stays as it was.
std::expected<void, std::string> write_config(const AppConfig& config);

// The strict reading rules: an object with both members as strings, each given once, other
// members ignored, or an array of exactly two strings; only white space after the value.
std::expected<AppConfig, std::string> parse_app_config(std::string_view json_text);

// The same rules for a value that arrived on the bridge (the `config` argument of save_config).
std::expected<AppConfig, std::string> app_config_from_json(const nlohmann::json& value);

// The written form: two-space indent, members in field order, no final line break.
std::string format_app_config(const AppConfig& config);

// The bridge form: members shortcut, default_persona in this order (hence ordered_json).
nlohmann::ordered_json to_json(const AppConfig& config);
// The same, as compact text.
std::string to_json_text(const AppConfig& config);

}  // namespace lucidra::settings
