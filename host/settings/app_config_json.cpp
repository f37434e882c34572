// Reading and writing the JSON forms of AppConfig. The reader is a SAX handler so that it can
// refuse what a DOM parse would hide: duplicate members, a byte-order mark, wrong value types.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>

#include "settings/app_config.h"

namespace lucidra::settings {
namespace {

constexpr std::string_view kShortcut = "shortcut";
constexpr std::string_view kDefaultPersona = "default_persona";

// Walks the text for the parser and remembers the furthest byte it reached, so errors found by
// the handler can name a line and column like the parser's own errors do.
class TrackingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator() = default;
  TrackingIterator(const char* p, const char** furthest) : p_(p), furthest_(furthest) {}

  reference operator*() const { return *p_; }
  TrackingIterator& operator++() {
    ++p_;
    if (furthest_ && p_ > *furthest_) *furthest_ = p_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackingIterator& other) const { return p_ == other.p_; }

 private:
  const char* p_ = nullptr;
  const char** furthest_ = nullptr;
};

// Same convention as the parser's messages: lines from 1, the column counts the bytes read on
// the current line.
std::string position_text(std::string_view text, std::size_t offset) {
  auto consumed = text.substr(0, offset);
  auto line = 1 + std::count(consumed.begin(), consumed.end(), '\n');
  auto line_start = consumed.rfind('\n');
  auto column = line_start == std::string_view::npos ? offset : offset - line_start - 1;
  return " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's what() reads "[json.exception.parse_error.101] parse error at line 2, column 5:
// <problem>"; give it as "<problem> at line 2, column 5", the form of the handler's own errors.
// A number too large for a double comes without a position: it gets the one of `offset`.
std::string reader_message(const char* what, std::string_view text, std::size_t offset) {
  std::string_view message = what;
  if (message.starts_with('[')) {
    auto end = message.find("] ");
    if (end != std::string_view::npos) message.remove_prefix(end + 2);
  }
  constexpr std::string_view kLead = "parse error at ";
  auto colon = message.find(": ");
  if (!message.starts_with(kLead) || colon == std::string_view::npos)
    return std::string(message) + position_text(text, offset);
  return std::string(message.substr(colon + 2)) + " at " +
         std::string(message.substr(kLead.size(), colon - kLead.size()));
}

class ConfigReader {
 public:
  using json = nlohmann::json;

  ConfigReader(std::string_view text, const char* const* furthest)
      : text_(text), furthest_(furthest) {}

  std::expected<AppConfig, std::string> result() && {
    if (error_) return std::unexpected(std::move(*error_));
    return std::move(config_);
  }

  bool null() { return scalar("null"); }
  bool boolean(bool value) { return scalar(value ? "boolean `true`" : "boolean `false`"); }
  bool number_integer(json::number_integer_t value) {
    return scalar("integer `" + std::to_string(value) + "`");
  }
  bool number_unsigned(json::number_unsigned_t value) {
    return scalar("integer `" + std::to_string(value) + "`");
  }
  bool number_float(json::number_float_t, const json::string_t& raw) {
    return scalar("floating point `" + raw + "`");
  }
  bool binary(json::binary_t&) { return scalar("bytes"); }

  bool string(json::string_t& value) {
    if (depth_ == 0)
      return fail("invalid type: string " + json(value).dump() + ", " + kExpectedRoot);
    if (depth_ == 1 && target_) *target_ = std::move(value);
    next_element();
    return true;
  }

  bool start_object(std::size_t) { return open(Container::object); }
  bool start_array(std::size_t) { return open(Container::array); }

  bool key(json::string_t& name) {
    if (depth_ != 1) return true;
    target_ = nullptr;
    if (name == kShortcut) return claim(seen_shortcut_, kShortcut, config_.shortcut);
    if (name == kDefaultPersona)
      return claim(seen_persona_, kDefaultPersona, config_.default_persona);
    return true;
  }

  bool end_object() {
    if (--depth_ != 0) return close_nested();
    if (!seen_shortcut_) return fail("missing field `" + std::string(kShortcut) + "`");
    if (!seen_persona_) return fail("missing field `" + std::string(kDefaultPersona) + "`");
    return true;
  }

  bool end_array() {
    if (--depth_ != 0) return close_nested();
    if (elements_ != 2)
      return fail("invalid length " + std::to_string(elements_) +
                  ", expected an array of two strings");
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) {
    error_ = reader_message(error.what(), text_, std::min(position, text_.size()));
    return false;
  }

 private:
  enum class Container { object, array };
  static constexpr const char* kExpectedRoot =
      "expected an object with shortcut and default_persona";

  bool fail(std::string problem) {
    error_ = std::move(problem) +
             position_text(text_, static_cast<std::size_t>(*furthest_ - text_.data()));
    return false;
  }

  bool scalar(const std::string& description) {
    if (depth_ == 0) return fail("invalid type: " + description + ", " + kExpectedRoot);
    if (depth_ == 1 && target_) return fail("invalid type: " + description + ", expected a string");
    next_element();
    return true;
  }

  bool open(Container kind) {
    if (depth_ == 0) {
      root_ = kind;
      if (kind == Container::array) target_ = &config_.shortcut;
    } else if (depth_ == 1 && target_) {
      return fail(std::string("invalid type: ") + (kind == Container::object ? "object" : "array") +
                  ", expected a string");
    }
    ++depth_;
    return true;
  }

  bool close_nested() {
    next_element();
    return true;
  }

  bool claim(bool& seen, std::string_view name, std::string& field) {
    if (seen) return fail("duplicate field `" + std::string(name) + "`");
    seen = true;
    target_ = &field;
    return true;
  }

  // Called after each complete value at any depth; only the root array's elements count.
  void next_element() {
    if (depth_ != 1 || root_ != Container::array) return;
    ++elements_;
    target_ = elements_ == 1 ? &config_.default_persona : nullptr;
  }

  std::string_view text_;
  const char* const* furthest_;
  AppConfig config_;
  std::optional<std::string> error_;
  Container root_ = Container::object;
  int depth_ = 0;
  std::string* target_ = nullptr;  // the field the next value at depth 1 is read into
  bool seen_shortcut_ = false;
  bool seen_persona_ = false;
  std::size_t elements_ = 0;
};

std::string json_string(const std::string& value) {
  return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::expected<AppConfig, std::string> parse_app_config(std::string_view json_text) {
  // The parser would skip a byte-order mark silently; the file's form has none.
  if (json_text.starts_with("\xEF\xBB\xBF"))
    return std::unexpected(std::string("unexpected byte-order mark at line 1, column 1"));

  const char* furthest = json_text.data();
  ConfigReader reader(json_text, &furthest);
  TrackingIterator first(json_text.data(), &furthest);
  TrackingIterator last(json_text.data() + json_text.size(), nullptr);
  try {
    nlohmann::json::sax_parse(first, last, &reader);
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(
        reader_message(e.what(), json_text, static_cast<std::size_t>(furthest - json_text.data())));
  }
  return std::move(reader).result();
}

std::expected<AppConfig, std::string> app_config_from_json(const nlohmann::json& value) {
  // One set of rules for the file and the bridge: read the value's compact text.
  return parse_app_config(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string format_app_config(const AppConfig& config) {
  return "{\n  \"shortcut\": " + json_string(config.shortcut) +
         ",\n  \"default_persona\": " + json_string(config.default_persona) + "\n}";
}

nlohmann::ordered_json to_json(const AppConfig& config) {
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["shortcut"] = config.shortcut;
  value["default_persona"] = config.default_persona;
  return value;
}

std::string to_json_text(const AppConfig& config) {
  return to_json(config).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lucidra::settings
