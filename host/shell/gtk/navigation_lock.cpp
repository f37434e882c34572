/*
 * A handler on the view's "decide-policy" signal settles each request: it ignores the decision and
 * returns TRUE, which stops further handling, or returns FALSE to leave it to WebKit's default.
 */
#include "shell/gtk/navigation_lock.h"

#include "platform/url_opener.h"
#include "shell/address_rule.h"
#include "shell/gtk/ui_origin.h"

namespace lucidra::shell::gtk {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  // A response decision is not a navigation decision, so it must leave before the cast below.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A link with target "_blank" opens in the browser; pages never get new windows.
    if (uri && openable_address(uri) &&
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
      (void)platform::open_in_default_handler(uri);
    // Ignored whether or not the link was handed to the desktop, so no window follows.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // A request without a URI is refused like a foreign one.
  if (!uri || !is_ui_origin(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void lock_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace lucidra::shell::gtk
