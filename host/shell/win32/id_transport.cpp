#include "shell/win32/id_transport.h"

#include "shell/bridge_message.h"

namespace lucidra::shell::win32 {

std::expected<IdCall, std::string> decode_call(std::string_view json_text) {
  auto message = read_bridge_message(json_text, "id");
  if (!message.is_object()) return std::unexpected(std::string("the message is not a JSON object"));
  auto id = message.find("id");
  if (id == message.end() || !(id->is_number() || id->is_string()))
    return std::unexpected(std::string("the message has no call id"));
  IdCall call{*id, message};
  call.message.erase("id");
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

}  // namespace lucidra::shell::win32
