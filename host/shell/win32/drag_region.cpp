#include "shell/win32/drag_region.h"

namespace lucidra::shell::win32 {

const char* drag_region_script() {
  // Only the pressed element itself counts, not its ancestors: a button inside a marked header
  // stays a button. The replies carry the id "drag", which the page's bridge ignores.
  return R"JS((() => {
  if (window.top !== window) return;
  const send = (cmd) => {
    const webview = window.chrome && window.chrome.webview;
    if (webview) webview.postMessage({ id: "drag", cmd, args: {} });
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

}  // namespace lucidra::shell::win32
