/*
 * Three event subscriptions on the web view together decide where it may go. Page and frame
 * navigations both pass through stays_on_origin, which cancels those off the UI origin, but
 * page_gone is told only of the page's own. Requests for a new window are refused in the view and
 * at most passed on to the desktop.
 */
#include "shell/win32/navigation_lock.h"

#include "platform/url_opener.h"
#include "shell/address_rule.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/ui_origin.h"

namespace lucidra::shell::win32 {
namespace {

using NavigationStarting =
    Handler<ICoreWebView2NavigationStartingEventHandler,
            IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
            ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested =
    Handler<ICoreWebView2NewWindowRequestedEventHandler,
            IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
            ICoreWebView2NewWindowRequestedEventArgs*>;

// Cancels the navigation unless it stays on the UI origin; says whether it goes ahead.
bool stays_on_origin(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR raw_uri = nullptr;
  args->get_Uri(&raw_uri);
  if (is_ui_origin(take_text(raw_uri))) return true;
  // The cancel has to be set before the handler returns, as WebView2 reads it then.
  args->put_Cancel(TRUE);
  return false;
}

}  // namespace

void lock_navigation(ICoreWebView2* view, std::function<void()> page_gone) {
  subscribe<NavigationStarting>(
      view, &ICoreWebView2::add_NavigationStarting,
      [page_gone = std::move(page_gone)](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        // Runs as the navigation starts, a reload included, not once the new page has loaded.
        if (stays_on_origin(args)) page_gone();
        return S_OK;
      });
  subscribe<NavigationStarting>(
      view, &ICoreWebView2::add_FrameNavigationStarting,
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        stays_on_origin(args);
        return S_OK;
      });
  subscribe<NewWindowRequested>(
      view, &ICoreWebView2::add_NewWindowRequested,
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        // Set ahead of the tests below, so a request opens no WebView2 window whatever its
        // address.
        args->put_Handled(TRUE);
        LPWSTR raw_uri = nullptr;
        args->get_Uri(&raw_uri);
        const std::string uri = take_text(raw_uri);
        // Starts FALSE, so a failed query counts as a script's request and opens nothing.
        BOOL by_user = FALSE;
        args->get_IsUserInitiated(&by_user);
        if (by_user && openable_address(uri)) (void)platform::open_in_default_handler(uri);
        return S_OK;
      });
}

}  // namespace lucidra::shell::win32
