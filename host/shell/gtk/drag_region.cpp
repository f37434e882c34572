#include "shell/gtk/drag_region.h"

namespace lucidra::shell::gtk {

const char* drag_region_script() {
  // Only the pressed element itself counts, not its ancestors: a button inside a marked header
  // stays a button.
  return R"JS((() => {
  const send = (cmd) => {
    const bridge = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lucidra;
    if (bridge) bridge.postMessage({ cmd, args: {} }).catch(() => {});
  };
  document.addEventListener("mousedown", (event) => {
    const target = event.target;
    if (!(target instanceof Element)) return;
    const mark = target.getAttribute("data-drag-region");
    if (mark === null || mark === "false" || event.button !== 0) return;
    if (event.detail !== 1 && event.detail !== 2) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    send(event.detail === 1 ? "window.start_dragging" : "window.toggle_maximize");
  }, true);
})();)JS";
}

}  // namespace lucidra::shell::gtk
