// JSON reading that refuses an object holding the same member twice, which nlohmann's DOM
// parser would silently resolve to the last value.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lucidra::updater {

std::expected<nlohmann::json, std::string> parse_json_strict(std::string_view text);

}  // namespace lucidra::updater
