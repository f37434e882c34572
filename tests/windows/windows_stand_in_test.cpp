// The real Windows program under wine with the stand-in web view loader beside it:
//   windows_stand_in_test CASE <lucidra-desktop.exe> <stand-in WebView2Loader.dll> <ui-dist folder>
// Each case copies the program and the stand-in into a folder of its own, writes the page
// script there, runs the program until the script is done (or the program ends) and reads the
// stand-in's log. Where the script holds, the test does its part from outside, as the desktop
// would: key presses, a second launch, a choice from the tray's menu.
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devservice_control.h"
#include "wine_check.h"
#include "wine_input.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOrigin = "http://lucidra.localhost";
constexpr const char* kPage = "http://lucidra.localhost/index.html";
constexpr DWORD kCaseLimitMs = 120'000;

struct Paths {
  fs::path program;
  fs::path stand_in;
  fs::path dist;
  fs::path recorder;  // command_line_recorder.exe, beside this test
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The notification area as Shell_NotifyIconW reaches it: wine's headless desktop has none, and
// without a tray the program's start stops, so the test stands in for it. It keeps what the
// program asked of it: wine's notification data begins with the owner window, the icon's id, its
// flags and the message the owner wants for the icon's mouse events.
struct TrayRequest {
  ULONG_PTR what = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
  HWND owner = nullptr;
  UINT id = 0;
  UINT callback = 0;
};
std::vector<TrayRequest> tray_requests;

LRESULT CALLBACK notification_area(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    TrayRequest request{copy->dwData, reinterpret_cast<HWND>(wparam), 0, 0};
    if (copy->cbData >= 4 * sizeof(UINT)) {
      const auto* head = static_cast<const UINT*>(copy->lpData);
      request.id = head[1];
      request.callback = head[3];
    }
    tray_requests.push_back(request);
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void make_notification_area() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = notification_area;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"Shell_TrayWnd";
  RegisterClassW(&window_class);
  CreateWindowExW(0, L"Shell_TrayWnd", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                  GetModuleHandleW(nullptr), nullptr);
}

void pump(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  MSG message;
  do {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  } while (GetTickCount64() < end);
}

struct Outcome {
  std::vector<std::string> log;
  bool exited = false;
  DWORD exit_code = 0;

  bool has(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
  // The first line that starts with `prefix`, or "(none)".
  std::string first(const std::string& prefix) const {
    for (const auto& l : log)
      if (l.starts_with(prefix)) return l;
    return "(none)";
  }
  int count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : log) n += l.starts_with(prefix);
    return n;
  }
  // Each report of the view's window in turn, as "shown"/"hidden", with " focused" when it is
  // the foreground window.
  std::string states(const std::string& view) const {
    std::string out;
    for (const auto& l : log) {
      if (!l.starts_with("window " + view + " ")) continue;
      if (!out.empty()) out += ", ";
      out += l.find(" visible=1 ") != std::string::npos ? "shown" : "hidden";
      if (l.find(" foreground=1 ") != std::string::npos) out += " focused";
    }
    return out;
  }
};

// Starts the program in `folder` with `arguments` after its path.
std::optional<PROCESS_INFORMATION> start_program(const fs::path& folder,
                                                 const std::wstring& arguments) {
  const fs::path program = folder / "lucidra-desktop.exe";
  std::wstring command = L"\"" + program.wstring() + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    check(false, "the program starts", std::to_string(GetLastError()));
    return std::nullopt;
  }
  return process;
}

// A later launch of the program beside the running one; its exit status, or 259 (still active)
// when it did not end within half a minute.
DWORD launch_again(const fs::path& folder, const std::wstring& arguments) {
  auto process = start_program(folder, arguments);
  if (!process) return 1;
  DWORD status = STILL_ACTIVE;
  const ULONGLONG end = GetTickCount64() + 30'000;
  while (GetTickCount64() < end && WaitForSingleObject(process->hProcess, 0) == WAIT_TIMEOUT)
    pump(20);
  GetExitCodeProcess(process->hProcess, &status);
  CloseHandle(process->hProcess);
  CloseHandle(process->hThread);
  return status;
}

// The test's part where the script holds: once the log says "hold NAME", `act` runs, and then
// the script goes on.
struct Part {
  std::string hold;
  std::function<void(const fs::path& folder)> act;
};

