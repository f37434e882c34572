// Stands in for a release's installer: records the command line it was started with in the file
// that LUCIDRA_TEST_INSTALLER_RECORD names (written beside it, then renamed, so a reader never
// sees half of it).
#include <windows.h>

#include <string>

int main() {
  wchar_t record[MAX_PATH];
  if (!GetEnvironmentVariableW(L"LUCIDRA_TEST_INSTALLER_RECORD", record, MAX_PATH)) return 2;
  const std::wstring line = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size,
                      nullptr, nullptr);
  const std::wstring partial = std::wstring(record) + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileExW(partial.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
