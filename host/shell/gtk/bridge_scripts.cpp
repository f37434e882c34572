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
// a huge one is not copied to the relay after it. The calls of one turn go to the relay
// together, and answers come back in groups: [[id, true, value] or [id, false, error], ...].
const std::string& bridge_entry_script() {
  static const std::string script = "(() => {\n" + cut_function() + R"JS(
  const pending = new Map();
  let next = 1;
  let outgoing = null;
  const channel = new MessageChannel();
  channel.port1.onmessage = ({ data }) => {
    for (const [id, ok, value] of data) {
      const call = pending.get(id);
      if (!call) continue;
      pending.delete(id);
      if (ok) call.resolve(value);
      else call.reject(value);
    }
  };
  window.postMessage("lucidra-bridge", location.origin, [channel.port2]);
  const lucidra = Object.freeze({
    postMessage: (message) => new Promise((resolve, reject) => {
      let text;
      try {
        text = cut(JSON.stringify(message));
      } catch (error) {
        reject(error);
        return;
      }
      const id = next++;
      pending.set(id, { resolve, reject });
      if (!outgoing) {
        outgoing = [];
        queueMicrotask(() => {
          const calls = outgoing;
          outgoing = null;
          channel.port1.postMessage(calls);
        });
      }
      outgoing.push([id, text]);
    }),
  });
  Object.defineProperty(window, "webkit", {
    value: Object.freeze({ messageHandlers: Object.freeze({ lucidra }) }),
  });
})();)JS";
  return script;
}

// The relay cuts again: the page's world is the page's to change, the bridge's world is not. So
// a page cannot make the host hold more than the limit's worth of any message. It sends the
// calls as batches ("<id>\t<text>" lines) of about the limit's size at most, one at a time:
// calls that come while a batch is with the host wait and go together in the next one, so many
// calls cost few round trips however the page spreads them over its turns. It hands the page
// the answers of each batch, and those the host gives later through __lucidraAnswers.
const std::string& bridge_relay_script() {
  static const std::string script = "(() => {\n" + cut_function() + "const limit = " +
                                    std::to_string(kMaxMessageBytes) + ";\n" + R"JS(
  const handler = window.webkit.messageHandlers.lucidra;
  let port = null;
  const answer = (answers) => port.postMessage(answers);
  Object.defineProperty(globalThis, "__lucidraAnswers", { value: (answers) => port && answer(answers) });
  const waiting = [];
  let sending = false;
  const sendNext = () => {
    if (sending || waiting.length === 0) return;
    const ids = [], lines = [];
    let size = 0;
    while (waiting.length && (lines.length === 0 || size + waiting[0][1].length <= limit)) {
      const [id, text] = waiting.shift();
      ids.push(id);
      lines.push(id + "\t" + text);
      size += text.length;
    }
    sending = true;
    handler.postMessage(lines.join("\n"))
      .then((json) => JSON.parse(json))
      .catch((error) => {
        const text = error instanceof Error ? error.message : String(error);
        return ids.map((id) => [id, false, text]);
      })
      .then((answers) => {
        answer(answers);
        sending = false;
        sendNext();
      });
  };
  const take = (calls) => {
    const refused = [];
    for (const call of Array.isArray(calls) ? calls : []) {
      const [id, message] = Array.isArray(call) ? call : [];
      if (!Number.isSafeInteger(id) || id < 0) continue;
      const text = cut(message);
      // JSON as JSON.stringify writes it holds no raw line break or tab.
      if (/[\n\t]/.test(text)) refused.push([id, false, "invalid bridge message: expected {cmd, args}"]);
      else waiting.push([id, text]);
    }
    if (refused.length) answer(refused);
    sendNext();
  };
  window.addEventListener("message", (event) => {
    if (port || event.source !== window || event.data !== "lucidra-bridge" || event.ports.length !== 1) return;
    event.stopImmediatePropagation();
    port = event.ports[0];
    port.onmessage = ({ data }) => take(data);
  }, true);
})();)JS";
  return script;
}

}  // namespace lucidra::shell::gtk
