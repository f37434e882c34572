// The user's window of the paste-back and selection tests, in a second process of the test
// program (started as `PROGRAM target ARG…`): a frame of its own class that hands its focus to
// its child, and, from the test's side, starting it, reading its text and stopping it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/windows/os_text.h"
#include "wine_input.h"

inline std::string window_text(HWND window) {
  wchar_t text[256] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 2000,
                      nullptr);
  return lucidra::platform::to_utf8(text);
}

inline LRESULT CALLBACK target_frame(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS) {
    if (HWND edit = GetWindow(hwnd, GW_CHILD)) SetFocus(edit);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Runs the target's messages until its frame is closed.
inline int run_target_messages() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

struct Target {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
};

// Starts this program again as the target with `args`, and waits for its frame of class
// `frame_class` to hold the foreground.
inline std::optional<Target> start_target(const wchar_t* frame_class, const std::wstring& args) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(path) + L"\" target" + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Target target;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &target.process))
    return std::nullopt;
  pump_until([&] {
    target.window = FindWindowW(frame_class, nullptr);
    return target.window && GetForegroundWindow() == target.window;
  });
  if (!target.window) return std::nullopt;
  return target;
}

inline void stop_target(Target& target) {
  PostMessageW(target.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(target.process.hProcess, 5000) != WAIT_OBJECT_0)
    TerminateProcess(target.process.hProcess, 1);
  CloseHandle(target.process.hThread);
  CloseHandle(target.process.hProcess);
}

inline std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}
