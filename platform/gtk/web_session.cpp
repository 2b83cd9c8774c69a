// The network session the five views share, and downloads.
//
// Cookies (kept across runs) and cache live in WebKit's own stores under
// the XDG data and cache directories, in folders only the user can enter. TLS errors always fail the load with the engine's error
// page. A download asks where to save it with the file chooser, which
// starts in the user's download folder; it is never opened or run, and its
// end is reported as the view's status text. One chooser is open at a time:
// a download asked for meanwhile is refused, as is one from a tab the user
// is not looking at unless the user just clicked in it.
#include "lumarest/gtk/web_browser.h"

#include <glib/gstdio.h>

namespace lumarest::gtk {
namespace {

constexpr const char* kStoreName = "lumarest";

std::string DisplayName(WebKitDownload* download) {
  const char* destination = webkit_download_get_destination(download);
  if (destination == nullptr) return "the download";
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

void OnFinished(WebKitDownload* download, gpointer) {
  if (g_object_get_data(G_OBJECT(download), "lumarest-failed") != nullptr) return;
  Report(download, "Download complete: " + DisplayName(download));
}

void OnFailed(WebKitDownload* download, GError* error, gpointer) {
  g_object_set_data(G_OBJECT(download), "lumarest-failed", GINT_TO_POINTER(1));
  if (const char* refused = static_cast<const char*>(g_object_get_data(G_OBJECT(download), "lumarest-refused"))) {
    Report(download, std::string("Download refused: ") + refused);
    return;
  }
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    Report(download, "Download cancelled");
    return;
  }
  Report(download, std::string("Download failed: ") + error->message);
}

// The save dialog open now, if any.
GtkWidget* openChooser = nullptr;

void Refuse(WebKitDownload* download, const char* reason) {
  g_object_set_data(G_OBJECT(download), "lumarest-refused", const_cast<char*>(reason));
  webkit_download_cancel(download);
}

// Why a download may not ask where to save it now, or nothing.
const char* RefusalOf(WebKitDownload* download) {
  if (openChooser != nullptr) return "another download is waiting for an answer";
  WebKitWebView* view = webkit_download_get_web_view(download);
  WebBrowserControl* control = view != nullptr ? WebBrowserControl::from_view(view) : nullptr;
  if (control != nullptr && !control->tab_shown() && !control->recent_gesture()) {
    return "a tab in the background asked for it";
  }
  return nullptr;
}

// The user's download folder, or the home folder where there is none.
GFile* DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder == nullptr || !g_file_test(folder, G_FILE_TEST_IS_DIR)) folder = g_get_home_dir();
  return g_file_new_for_path(folder);
}

void OnChooserResponse(GtkDialog* dialog, int response, gpointer data) {
  auto* download = static_cast<WebKitDownload*>(data);
  openChooser = nullptr;
  GFile* file = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)) : nullptr;
  gchar* path = file != nullptr ? g_file_get_path(file) : nullptr;
  if (path != nullptr) {
    webkit_download_set_allow_overwrite(download, TRUE);  // the chooser asked already
    webkit_download_set_destination(download, path);
  } else {
    webkit_download_cancel(download);
  }
  g_free(path);
  if (file != nullptr) g_object_unref(file);
  g_object_unref(download);
  gtk_window_destroy(GTK_WINDOW(dialog));
}

// Asks where to save; the download waits until the user has answered. The
// dialog is GTK's own, not a gtkmm wrapper: gtkmm 4.8's derived file
// chooser type fails GTK's template check when it is disposed.
gboolean OnDecideDestination(WebKitDownload* download, const char* suggested, gpointer) {
  if (const char* refusal = RefusalOf(download)) {
    Refuse(download, refusal);
    return TRUE;
  }
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkRoot* root = view != nullptr ? gtk_widget_get_root(GTK_WIDGET(view)) : nullptr;
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      "Save File", root != nullptr ? GTK_WINDOW(root) : nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
      GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  GFile* folder = DownloadFolder();
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr);
  g_object_unref(folder);
  if (suggested != nullptr) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggested);
  openChooser = chooser;
  g_signal_connect(chooser, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { openChooser = nullptr; }), nullptr);
  g_signal_connect(chooser, "response", G_CALLBACK(OnChooserResponse), g_object_ref(download));
  gtk_window_present(GTK_WINDOW(chooser));
  return TRUE;
}

void OnDownloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(OnFinished), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailed), nullptr);
}

// The stores hold cookies (logins among them) and the pages seen, so only
// the user may enter their folders; the engine itself would make them
// readable by everyone.
void MakePrivateFolder(const std::string& path) {
  g_mkdir_with_parents(path.c_str(), 0700);
  g_chmod(path.c_str(), 0700);
}

WebKitNetworkSession* CreateSession() {
  const std::string data = std::string(g_get_user_data_dir()) + "/" + kStoreName;
  const std::string cache = std::string(g_get_user_cache_dir()) + "/" + kStoreName;
  MakePrivateFolder(data);
  MakePrivateFolder(cache);
  WebKitNetworkSession* session = webkit_network_session_new(data.c_str(), cache.c_str());
  // Cookies outlive the program, as in any browser: a site's login is still
  // there at the next start. The engine keeps them in memory unless told.
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
                                               (data + "/cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  webkit_network_session_set_tls_errors_policy(session, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  g_signal_connect(session, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
  return session;
}

}  // namespace

WebKitNetworkSession* SharedNetworkSession() {
  static WebKitNetworkSession* session = CreateSession();
  return session;
}

}  // namespace lumarest::gtk
