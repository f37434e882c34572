/*
 * Splits a transport's batch text into numbered calls and writes answers back as one JSON array,
 * where the id tells the page which call an answer belongs to. The call texts are views, so the
 * batch text must outlive them.
 */
#include "shell/call_batch.h"

#include <charconv>

namespace lucidra::shell {
namespace {

constexpr std::int64_t kLargestId = (std::int64_t{1} << 53) - 1;  // what a script number holds exactly

bool read_id(std::string_view digits, std::int64_t& id) {
  if (digits.empty() || digits.size() > 16) return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The end check refuses "12x", which from_chars alone would read as 12.
  return error == std::errc() && end == digits.data() + digits.size() && id >= 0 && id <= kLargestId;
}

}  // namespace

std::vector<BatchedCall> split_call_batch(std::string_view batch) {
  std::vector<BatchedCall> calls;
  while (!batch.empty()) {
    const std::size_t end = batch.find('\n');
    const std::string_view line = batch.substr(0, end);
    batch = end == std::string_view::npos ? std::string_view() : batch.substr(end + 1);
    const std::size_t tab = line.find('\t');
    std::int64_t id = 0;
    if (tab == std::string_view::npos || !read_id(line.substr(0, tab), id)) continue;
    calls.push_back({id, line.substr(tab + 1)});
  }
  return calls;
}

std::string answers_json(const std::vector<CallAnswer>& answers) {
  std::string json = "[";
  for (const auto& [id, result] : answers) {
    if (json.size() > 1) json += ',';
    json += '[' + std::to_string(id) + (result ? ",true," : ",false,");
    constexpr auto replace = nlohmann::json::error_handler_t::replace;
    // Bytes that are not UTF-8 become U+FFFD, since dump would otherwise throw; the error text
    // passes through a JSON string to get its quotes and escapes.
    json += result ? result->dump(-1, ' ', false, replace)
                   : nlohmann::json(result.error()).dump(-1, ' ', false, replace);
    json += ']';
  }
  return json + ']';
}

}  // namespace lucidra::shell
