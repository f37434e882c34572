// The objects the program holds: environment, controller, web view, settings and the event
// arguments. Lifetimes are the DLL's: nothing is freed, so a reference the program keeps after
// Close() or a failure stays valid, as the engine's do.
#include <cstring>
#include <utility>

#include "stand_in.h"

namespace stand_in {
namespace {

// A web view of an environment whose browser process is gone answers every call so.
constexpr HRESULT kGone = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// The slot number is a template argument, so each slot gets its own function and the log can name
// it. Slots 0 to 2 are IUnknown's, so the first method an interface adds is slot 3.
template <std::size_t N>
HRESULT STDMETHODCALLTYPE unexpected_call(void*) {
  log("unexpected call to slot " + std::to_string(N));
  return E_NOTIMPL;
}

// Every interface is refused, even IUnknown itself. The out pointer is cleared first because COM
// wants it null when the query fails.
HRESULT STDMETHODCALLTYPE query(IUnknown* self, REFIID, void** object) {
  // The program asks only for the interfaces it was given; newer ones are not modelled, but
  // for the web view's (rest.cpp).
  *object = nullptr;
  (void)self;
  return E_NOINTERFACE;
}
// No count is kept. The fixed answers 2 and 1 are never 0, so a caller that looks at the result
// does not take the object for destroyed.
ULONG STDMETHODCALLTYPE add_ref(IUnknown*) { return 2; }
ULONG STDMETHODCALLTYPE release(IUnknown*) { return 1; }
// One function serves all the remove_ slots of the web view, which differ only in the interface
// type of self. The handler stays in its slot.
HRESULT STDMETHODCALLTYPE remove_handler(IUnknown*, EventRegistrationToken) { return S_OK; }

// A vtable whose every slot logs an unexpected call, with IUnknown's three filled in.
template <class Vtbl>
Vtbl vtable() {
  // The table starts uninitialised. The loop below must reach each slot, which it does by treating
  // the struct as a plain array of function pointers.
  Vtbl table;
  auto* slots = reinterpret_cast<void**>(&table);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((slots[I] = reinterpret_cast<void*>(&unexpected_call<I>)), ...);
  }(std::make_index_sequence<sizeof(Vtbl) / sizeof(void*)>());
  // These three come after the fill, which has just written unexpected_call into the same slots.
  table.QueryInterface = reinterpret_cast<decltype(table.QueryInterface)>(&query);
  table.AddRef = reinterpret_cast<decltype(table.AddRef)>(&add_ref);
  table.Release = reinterpret_cast<decltype(table.Release)>(&release);
  return table;
}

// Takes a reference for as long as the slot holds the handler, which here is for good. There is
// one slot per event, so a second registration replaces the first. The token is the handler's
// address, and the caller may pass none.
template <class Handler>
void keep(Handler*& slot, Handler* handler, EventRegistrationToken* token) {
  handler->lpVtbl->AddRef(handler);
  slot = handler;
  if (token) token->value = reinterpret_cast<INT64>(handler);
}

// The getters' callers own the string and free it with CoTaskMemFree, so it has to come from the
// COM allocator. The extra character is the terminator: "GET" takes 4 wide characters.
LPWSTR copy(const std::wstring& text) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  wcscpy(out, text.c_str());
  return out;
}

// Keeps a script to one line of the log by writing line breaks as a backslash and a letter. The
// search resumes at the backslash just written, which is no line break, so it always moves on. For
// example, a, CR, LF, b grows from 4 characters to 6.
std::string one_line(std::string text) {
  for (std::size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;)
    text.replace(at, 1, text[at] == '\n' ? "\\n" : "\\r");
  return text;
}

// ---- event arguments ----

