// The log, the posted tasks and the page script. One step a line, addressed to a web view by
// name ("main" or "settings"):
//   post VIEW SOURCE JSON         the page at SOURCE posts the web message JSON
//   wait VIEW TEXT                until the program sends the page something holding TEXT
//   wait-view VIEW                until a web view of that name has loaded its page
//   navigate VIEW URI             navigation-starting by the user; the page loads if allowed
//   frame-navigate VIEW URI       frame-navigation-starting
//   new-window VIEW URI user|script
//   request VIEW PATH             the page asks for a path of its origin
//   focus VIEW in|out             its window gains the focus, or another window takes it
//   bounds VIEW X Y W H           its window moves and resizes
//   report VIEW                   logs its window: visible, frameless, taskbar button, place
//   fail VIEW render|browser      its renderer or the whole browser process fails
//   suspending VIEW accept|refuse|late
//                                 how its TrySuspend is answered from now: the page sleeps, it
//                                 stays awake, or it sleeps only once the view shows again
//   wait-suspend VIEW             until the program asks to suspend it (again)
//   state VIEW                    logs whether it is suspended, its memory level, its visibility
//   sleep MS
//   hold NAME                     logs "hold NAME" and waits until the test lets go: a file
//                                 NAME beside the stand-in, made once the test has done its part
// The script starts once the panel's page has loaded; "script done" ends the log.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "stand_in.h"

namespace stand_in {
namespace {

constexpr UINT kTask = WM_APP + 7;
constexpr UINT kWaitStepMs = 50;
constexpr UINT kWaitLimitMs = 30'000;

HMODULE self_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&self_module), &module);
  return module;
}

std::wstring beside_self(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self_module(), path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

std::map<UINT_PTR, std::function<void()>>& timed_tasks() {
  static std::map<UINT_PTR, std::function<void()>> tasks;
  return tasks;
}

LRESULT CALLBACK task_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kTask) {
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    (*task)();
    return 0;
  }
  if (message == WM_TIMER) {
    KillTimer(hwnd, wparam);
    auto node = timed_tasks().extract(wparam);
    if (!node.empty()) node.mapped()();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND task_window() {
  static HWND hwnd = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = task_procedure;
    window_class.hInstance = self_module();
    window_class.lpszClassName = L"StandInTasks";
    RegisterClassW(&window_class);
    return CreateWindowExW(0, L"StandInTasks", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           self_module(), nullptr);
  }();
  return hwnd;
}

// A visible window of the stand-in's own, to take the focus from the program's.
HWND other_window() {
  static HWND hwnd = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = self_module();
    window_class.lpszClassName = L"StandInOther";
    RegisterClassW(&window_class);
    return CreateWindowExW(0, L"StandInOther", L"other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           nullptr, nullptr, self_module(), nullptr);
  }();
  return hwnd;
}

struct Script {
  std::vector<std::string> steps;
  std::size_t next = 0;
  bool started = false;
};

Script& script() {
  static Script s;
  return s;
}

void step();

void next_step(UINT delay_ms = 0) { post(step, delay_ms); }

std::string rest(std::istringstream& in) {
  std::string text;
  std::getline(in >> std::ws, text);
  return text;
}

// Waits until `ready` holds, then goes on; after the limit it logs the timeout and goes on.
void wait_until(std::function<bool()> ready, std::string what, UINT waited = 0) {
  if (ready()) return next_step();
  if (waited >= kWaitLimitMs) {
    log("timeout " + what);
    return next_step();
  }
  post([ready = std::move(ready), what = std::move(what), waited] {
    wait_until(ready, what, waited + kWaitStepMs);
  }, kWaitStepMs);
}

void report(View& view) {
  const HWND hwnd = view.controller->parent;
  RECT place{};
  GetWindowRect(hwnd, &place);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  const LONG ex_style = GetWindowLongW(hwnd, GWL_EXSTYLE);
  log("window " + view.name + " visible=" + std::to_string(IsWindowVisible(hwnd) != FALSE) +
      " caption=" + std::to_string((style & WS_CAPTION) == WS_CAPTION) +
      " toolwindow=" + std::to_string((ex_style & WS_EX_TOOLWINDOW) != 0) +
      " foreground=" + std::to_string(GetForegroundWindow() == hwnd) + " x=" +
      std::to_string(place.left) + " y=" + std::to_string(place.top) + " width=" +
      std::to_string(place.right - place.left) + " height=" + std::to_string(place.bottom - place.top));
}

