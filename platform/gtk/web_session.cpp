// The network session the five views share.
//
// Cookies (kept across runs) and cache live in WebKit's own stores under
// the XDG data and cache directories, checked before the engine opens them
// (web_session.h). TLS errors always fail the load with the engine's error
// page. What its downloads ask and tell is downloads.h's.
#include "lumarest/gtk/web_browser.h"
#include "lumarest/gtk/web_session.h"

namespace lumarest::gtk {
namespace {

WebKitNetworkSession* CreateSession(std::chrono::milliseconds storeBusyWait) {
  WebKitNetworkSession* session = NewCheckedNetworkSession(storeBusyWait);
  webkit_network_session_set_tls_errors_policy(session, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  return session;
}

}  // namespace

WebKitNetworkSession* SharedNetworkSession(std::chrono::milliseconds storeBusyWait) {
  static WebKitNetworkSession* session = CreateSession(storeBusyWait);
  return session;
}

}  // namespace lumarest::gtk