struct Request : ICoreWebView2WebResourceRequest {
  std::wstring uri;
};
// Filled by CreateWebResourceResponse, handed back by the program through put_Response and read
// directly by request().
struct Response : ICoreWebView2WebResourceResponse {
  int status = 0;
  std::wstring headers;
  std::string body;
};
// The request is a member, so the pointer get_Request hands out is valid only as long as these
// arguments are. A response still null after the handler ran means that it gave none.
struct ResourceArgs : ICoreWebView2WebResourceRequestedEventArgs {
  Request request;
  Response* response = nullptr;
};
// Cancel starts out FALSE, so a navigation goes ahead unless the handler objects.
struct NavigationArgs : ICoreWebView2NavigationStartingEventArgs {
  std::wstring uri;
  BOOL by_user = FALSE;
  BOOL cancel = FALSE;
};
struct NewWindowArgs : ICoreWebView2NewWindowRequestedEventArgs {
  std::wstring uri;
  BOOL by_user = FALSE;
  BOOL handled = FALSE;
};
struct MessageArgs : ICoreWebView2WebMessageReceivedEventArgs {
  std::wstring source;
  std::wstring json;
};
// One set of arguments may go to several views' handlers, so it holds nothing about a particular
// view.
struct FailureArgs : ICoreWebView2ProcessFailedEventArgs {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
};

ICoreWebView2WebResourceRequestVtbl* request_vtable() {
  // Built once, on the first call, and shared by all requests. The lambdas capture nothing, which
  // is what lets them become plain function pointers, so they find their data through self. The
  // other tables here work the same way.
  static auto table = [] {
    auto t = vtable<ICoreWebView2WebResourceRequestVtbl>();
    t.get_Uri = [](ICoreWebView2WebResourceRequest* self, LPWSTR* uri) {
      *uri = copy(static_cast<Request*>(self)->uri);
      return S_OK;
    };
    // Every request is reported as a GET, whatever its address.
    t.get_Method = [](ICoreWebView2WebResourceRequest*, LPWSTR* method) {
      *method = copy(L"GET");
      return S_OK;
    };
    return t;
  }();
  return &table;
}

ICoreWebView2WebResourceResponseVtbl* response_vtable() {
  // No slot is filled in beyond IUnknown's: the program only creates a response and passes it on,
  // and any other call on it shows up in the log.
  static auto table = vtable<ICoreWebView2WebResourceResponseVtbl>();
  return &table;
}

ICoreWebView2WebResourceRequestedEventArgsVtbl* resource_args_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2WebResourceRequestedEventArgsVtbl>();
    t.get_Request = [](ICoreWebView2WebResourceRequestedEventArgs* self,
                       ICoreWebView2WebResourceRequest** request) {
      *request = &static_cast<ResourceArgs*>(self)->request;
      return S_OK;
    };
    t.put_Response = [](ICoreWebView2WebResourceRequestedEventArgs* self,
                        ICoreWebView2WebResourceResponse* response) {
      // The downcast holds only for responses made by this DLL's CreateWebResourceResponse. Only
      // the pointer is kept, and request() reads it once the handler has returned.
      static_cast<ResourceArgs*>(self)->response = static_cast<Response*>(response);
      return S_OK;
    };
    // Every request counts as the document itself, so a handler that treats scripts or images
    // differently never sees those contexts here.
    t.get_ResourceContext = [](ICoreWebView2WebResourceRequestedEventArgs*,
                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
      *context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
      return S_OK;
    };
    return t;
  }();
  return &table;
}

ICoreWebView2NavigationStartingEventArgsVtbl* navigation_args_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2NavigationStartingEventArgsVtbl>();
    t.get_Uri = [](ICoreWebView2NavigationStartingEventArgs* self, LPWSTR* uri) {
      *uri = copy(static_cast<NavigationArgs*>(self)->uri);
      return S_OK;
    };
    t.get_IsUserInitiated = [](ICoreWebView2NavigationStartingEventArgs* self, BOOL* by_user) {
      *by_user = static_cast<NavigationArgs*>(self)->by_user;
      return S_OK;
    };
    // Redirects are not modelled, so each navigation looks like a first request.
    t.get_IsRedirected = [](ICoreWebView2NavigationStartingEventArgs*, BOOL* redirected) {
      *redirected = FALSE;
      return S_OK;
    };
    t.get_Cancel = [](ICoreWebView2NavigationStartingEventArgs* self, BOOL* cancel) {
      *cancel = static_cast<NavigationArgs*>(self)->cancel;
      return S_OK;
    };
    // Only stores the answer. raise_navigation reads it after the handler returns, so a cancel
    // that comes later has no effect.
    t.put_Cancel = [](ICoreWebView2NavigationStartingEventArgs* self, BOOL cancel) {
      static_cast<NavigationArgs*>(self)->cancel = cancel;
      return S_OK;
    };
    return t;
  }();
  return &table;
}

