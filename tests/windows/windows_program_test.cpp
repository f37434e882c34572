// The built Windows program and its installer under wine, which has no WebView2 runtime:
//   windows_program_test <lucidra-desktop.exe>          the start without a runtime
//   windows_program_test --installer <setup.exe>        install, then uninstall
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "wine_check.h"

namespace {

namespace fs = std::filesystem;

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  std::string out(static_cast<std::size_t>(
                      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                      static_cast<int>(out.size()), nullptr, nullptr);
  return out;
}

std::wstring window_text(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return text;
}

struct Started {
  PROCESS_INFORMATION process{};
  HANDLE error_read = nullptr;
};

Started start(const fs::path& program, const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  CreatePipe(&read_end, &write_end, &inherit, 0);
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = write_end;
  startup.hStdOutput = write_end;
  std::wstring command = L"\"" + program.wstring() + L"\"" + arguments;
  Started started;
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &started.process))
    check(false, "the program starts", std::to_string(GetLastError()));
  CloseHandle(write_end);
  started.error_read = read_end;
  return started;
}

// What the ended process wrote. Not read to the pipe's end: processes that wine starts on the
// way (its desktop) may inherit the pipe and keep it open.
std::string read_written(HANDLE pipe) {
  std::string out;
  char buffer[4096];
  DWORD available = 0, read = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
    out.append(buffer, read);
  CloseHandle(pipe);
  return out;
}

struct Dialog {
  HWND hwnd = nullptr;
  std::string title;
  std::string text;
};

// The process's message box, once it shows; its text is that of its static controls.
Dialog find_message_box(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found;
  } search{pid, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[32] = {};
        GetClassNameW(hwnd, name, 32);
        if (owner == s->pid && std::wstring(name) == L"#32770") {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  Dialog dialog;
  if (!search.found) return dialog;
  dialog.hwnd = search.found;
  dialog.title = utf8(window_text(search.found));
  EnumChildWindows(
      search.found,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (std::wstring(name) == L"Static")
          reinterpret_cast<Dialog*>(data)->text += utf8(window_text(child));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialog));
  return dialog;
}

std::string registry_text(const std::wstring& key, const wchar_t* name) {
  wchar_t data[1024] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS)
    return "(missing)";
  return utf8(data);
}

