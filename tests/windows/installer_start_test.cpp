// The hand-over to a release's installer on a real Win32 API (wine in CI): the NSIS command line
// built from this process's own arguments reaches a stand-in installer through the shell's
// "open" verb, and the process ends with status 0; a start that fails returns instead.
#include "platform/command_line.h"
#include "platform/installer_start.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/windows/os_text.h"
#include "updater/installer_command.h"
#include "wine_check.h"

namespace {

namespace fs = std::filesystem;

// In the child: hand over to the installer the parent named, as the updater does.
int hand_over(const std::wstring& installer) {
  auto arguments = lucidra::platform::command_line_arguments();
  arguments.erase(arguments.begin());  // the program's own path
  const auto command = lucidra::updater::nsis_command(lucidra::platform::to_utf8(installer),
                                                      lucidra::updater::InstallMode::passive,
                                                      arguments);
  auto started = lucidra::platform::start_installer_and_exit(command.program, command.parameters);
  std::printf("the installer did not start: %s\n", started.error().c_str());
  return 3;
}

// The first line the recorder wrote, once whole.
std::string wait_for(const fs::path& file) {
  std::string text;
  for (int i = 0; i < 200 && text.find('\n') == std::string::npos; ++i) {
    if (i > 0) Sleep(100);
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return text.substr(0, text.find('\n'));
}

void installer_start() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // A folder name with a space, as temporary folders under a user's profile may have.
  const fs::path folder = fs::temp_directory_path() / "lucidra update";
  fs::create_directories(folder);
  const fs::path installer = folder / "installer.exe";
  const fs::path record = folder / "command-line.txt";
  fs::copy_file(fs::path(self).parent_path() / "command_line_recorder.exe", installer,
                fs::copy_options::overwrite_existing);
  fs::remove(record);

  SetEnvironmentVariableW(L"LUCIDRA_TEST_RECORD", record.c_str());
  SetEnvironmentVariableW(L"LUCIDRA_TEST_INSTALLER", installer.c_str());
  std::wstring line = L"\"" + std::wstring(self) +
                      L"\" lucidra://auth/callback?token=t --minimized \"two words\" \"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableW(L"LUCIDRA_TEST_INSTALLER", nullptr);
  check(created, "the updating process starts",
        created ? "" : lucidra::platform::os_error_text(GetLastError()));
  if (!created) return;
  WaitForSingleObject(process.hProcess, 30'000);
  DWORD status = 259;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  check(status == 0, "it ends with status 0 after the hand-over", std::to_string(status));

  const std::string parameters =
      R"(/P /R /UPDATE /ARGS "lucidra://auth/callback?token=t" --minimized "two words" "")";
  const std::string recorded = wait_for(record);
  check(recorded.ends_with(" " + parameters), "the installer gets the NSIS arguments", recorded);
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(lucidra::platform::to_wide(recorded).c_str(), &count);
  check(argv && count > 0 && fs::equivalent(fs::path(argv[0]), installer),
        "and is the file that was handed over", argv && count > 0 ? lucidra::platform::to_utf8(argv[0]) : "");
  LocalFree(argv);

  auto missing = lucidra::platform::start_installer_and_exit((folder / "missing.exe").string(), "/P");
  check(!missing.has_value(), "a start that fails returns its reason and the program goes on",
        missing ? "" : missing.error());
  fs::remove_all(folder);
}

}  // namespace

int main() {
  wchar_t installer[MAX_PATH];
  if (GetEnvironmentVariableW(L"LUCIDRA_TEST_INSTALLER", installer, MAX_PATH))
    return hand_over(installer);
  installer_start();
  return finish();
}
