#include "shell/gtk/bridge_scripts.h"

namespace lucidra::shell::gtk {

// The channel's far end goes to the relay with a window message posted before any of the
// page's scripts run; the relay takes the first such port only, so nothing posted later (by a
// subframe, say) can take its place. Arguments cross the channel by structured clone: a value
// that cannot be cloned rejects the call at once.
const char* bridge_entry_script() {
  return R"JS((() => {
  const pending = new Map();
  let next = 1;
  const channel = new MessageChannel();
  channel.port1.onmessage = ({ data }) => {
    const call = pending.get(data.id);
    if (!call) return;
    pending.delete(data.id);
    if ("error" in data) call.reject(data.error);
    else call.resolve(data.value);
  };
  window.postMessage("lucidra-bridge", location.origin, [channel.port2]);
  const lucidra = Object.freeze({
    postMessage: (message) => new Promise((resolve, reject) => {
      const id = next++;
      pending.set(id, { resolve, reject });
      try {
        channel.port1.postMessage({ id, message });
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
}

const char* bridge_relay_script() {
  return R"JS((() => {
  const handler = window.webkit.messageHandlers.lucidra;
  let port = null;
  window.addEventListener("message", (event) => {
    if (port || event.source !== window || event.data !== "lucidra-bridge" || event.ports.length !== 1) return;
    event.stopImmediatePropagation();
    port = event.ports[0];
    port.onmessage = ({ data }) => {
      handler.postMessage(data.message).then(
        (value) => port.postMessage({ id: data.id, value }),
        (error) => port.postMessage({ id: data.id, error: error instanceof Error ? error.message : String(error) }));
    };
  }, true);
})();)JS";
}

}  // namespace lucidra::shell::gtk
