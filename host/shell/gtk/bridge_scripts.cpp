#include "shell/gtk/bridge_scripts.h"

#include "shell/bridge_message.h"

namespace lucidra::shell::gtk {
namespace {

// Texts only, and none much longer than the host reads: a longer one is cut just past the
// limit, which the host then refuses with its own error.
std::string cut_function() {
  const std::string limit = std::to_string(kMaxMessageBytes);
  return "const cut = (text) => typeof text !== \"string\" ? \"\" : text.length > " + limit +
         " ? text.slice(0, " + limit + " + 1) : text;\n";
}

}  // namespace

// The channel's far end goes to the relay with a window message posted before any of the
// page's scripts run; the relay takes the first such port only, so nothing posted later (by a
// subframe, say) can take its place. A message that JSON cannot write (a cycle, a BigInt)
// rejects the call at once. The text is cut here already, in the caller's own turn, so that
// a huge one is not copied to the relay after it.
const std::string& bridge_entry_script() {
  static const std::string script = "(() => {\n" + cut_function() + R"JS(
  const pending = new Map();
  let next = 1;
  const channel = new MessageChannel();
  channel.port1.onmessage = ({ data }) => {
    const call = pending.get(data.id);
    if (!call) return;
    pending.delete(data.id);
    if ("error" in data) call.reject(data.error);
    else call.resolve(JSON.parse(data.json));
  };
  window.postMessage("lucidra-bridge", location.origin, [channel.port2]);
  const lucidra = Object.freeze({
    postMessage: (message) => new Promise((resolve, reject) => {
      const id = next++;
      pending.set(id, { resolve, reject });
      try {
        channel.port1.postMessage({ id, message: cut(JSON.stringify(message)) });
      } catch (error) {
        pending.delete(id);
        reject(error);
      }
    }),
  });
  Object.defineProperty(window, "webkit", {
    value: Object.freeze({ messageHandlers: Object.freeze({ lucidra }) }),
  });
})();)JS";
  return script;
}

// The relay cuts again: the page's world is the page's to change, the bridge's world is not. So
// a page cannot make the host hold more than the limit's worth of any message.
const std::string& bridge_relay_script() {
  static const std::string script = "(() => {\n" + cut_function() + R"JS(
  const handler = window.webkit.messageHandlers.lucidra;
  let port = null;
  window.addEventListener("message", (event) => {
    if (port || event.source !== window || event.data !== "lucidra-bridge" || event.ports.length !== 1) return;
    event.stopImmediatePropagation();
    port = event.ports[0];
    port.onmessage = ({ data }) => {
      handler.postMessage(cut(data.message)).then(
        (json) => port.postMessage({ id: data.id, json }),
        (error) => port.postMessage({ id: data.id, error: error instanceof Error ? error.message : String(error) }));
    };
  }, true);
})();)JS";
  return script;
}

}  // namespace lucidra::shell::gtk
