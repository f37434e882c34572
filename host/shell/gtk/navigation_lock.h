// Keeps every web view on the UI origin: navigations of any frame to another origin are refused
// and pages never open windows: a target="_blank" link to a web, mail or phone address opens
// in the desktop's default handler instead.
#pragma once

#include <webkit2/webkit2.h>

namespace lucidra::shell::gtk {

void lock_navigation(WebKitWebView* view);

}  // namespace lucidra::shell::gtk
