#include "shell/win32/id_transport.h"

#include <optional>

#include "shell/bridge_message.h"

namespace lucidra::shell::win32 {
namespace {

bool is_call_id(const nlohmann::json& id) { return id.is_number() || id.is_string(); }

// The id of a text that is not read, taken from its start alone: `{"id":` and a number or a
// string without escapes, within the first few dozen bytes.
std::optional<nlohmann::json> leading_id(std::string_view text) {
  constexpr std::size_t kLongestId = 64;
  std::size_t at = 0;
  auto skip_space = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
      ++at;
  };
  auto take = [&](std::string_view expected) {
    skip_space();
    if (text.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
  };
  if (!take("{") || !take("\"id\"") || !take(":")) return std::nullopt;
  skip_space();
  const std::string_view rest = text.substr(at, kLongestId + 2);
  std::size_t end = 0;
  if (rest.starts_with('"')) {
    end = rest.find_first_of("\"\\", 1);
    if (end == std::string_view::npos || rest[end] != '"') return std::nullopt;
    ++end;
  } else {
    end = rest.find_first_not_of("-+.0123456789eE");
    if (end == std::string_view::npos) return std::nullopt;
  }
  auto id = nlohmann::json::parse(rest.substr(0, end), nullptr, /*allow_exceptions=*/false);
  if (!is_call_id(id)) return std::nullopt;
  return id;
}

}  // namespace

std::expected<IdCall, std::string> decode_call(std::string_view json_text) {
  auto message = read_bridge_message(json_text, "id");
  if (!message || !message->is_object()) {
    // Not read (over a limit), or not a JSON object: answerable only by the id it starts with.
    // The router refuses a value that is no object with its own error.
    auto id = leading_id(json_text);
    if (!id) return std::unexpected(std::string("the message is not a JSON object with a call id"));
    return IdCall{*id, std::move(message)};
  }
  auto id = message->find("id");
  if (id == message->end() || !is_call_id(*id))
    return std::unexpected(std::string("the message has no call id"));
  IdCall call{*id, *message};
  call.message->erase("id");
  return call;
}

std::string encode_reply(const nlohmann::json& id, const CommandResult& result) {
  nlohmann::ordered_json reply;
  reply["id"] = id;
  if (result)
    reply["ok"] = *result;
  else
    reply["error"] = result.error();
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool take_call(std::string_view json_text, const MessageRoute& route,
               std::function<void(std::string answer)> send) {
  auto call = decode_call(json_text);
  if (!call) return false;
  Reply reply = [send = std::move(send), id = call->id](CommandResult result) {
    send(encode_reply(id, result));
  };
  if (call->message)
    route(*call->message, std::move(reply));
  else
    reply(std::unexpected(call->message.error()));
  return true;
}

}  // namespace lucidra::shell::win32
