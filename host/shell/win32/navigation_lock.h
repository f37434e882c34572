// Keeps a web view on the UI origin: navigations of the page or any frame to another origin are
// cancelled, and pages never open windows: a link the user opens in a new window goes to the
// desktop's default handler when it is a web, mail or phone address.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <functional>

namespace lucidra::shell::win32 {

// `page_gone` hears of every navigation of the page that goes ahead.
void lock_navigation(ICoreWebView2* view, std::function<void()> page_gone);

}  // namespace lucidra::shell::win32
