// The single-instance guard between real processes (wine in CI), the command line and current
// directory a later launch reads, and the scheme's registry values.
//
// Run without arguments, this program claims the instance and pumps messages like the shell's
// main loop while it starts copies of itself as later launches:
//   second <identifier> [argument…]  claims <identifier> with its own command line and directory;
//                                    the exit status tells the outcome (see kExit*).
//   send <tag> [data]                sends a raw copy-data message to the relay window; the exit
//                                    status is the window's answer.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/handoff_message.h"
#include "platform/single_instance.h"
#include "platform/url_scheme.h"
#include "platform/windows/os_text.h"
#include "wine_check.h"

namespace {

using lucidra::platform::InstanceClaim;
using lucidra::platform::to_utf8;

constexpr char kIdentifier[] = "com.brennoc.lucidra-desktop";
constexpr int kExitRunning = 10, kExitIndependent = 11, kExitError = 12, kExitNoWindow = 13;
constexpr int kExitLaunchFailed = -1, kExitHung = -2;

int second_launch(const std::string& identifier) {
  const auto text = lucidra::platform::handoff_text(lucidra::platform::current_directory_text(),
                                                    lucidra::platform::command_line_arguments());
  auto claim = lucidra::platform::claim_instance(identifier, text, [](std::string_view) {});
  if (!claim) {
    std::printf("claim failed: %s\n", claim.error().c_str());
    return kExitError;
  }
  switch (claim->outcome) {
    case InstanceClaim::Outcome::handed_over:
      return 0;
    case InstanceClaim::Outcome::running:
      return kExitRunning;
    case InstanceClaim::Outcome::independent:
      return kExitIndependent;
  }
  return kExitError;
}

int send_raw(const std::vector<std::string>& arguments) {
  HWND window = FindWindowW(L"com.brennoc.lucidra-desktop-sic", L"com.brennoc.lucidra-desktop-siw");
  if (!window) return kExitNoWindow;
  std::string data = arguments.size() > 3 ? arguments[3] : std::string();
  COPYDATASTRUCT copy{};
  copy.dwData = std::stoul(arguments[2]);
  copy.cbData = static_cast<DWORD>(data.size());
  copy.lpData = data.empty() ? nullptr : data.data();
  return static_cast<int>(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)));
}

std::wstring own_path() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path;
}

std::wstring quoted(const std::wstring& argument) { return L"\"" + argument + L"\""; }

// What the running instance saw while a launch was on its way.
struct Relay {
  HANDLE launch = nullptr;
  std::vector<std::string> received;
  bool launch_waited = true;  // the launch was still running when each receive ended
};

// Starts a copy of this program with `arguments` in `directory` and, unless `busy`, runs a message
// loop until it ends, as the shell's main loop would; its exit status, or kExitLaunchFailed /
// kExitHung.
int launch(Relay& relay, const std::wstring& arguments, const std::wstring& directory = {},
           bool busy = false) {
  std::wstring command_line = quoted(own_path()) + L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.empty() ? nullptr : directory.c_str(), &startup, &process))
    return kExitLaunchFailed;
  CloseHandle(process.hThread);
  relay.launch = process.hProcess;
  const ULONGLONG deadline = GetTickCount64() + 20'000;
  int status = kExitHung;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) {
      TerminateProcess(process.hProcess, 1);
      break;
    }
    const auto timeout = static_cast<DWORD>(deadline - now);
    // A plain wait delivers no sent message; wine's message wait delivers them whatever the mask.
    const DWORD woken =
        busy ? WaitForSingleObject(process.hProcess, timeout)
             : MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, timeout, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      status = static_cast<int>(code);
      break;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  CloseHandle(process.hProcess);
  relay.launch = nullptr;
  return status;
}