ICoreWebView2NewWindowRequestedEventArgsVtbl* new_window_args_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2NewWindowRequestedEventArgsVtbl>();
    t.get_Uri = [](ICoreWebView2NewWindowRequestedEventArgs* self, LPWSTR* uri) {
      *uri = copy(static_cast<NewWindowArgs*>(self)->uri);
      return S_OK;
    };
    t.get_IsUserInitiated = [](ICoreWebView2NewWindowRequestedEventArgs* self, BOOL* by_user) {
      *by_user = static_cast<NewWindowArgs*>(self)->by_user;
      return S_OK;
    };
    // The flag only ends up in the log line of raise_new_window; no window is opened either way.
    t.put_Handled = [](ICoreWebView2NewWindowRequestedEventArgs* self, BOOL handled) {
      static_cast<NewWindowArgs*>(self)->handled = handled;
      return S_OK;
    };
    t.get_Handled = [](ICoreWebView2NewWindowRequestedEventArgs* self, BOOL* handled) {
      *handled = static_cast<NewWindowArgs*>(self)->handled;
      return S_OK;
    };
    return t;
  }();
  return &table;
}

ICoreWebView2WebMessageReceivedEventArgsVtbl* message_args_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2WebMessageReceivedEventArgsVtbl>();
    t.get_Source = [](ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* source) {
      *source = copy(static_cast<MessageArgs*>(self)->source);
      return S_OK;
    };
    // Messages are offered as JSON only. Asking for one as a plain string lands in an unexpected
    // slot and is logged.
    t.get_WebMessageAsJson = [](ICoreWebView2WebMessageReceivedEventArgs* self, LPWSTR* json) {
      *json = copy(static_cast<MessageArgs*>(self)->json);
      return S_OK;
    };
    return t;
  }();
  return &table;
}

ICoreWebView2ProcessFailedEventArgsVtbl* failure_args_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2ProcessFailedEventArgsVtbl>();
    t.get_ProcessFailedKind = [](ICoreWebView2ProcessFailedEventArgs* self,
                                 COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
      *kind = static_cast<FailureArgs*>(self)->kind;
      return S_OK;
    };
    return t;
  }();
  return &table;
}

// ---- settings ----

ICoreWebView2Settings* settings() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2SettingsVtbl>();
    // BOOL is an integer, so the log shows 1 or 0 for TRUE or FALSE. The value is not stored and
    // has no effect on the views; the same goes for the other settings.
    t.put_AreDevToolsEnabled = [](ICoreWebView2Settings*, BOOL on) {
      log("setting dev-tools " + std::to_string(on));
      return S_OK;
    };
    t.put_IsStatusBarEnabled = [](ICoreWebView2Settings*, BOOL on) {
      log("setting status-bar " + std::to_string(on));
      return S_OK;
    };
    t.put_IsZoomControlEnabled = [](ICoreWebView2Settings*, BOOL on) {
      log("setting zoom-control " + std::to_string(on));
      return S_OK;
    };
    t.put_AreHostObjectsAllowed = [](ICoreWebView2Settings*, BOOL on) {
      log("setting host-objects " + std::to_string(on));
      return S_OK;
    };
    t.put_AreDefaultContextMenusEnabled = [](ICoreWebView2Settings*, BOOL on) {
      log("setting context-menus " + std::to_string(on));
      return S_OK;
    };
    return t;
  }();
  // One object serves all views, which works because it holds no state besides its table.
  static ICoreWebView2Settings object{&table};
  return &object;
}

// ---- web view ----

bool gone(ICoreWebView2* self) { return static_cast<View*>(self)->environment->failed; }

// The newer interfaces extend the first one's slots, so one table serves them all.
ICoreWebView2_19Vtbl with_newer_slots(const ICoreWebView2Vtbl& first) {
  // The order matters: first the whole newer table is filled with logging slots, then the first
  // interface's slots are copied over its start, then the rest are added. Copying last would undo
  // any change made to the leading slots.
  auto whole = vtable<ICoreWebView2_19Vtbl>();
  std::memcpy(&whole, &first, sizeof first);
  add_rest_slots(whole);
  return whole;
}