// Starts the program where the runtime is missing and expects the message box, the text on
// standard error and exit status 101.
void start_without_runtime(const fs::path& program, const char* what, const std::string& reason) {
  Started started = start(program, L"");
  Dialog dialog;
  // The box's window exists a moment before its title and text are set.
  for (int i = 0; i < 600 && (!dialog.hwnd || dialog.title.empty() || dialog.text.empty()); ++i) {
    if (WaitForSingleObject(started.process.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(50);
    dialog = find_message_box(started.process.dwProcessId);
  }
  check(dialog.hwnd != nullptr, what, "a message box shows");
  check(dialog.title == "Lucidra" && dialog.text.find(reason) != std::string::npos &&
            dialog.text.find("Install the Microsoft Edge WebView2 Runtime") != std::string::npos,
        "the message box says why and what to do", dialog.title + ": " + dialog.text);
  if (dialog.hwnd) PostMessageW(dialog.hwnd, WM_COMMAND, IDOK, 0);
  const bool ended = WaitForSingleObject(started.process.hProcess, 30'000) == WAIT_OBJECT_0;
  DWORD status = 0;
  GetExitCodeProcess(started.process.hProcess, &status);
  check(ended && status == 101, "the program ends with status 101 once the box is closed",
        std::to_string(status));
  if (!ended) TerminateProcess(started.process.hProcess, 1);
  const std::string error = read_written(started.error_read);
  check(error.find(reason) != std::string::npos &&
            error.find("Install the Microsoft Edge WebView2 Runtime") != std::string::npos,
        "standard error says the same", error);
  CloseHandle(started.process.hThread);
  CloseHandle(started.process.hProcess);
}

void program(const fs::path& exe) {
  start_without_runtime(exe, "without a WebView2 runtime",
                        "the Microsoft Edge WebView2 Runtime is not installed");

  // The link registration is written before the runtime is looked for.
  const std::wstring key = L"Software\\Classes\\lucidra";
  const std::string path = utf8(exe.wstring());
  const std::pair<std::string, std::string> values[] = {
      {registry_text(key, nullptr), "URL:com.brennoc.lucidra-desktop protocol"},
      {registry_text(key, L"URL Protocol"), ""},
      {registry_text(key + L"\\DefaultIcon", nullptr), path + ",0"},
      {registry_text(key + L"\\shell\\open\\command", nullptr), "\"" + path + "\" \"%1\""},
  };
  for (const auto& [found, expected] : values)
    check(found == expected, "a scheme value is written at start", found + " / " + expected);

  // Without its loader beside it the program says so the same way; libsodium.dll, which only
  // the updater loads, is not needed to get that far.
  const fs::path alone = fs::temp_directory_path() / "lucidra-alone";
  fs::remove_all(alone);
  fs::create_directories(alone);
  fs::copy_file(exe, alone / exe.filename());
  start_without_runtime(alone / exe.filename(), "without WebView2Loader.dll",
                        "WebView2Loader.dll cannot be loaded");
  fs::remove_all(alone);
}

fs::path known_folder(const wchar_t* variable) {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(variable, value, MAX_PATH);
  return value;
}

void installer(const fs::path& setup) {
  const fs::path folder = known_folder(L"LOCALAPPDATA") / "Programs" / "Lucidra";
  const fs::path start_menu =
      known_folder(L"APPDATA") / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Lucidra.lnk";
  const fs::path settings = known_folder(L"APPDATA") / "lucidra-desktop" / "config.json";
  fs::create_directories(settings.parent_path());
  FILE* file = _wfopen(settings.c_str(), L"wb");
  std::fputs("{}", file);
  std::fclose(file);

  Started install = start(setup, L" /S");
  const bool installed = WaitForSingleObject(install.process.hProcess, 120'000) == WAIT_OBJECT_0;
  DWORD status = 1;
  GetExitCodeProcess(install.process.hProcess, &status);
  read_written(install.error_read);
  check(installed && status == 0, "the silent install succeeds", std::to_string(status));
  for (const fs::path& file : {folder / "lucidra-desktop.exe", folder / "WebView2Loader.dll",
                               folder / "libsodium.dll", folder / "uninstall.exe", start_menu})
    check(fs::exists(file), "installed", utf8(file.wstring()));
  const std::wstring uninstall_key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\com.brennoc.lucidra-desktop";
  check(registry_text(uninstall_key, L"DisplayVersion") == "1.0.0" &&
            registry_text(uninstall_key, L"InstallLocation") == utf8(folder.wstring()),
        "the uninstall entry names the version and the folder",
        registry_text(uninstall_key, L"InstallLocation"));

  // As the updater runs it: over the installed program, which it starts again when done; here
  // that start ends in the message about the missing runtime.
  Started update = start(setup, L" /S /R /UPDATE /ARGS \"lucidra://auth/callback?code=1\"");
  const bool updated = WaitForSingleObject(update.process.hProcess, 120'000) == WAIT_OBJECT_0;
  GetExitCodeProcess(update.process.hProcess, &status);
  read_written(update.error_read);
  check(updated && status == 0, "the update install succeeds", std::to_string(status));
  HWND restarted = nullptr;
  for (int i = 0; i < 600 && !restarted; ++i) {
    restarted = FindWindowW(L"#32770", L"Lucidra");
    if (!restarted) Sleep(50);
  }
  check(restarted != nullptr, "with /R the installer starts the program");
  if (restarted) PostMessageW(restarted, WM_COMMAND, IDOK, 0);
  Sleep(500);

  // The uninstaller copies itself away and runs from there: wait for all it removes to go. The
  // folder goes before the Start-menu entry and the uninstall entry.
  Started uninstall = start(folder / "uninstall.exe", L" /S");
  WaitForSingleObject(uninstall.process.hProcess, 60'000);
  read_written(uninstall.error_read);
  const auto removed = [&] {
    return !fs::exists(folder) && !fs::exists(start_menu) &&
           registry_text(uninstall_key, L"DisplayName") == "(missing)";
  };
  for (int i = 0; i < 600 && !removed(); ++i) Sleep(100);
  check(!fs::exists(folder), "the uninstaller removes the program's folder");
  check(!fs::exists(start_menu), "and the Start-menu entry");
  check(registry_text(uninstall_key, L"DisplayName") == "(missing)", "and the uninstall entry");
  check(fs::exists(settings), "the user's settings file stays");
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 2) {
    program(windows_path(argv[1]));
  } else if (argc == 3 && std::string(argv[1]) == "--installer") {
    installer(windows_path(argv[2]));
  } else {
    std::printf("usage: windows_program_test <program.exe> | --installer <setup.exe>\n");
    return 2;
  }
  return finish();
}
