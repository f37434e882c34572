// The top-level window that holds a web view: its window class, made from a window record, and
// its procedure, which hands each message to the window's handler.
#pragma once

#include <windows.h>

#include <expected>
#include <string>

#include "manifest/window_record.h"

namespace lucidra::shell::win32 {

class FrameMessages {
 public:
  virtual ~FrameMessages() = default;
  // Every message of the window from WM_NCCREATE on, until detach_frame().
  virtual LRESULT frame_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

// A frameless record keeps a resizing border but no caption; the page's drag regions move it.
// The window starts hidden.
std::expected<HWND, std::string> create_frame(const manifest::WindowRecord& record,
                                              FrameMessages& handler);

// The window's messages go to DefWindowProc from now on.
void detach_frame(HWND hwnd);

}  // namespace lucidra::shell::win32
