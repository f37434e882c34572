// The bridge's transport on WebView2: web messages of the page at the UI origin, each call
// numbered by the page and answered with the same id (shell/win32/id_transport.h).
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "shell/bridge.h"

namespace lucidra::shell::win32 {

using Deliver = MessageRoute;

// Answers go back while `alive` holds; after that they are dropped.
void receive_web_messages(ICoreWebView2* view, Deliver deliver, std::weak_ptr<bool> alive);

}  // namespace lucidra::shell::win32
