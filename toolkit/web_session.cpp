// The network session the five views share (web_session.h).
//
// Cookies (kept across runs) and cache live in WebKit's own stores under
// the XDG data and cache directories, checked before the engine opens them
// (store_preparation.h). TLS errors always fail the load with the engine's
// error page. What its downloads ask and tell is downloads.h's.
#include "lumarest/gtk/engine_memory_watch.h"
#include "lumarest/gtk/glib_handles.h"
#include "lumarest/gtk/web_session.h"
#include "lumarest/memory/memory_limits.h"

namespace lumarest::gtk {
namespace {

WebKitNetworkSession* CreateSession(std::chrono::milliseconds storeBusyWait, StoreNotices* notices) {
  WebKitNetworkSession* session = NewCheckedNetworkSession(storeBusyWait, notices);
  webkit_network_session_set_tls_errors_policy(session, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  return session;
}

}  // namespace

WebKitNetworkSession* SharedNetworkSession(std::chrono::milliseconds storeBusyWait, StoreNotices* notices) {
  static WebKitNetworkSession* session = CreateSession(storeBusyWait, notices);
  return session;
}

// ---- The session's stores and the engine's memory limits ------------------

namespace {

// The engine copies the settings it is given.
using PressureSettings = GHandle<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// The engine's own limits stay as a backstop, looked at as often as the
// engine looks by itself (every 30 s): asked every second, each of its
// processes would read its whole memory map every second. The program's
// own watch (engine_memory_watch.h) ends a process at its limit sooner.
void ApplyLimits(WebKitMemoryPressureSettings* settings, std::uint32_t megabytes,
                 const memory::MemoryLimits& limits) {
  webkit_memory_pressure_settings_set_memory_limit(settings, megabytes);
  webkit_memory_pressure_settings_set_kill_threshold(settings, limits.killThreshold);
}

const memory::MemoryLimits& Limits() {
  static const memory::MemoryLimits limits = memory::MemoryLimitsFor(memory::MachineMemoryBytes());
  return limits;
}

}  // namespace

WebKitNetworkSession* NewCheckedNetworkSession(std::chrono::milliseconds storeBusyWait, StoreNotices* notices) {
  const PressureSettings network(webkit_memory_pressure_settings_new());
  ApplyLimits(network.get(), Limits().networkProcessMegabytes, Limits());
  webkit_network_session_set_memory_pressure_settings(network.get());

  PreparedStores stores = PrepareStores(storeBusyWait);
  if (stores.notice && notices != nullptr) notices->leave(std::move(*stores.notice));
  // No folder of the session's own where the stores stay in memory: the
  // engine's sandbox would otherwise be asked to bind folders that are not
  // there, and end the program.
  if (!stores.onDisk) return webkit_network_session_new_ephemeral();
  const StoreFolders& folders = *stores.onDisk;
  WebKitNetworkSession* session = webkit_network_session_new(folders.data.c_str(), folders.cache.c_str());
  // Cookies outlive the program, as in any browser: a site's login is still
  // there at the next start. The engine keeps them in memory unless told.
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
                                               folders.cookieFile.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return session;
}

WebKitWebContext* SharedWebContext() {
  static WebKitWebContext* const context = [] {
    const PressureSettings settings(webkit_memory_pressure_settings_new());
    ApplyLimits(settings.get(), Limits().webProcessMegabytes, Limits());
    auto* made =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings.get(), nullptr));
    WatchEngineMemory(made, Limits());
    return made;
  }();
  return context;
}

}  // namespace lumarest::gtk
