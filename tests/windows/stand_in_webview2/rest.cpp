// A hidden page at rest: the memory usage target level and the suspended renderer. A suspended
// page runs no script: the scripts and messages the program sends it, and what it would post,
// wait until it is resumed, by Resume, by its view becoming visible or by a navigation. The
// log says "held ..." for each, and the usual line once it arrives.
#include <cstdlib>

#include "stand_in.h"

namespace stand_in {
namespace {

View* as_view(void* self) { return static_cast<View*>(static_cast<ICoreWebView2*>(self)); }

int newest_interface() {
  wchar_t value[16] = {};
  if (!GetEnvironmentVariableW(L"STAND_IN_NEWEST_INTERFACE", value, 16)) return 19;
  return _wtoi(value);
}

const char* level_name(bool low) { return low ? "low" : "normal"; }

void resume(View& view, const std::string& how) {
  log("resume " + view.name + how);
  if (!view.suspended) return;
  view.suspended = false;
  // A resumed page is back at the normal level.
  view.low_level = false;
  auto held = std::move(view.held);
  view.held.clear();
  for (auto& deliver : held) deliver();
}

void land_suspend(View& view, ICoreWebView2TrySuspendCompletedHandler* done) {
  if (view.suspending == "refuse") {
    // The engine keeps a page awake that plays media, for one.
    log("suspend refused " + view.name);
    done->lpVtbl->Invoke(done, S_OK, FALSE);
    return;
  }
  view.suspended = true;
  view.low_level = true;
  log("suspended " + view.name);
  done->lpVtbl->Invoke(done, S_OK, TRUE);
}

HRESULT STDMETHODCALLTYPE query_view(ICoreWebView2_19* self, REFIID iid, void** object) {
  // Only the interfaces the program rests a page with are modelled beyond the first.
  const int newest = newest_interface();
  const bool offered = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2) ||
                       (newest >= 3 && IsEqualIID(iid, IID_ICoreWebView2_3)) ||
                       (newest >= 19 && IsEqualIID(iid, IID_ICoreWebView2_19));
  *object = offered ? self : nullptr;
  return offered ? S_OK : E_NOINTERFACE;
}

}  // namespace

void add_rest_slots(ICoreWebView2_19Vtbl& t) {
  t.QueryInterface = query_view;
  t.TrySuspend = [](ICoreWebView2_19* self, ICoreWebView2TrySuspendCompletedHandler* done) {
    View* view = as_view(self);
    if (view->environment->failed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    ++view->suspends_asked;
    if (view->controller->visible) {
      log("try-suspend " + view->name + " refused: visible");
      return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    log("try-suspend " + view->name);
    done->lpVtbl->AddRef(done);
    if (view->suspending == "late")
      view->late = done;
    else
      post([view, done] { land_suspend(*view, done); });
    return S_OK;
  };
  t.Resume = [](ICoreWebView2_19* self) {
    resume(*as_view(self), "");
    return S_OK;
  };
  t.get_IsSuspended = [](ICoreWebView2_19* self, BOOL* suspended) {
    *suspended = as_view(self)->suspended;
    return S_OK;
  };
  t.put_MemoryUsageTargetLevel = [](ICoreWebView2_19* self, COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL level) {
    View* view = as_view(self);
    const bool low = level == COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_LOW;
    // As the engine does: a suspended page keeps its level.
    log("memory-level " + view->name + " " + level_name(low) + (view->suspended ? " ignored: suspended" : ""));
    if (!view->suspended) view->low_level = low;
    return S_OK;
  };
  t.get_MemoryUsageTargetLevel = [](ICoreWebView2_19* self, COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL* level) {
    *level = as_view(self)->low_level ? COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_LOW
                                      : COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_NORMAL;
    return S_OK;
  };
}

void reach_page(View& view, const std::string& line, std::function<void()> deliver) {
  const auto arrive = [line, deliver = std::move(deliver)] {
    log(line);
    deliver();
  };
  if (!view.suspended) return arrive();
  log("held " + line);
  view.held.push_back(arrive);
}

void page_posts(View& view, const std::string& line, std::function<void()> send) {
  if (!view.suspended) return send();
  log("held " + line);
  view.held.push_back(std::move(send));
}

void became_visible(View& view) {
  if (view.suspended) resume(view, " by visible");
  // A suspend still on its way lands now: the program hears of it after it showed the page.
  if (ICoreWebView2TrySuspendCompletedHandler* done = view.late) {
    view.late = nullptr;
    post([&view, done] { land_suspend(view, done); });
  }
}

void resume_to_navigate(View& view) {
  if (view.suspended) resume(view, " by navigate");
}

void log_state(View& view) {
  log("state " + view.name + " suspended=" + std::to_string(view.suspended) + " level=" +
      level_name(view.low_level) + " visible=" + std::to_string(view.controller->visible != FALSE));
}

}  // namespace stand_in
