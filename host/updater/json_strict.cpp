/*
 * Builds a JSON document from nlohmann's parser events. Each value goes through put(), which
 * attaches it to the innermost open container, or makes it the root when none is open. A handler
 * that returns false stops the parse, and its reason waits in error_ for parse_json_strict.
 */
#include "updater/json_strict.h"

#include <set>
#include <vector>

namespace lucidra::updater {
namespace {

using json = nlohmann::json;

// Builds the document like the DOM parser, with the member names of every open object kept so
// that a repeated one stops the parse.
class StrictBuilder : public json::json_sax_t {
 public:
  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) override {
    if (!put(json::object())) return false;
    // put() has just left last_ on the stored object, so that becomes the parent of what follows.
    open_.push_back({last_, {}});
    return true;
  }
  bool key(string_t& name) override {
    if (!open_.back().names.insert(name).second)
      return fail("the member \"" + name + "\" occurs twice");
    key_ = name;
    return true;
  }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    if (!put(json::array())) return false;
    // Arrays are pushed as well, with a name set that stays empty, so that end_array can pop
    // evenly.
    open_.push_back({last_, {}});
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return fail(e.what());
  }

  json take() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  struct Open {
    // Points into root_'s tree. It stays valid because a container gets no new element while a
    // child of it is open.
    json* value;
    std::set<std::string> names;
  };

  bool put(json v) {
    if (open_.empty()) {
      root_ = std::move(v);
      last_ = &root_;
    } else if (json& parent = *open_.back().value; parent.is_object()) {
      // key_ is used up here, before a nested object's own keys overwrite it: in {"a":{"b":1}} the
      // inner object is stored under "a" first.
      last_ = &(parent[key_] = std::move(v));
    } else {
      parent.push_back(std::move(v));
      last_ = &parent.back();
    }
    return true;
  }
  bool fail(std::string text) {
    // The first reason is kept.
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  json root_;
  json* last_ = nullptr;
  std::vector<Open> open_;
  std::string key_;
  std::string error_;
};

}  // namespace

std::expected<json, std::string> parse_json_strict(std::string_view text) {
  StrictBuilder builder;
  // The final true makes text after the document an error.
  if (!json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true))
    return std::unexpected(builder.error().empty() ? "invalid JSON" : builder.error());
  return builder.take();
}

}  // namespace lucidra::updater