ICoreWebView2Vtbl* view_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2Vtbl>();
    t.get_Settings = [](ICoreWebView2* self, ICoreWebView2Settings** out) {
      // Only the environment's failure is checked here, not whether the controller was closed.
      if (gone(self)) return kGone;
      *out = settings();
      return S_OK;
    };
    // Still answers after the browser process is gone, with the address of the last navigation
    // that was allowed.
    t.get_Source = [](ICoreWebView2* self, LPWSTR* source) {
      *source = copy(static_cast<View*>(self)->source);
      return S_OK;
    };
    t.Navigate = [](ICoreWebView2* self, LPCWSTR uri) {
      auto* view = static_cast<View*>(self);
      if (gone(self)) return kGone;
      // A copy, because the string belongs to the caller and the posted load uses it after this
      // call.
      const std::wstring address = uri;
      log("navigate-call " + view->name + " " + utf8(address));
      resume_to_navigate(*view);
      // The load is posted and not run here, so the program's navigation handler is not called
      // from inside its own Navigate call. The view pointer stays good because views are never
      // freed.
      post([view, address] { load(*view, address, false); });
      return S_OK;
    };
    t.Reload = [](ICoreWebView2* self) {
      auto* view = static_cast<View*>(self);
      if (gone(self)) return kGone;
      log("reload " + view->name);
      resume_to_navigate(*view);
      // The source is read when the load runs, not when Reload is called, so a navigation that
      // completes in between decides which address is loaded.
      post([view] { load(*view, view->source, false); });
      return S_OK;
    };
    t.ExecuteScript = [](ICoreWebView2* self, LPCWSTR script,
                         ICoreWebView2ExecuteScriptCompletedHandler* done) {
      auto* view = static_cast<View*>(self);
      if (gone(self)) return kGone;
      const std::string text = one_line(utf8(script));
      // The caller may drop its own reference as soon as this returns, while the completion is
      // still to come. The handler is optional.
      if (done) done->lpVtbl->AddRef(done);
      // The script is not run. Its flattened text is added to what the page received, and the
      // completion then reports success with "null", the JSON for a script without a result.
      // Completion hangs on the script reaching the page.
      reach_page(*view, "script " + view->name + " " + text, [view, text, done] {
        view->received.push_back(text);
        if (done) post([done] { done->lpVtbl->Invoke(done, S_OK, L"null"); });
      });
      return S_OK;
    };
    t.AddScriptToExecuteOnDocumentCreated =
        [](ICoreWebView2* self, LPCWSTR script,
           ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* done) {
          if (gone(self)) return kGone;
          // Only the length in UTF-8 bytes is logged, not the text. The script is neither kept nor
          // run.
          log("document-script " + std::to_string(utf8(script).size()) + " bytes");
          if (done) {
            done->lpVtbl->AddRef(done);
            // Every script gets the same id, "1", so ids cannot tell two of them apart.
            post([done] { done->lpVtbl->Invoke(done, S_OK, L"1"); });
          }
          return S_OK;
        };
    t.PostWebMessageAsJson = [](ICoreWebView2* self, LPCWSTR json) {
      auto* view = static_cast<View*>(self);
      if (gone(self)) return kGone;
      const std::string text = utf8(json);
      // Scripts and messages go into the same received list, through the same reach_page. Unlike a
      // script, the JSON is not flattened.
      reach_page(*view, "to-page " + view->name + " " + text, [view, text] { view->received.push_back(text); });
      return S_OK;
    };
    // The filter is logged but not applied: request() calls the resource handler for any address.
    t.AddWebResourceRequestedFilter = [](ICoreWebView2* self, LPCWSTR uri,
                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT) {
      if (gone(self)) return kGone;
      log("filter " + utf8(uri));
      return S_OK;
    };
    t.add_NavigationStarting = [](ICoreWebView2* self,
                                  ICoreWebView2NavigationStartingEventHandler* handler,
                                  EventRegistrationToken* token) {
      // Registering works even when the environment has failed, since no handler is called by
      // doing so.
      keep(static_cast<View*>(self)->on_navigation, handler, token);
      return S_OK;
    };
    t.add_FrameNavigationStarting = [](ICoreWebView2* self,
                                       ICoreWebView2NavigationStartingEventHandler* handler,
                                       EventRegistrationToken* token) {
      keep(static_cast<View*>(self)->on_frame_navigation, handler, token);
      return S_OK;
    };
    t.add_WebResourceRequested = [](ICoreWebView2* self,
                                    ICoreWebView2WebResourceRequestedEventHandler* handler,
                                    EventRegistrationToken* token) {
      keep(static_cast<View*>(self)->on_resource, handler, token);
      return S_OK;
    };
    t.add_WebMessageReceived = [](ICoreWebView2* self,
                                  ICoreWebView2WebMessageReceivedEventHandler* handler,
                                  EventRegistrationToken* token) {
      keep(static_cast<View*>(self)->on_message, handler, token);
      return S_OK;
    };
    t.add_NewWindowRequested = [](ICoreWebView2* self,
                                  ICoreWebView2NewWindowRequestedEventHandler* handler,
                                  EventRegistrationToken* token) {
      keep(static_cast<View*>(self)->on_new_window, handler, token);
      return S_OK;
    };
    t.add_ProcessFailed = [](ICoreWebView2* self, ICoreWebView2ProcessFailedEventHandler* handler,
                             EventRegistrationToken* token) {
      keep(static_cast<View*>(self)->on_process_failed, handler, token);
      return S_OK;
    };
    t.remove_NavigationStarting = reinterpret_cast<decltype(t.remove_NavigationStarting)>(&remove_handler);
    t.remove_FrameNavigationStarting =
        reinterpret_cast<decltype(t.remove_FrameNavigationStarting)>(&remove_handler);
    t.remove_WebResourceRequested =
        reinterpret_cast<decltype(t.remove_WebResourceRequested)>(&remove_handler);
    t.remove_WebMessageReceived =
        reinterpret_cast<decltype(t.remove_WebMessageReceived)>(&remove_handler);
    t.remove_NewWindowRequested =
        reinterpret_cast<decltype(t.remove_NewWindowRequested)>(&remove_handler);
    t.remove_ProcessFailed = reinterpret_cast<decltype(t.remove_ProcessFailed)>(&remove_handler);
    // The static table is thus the larger, newer one, not the t filled in above.
    return with_newer_slots(t);
  }();
  // The cast holds because the newer table begins with exactly the first interface's slots in the
  // same order.
  return reinterpret_cast<ICoreWebView2Vtbl*>(&table);
}

