#include "shell/drag_region_script.h"

namespace lucidra::shell {

std::string drag_region_script(std::string_view send_body) {
  // Only the pressed element itself counts, not its ancestors: a button inside a marked header
  // stays a button. Only the top frame moves the window.
  std::string script = R"JS((() => {
  if (window.top !== window) return;
  const send = (cmd) => {
)JS";
  script += send_body;
  script += R"JS(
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
  return script;
}

}  // namespace lucidra::shell
