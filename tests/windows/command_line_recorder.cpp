// Stands in for a program that the tested code starts (a release's installer, the default
// browser): adds the command line it was started with, as one line, to the file that
// LUCIDRA_TEST_RECORD names. One write a start, at the file's end, so starts close together
// each leave their own whole line.
#include <windows.h>

#include <string>

int main() {
  wchar_t record[MAX_PATH];
  if (!GetEnvironmentVariableW(L"LUCIDRA_TEST_RECORD", record, MAX_PATH)) return 2;
  const std::wstring line = std::wstring(GetCommandLineW()) + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size,
                      nullptr, nullptr);
  HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const bool whole = WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
                     written == utf8.size();
  CloseHandle(file);
  return whole ? 0 : 4;
}
