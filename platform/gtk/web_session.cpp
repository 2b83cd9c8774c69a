// The network session the five views share, and downloads.
//
// Cookies (kept across runs) and cache live in WebKit's own stores under
// the XDG data and cache directories, checked before the engine opens them
// (web_session.h). TLS errors always fail the load with the engine's error
// page. A download asks where to save it with the save dialog, which starts
// in the user's download folder; it is never opened or run, and its end is
// reported as the view's status text. One dialog is open at a time: a
// download asked for meanwhile is refused, as is one from a tab the user is
// not looking at unless the user just clicked in it.
//
// Downloads end with the window: those under way are cancelled, and the
// program waits a moment for the engine to confirm, by which time it has
// removed their partial files.
#include "lumarest/gtk/web_browser.h"

#include <set>

#include "lumarest/gtk/save_dialog.h"
#include "lumarest/gtk/web_session.h"
#include <glib/gi18n.h>

namespace lumarest::gtk {
namespace {

std::string DisplayName(WebKitDownload* download) {
  const char* destination = webkit_download_get_destination(download);
  if (destination == nullptr) return _("the download");
  gchar* path = g_filename_from_uri(destination, nullptr, nullptr);
  std::string name = path != nullptr ? path : destination;
  g_free(path);
  return name;
}

void Report(WebKitDownload* download, const std::string& text) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) return;
  if (WebBrowserControl* control = WebBrowserControl::from_view(view)) control->raise_status_text(text);
}

// The longest the program waits, once its window has gone, for the engine
// to confirm that the downloads under way are cancelled, in ms.
constexpr guint kCancelConfirmBoundMs = 5000;

// The downloads that have started and not yet ended, each with a reference
// of its own; and the application held while cancelled ones are confirmed.
std::set<WebKitDownload*> underWay;
GApplication* heldForCancel = nullptr;
guint cancelBound = 0;

void ReleaseApplication() {
  if (cancelBound != 0) g_source_remove(cancelBound);
  cancelBound = 0;
  if (heldForCancel == nullptr) return;
  g_application_release(heldForCancel);
  g_object_unref(heldForCancel);
  heldForCancel = nullptr;
}

void OnEnded(WebKitDownload* download, gpointer) {
  if (underWay.erase(download) == 0) return;
  g_object_unref(download);  // the emission holds one of its own
  if (underWay.empty()) ReleaseApplication();
}

void OnFinished(WebKitDownload* download, gpointer) {
  if (g_object_get_data(G_OBJECT(download), "lumarest-failed") != nullptr) return;
  Report(download, Glib::ustring::sprintf(_("Download complete: %s"), DisplayName(download)));
}

void OnFailed(WebKitDownload* download, GError* error, gpointer) {
  g_object_set_data(G_OBJECT(download), "lumarest-failed", GINT_TO_POINTER(1));
  if (const char* refused = static_cast<const char*>(g_object_get_data(G_OBJECT(download), "lumarest-refused"))) {
    Report(download, Glib::ustring::sprintf(_("Download refused: %s"), _(refused)));
    return;
  }
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    Report(download, _("Download cancelled"));
    return;
  }
  Report(download, Glib::ustring::sprintf(_("Download failed: %s"), error->message));
}

// A save dialog is open now.
bool asking = false;

// A second cancel of one download crashes the engine (seen when the window
// went while the save dialog asked): a download is cancelled once, by
// whoever asks first (the user in the dialog, a refusal, the window going).
void CancelOnce(WebKitDownload* download) {
  if (g_object_get_data(G_OBJECT(download), "lumarest-cancelled") != nullptr) return;
  g_object_set_data(G_OBJECT(download), "lumarest-cancelled", GINT_TO_POINTER(1));
  webkit_download_cancel(download);
}

void Refuse(WebKitDownload* download, const char* reason) {
  g_object_set_data(G_OBJECT(download), "lumarest-refused", const_cast<char*>(reason));
  CancelOnce(download);
}

// Why a download may not ask where to save it now, or nothing.
const char* RefusalOf(WebKitDownload* download) {
  if (asking) return N_("another download is waiting for an answer");
  WebKitWebView* view = webkit_download_get_web_view(download);
  WebBrowserControl* control = view != nullptr ? WebBrowserControl::from_view(view) : nullptr;
  if (control != nullptr && !control->tab_shown() && !control->recent_gesture()) {
    return N_("a tab in the background asked for it");
  }
  return nullptr;
}

// The user's download folder, or the home folder where there is none.
GFile* DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder == nullptr || !g_file_test(folder, G_FILE_TEST_IS_DIR)) folder = g_get_home_dir();
  return g_file_new_for_path(folder);
}

// Asks where to save; the download waits until the user has answered.
gboolean OnDecideDestination(WebKitDownload* download, const char* suggested, gpointer) {
  if (const char* refusal = RefusalOf(download)) {
    Refuse(download, refusal);
    return TRUE;
  }
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkRoot* root = view != nullptr ? gtk_widget_get_root(GTK_WIDGET(view)) : nullptr;
  g_object_ref(download);
  GFile* folder = DownloadFolder();
  asking = true;
  AskWhereToSave(root != nullptr ? GTK_WINDOW(root) : nullptr, folder, suggested, [download](const std::string& path) {
    asking = false;
    if (path.empty()) {
      CancelOnce(download);
    } else {
      webkit_download_set_allow_overwrite(download, TRUE);  // the dialog asked already
      webkit_download_set_destination(download, path.c_str());
    }
    g_object_unref(download);
  });
  g_object_unref(folder);
  return TRUE;
}

void OnDownloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  underWay.insert(download);
  g_object_ref(download);
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(OnFinished), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailed), nullptr);
  // The engine ends every download with "finished", a failed one too.
  g_signal_connect_after(download, "finished", G_CALLBACK(OnEnded), nullptr);
}

WebKitNetworkSession* CreateSession(std::chrono::milliseconds storeBusyWait) {
  WebKitNetworkSession* session = NewCheckedNetworkSession(storeBusyWait);
  webkit_network_session_set_tls_errors_policy(session, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  g_signal_connect(session, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
  return session;
}

}  // namespace

void CancelDownloadsUnderWay() {
  if (underWay.empty()) return;
  // The engine removes a cancelled download's files in its network
  // process, which ends with the program: the program stays until the
  // engine has confirmed, within a bound.
  GApplication* application = g_application_get_default();
  if (application != nullptr && heldForCancel == nullptr) {
    heldForCancel = G_APPLICATION(g_object_ref(application));
    g_application_hold(heldForCancel);
    cancelBound = g_timeout_add(kCancelConfirmBoundMs, +[](gpointer) -> gboolean {
      cancelBound = 0;
      ReleaseApplication();
      return G_SOURCE_REMOVE;
    }, nullptr);
  }
  const std::set<WebKitDownload*> cancelled = underWay;
  for (WebKitDownload* download : cancelled) CancelOnce(download);
}

WebKitNetworkSession* SharedNetworkSession(std::chrono::milliseconds storeBusyWait) {
  static WebKitNetworkSession* session = CreateSession(storeBusyWait);
  return session;
}

}  // namespace lumarest::gtk
