/*
 * Cuts text into views of the caller's buffer, which must outlive them; "a,,b," at ',' gives "a",
 * "" and "b".
 */
#include "base/split.h"

namespace lucidra::base {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const auto end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return pieces;
}

}  // namespace lucidra::base