// ---- controller ----

ICoreWebView2ControllerVtbl* controller_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2ControllerVtbl>();
    t.get_CoreWebView2 = [](ICoreWebView2Controller* self, ICoreWebView2** view) {
      *view = static_cast<Controller*>(self)->view;
      return S_OK;
    };
    t.put_Bounds = [](ICoreWebView2Controller* self, RECT bounds) {
      auto* controller = static_cast<Controller*>(self);
      controller->bounds = bounds;
      // The log gives the four edges, not a size: an area of 800 by 600 placed at 10, 20 reads "10
      // 20 810 620".
      log("bounds " + controller->view->name + " " + std::to_string(bounds.left) + " " +
          std::to_string(bounds.top) + " " + std::to_string(bounds.right) + " " +
          std::to_string(bounds.bottom));
      return S_OK;
    };
    t.get_Bounds = [](ICoreWebView2Controller* self, RECT* bounds) {
      *bounds = static_cast<Controller*>(self)->bounds;
      return S_OK;
    };
    t.put_IsVisible = [](ICoreWebView2Controller* self, BOOL visible) {
      auto* controller = static_cast<Controller*>(self);
      controller->visible = visible;
      log("controller-visible " + controller->view->name + " " + std::to_string(visible));
      // Runs on each call with TRUE, also when the view was visible already. The flag is stored
      // first, so the controller already reads as visible by then.
      if (visible) became_visible(*controller->view);
      return S_OK;
    };
    t.get_IsVisible = [](ICoreWebView2Controller* self, BOOL* visible) {
      *visible = static_cast<Controller*>(self)->visible;
      return S_OK;
    };
    t.MoveFocus = [](ICoreWebView2Controller* self, COREWEBVIEW2_MOVE_FOCUS_REASON) {
      auto* controller = static_cast<Controller*>(self);
      if (controller->view->environment->failed) return kGone;
      log("move-focus " + controller->view->name);
      return S_OK;
    };
    t.get_ParentWindow = [](ICoreWebView2Controller* self, HWND* parent) {
      *parent = static_cast<Controller*>(self)->parent;
      return S_OK;
    };
    // Accepted without a log line, so window moves do not show up in the record.
    t.NotifyParentWindowPositionChanged = [](ICoreWebView2Controller*) { return S_OK; };
    t.Close = [](ICoreWebView2Controller* self) {
      auto* controller = static_cast<Controller*>(self);
      // The view stays in views() after this; the flag is what makes live_view pass over it.
      controller->closed = true;
      log("close " + controller->view->name);
      return S_OK;
    };
    return t;
  }();
  return &table;
}

