// Window, input and message helpers of the wine test programs: a plain window of a class of its
// own, key presses as the keyboard makes them, and running the thread's messages while a test
// waits for something.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

// A 300x200 window of its own class `class_name`, hidden unless `style` says otherwise.
inline HWND make_window(const wchar_t* class_name, WNDPROC procedure = DefWindowProcW,
                        DWORD style = 0) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, class_name, L"", style, 0, 0, 300, 200, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Presses or lets go of `keys`, in order, as one input from the keyboard.
inline void send_keys(std::initializer_list<WORD> keys, bool down) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Runs the thread's messages until `done` holds or `limit_ms` have passed; says whether it holds.
template <class Done>
bool pump_until(Done done, DWORD limit_ms = 5000) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < limit_ms) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(5);
  }
  return done();
}