// Runs the program with `script` until the stand-in logs "script done", the program ends or
// the limit passes; a program still running then is ended.
Outcome run_case(const Paths& paths, const std::string& name, const std::string& script,
                 const std::vector<Part>& parts = {}) {
  const fs::path folder = fs::temp_directory_path() / ("lucidra-stand-in-" + name);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  fs::copy_file(paths.program, folder / "lucidra-desktop.exe");
  // libsodium's DLL, for the updater, as the installer puts it beside the program.
  fs::copy_file(paths.program.parent_path() / "libsodium.dll", folder / "libsodium.dll");
  fs::copy_file(paths.stand_in, folder / "WebView2Loader.dll");
  std::ofstream(folder / "page-script.txt", std::ios::binary) << script;
  tray_requests.clear();

  Outcome outcome;
  auto process = start_program(folder, L"");
  if (!process) return outcome;
  std::vector<bool> done(parts.size(), false);
  const ULONGLONG end = GetTickCount64() + kCaseLimitMs;
  while (GetTickCount64() < end) {
    pump(100);
    if (WaitForSingleObject(process->hProcess, 0) == WAIT_OBJECT_0) {
      outcome.exited = true;
      break;
    }
    const std::vector<std::string> log = lines_of(read_text(folder / "stand-in.log"));
    if (std::find(log.begin(), log.end(), "script done") != log.end()) break;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const bool held = std::find(log.begin(), log.end(), "hold " + parts[i].hold) != log.end();
      if (done[i] || !held) continue;
      done[i] = true;
      parts[i].act(folder);
      std::ofstream(folder / parts[i].hold) << "go\n";
    }
  }
  if (!outcome.exited) {
    TerminateProcess(process->hProcess, 9);
    WaitForSingleObject(process->hProcess, 10'000);
  }
  GetExitCodeProcess(process->hProcess, &outcome.exit_code);
  CloseHandle(process->hProcess);
  CloseHandle(process->hThread);
  outcome.log = lines_of(read_text(folder / "stand-in.log"));
  std::printf("---- stand-in log of %s\n", name.c_str());
  for (const auto& line : outcome.log) std::printf("  %s\n", line.substr(0, 300).c_str());
  const bool unexpected = outcome.first("unexpected call") != "(none)";
  check(!unexpected, "the program calls only what the stand-in models", outcome.first("unexpected call"));
  check(outcome.first("timeout") == "(none)", "every wait of the script is met", outcome.first("timeout"));
  return outcome;
}

// A bridge call as the page's id transport posts it.
std::string call(int id, const std::string& cmd, const std::string& args = "{}") {
  return "{\"id\":" + std::to_string(id) + ",\"cmd\":\"" + cmd + "\",\"args\":" + args + "}";
}

std::string post(const std::string& view, const std::string& json,
                 const std::string& source = kPage) {
  return "post " + view + " " + source + " " + json + "\n";
}

// Posts the call and waits for its answer; the answer's line in the log is "to-page VIEW JSON".
std::string ask(const std::string& view, int id, const std::string& cmd,
                const std::string& args = "{}") {
  return post(view, call(id, cmd, args)) + "wait " + view + " {\"id\":" + std::to_string(id) + ",\n";
}

std::string answer(const std::string& view, int id, const std::string& rest) {
  return "to-page " + view + " {\"id\":" + std::to_string(id) + "," + rest + "}";
}

// The log line of a message the program hands the page by running `window.__lucidra.receive(JSON)`.
std::string to_page(const std::string& view, const std::string& json) {
  return "script " + view + " window.__lucidra && window.__lucidra.receive(" + json + ");";
}

// A shown menu window (class #32768) of any process, or nullptr.
HWND shown_menu() {
  for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
       menu = FindWindowExW(nullptr, menu, L"#32768", nullptr))
    if (IsWindowVisible(menu)) return menu;
  return nullptr;
}