std::expected<InstanceClaim, std::string> claim_running(Relay& relay) {
  return lucidra::platform::claim_instance(kIdentifier, "", [&relay](std::string_view data) {
    relay.received.emplace_back(data);
    // Long enough that a launch not waiting for this to return would have ended meanwhile.
    Sleep(300);
    if (WaitForSingleObject(relay.launch, 0) != WAIT_TIMEOUT) relay.launch_waited = false;
  });
}

void instance_objects() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"com.brennoc.lucidra-desktop-sim");
  check(mutex != nullptr, "the running instance holds the named mutex");
  if (mutex) CloseHandle(mutex);
  HWND window = FindWindowW(L"com.brennoc.lucidra-desktop-sic", L"com.brennoc.lucidra-desktop-siw");
  check(window != nullptr, "its relay window is found by class and title");
  if (!window) return;
  RECT rect{};
  GetWindowRect(window, &rect);
  check(!IsWindowVisible(window) && rect.right == rect.left && rect.bottom == rect.top,
        "the relay window is invisible and zero-size");
  check((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0,
        "the relay window never activates");
  check(GetAncestor(window, GA_PARENT) == GetDesktopWindow(), "the relay window is top-level");
}

// Copy-data messages not built by a later launch: acknowledged either way, handed on only with
// the hand-off tag.
void raw_messages(Relay& relay) {
  struct Case {
    const wchar_t* arguments;
    const char* what;
    std::vector<std::string> received;
  };
  const Case cases[] = {
      {L"send 7 \"C:\\|x.exe|lucidra://auth/callback?token=t\"", "another tag is ignored", {}},
      {L"send 1542", "the hand-off tag without data arrives as empty data", {""}},
  };
  for (const auto& c : cases) {
    relay.received.clear();
    const int answer = launch(relay, c.arguments);
    check(answer == TRUE, c.what, "answer " + std::to_string(answer));
    check(relay.received == c.received, c.what,
          std::to_string(relay.received.size()) + " hand-off(s) received");
  }
}

void hand_off(Relay& relay) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring directory = std::wstring(temp) + L"lucidra ünï 日本";
  CreateDirectoryW(directory.c_str(), nullptr);

  relay.received.clear();
  const int status =
      launch(relay,
             L"second com.brennoc.lucidra-desktop \"lucidra://auth/callback?token=t%C3%B6k|en\" "
             L"naïve✓日本 \"two words\" \"\"",
             directory);
  check(status == 0, "a later launch ends with status 0", "status " + std::to_string(status));
  check(relay.launch_waited, "and only after the running instance's receive returned");
  check(relay.received.size() == 1, "the running instance received one hand-off",
        std::to_string(relay.received.size()));
  if (relay.received.size() != 1) return;

  // The wire form: directory, program path as given, each argument, "|" between, one zero byte.
  const std::string expected = to_utf8(directory) + "|" + to_utf8(own_path()) +
                               "|second|com.brennoc.lucidra-desktop|lucidra://auth/callback?"
                               "token=t%C3%B6k|en|naïve✓日本|two words|" +
                               std::string(1, '\0');
  check(relay.received[0] == expected, "its bytes are the launch's directory and command line",
        relay.received[0]);
  const auto read = lucidra::platform::read_handoff(relay.received[0]);
  check(read.current_directory == to_utf8(directory) && read.arguments.size() == 8 &&
            read.arguments[3] == "lucidra://auth/callback?token=t%C3%B6k",
        "the link reads back up to its \"|\"");
}

// A running instance whose main thread does not come back to its loop: the launch gives up.
void busy_owner(Relay& relay) {
  const ULONGLONG start = GetTickCount64();
  const int status = launch(relay, L"second com.brennoc.lucidra-desktop", {}, true);
  const ULONGLONG waited = GetTickCount64() - start;
  check(status == kExitError && waited >= 9'000 && waited < 19'000,
        "a launch waits for a busy running instance only for a while, then fails",
        "status " + std::to_string(status) + " after " + std::to_string(waited) + " ms");
}