// ---- environment ----

ICoreWebView2EnvironmentVtbl* environment_vtable() {
  static auto table = [] {
    auto t = vtable<ICoreWebView2EnvironmentVtbl>();
    t.CreateCoreWebView2Controller =
        [](ICoreWebView2Environment* self, HWND parent,
           ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) {
          auto* environment = static_cast<Environment*>(self);
          if (environment->failed) return kGone;
          auto* view = new View{};
          view->lpVtbl = view_vtable();
          view->environment = environment;
          wchar_t title[256] = {};
          GetWindowTextW(parent, title, 256);
          // The parent's title decides the view's name, once, at creation. The title must
          // therefore be set before the controller is asked for; anything without "Settings" in
          // it, an empty title included, becomes "main".
          view->name = std::wstring(title).find(L"Settings") != std::wstring::npos ? "settings" : "main";
          auto* controller = new Controller{};
          controller->lpVtbl = controller_vtable();
          controller->view = view;
          controller->parent = parent;
          // View and controller point at each other. Both links must be set before the view enters
          // the list, since live_view follows the controller pointer unchecked.
          view->controller = controller;
          views().push_back(view);
          log("controller environment=" + std::to_string(environment->number));
          done->lpVtbl->AddRef(done);
          // The program gets its controller only through this posted completion, never from the
          // call itself.
          post([done, controller] { done->lpVtbl->Invoke(done, S_OK, controller); });
          return S_OK;
        };
    t.CreateWebResourceResponse = [](ICoreWebView2Environment*, IStream* content, int status,
                                     LPCWSTR, LPCWSTR headers,
                                     ICoreWebView2WebResourceResponse** out) {
      auto* response = new Response{};
      response->lpVtbl = response_vtable();
      response->status = status;
      // Headers may be null, which a wstring cannot be built from. The reason phrase is ignored.
      response->headers = headers ? headers : L"";
      if (content) {
        char buffer[65536];
        ULONG read = 0;
        // Reads from the stream's current position until a read fails or brings nothing. The count
        // has to be checked too, because a read at the end may still report success. A body of
        // 150000 bytes comes as 65536, 65536 and 18928.
        while (SUCCEEDED(content->lpVtbl->Read(content, buffer, sizeof buffer, &read)) && read > 0)
          response->body.append(buffer, read);
      }
      *out = response;
      return S_OK;
    };
    t.get_BrowserVersionString = [](ICoreWebView2Environment*, LPWSTR* version) {
      *version = copy(L"1.0.0.0 stand-in");
      return S_OK;
    };
    return t;
  }();
  return &table;
}

}  // namespace

// Plays the engine asking the program for one resource: it calls the handler directly, then logs
// what was answered.
void request(View& view, const std::wstring& uri) {
  if (!view.on_resource) return log("request " + utf8(uri) + " with no resource handler");
  // On the stack, unlike the other events' arguments, so the handler has to answer before it
  // returns and must not keep them. A deferral is not modelled.
  ResourceArgs args{};
  args.lpVtbl = resource_args_vtable();
  args.request.lpVtbl = request_vtable();
  args.request.uri = uri;
  view.on_resource->lpVtbl->Invoke(view.on_resource, &view, &args);
  if (!args.response) return log("response " + view.name + " none " + utf8(uri));
  std::string headers = utf8(args.response->headers);
  // Puts the headers on one line: "A: 1", CRLF, "B: 2" becomes "A: 1 | B: 2". The replacement
  // holds no CRLF, so the loop ends.
  for (std::size_t at = 0; (at = headers.find("\r\n", at)) != std::string::npos;)
    headers.replace(at, 2, " | ");
  log("response " + view.name + " " + std::to_string(args.response->status) + " " + utf8(uri) +
      " bytes=" + std::to_string(args.response->body.size()) + " headers=" + headers);
}

