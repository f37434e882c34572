// Whether an X window carries a given title, for the benches that wait for the panel's window.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

inline bool window_named(Display* display, Window window, const char* name) {
  char* title = nullptr;
  if (!XFetchName(display, window, &title) || !title) return false;
  const bool same = std::strcmp(title, name) == 0;
  XFree(title);
  return same;
}
