// A test-only WebView2Loader.dll: the environment, controllers and web views the Windows program
// asks for, built from the SDK's own interface declarations (their C form, so each object fills
// only the slots the program uses; any other call is logged as unexpected). It serves each page
// through the program's web-resource handler, plays a script of page actions from
// page-script.txt beside it and writes what the program does to stand-in.log beside it.
#pragma once

#define CINTERFACE
#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <string>
#include <vector>

namespace stand_in {

struct Environment;
struct Controller;

// One web view: the page of one window. Named by its window: "settings" for the settings
// window, "main" for the panel.
struct View : ICoreWebView2 {
  Environment* environment = nullptr;
  Controller* controller = nullptr;
  std::string name;
  std::wstring source;
  bool loaded = false;
  ICoreWebView2NavigationStartingEventHandler* on_navigation = nullptr;
  ICoreWebView2NavigationStartingEventHandler* on_frame_navigation = nullptr;
  ICoreWebView2WebResourceRequestedEventHandler* on_resource = nullptr;
  ICoreWebView2WebMessageReceivedEventHandler* on_message = nullptr;
  ICoreWebView2NewWindowRequestedEventHandler* on_new_window = nullptr;
  ICoreWebView2ProcessFailedEventHandler* on_process_failed = nullptr;
  // What the program sent the page (posted messages and scripts), in order.
  std::vector<std::string> received;
  std::size_t read = 0;  // how far the script's waits have looked
  // Rest (rest.cpp): a suspended page runs nothing; what reaches it, and what it would post,
  // waits in `held` until it is resumed.
  bool suspended = false;
  bool low_level = false;
  std::string suspending = "accept";  // how TrySuspend is answered: accept, refuse or late
  ICoreWebView2TrySuspendCompletedHandler* late = nullptr;  // answered once the view shows
  int suspends_asked = 0;
  int suspends_seen = 0;  // how far the script's waits have looked
  std::vector<std::function<void()>> held;
};

struct Controller : ICoreWebView2Controller {
  View* view = nullptr;
  HWND parent = nullptr;
  RECT bounds{};
  BOOL visible = TRUE;
  bool closed = false;
};

struct Environment : ICoreWebView2Environment {
  int number = 0;
  bool failed = false;  // its browser process is gone
};

// Fills the slots of the newer web view interfaces a hidden page rests with: TrySuspend,
// Resume and IsSuspended, and the memory usage target level. The view answers to them as a
// runtime whose newest web view interface is ICoreWebView2_<STAND_IN_NEWEST_INTERFACE> (19
// when unset) would.
void add_rest_slots(ICoreWebView2_19Vtbl& table);
// Hands the page what the program sent it (logged as `line`), or holds it while the page is
// suspended.
void reach_page(View& view, const std::string& line, std::function<void()> deliver);
// The page would post: held while it is suspended.
void page_posts(View& view, const std::string& line, std::function<void()> send);
// The view's controller is made visible: the engine resumes a suspended page by itself.
void became_visible(View& view);
// Navigating resumes a suspended page too.
void resume_to_navigate(View& view);
// Logs "state VIEW suspended=0|1 level=normal|low visible=0|1".
void log_state(View& view);

// The log beside the DLL; every line is flushed at once, so a test reads it while the program runs.
void log(const std::string& line);
std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& text);

// Runs `task` from the message loop of the calling thread after `delay_ms`.
void post(std::function<void()> task, UINT delay_ms = 0);

// Every web view made so far, oldest first; a dead one stays listed.
std::vector<View*>& views();
// The newest web view named `name` whose environment lives, or nullptr.
View* live_view(const std::string& name);

// Asks the program for `uri` through the view's resource handler and logs the answer.
void request(View& view, const std::wstring& uri);
// Raises navigation-starting on the view (or its frame) and returns whether the program let it go.
bool raise_navigation(View& view, const std::wstring& uri, bool frame, bool by_user);
// The page at `uri` loads: navigation-starting, then the document through the resource handler.
void load(View& view, const std::wstring& uri, bool by_user);
void raise_new_window(View& view, const std::wstring& uri, bool by_user);
void raise_message(View& view, const std::wstring& source, const std::wstring& json);
// The browser process or one page's renderer fails: process-failed with that kind.
void raise_process_failed(View& view, COREWEBVIEW2_PROCESS_FAILED_KIND kind);

// Starts the page script once the panel's page has loaded the first time.
void start_script();

}  // namespace stand_in
