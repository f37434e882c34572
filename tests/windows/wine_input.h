// Input and message helpers of the wine test programs: key presses as the keyboard makes them,
// and running the thread's messages while a test waits for something.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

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
