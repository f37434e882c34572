/*
 * Turns a page's raw JSON text into a small message object in three passes. The limits are checked
 * on the bytes first, then escaped lone surrogates are overwritten in a copy so that it parses,
 * and last a callback follows the parse and ties each overwritten string to its argument. The scan
 * and the callback share only the running index of string tokens, so both must count keys and
 * string values alike.
 */
#include "shell/bridge_message.h"

#include <set>
#include <string>

namespace lucidra::shell {
namespace {

constexpr std::string_view kUnpairedSurrogate =
    "a string holds an unpaired surrogate (a character cut in half)";

// A digit that is not hex gives -1, which lies in neither surrogate range, so a malformed escape
// stays as it is for the parser to refuse.
int hex_unit(std::string_view digits) {
  int unit = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Replaces each escaped unpaired surrogate with an escaped U+FFFD (the same length), so that
// the text parses, and returns the indices, in order of appearance, of the string tokens (keys
// and values alike) that held one. Text that is no JSON is left to the parser to refuse.
std::set<std::size_t> mend_unpaired_surrogates(std::string& text) {
  std::set<std::size_t> mended;
  std::size_t strings = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!in_string) {
      in_string = c == '"';
      continue;
    }
    if (c == '"') {
      in_string = false;
      ++strings;
      continue;
    }
    if (c != '\\') continue;
    if (i + 5 >= text.size() || text[i + 1] != 'u') {
      ++i;  // a one-character escape, \" included
      continue;
    }
    const int unit = hex_unit(std::string_view(text).substr(i + 2, 4));
    const bool paired = is_high(unit) && i + 11 < text.size() && text[i + 6] == '\\' &&
                        text[i + 7] == 'u' &&
                        is_low(hex_unit(std::string_view(text).substr(i + 8, 4)));
    if (paired) {
      i += 11;
    } else {
      if (is_high(unit) || is_low(unit)) {
        text.replace(i + 2, 4, "fffd");
        // `strings` counts the strings already closed, so it is the zero-based index of the one
        // still open.
        mended.insert(strings);
      }
      i += 5;
    }
  }
  return mended;
}

}  // namespace

std::expected<void, std::string> check_message_limits(std::string_view text) {
  if (text.size() > kMaxMessageBytes)
    return std::unexpected("the message is larger than the bridge's limit of " +
                           std::to_string(kMaxMessageBytes) + " bytes");
  // Brackets inside strings do not count, and a backslash skips the character after it so that \"
  // does not end the string. With the limit at 128, the 128th open bracket passes and the 129th is
  // refused.
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxMessageDepth)
        return std::unexpected("the message is nested deeper than the bridge's limit of " +
                               std::to_string(kMaxMessageDepth) + " levels");
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

std::expected<nlohmann::json, std::string> read_bridge_message(std::string_view text,
                                                               std::string_view call_id) {
  using json = nlohmann::json;
  if (auto within = check_message_limits(text); !within) return std::unexpected(within.error());
  std::string mended_text(text);
  const std::set<std::size_t> mended = mend_unpaired_surrogates(mended_text);

  // Follows the parse to tell whose value each mended string belongs to: an argument is a
  // member of the top-level member "args", which sits at depth 2.
  std::size_t string_index = 0;
  std::string top_member;
  std::string argument;
  json unreadable = json::object();
  bool unreadable_elsewhere = false;
  auto follow = [&](int depth, json::parse_event_t event, json& parsed) {
    const bool is_key = event == json::parse_event_t::key;
    if (!is_key && !(event == json::parse_event_t::value && parsed.is_string())) return true;
    if (is_key && depth == 1) {
      top_member = parsed;
      argument.clear();
    }
    const bool in_args = top_member == "args";
    const bool names_argument = is_key && depth == 2 && in_args;
    if (names_argument) argument = parsed;
    // The index must advance for every key and string value, mended or not, or it would drift from
    // the scan's.
    if (!mended.contains(string_index++)) return true;
    if (in_args && depth >= 2 && !names_argument && !argument.empty())
      unreadable[argument] = kUnpairedSurrogate;
    else
      unreadable_elsewhere = true;
    return true;
  };
  json value = json::parse(mended_text, mended.empty() ? json::parser_callback_t() : follow,
                           /*allow_exceptions=*/false);
  if (unreadable_elsewhere) return json(json::value_t::discarded);
  if (!value.is_object()) return value;

  json message = json::object();
  for (std::string_view member : {std::string_view("cmd"), std::string_view("args"), call_id}) {
    if (member.empty()) continue;
    if (auto it = value.find(member); it != value.end())
      message[std::string(member)] = std::move(*it);
  }
  if (!unreadable.empty()) message[kUnreadableArgs] = std::move(unreadable);
  return message;
}

}  // namespace lucidra::shell