// Returns whether the navigation may go ahead. Without a handler it may. The log line comes after
// the handler, so whatever the handler caused to be logged stands before it.
bool raise_navigation(View& view, const std::wstring& uri, bool frame, bool by_user) {
  auto* handler = frame ? view.on_frame_navigation : view.on_navigation;
  auto* args = new NavigationArgs{};
  args->lpVtbl = navigation_args_vtable();
  args->uri = uri;
  args->by_user = by_user;
  if (handler) handler->lpVtbl->Invoke(handler, &view, args);
  log(std::string(frame ? "frame-navigation " : "navigation ") + view.name + " " + utf8(uri) +
      (args->cancel ? " cancelled" : " allowed"));
  return !args->cancel;
}

// The steps follow a page load: ask the program, take over the address, fetch the document, mark
// the view loaded. A load posted before the browser process went away ends at the first check.
void load(View& view, const std::wstring& uri, bool by_user) {
  if (view.environment->failed) return;
  // A cancelled navigation leaves the source and the loaded flag as they were, so the old page
  // still counts as shown.
  if (!raise_navigation(view, uri, false, by_user)) return;
  // Set before the request, so a resource handler that asks for the source gets the new address.
  // It keeps the fragment, which the request below drops.
  view.source = uri;
  // The document itself; its fragment never reaches the server.
  request(view, uri.substr(0, uri.find(L'#')));
  // Set even when the handler gave no response or an error status; only the navigation's approval
  // counts.
  view.loaded = true;
  log("loaded " + view.name + " " + utf8(uri));
  // Happens after each completed load of the main view, reloads included; the settings view never
  // gets here.
  if (view.name == "main") start_script();
}

void raise_new_window(View& view, const std::wstring& uri, bool by_user) {
  auto* args = new NewWindowArgs{};
  args->lpVtbl = new_window_args_vtable();
  args->uri = uri;
  args->by_user = by_user;
  if (view.on_new_window) view.on_new_window->lpVtbl->Invoke(view.on_new_window, &view, args);
  log("new-window " + view.name + " " + utf8(uri) + " handled=" + std::to_string(args->handled));
}

void raise_message(View& view, const std::wstring& source, const std::wstring& json) {
  auto* args = new MessageArgs{};
  args->lpVtbl = message_args_vtable();
  args->source = source;
  args->json = json;
  // Source and JSON are passed on as given, so a caller can play a page of any origin. Without a
  // handler the message is dropped silently.
  if (view.on_message) view.on_message->lpVtbl->Invoke(view.on_message, &view, args);
}

void raise_process_failed(View& view, COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  auto* args = new FailureArgs{};
  args->lpVtbl = failure_args_vtable();
  args->kind = kind;
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    // The browser process takes every web view of its environment with it, and each hears of it.
    Environment* environment = view.environment;
    // Set before any handler hears of it, so a handler that calls its view at once already gets
    // kGone.
    environment->failed = true;
    for (View* each : views())
      if (each->environment == environment && each->on_process_failed)
        each->on_process_failed->lpVtbl->Invoke(each->on_process_failed, each, args);
    return;
  }
  // Any other failure concerns this view alone. The environment stays usable, so a Reload from the
  // handler can bring the page back and set the flag again.
  view.loaded = false;
  if (view.on_process_failed) view.on_process_failed->lpVtbl->Invoke(view.on_process_failed, &view, args);
}

// Searches from the newest view back, because views that were closed or lost their browser process
// stay in the list under the same name as their successors. Null when no usable one is left.
View* live_view(const std::string& name) {
  for (auto it = views().rbegin(); it != views().rend(); ++it)
    if ((*it)->name == name && !(*it)->environment->failed && !(*it)->controller->closed) return *it;
  return nullptr;
}

}  // namespace stand_in

// ---- the loader's exports ----

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  *version = stand_in::copy(L"1.0.0.0 stand-in");
  // Always reports a version, so the program takes the runtime as installed.
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  // Counts over the DLL's whole life, so an environment made after a failure logs as 2 and its
  // controllers can be told from those of the first.
  static int made = 0;
  auto* environment = new stand_in::Environment{};
  environment->lpVtbl = stand_in::environment_vtable();
  environment->number = ++made;
  stand_in::log("environment " + std::to_string(environment->number) + " user-data=" +
                stand_in::utf8(user_data ? user_data : L""));
  done->lpVtbl->AddRef(done);
  // As with the controller, the result comes only through the posted completion; creating an
  // environment never fails here.
  stand_in::post([done, environment] { done->lpVtbl->Invoke(done, S_OK, environment); });
  return S_OK;
}
