// The UI origin served from inside the program: each request of the view for an address of the
// origin is answered by the asset server, with the page policy on HTML pages.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include "manifest/context.h"
#include "shell/win32/com_handler.h"

namespace lucidra::shell::win32 {

// `app` outlives the view.
void serve_ui_origin(ICoreWebView2* view, ComPtr<ICoreWebView2Environment> environment,
                     const manifest::AppContext& app);

}  // namespace lucidra::shell::win32