// Chooses the tray menu's item at `index` as a user does: a right click on the icon (the owner
// gets the icon's message with the click, as the notification area sends it), then the arrow
// keys to the item and Enter. An empty answer, or what went wrong.
std::string choose_from_tray(int index) {
  auto added = std::find_if(tray_requests.begin(), tray_requests.end(),
                            [](const TrayRequest& r) { return r.what == NIM_ADD; });
  if (added == tray_requests.end()) return "the program added no tray icon";
  PostMessageW(added->owner, added->callback, added->id, WM_RBUTTONUP);
  if (!pump_until([] { return shown_menu() != nullptr; }, 10'000)) return "no menu opened";
  for (int i = 0; i <= index; ++i) {
    send_keys({VK_DOWN}, true);
    send_keys({VK_DOWN}, false);
  }
  send_keys({VK_RETURN}, true);
  send_keys({VK_RETURN}, false);
  if (!pump_until([] { return shown_menu() == nullptr; }, 10'000)) return "the menu stayed open";
  return {};
}

// How many processes run the program's executable.
int programs_running() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  int running = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    running += _wcsicmp(entry.szExeFile, L"lucidra-desktop.exe") == 0;
  CloseHandle(snapshot);
  return running;
}

// The answer to call `id` as the page got it; an empty object when none came.
nlohmann::json answer_of(const Outcome& o, const std::string& view, int id) {
  const std::string prefix = "to-page " + view + " ";
  const std::string line = o.first(prefix + "{\"id\":" + std::to_string(id) + ",");
  if (!line.starts_with(prefix)) return nlohmann::json::object();
  auto answer = nlohmann::json::parse(line.substr(prefix.size()), nullptr, false);
  return answer.is_object() ? answer : nlohmann::json::object();
}

// ---- cases ----

// updater.check from the page, answered through the program's updater by the development
// service's release host, whose CA the prefix trusts. Then again with wine's Visual C++ runtime
// turned off: libsodium.dll needs it, and the program must still start and only the update
// must say what is missing.
void updater_check(const Paths& paths) {
  devservice::control(L"POST", "/__control/release",
                      R"({"version":"1.0.1","notes":"Clearer results.","platforms":["windows-x86_64-nsis"]})");
  const std::string script = ask("main", 1, "app.version") + ask("main", 2, "updater.check");
  Outcome o = run_case(paths, "updater-check", script);
  const nlohmann::json found = answer_of(o, "main", 2);
  const nlohmann::json release = found.value("ok", nlohmann::json::object());
  check(release.is_object() && release.value("currentVersion", "") == "1.0.0" &&
            release.value("version", "") == "1.0.1" && release.value("body", "") == "Clearer results." &&
            release.contains("rid") && release["rid"].is_number_unsigned(),
        "the page hears of the newer release", found.dump());

  // wine's own settings for one program: an empty load order turns a DLL off. (WINEDLLOVERRIDES
  // in a child's environment block does not reach wine's loader.)
  const wchar_t* program_settings = L"Software\\Wine\\AppDefaults\\lucidra-desktop.exe";
  const std::wstring overrides = std::wstring(program_settings) + L"\\DllOverrides";
  check(RegSetKeyValueW(HKEY_CURRENT_USER, overrides.c_str(), L"vcruntime140", REG_SZ, L"",
                        sizeof(wchar_t)) == ERROR_SUCCESS,
        "wine's Visual C++ runtime is turned off for the program");
  Outcome without = run_case(paths, "updater-check-without-runtime", script);
  RegDeleteTreeW(HKEY_CURRENT_USER, program_settings);
  check(without.has(answer("main", 1, "\"ok\":\"1.0.0\"")), "without the runtime the program starts and answers",
        without.first("to-page main {\"id\":1,"));
  const nlohmann::json failed = answer_of(without, "main", 2).value("error", nlohmann::json());
  const std::string refused = failed.is_string() ? failed.get<std::string>() : failed.dump();
  check(refused.starts_with("cannot load ") && refused.find("libsodium.dll") != std::string::npos &&
            refused.find("Visual C++ runtime (VCRUNTIME140.dll)") != std::string::npos,
        "and the check names libsodium.dll and the runtime it needs", refused);
}

void start(const Paths& paths) {
  Outcome o = run_case(paths, "start", "report main\n");
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const long x = work.left + (work.right - work.left - 480) / 2;
  const long y = work.top + (work.bottom - work.top - 700) / 2;
  const std::string expected = "window main visible=1 caption=0 toolwindow=1 foreground=1 x=" +
                               std::to_string(x) + " y=" + std::to_string(y) +
                               " width=480 height=700";
  check(o.has(expected), "the panel: frameless, 480x700, centred, no taskbar button, shown",
        o.first("window main"));
  check(o.first("environment 1 user-data=").ends_with("\\com.brennoc.lucidra-desktop"),
        "the web view's data lives in the local folder named by the identifier",
        o.first("environment 1"));
  for (const char* setting : {"setting dev-tools 0", "setting status-bar 0", "setting zoom-control 0",
                              "setting host-objects 0"})
    check(o.has(setting), setting);
  check(o.has(std::string("filter ") + kOrigin + "/*"), "the UI origin's requests come to the program");
  check(o.has(std::string("navigate-call main ") + kPage), "the panel opens its page");
  check(o.has(std::string("navigation main ") + kPage + " allowed"), "its page may load");
  check(o.count("document-script") == 1, "the drag script runs in every document");
  check(o.first("bounds main 0 0 ") != "(none)", "the web view fills the window",
        o.first("bounds main"));
}

// The content type the packer gives each kind of file of the UI build.
std::string content_type_of(const fs::path& file) {
  static const std::map<std::string, std::string> types{{".html", "text/html"},
                                                        {".js", "text/javascript"},
                                                        {".css", "text/css"},
                                                        {".svg", "image/svg+xml"},
                                                        {".woff2", "font/woff2"}};
  auto it = types.find(file.extension().string());
  return it == types.end() ? "(unknown)" : it->second;
}

void serving(const Paths& paths) {
  std::string script;
  std::vector<std::pair<std::string, fs::path>> assets;
  for (const auto& entry : fs::recursive_directory_iterator(paths.dist)) {
    if (!entry.is_regular_file()) continue;
    std::string path = "/" + fs::relative(entry.path(), paths.dist).generic_string();
    assets.emplace_back(path, entry.path());
    script += "request main " + path + "\n";
  }
  script += "request main /\nrequest main /no-such-file.js\n";
  Outcome o = run_case(paths, "serving", script);
  for (const auto& [path, file] : assets) {
    const std::string line = o.first(std::string("response main 200 ") + kOrigin + path + " ");
    const std::string size = "bytes=" + std::to_string(fs::file_size(file)) + " ";
    check(line.find(size) != std::string::npos &&
              line.find("Content-Type: " + content_type_of(file)) != std::string::npos,
          ("the asset " + path + " with its content type").c_str(), line);
  }
  const std::string index = o.first(std::string("response main 200 ") + kPage + " ");
  check(index.find("Content-Security-Policy: default-src 'self'") != std::string::npos,
        "the index carries the page policy", index);
  check(o.first(std::string("response main 200 ") + kOrigin + "/ ") != "(none)",
        "the origin alone answers with the index");
  // The served set's lookup ends in the index, as on every backend: the UI routes by itself.
  const std::string missing = o.first(std::string("response main ") + "200 " + kOrigin + "/no-such-file.js");
  check(missing.find("Content-Type: text/html") != std::string::npos, "an unknown path answers with the index",
        missing);
}

void bridge(const Paths& paths) {
  std::string script = ask("main", 1, "app.version") +
                       ask("main", 2, "save_config",
                           R"({"config":{"shortcut":"Ctrl+Alt+K","default_persona":"plain-english"}})") +
                       ask("main", 3, "get_config") +
                       // Another origin's messages find no handler: no answer comes.
                       post("main", call(4, "app.version"), "https://example.com/") +
                       post("main", call(5, "app.version"), "http://lucidra.localhost.example.com/") +
                       // A cut character names its argument.
                       ask("main", 6, "clipboard.write_text", "{\"text\":\"a\\ud800b\"}") +
                       // Over the bridge's limits: refused unread, the limit named.
                       ask("main", 7, "clipboard.write_text",
                           "{\"text\":\"" + std::string(70'000, 'a') + "\"}") +
                       ask("main", 8, "get_config",
                           "{\"deep\":" + std::string(200, '[') + std::string(200, ']') + "}");
  for (int id = 100; id < 200; ++id) script += post("main", call(id, "app.version"));
  for (int id = 100; id < 200; ++id) script += "wait main {\"id\":" + std::to_string(id) + ",\n";
  Outcome o = run_case(paths, "bridge", script);
  check(o.has(answer("main", 1, "\"ok\":\"1.0.0\"")), "app.version answers", o.first("to-page main {\"id\":1,"));
  check(o.has(answer("main", 2, "\"ok\":null")), "save_config answers", o.first("to-page main {\"id\":2,"));
  check(o.has(answer("main", 3, R"("ok":{"shortcut":"Ctrl+Alt+K","default_persona":"plain-english"})")),
        "get_config reads back what was saved", o.first("to-page main {\"id\":3,"));
  wchar_t roaming[MAX_PATH] = {};
  GetEnvironmentVariableW(L"APPDATA", roaming, MAX_PATH);
  const fs::path config = fs::path(roaming) / "lucidra-desktop" / "config.json";
  check(read_text(config).find("Ctrl+Alt+K") != std::string::npos,
        "the settings file is in the roaming folder", read_text(config));
  fs::remove(config);
  check(o.first("to-page main {\"id\":4,") == "(none)" && o.first("to-page main {\"id\":5,") == "(none)",
        "messages from another origin are ignored");
  check(o.first("to-page main {\"id\":6,").find("text") != std::string::npos &&
            o.first("to-page main {\"id\":6,").find("\"error\"") != std::string::npos,
        "a cut character names its argument", o.first("to-page main {\"id\":6,"));
  check(o.has(answer("main", 7, R"("error":"the message is larger than the bridge's limit of 65536 bytes")")),
        "a message over the size limit is refused", o.first("to-page main {\"id\":7,"));
  check(o.has(answer("main", 8, R"("error":"the message is nested deeper than the bridge's limit of 128 levels")")),
        "a message nested too deep is refused", o.first("to-page main {\"id\":8,"));
  int answered = 0;
  for (int id = 100; id < 200; ++id)
    answered += o.has(answer("main", id, "\"ok\":\"1.0.0\""));
  check(answered == 100, "a hundred calls in flight are each answered with their own id",
        std::to_string(answered));
}

struct NavigationCase {
  const char* step;
  const char* expected;
};

void navigation(const Paths& paths) {
  const std::vector<NavigationCase> cases{
      {"navigate main https://example.com/page", "navigation main https://example.com/page cancelled"},
      {"navigate main http://127.0.0.1:9/page", "navigation main http://127.0.0.1:9/page cancelled"},
      {"navigate main http://lucidra.localhost.example.com/", "navigation main http://lucidra.localhost.example.com/ cancelled"},
      {"navigate main file:///C:/windows/win.ini", "navigation main file:///C:/windows/win.ini cancelled"},
      {"frame-navigate main https://example.com/frame", "frame-navigation main https://example.com/frame cancelled"},
      {"frame-navigate main http://localhost:8787/sign-in", "frame-navigation main http://localhost:8787/sign-in cancelled"},
      {"new-window main https://example.com/help script", "new-window main https://example.com/help handled=1"},
      {"new-window main javascript:alert(1) user", "new-window main javascript:alert(1) handled=1"},
      {"new-window main file:///C:/windows/win.ini user", "new-window main file:///C:/windows/win.ini handled=1"},
      {"navigate main http://lucidra.localhost/index.html#/settings", "navigation main http://lucidra.localhost/index.html#/settings allowed"},
  };
  std::string script;
  for (const auto& c : cases) script += std::string(c.step) + "\n";
  script += ask("main", 1, "app.version");
  Outcome o = run_case(paths, "navigation", script);
  for (const auto& c : cases) check(o.has(c.expected), c.step);
  check(o.count("response main 200 http://lucidra.localhost/index.html") == 2,
        "only the UI origin's page was loaded, twice");
  check(o.has(answer("main", 1, "\"ok\":\"1.0.0\"")), "the page still reaches the host afterwards");
}

void focus(const Paths& paths) {
  const std::string script = ask("main", 1, "event.listen", R"({"event":"window-focus"})") +
                             "focus main out\nwait main \"focused\":false}\n"
                             "focus main in\nwait main \"focused\":true}\n" +
                             ask("main", 2, "toggle_window") + ask("main", 3, "toggle_window");
  Outcome o = run_case(paths, "focus", script);
  // The page sees its window hidden and shown again, so what it reads aloud ends with the panel.
  check(o.count("controller-visible main 0") == 1 && o.count("controller-visible main 1") == 2,
        "hiding and showing the panel reach its web view");
  const std::string event = "script main window.__lucidra && window.__lucidra.receive("
                            "{\"event\":\"window-focus\",\"payload\":{\"focused\":";
  check(o.has(event + "false}});"), "focus lost reaches the page as window-focus");
  check(o.has(event + "true}});"), "focus gained reaches the page as window-focus");
}

void lost_process(const Paths& paths) {
  for (const bool shown : {true, false}) {
    std::string script = shown ? "" : ask("main", 1, "toggle_window");
    script += "report main\nfail main render\nwait-view main\n" + ask("main", 2, "app.version") +
              "report main\nfail main browser\nwait-view main\n" + ask("main", 3, "app.version") +
              "report main\n";
    Outcome o = run_case(paths, shown ? "lost-process-shown" : "lost-process-hidden", script);
    const std::string visible = std::string("window main visible=") + (shown ? "1" : "0");
    check(o.count(visible) == 3 && o.count("window main") == 3,
          shown ? "the shown panel stays shown" : "the hidden panel stays hidden");
    check(o.count(std::string("response main 200 ") + kPage) >= 2,
          "a failed renderer reloads the page");
    check(o.has("environment 2 user-data=" + o.first("environment 1 user-data=").substr(24)),
          "a failed browser process makes the environment again");
    check(o.count("controller environment=2") == 1, "and the panel's web view in it");
    // Hidden: the hide itself, then the web view made again while the panel is hidden.
    check(o.count("controller-visible main 0") == (shown ? 0 : 2),
          shown ? "the shown panel's web views are never told they are hidden"
                : "the hidden panel's web view, and the one made again, are told it is hidden");
    check(o.has(answer("main", 2, "\"ok\":\"1.0.0\"")) && o.has(answer("main", 3, "\"ok\":\"1.0.0\"")),
          "the page reaches the host after each failure");
  }
}

void shortcut(const Paths& paths) {
  const std::string event = R"({"channel":7,"payload":{"shortcut":"Ctrl+Alt+K","state":)";
  const std::string script =
      ask("main", 1, "shortcut.register", R"({"shortcuts":["Ctrl+Alt+K"],"channel":7})") +
      "hold press\nwait main " + event + "\"Pressed\"\nwait main " + event + "\"Released\"\n" +
      ask("main", 2, "toggle_window") + "report main\n" +
      "hold press-again\nwait main " + event + "\"Pressed\"\n" + ask("main", 3, "toggle_window") +
      "report main\n";
  const auto press = [](const fs::path&) {
    send_keys({VK_CONTROL, VK_MENU, 'K'}, true);
    send_keys({'K', VK_MENU, VK_CONTROL}, false);
  };
  Outcome o = run_case(paths, "shortcut", script, {{"press", press}, {"press-again", press}});
  check(o.has(answer("main", 1, "\"ok\":null")), "Ctrl+Alt+K is registered", o.first("to-page main {\"id\":1,"));
  check(o.count(to_page("main", event + "\"Pressed\"}}")) == 2,
        "each key press reaches the page as the shortcut's Pressed event");
  check(o.count(to_page("main", event + "\"Released\"}}")) >= 1,
        "letting go reaches the page as its Released event");
  check(o.has(answer("main", 2, "\"ok\":null")) && o.has(answer("main", 3, "\"ok\":null")),
        "toggle_window answers");
  check(o.states("main") == "hidden, shown focused", "toggle_window hides the panel, then shows and focuses it",
        o.states("main"));
}

void single_instance(const Paths& paths) {
  const std::string link = "lucidra://auth/callback?token=t";
  const std::string script =
      ask("main", 1, "event.listen", R"({"event":"deep-link-auth"})") + ask("main", 2, "toggle_window") +
      "report main\nhold link\nwait main \"deep-link-auth\"\nreport main\n" +
      ask("main", 3, "toggle_window") + "hold in-tray\nreport main\nhold plain\nreport main\n";
  std::map<std::string, DWORD> status;
  const auto again = [&status](const char* hold, std::wstring arguments) {
    return Part{hold, [&status, hold, arguments](const fs::path& folder) {
                  status[hold] = launch_again(folder, arguments);
                }};
  };
  Outcome o = run_case(paths, "single-instance", script,
                       {again("link", std::wstring(link.begin(), link.end())),
                        again("in-tray", L"--in-tray"), again("plain", L"")});
  for (const char* hold : {"link", "in-tray", "plain"})
    check(status.contains(hold) && status[hold] == 0, "a second launch hands over and ends with 0", hold);
  // Each launch loads the stand-in too, which logs every environment made.
  check(o.count("environment ") == 1, "a second launch hands over without starting the web view engine",
        std::to_string(o.count("environment ")) + " environments");
  check(o.has(to_page("main", R"({"event":"deep-link-auth","payload":")" + link + "\"}")),
        "the link reaches the page as deep-link-auth");
  check(o.states("main") == "hidden, shown focused, hidden, shown focused",
        "a launch with a link or none shows and focuses the panel; one in the tray form leaves it hidden",
        o.states("main"));
}

// Each hold of the test with the place of its item in the tray menu.
std::vector<Part> tray_choices(const std::vector<std::pair<std::string, int>>& choices) {
  std::vector<Part> parts;
  for (const auto& [hold, index] : choices)
    parts.push_back({hold, [hold, index](const fs::path&) {
                       const std::string problem = choose_from_tray(index);
                       check(problem.empty(), ("the tray menu's item for " + hold).c_str(), problem);
                     }});
  return parts;
}

std::string ask_settings(int id, const std::string& cmd) {
  return post("settings", call(id, cmd), "http://lucidra.localhost/index.html#/settings") +
         "wait settings {\"id\":" + std::to_string(id) + ",\n";
}

void tray(const Paths& paths) {
  const std::string script =
      ask("main", 1, "toggle_window") + "hold open-panel\nreport main\n" +
      ask("main", 2, "toggle_window") +
      "hold account\nwait main window.location.hash = '/account'\nreport main\n" +
      ask("main", 3, "toggle_window") +
      "hold billing\nwait main window.location.hash = '/billing'\nreport main\n" +
      "hold settings\nwait-view settings\nreport settings\n" + ask_settings(1, "app.version") +
      ask_settings(2, "autostart.is_enabled") + ask_settings(3, "window.hide") +
      "report settings\n" + ask("main", 4, "autostart.is_enabled") +
      "hold settings-again\nreport settings\nhold quit\n";
  Outcome o = run_case(paths, "tray", script,
                       tray_choices({{"open-panel", 0}, {"settings", 1}, {"settings-again", 1},
                                     {"account", 2}, {"billing", 3}, {"quit", 4}}));
  check(o.states("main") == "shown focused, shown focused, shown focused",
        "Open Panel, Account and Billing show and focus the panel", o.states("main"));
  check(o.has("script main window.location.hash = '/account'") &&
            o.has("script main window.location.hash = '/billing'"),
        "Account and Billing open their screens");
  check(o.count("controller ") == 2, "Settings opens one window with a web view of its own, and brings it back");
  check(o.first("window settings").find(" caption=1 toolwindow=0 ") != std::string::npos &&
            o.first("window settings").ends_with(" width=420 height=360"),
        "the settings window: framed, with a taskbar button, 420x360", o.first("window settings"));
  check(o.states("settings") == "shown focused, hidden, shown focused",
        "the settings window is shown, hides itself and comes back focused", o.states("settings"));
  const std::string page = o.first("response settings 200 http://lucidra.localhost/index.html ");
  check(page.find("Content-Security-Policy: default-src 'self'") != std::string::npos,
        "the settings page is served with the page policy", page);
  check(o.has(answer("settings", 1, R"("error":"Command app.version not allowed by ACL")")),
        "a settings-window call outside its grants is refused", o.first("to-page settings {\"id\":1,"));
  check(o.first("to-page settings {\"id\":2,\"ok\":") != "(none)" && o.has(answer("settings", 3, "\"ok\":null")),
        "calls within its grants are answered", o.first("to-page settings {\"id\":2,"));
  check(o.has(answer("main", 4, R"("error":"Command autostart.is_enabled not allowed by ACL")")),
        "and the settings window's own operation is refused to the panel", o.first("to-page main {\"id\":4,"));
  check(o.exited && o.exit_code == 0, "Quit ends the program with exit status 0",
        o.exited ? std::to_string(o.exit_code) : "still running");
  check(std::any_of(tray_requests.begin(), tray_requests.end(),
                    [](const TrayRequest& r) { return r.what == NIM_DELETE; }),
        "and takes its icon out of the notification area");
  check(programs_running() == 0, "nothing of it is left running", std::to_string(programs_running()));
}

// What the program asked of the view's web view to rest its page, and what came of it, in
// order: "controller-visible main 0, memory-level main low, try-suspend main, suspended main".
std::string rest_calls(const Outcome& o, const std::string& view) {
  std::string out;
  for (const auto& line : o.log)
    for (const char* kind : {"controller-visible ", "memory-level ", "try-suspend ", "suspended ",
                             "suspend refused ", "resume "})
      if (line.starts_with(kind + view)) out += (out.empty() ? "" : ", ") + line;
  return out;
}

// The hidden panel's page rests: invisible, then, once quiet, at the low memory level and
// suspended; it is woken for whatever the program hands it and shown awake. A suspended page
// in the stand-in runs nothing: what reaches it waits, logged as "held".
void page_rest(const Paths& paths) {
  const std::string pressed = R"({"channel":7,"payload":{"shortcut":"Ctrl+Alt+K","state":"Pressed"}})";
  const std::string script =
      ask("main", 1, "event.listen", R"({"event":"deep-link-auth"})") +
      ask("main", 2, "shortcut.register", R"({"shortcuts":["Ctrl+Alt+K"],"channel":7})") +
      // Hidden and left alone, the page sleeps.
      ask("main", 3, "toggle_window") + "wait-suspend main\nstate main\n" +
      // A key press reaches the sleeping page at once; left alone again, it sleeps again.
      "hold press\nwait main " + pressed + "\nwait-suspend main\nstate main\n" +
      // A sign-in link wakes the page for its event, then shows it.
      "hold link\nwait main \"deep-link-auth\"\nstate main\nreport main\n" +
      // Shown from the tray, the page is resumed and talks to the program.
      ask("main", 4, "toggle_window") + "wait-suspend main\nhold open-panel\nstate main\n" +
      ask("main", 5, "app.version") +
      // A suspend that lands only after the show is undone.
      "suspending main late\n" + ask("main", 6, "toggle_window") +
      "wait-suspend main\nhold open-panel-late\nsleep 300\nstate main\n" +
      // A page the engine keeps awake shows as usual.
      "suspending main refuse\n" + ask("main", 7, "toggle_window") +
      "wait-suspend main\nhold open-panel-refused\nstate main\n" + ask("main", 8, "app.version");
  const auto press = [](const fs::path&) {
    send_keys({VK_CONTROL, VK_MENU, 'K'}, true);
    send_keys({'K', VK_MENU, VK_CONTROL}, false);
  };
  const std::string link = "lucidra://auth/callback?token=t";
  std::vector<Part> parts = tray_choices({{"open-panel", 0}, {"open-panel-late", 0}, {"open-panel-refused", 0}});
  parts.push_back({"press", press});
  parts.push_back({"link", [&link](const fs::path& folder) {
                     check(launch_again(folder, std::wstring(link.begin(), link.end())) == 0,
                           "the launch with a link hands over");
                   }});
  Outcome o = run_case(paths, "page-rest", script, parts);
  const std::string sleep = "memory-level main low, try-suspend main, suspended main";
  const std::string wake_and_show = "resume main, memory-level main normal, controller-visible main 1";
  const std::vector<std::string> steps{
      "controller-visible main 1",                          // the panel at start
      "controller-visible main 0", sleep,                   // hidden, and asleep once quiet
      "resume main", sleep,                                 // woken for the key press, asleep again
      "resume main, memory-level main normal, controller-visible main 1",  // the link's event; shown
      "controller-visible main 0", sleep, wake_and_show,    // Open Panel
      "controller-visible main 0, memory-level main low, try-suspend main", wake_and_show,
      "suspended main, resume main, memory-level main normal",  // the late suspend lands: undone
      "controller-visible main 0, memory-level main low, try-suspend main, suspend refused main",
      wake_and_show};
  std::string expected;
  for (const auto& step : steps) expected += (expected.empty() ? "" : ", ") + step;
  check(rest_calls(o, "main") == expected,
        "hide: invisible, then low level and suspend; show: resume, normal level, visible",
        rest_calls(o, "main"));
  check(o.count("state main suspended=1 level=low visible=0") == 2, "the hidden page sleeps at the low level");
  check(o.count("state main suspended=0 level=normal visible=1") == 4,
        "each show leaves the page awake at the normal level, a late or refused suspend too");
  check(o.first("held ") == "(none)", "the program hands a sleeping page nothing without waking it",
        o.first("held "));
  check(o.has(to_page("main", pressed)) && o.has(to_page("main", R"({"event":"deep-link-auth","payload":")" + link + "\"}")),
        "the key press and the link's event reach the page");
  check(o.states("main") == "shown focused", "the link shows the panel", o.states("main"));
  check(o.has(answer("main", 5, "\"ok\":\"1.0.0\"")) && o.has(answer("main", 8, "\"ok\":\"1.0.0\"")),
        "the resumed page reaches the program");
  check(o.first("resume main by ") == "(none)", "the program resumes the page before the engine must",
        o.first("resume main by "));

  // The settings window's page rests the same way.
  const std::string settings_script = "hold settings\nwait-view settings\n" + ask_settings(1, "window.hide") +
                                      "wait-suspend settings\nstate settings\nhold settings-again\n"
                                      "state settings\n" + ask_settings(2, "autostart.is_enabled");
  Outcome s = run_case(paths, "page-rest-settings", settings_script,
                       tray_choices({{"settings", 1}, {"settings-again", 1}}));
  check(rest_calls(s, "settings").ends_with(
            "controller-visible settings 0, memory-level settings low, try-suspend settings, "
            "suspended settings, resume settings, memory-level settings normal, controller-visible settings 1"),
        "the settings window rests its page and wakes it as the panel does", rest_calls(s, "settings"));
  check(s.has("state settings suspended=1 level=low visible=0") &&
            s.has("state settings suspended=0 level=normal visible=1"),
        "hidden it sleeps; shown it is awake");
  check(s.first("to-page settings {\"id\":2,\"ok\":") != "(none)", "and its page reaches the program after",
        s.first("to-page settings {\"id\":2,"));
}

// A runtime older than the calls: what it lacks is left out, and the panel hides and shows as
// before.
void page_rest_old_runtime(const Paths& paths) {
  const std::string script = ask("main", 1, "toggle_window") +
                             // Past the moment of quiet, whatever the runtime did with it.
                             "sleep 4500\nstate main\nreport main\nhold open-panel\nstate main\nreport main\n" +
                             ask("main", 2, "app.version");
  const struct {
    const char* newest;
    const char* expected;
  } runtimes[] = {
      {"1", "controller-visible main 1, controller-visible main 0, controller-visible main 1"},
      {"3", "controller-visible main 1, controller-visible main 0, try-suspend main, suspended main, "
             "resume main, controller-visible main 1"},
  };
  for (const auto& runtime : runtimes) {
    // The program passes its environment on to the stand-in it loads.
    SetEnvironmentVariableA("STAND_IN_NEWEST_INTERFACE", runtime.newest);
    const std::string name = std::string("page-rest-interface-") + runtime.newest;
    Outcome o = run_case(paths, name, script, tray_choices({{"open-panel", 0}}));
    SetEnvironmentVariableA("STAND_IN_NEWEST_INTERFACE", nullptr);
    check(rest_calls(o, "main") == runtime.expected, ("only the calls the runtime has: " + name).c_str(),
          rest_calls(o, "main"));
    check(o.states("main") == "hidden, shown focused", "the panel hides and shows as before", o.states("main"));
    check(o.has("state main suspended=0 level=normal visible=1") && o.has(answer("main", 2, "\"ok\":\"1.0.0\"")),
          "and its page is awake and reaches the program");
  }
}

// Makes `program` the handler of each scheme's "open" verb while it lives, as a browser that is
// made the default registers itself; the prefix's own handler comes back afterwards.
class DefaultBrowser {
 public:
  DefaultBrowser(const fs::path& program, std::initializer_list<std::wstring> schemes) {
    const std::wstring command = L"\"" + program.wstring() + L"\" \"%1\"";
    for (const auto& scheme : schemes) {
      const std::wstring key = scheme + L"\\shell\\open\\command";
      wchar_t old[1024] = {};
      DWORD size = sizeof old;
      const bool had = RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                                    old, &size) == ERROR_SUCCESS;
      saved_.emplace_back(key, had ? std::optional<std::wstring>(old) : std::nullopt);
      RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, command.c_str(),
                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
  }
  ~DefaultBrowser() {
    for (const auto& [key, value] : saved_) {
      if (value)
        RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value->c_str(),
                        static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
      else
        RegDeleteKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr);
    }
  }
  DefaultBrowser(const DefaultBrowser&) = delete;
  DefaultBrowser& operator=(const DefaultBrowser&) = delete;

 private:
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

void browser(const Paths& paths) {
  const fs::path record = fs::temp_directory_path() / "lucidra-default-browser.txt";
  fs::remove(record);
  // The program passes its environment on to what it starts.
  SetEnvironmentVariableW(L"LUCIDRA_TEST_RECORD", record.c_str());
  const DefaultBrowser browser(paths.recorder, {L"http", L"https"});
  const std::vector<std::string> opened{"https://example.com/help?topic=a&b=c", "http://example.com/plain"};
  // What the page may not open comes first: a start it caused would be recorded before the rest.
  std::string script = "new-window main javascript:alert(1) user\n"
                       "new-window main https://example.com/by-script script\n"
                       "new-window main file:///C:/windows/win.ini user\n";
  for (const auto& url : opened) script += "new-window main " + url + " user\n";
  script += "hold browser\n";
  const auto whole_lines = [&record] {
    const std::string text = read_text(record);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  const auto recorded = [&](const fs::path&) {
    pump_until([&] { return whole_lines() >= opened.size(); }, 20'000);
  };
  Outcome o = run_case(paths, "browser", script, {{"browser", recorded}});
  SetEnvironmentVariableW(L"LUCIDRA_TEST_RECORD", nullptr);
  const std::vector<std::string> started = lines_of(read_text(record));
  for (const auto& url : opened) {
    const auto count = std::count_if(started.begin(), started.end(), [&url](const std::string& line) {
      return line.ends_with(" \"" + url + "\"");
    });
    check(count == 1, "a user's new-window link to a web address goes to the default browser", url);
  }
  check(started.size() == opened.size(), "nothing else is handed to it", read_text(record));
  const auto handled = std::count_if(o.log.begin(), o.log.end(), [](const std::string& line) {
    return line.starts_with("new-window main ") && line.ends_with(" handled=1");
  });
  check(handled == 5, "and the program opens no window for any of them", std::to_string(handled));
  fs::remove(record);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::printf("usage: windows_stand_in_test CASE PROGRAM STAND_IN DIST\n");
    return 2;
  }
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const Paths paths{windows_path(argv[2]), windows_path(argv[3]), windows_path(argv[4]),
                    fs::path(self).parent_path() / "command_line_recorder.exe"};
  const std::map<std::string, std::function<void(const Paths&)>> cases{
      {"start", start},     {"serving", serving},   {"bridge", bridge},
      {"navigation", navigation}, {"focus", focus}, {"lost_process", lost_process},
      {"shortcut", shortcut}, {"single_instance", single_instance}, {"tray", tray},
      {"browser", browser},   {"updater_check", updater_check}, {"page_rest", page_rest},
      {"page_rest_old_runtime", page_rest_old_runtime}};
  auto it = cases.find(argv[1]);
  if (it == cases.end()) {
    std::printf("unknown case %s\n", argv[1]);
    return 2;
  }
  make_notification_area();
  it->second(paths);
  return finish();
}
