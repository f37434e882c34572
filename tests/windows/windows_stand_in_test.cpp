// The real Windows program under wine with the stand-in web view loader beside it:
//   windows_stand_in_test CASE <lucidra-desktop.exe> <stand-in WebView2Loader.dll> <ui-dist folder>
// Each case copies the program and the stand-in into a folder of its own, writes the page
// script there, runs the program until the script is done and reads the stand-in's log.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devservice_control.h"
#include "wine_check.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOrigin = "http://lucidra.localhost";
constexpr const char* kPage = "http://lucidra.localhost/index.html";
constexpr DWORD kCaseLimitMs = 120'000;

struct Paths {
  fs::path program;
  fs::path stand_in;
  fs::path dist;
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
// without a tray the program's start stops, so the test stands in for it.
LRESULT CALLBACK notification_area(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) return TRUE;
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
};

// Runs the program with `script` until the stand-in logs "script done", the program ends or
// the limit passes; a program still running then is ended.
Outcome run_case(const Paths& paths, const std::string& name, const std::string& script) {
  const fs::path folder = fs::temp_directory_path() / ("lucidra-stand-in-" + name);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  fs::copy_file(paths.program, folder / "lucidra-desktop.exe");
  // libsodium's DLL, for the updater, as the installer puts it beside the program.
  fs::copy_file(paths.program.parent_path() / "libsodium.dll", folder / "libsodium.dll");
  fs::copy_file(paths.stand_in, folder / "WebView2Loader.dll");
  std::ofstream(folder / "page-script.txt", std::ios::binary) << script;

  const fs::path program = folder / "lucidra-desktop.exe";
  std::wstring command = L"\"" + program.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  Outcome outcome;
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    check(false, "the program starts", std::to_string(GetLastError()));
    return outcome;
  }
  const ULONGLONG end = GetTickCount64() + kCaseLimitMs;
  while (GetTickCount64() < end) {
    pump(100);
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      outcome.exited = true;
      break;
    }
    if (read_text(folder / "stand-in.log").find("script done") != std::string::npos) break;
  }
  if (!outcome.exited) {
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, 10'000);
  }
  GetExitCodeProcess(process.hProcess, &outcome.exit_code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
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
                                                        {".svg", "image/svg+xml"}};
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
                       ask("main", 6, "clipboard.write_text", "{\"text\":\"a\\ud800b\"}");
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
                             "focus main in\nwait main \"focused\":true}\n";
  Outcome o = run_case(paths, "focus", script);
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
    check(o.has(answer("main", 2, "\"ok\":\"1.0.0\"")) && o.has(answer("main", 3, "\"ok\":\"1.0.0\"")),
          "the page reaches the host after each failure");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::printf("usage: windows_stand_in_test CASE PROGRAM STAND_IN DIST\n");
    return 2;
  }
  const Paths paths{windows_path(argv[2]), windows_path(argv[3]), windows_path(argv[4])};
  const std::map<std::string, std::function<void(const Paths&)>> cases{
      {"start", start},   {"serving", serving}, {"bridge", bridge},
      {"navigation", navigation}, {"focus", focus},  {"lost_process", lost_process},
      {"updater_check", updater_check}};
  auto it = cases.find(argv[1]);
  if (it == cases.end()) {
    std::printf("unknown case %s\n", argv[1]);
    return 2;
  }
  make_notification_area();
  it->second(paths);
  return finish();
}