void run_step(const std::string& line) {
  std::istringstream in(line);
  std::string action, name;
  in >> action;
  if (action == "sleep") {
    UINT ms = 0;
    in >> ms;
    return next_step(ms);
  }
  in >> name;
  if (action == "hold") {
    log("hold " + name);
    const std::wstring file = beside_self(wide(name).c_str());
    return wait_until([file] { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; },
                      "hold " + name);
  }
  if (action == "wait-suspend")
    return wait_until([name] {
      View* view = live_view(name);
      if (!view || view->suspends_asked == view->suspends_seen) return false;
      view->suspends_seen = view->suspends_asked;
      return true;
    }, "suspend " + name);
  if (action == "wait-view")
    return wait_until([name] { View* v = live_view(name); return v && v->loaded; }, "view " + name);
  if (action == "wait") {
    const std::string text = rest(in);
    return wait_until([name, text] {
      View* view = live_view(name);
      if (!view) return false;
      for (; view->read < view->received.size(); ++view->read)
        if (view->received[view->read].find(text) != std::string::npos) {
          ++view->read;
          return true;
        }
      return false;
    }, name + " " + text);
  }
  View* view = live_view(name);
  if (!view) {
    log("no view " + name + " for: " + line);
    return next_step();
  }
  if (action == "post") {
    std::string source;
    in >> source;
    const std::string json = rest(in);
    page_posts(*view, "post " + name + " " + source + " " + json.substr(0, 200),
               [view, source, json] { raise_message(*view, wide(source), wide(json)); });
  } else if (action == "suspending") {
    view->suspending = rest(in);
  } else if (action == "state") {
    log_state(*view);
  } else if (action == "navigate" || action == "frame-navigate") {
    const std::wstring uri = wide(rest(in));
    if (action == "frame-navigate")
      raise_navigation(*view, uri, true, true);
    else
      load(*view, uri, true);
  } else if (action == "new-window") {
    std::string uri, by;
    in >> uri >> by;
    raise_new_window(*view, wide(uri), by == "user");
  } else if (action == "request") {
    request(*view, L"http://lucidra.localhost" + wide(rest(in)));
  } else if (action == "focus") {
    const std::string how = rest(in);
    SetForegroundWindow(how == "in" ? view->controller->parent : other_window());
  } else if (action == "bounds") {
    int x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    SetWindowPos(view->controller->parent, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (action == "report") {
    report(*view);
  } else if (action == "fail") {
    raise_process_failed(*view, rest(in) == "browser"
                                    ? COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED
                                    : COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  } else {
    log("unknown step: " + line);
  }
  next_step();
}

void step() {
  Script& s = script();
  if (s.next >= s.steps.size()) return log("script done");
  run_step(s.steps[s.next++]);
}

}  // namespace

void log(const std::string& line) {
  static FILE* file = _wfopen(beside_self(L"stand-in.log").c_str(), L"ab");
  if (!file) return;
  std::fprintf(file, "%s\n", line.c_str());
  std::fflush(file);
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  std::string out(static_cast<std::size_t>(WideCharToMultiByte(
                      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                      static_cast<int>(out.size()), nullptr, nullptr);
  return out;
}

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  std::wstring out(static_cast<std::size_t>(
                       MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                   L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                      static_cast<int>(out.size()));
  return out;
}

void post(std::function<void()> task, UINT delay_ms) {
  static UINT_PTR next_timer = 1;
  if (delay_ms > 0) {
    const UINT_PTR id = next_timer++;
    timed_tasks()[id] = std::move(task);
    SetTimer(task_window(), id, delay_ms, nullptr);
    return;
  }
  PostMessageW(task_window(), kTask, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

std::vector<View*>& views() {
  static std::vector<View*> all;
  return all;
}

void start_script() {
  Script& s = script();
  if (s.started) return;
  s.started = true;
  std::ifstream file(std::filesystem::path(beside_self(L"page-script.txt")));
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') s.steps.push_back(line);
  }
  log("steps " + std::to_string(s.steps.size()));
  next_step();
}

}  // namespace stand_in