void unreachable_owner(Relay& relay) {
  // An owner that holds the mutex but has no relay window (yet or any more).
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"lucidra-starting-sim");
  const int status = launch(relay, L"second lucidra-starting lucidra://auth/callback?token=t");
  check(status == kExitIndependent,
        "with the mutex held but no relay window a launch is independent",
        "status " + std::to_string(status));
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

void released(Relay& relay, std::unique_ptr<lucidra::platform::InstanceGuard> guard) {
  guard.reset();
  check(!FindWindowW(L"com.brennoc.lucidra-desktop-sic", L"com.brennoc.lucidra-desktop-siw"),
        "the guard's end removes the relay window");
  const int status = launch(relay, L"second com.brennoc.lucidra-desktop");
  check(status == kExitRunning, "and the next launch becomes the running instance",
        "status " + std::to_string(status));
  auto again = claim_running(relay);
  check(again && again->outcome == InstanceClaim::Outcome::running,
        "this process can claim again once that one ended", again ? "" : again.error());
}

std::wstring registry_text(const wchar_t* key, const wchar_t* name) {
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return L"<missing>";
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
  text.resize(bytes / sizeof(wchar_t) - 1);
  return text;
}

void scheme_registration() {
  struct Case {
    const wchar_t* executable;
    const wchar_t* ordinary;
  };
  // Each registration replaces the previous one.
  const Case cases[] = {
      {LR"(C:\Program Files\Lucidra Desktop\lucidra.exe)",
       LR"(C:\Program Files\Lucidra Desktop\lucidra.exe)"},
      {LR"(\\?\C:\Users\ö\AppData\Local\Lucidra\lucidra.exe)",
       LR"(C:\Users\ö\AppData\Local\Lucidra\lucidra.exe)"},
      {LR"(\\?\UNC\server\share\lucidra.exe)", LR"(\\server\share\lucidra.exe)"},
  };
  for (const auto& c : cases) {
    auto registered = lucidra::platform::register_url_scheme("lucidra", kIdentifier, c.executable);
    check(registered.has_value(), "the scheme is registered", registered ? "" : registered.error());
    const std::wstring exe = c.ordinary;
    const std::pair<std::wstring, std::wstring> values[] = {
        {registry_text(L"Software\\Classes\\lucidra", nullptr),
         L"URL:com.brennoc.lucidra-desktop protocol"},
        {registry_text(L"Software\\Classes\\lucidra", L"URL Protocol"), L""},
        {registry_text(L"Software\\Classes\\lucidra\\DefaultIcon", nullptr), exe + L",0"},
        {registry_text(L"Software\\Classes\\lucidra\\shell\\open\\command", nullptr),
         L"\"" + exe + L"\" \"%1\""},
    };
    for (const auto& [read, expected] : values)
      check(read == expected, "a registry value reads back exactly", to_utf8(read));
  }

  for (const char* scheme : {"", "a\\b", "1x"}) {
    auto refused = lucidra::platform::register_url_scheme(scheme, kIdentifier, LR"(C:\x.exe)");
    check(!refused.has_value(), "a text that is no scheme is refused", scheme);
  }
  HKEY key = nullptr;
  check(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\a", 0, KEY_READ, &key) ==
            ERROR_FILE_NOT_FOUND,
        "and writes nothing");
}

int run_all() {
  Relay relay;
  auto claim = claim_running(relay);
  check(claim && claim->outcome == InstanceClaim::Outcome::running,
        "the first launch becomes the running instance", claim ? "" : claim.error());
  if (!claim || !claim->guard) return 1;
  instance_objects();
  raw_messages(relay);
  hand_off(relay);
  busy_owner(relay);
  unreachable_owner(relay);
  released(relay, std::move(claim->guard));
  scheme_registration();
  return finish();
}

}  // namespace

int main() {
  const auto arguments = lucidra::platform::command_line_arguments();
  if (arguments.size() >= 3 && arguments[1] == "second") return second_launch(arguments[2]);
  if (arguments.size() >= 3 && arguments[1] == "send") return send_raw(arguments);
  return run_all();
}
