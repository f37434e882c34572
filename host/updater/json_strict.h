// JSON reading that refuses an object holding the same member twice, which nlohmann's DOM
// parser would silently resolve to the last value.
#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lucidra::updater {

std::expected<nlohmann::json, std::string> parse_json_strict(std::string_view text);

}  // namespace lucidra::updater
