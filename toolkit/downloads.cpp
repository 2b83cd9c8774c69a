// Downloads; see downloads.h.
#include "lumarest/gtk/downloads.h"

#include <utility>
#include <vector>

#include <glib/gi18n.h>
#include <glibmm/ustring.h>

#include "lumarest/browse/page_rules.h"
#include "lumarest/browse/shown_text.h"
#include "lumarest/gtk/save_dialog.h"
#include "lumarest/gtk/web_browser.h"

namespace lumarest::gtk {
namespace {

// The longest the program waits, once its window has gone, for the engine
// to confirm that the downloads under way are cancelled, in ms.
constexpr guint kCancelConfirmBoundMs = 5000;

// A reference to a download that ends with whatever holds it (a question
// that is dropped unanswered, with its window, lets go of it too).
using DownloadRef = std::shared_ptr<WebKitDownload>;

DownloadRef Hold(WebKitDownload* download) {
  return DownloadRef(WEBKIT_DOWNLOAD(g_object_ref(download)), g_object_unref);
}

std::string DisplayName(WebKitDownload* download) {
  const char* destination = webkit_download_get_destination(download);
  if (destination == nullptr) return _("the download");
  gchar* path = g_filename_from_uri(destination, nullptr, nullptr);
  std::string name = path != nullptr ? path : destination;
  g_free(path);
  return name;
}

WebBrowserControl* ControlOf(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  return view != nullptr ? WebBrowserControl::from_view(view) : nullptr;
}

void Report(WebKitDownload* download, const std::string& text) {
  if (WebBrowserControl* control = ControlOf(download)) control->raise_status_text(text);
}

// The user's download folder, or the home folder where there is none.
GFile* DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder == nullptr || !g_file_test(folder, G_FILE_TEST_IS_DIR)) folder = g_get_home_dir();
  return g_file_new_for_path(folder);
}

// Holds the application, once its window has gone, until the engine has
// confirmed that the cancelled downloads have ended, or the bound has
// passed; then lets it go and deletes itself.
class CancelWait {
 public:
  static void Start(GApplication* application, const std::vector<WebKitDownload*>& downloads) {
    new CancelWait(application, downloads);
  }

 private:
  CancelWait(GApplication* application, const std::vector<WebKitDownload*>& downloads)
      : application_(G_APPLICATION(g_object_ref(application))) {
    g_application_hold(application_);
    for (WebKitDownload* download : downloads) {
      waiting_.push_back(WEBKIT_DOWNLOAD(g_object_ref(download)));
      g_signal_connect_after(download, "finished", G_CALLBACK(OnEnded), this);
    }
    bound_ = g_timeout_add(kCancelConfirmBoundMs, OnBound, this);
  }
  ~CancelWait() {
    if (bound_ != 0) g_source_remove(bound_);
    for (WebKitDownload* download : waiting_) {
      g_signal_handlers_disconnect_by_data(download, this);
      g_object_unref(download);
    }
    g_application_release(application_);
    g_object_unref(application_);
  }
  static void OnEnded(WebKitDownload* download, gpointer data) {
    auto* self = static_cast<CancelWait*>(data);
    std::erase(self->waiting_, download);
    g_signal_handlers_disconnect_by_data(download, self);
    g_object_unref(download);
    if (self->waiting_.empty()) delete self;
  }
  static gboolean OnBound(gpointer data) {
    auto* self = static_cast<CancelWait*>(data);
    self->bound_ = 0;
    delete self;
    return G_SOURCE_REMOVE;
  }

  GApplication* application_;
  std::vector<WebKitDownload*> waiting_;
  guint bound_ = 0;
};

}  // namespace

Downloads::Downloads(WebKitNetworkSession* session) : session_(WEBKIT_NETWORK_SESSION(g_object_ref(session))) {
  startedHandler_ = g_signal_connect(session_, "download-started", G_CALLBACK(OnStarted), this);
}

Downloads::~Downloads() {
  g_signal_handler_disconnect(session_, startedHandler_);
  for (const auto& [download, state] : underWay_) {
    g_signal_handlers_disconnect_by_data(download, this);
    g_object_unref(download);
  }
  g_object_unref(session_);
}

void Downloads::cancel_under_way() {
  if (underWay_.empty()) return;
  std::vector<WebKitDownload*> cancelled;
  for (const auto& [download, state] : underWay_) cancelled.push_back(download);
  // The engine removes a cancelled download's files in its network
  // process, which ends with the program: the program stays until the
  // engine has confirmed, within a bound.
  if (GApplication* application = g_application_get_default()) CancelWait::Start(application, cancelled);
  for (WebKitDownload* download : cancelled) cancel_once(download);
}

void Downloads::OnStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  auto* self = static_cast<Downloads*>(data);
  self->underWay_.emplace(WEBKIT_DOWNLOAD(g_object_ref(download)), State{});
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), self);
  g_signal_connect(download, "finished", G_CALLBACK(OnFinished), self);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailed), self);
  // The engine ends every download with "finished", a failed one too.
  g_signal_connect_after(download, "finished", G_CALLBACK(OnEnded), self);
}

void Downloads::OnEnded(WebKitDownload* download, gpointer data) {
  auto* self = static_cast<Downloads*>(data);
  if (self->underWay_.erase(download) == 0) return;
  g_signal_handlers_disconnect_by_data(download, self);
  g_object_unref(download);  // the emission holds one of its own
}

void Downloads::OnFinished(WebKitDownload* download, gpointer data) {
  const auto& underWay = static_cast<Downloads*>(data)->underWay_;
  const auto found = underWay.find(download);
  if (found == underWay.end() || found->second.failed) return;
  Report(download, Glib::ustring::sprintf(_("Download complete: %s"), DisplayName(download)));
}

void Downloads::OnFailed(WebKitDownload* download, GError* error, gpointer data) {
  auto& underWay = static_cast<Downloads*>(data)->underWay_;
  const auto found = underWay.find(download);
  if (found == underWay.end()) return;
  found->second.failed = true;
  if (!found->second.refusal.empty()) {
    Report(download, Glib::ustring::sprintf(_("Download refused: %s"), found->second.refusal));
  } else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    Report(download, _("Download cancelled"));
  } else {
    Report(download, Glib::ustring::sprintf(_("Download failed: %s"), error->message));
  }
}

// The download waits, holding its data, until the user has answered.
gboolean Downloads::OnDecideDestination(WebKitDownload* download, const char* suggested, gpointer data) {
  static_cast<Downloads*>(data)->decide(download, suggested != nullptr ? suggested : "");
  return TRUE;
}

void Downloads::decide(WebKitDownload* download, const std::string& suggested) {
  WebBrowserControl* control = ControlOf(download);
  if (control == nullptr) {
    // The view's window has gone: nobody is there to ask.
    refuse(download, _("its window has closed"));
    return;
  }
  using browse::DownloadDecision;
  switch (control->page_requests().decide_download(asking_)) {
    case DownloadDecision::SaveDialog: ask_where_to_save(download, suggested); return;
    case DownloadDecision::AskInPanel: ask_in_panel(*control, download, suggested); return;
    case DownloadDecision::RefuseWhileSaveDialogOpen:
      refuse(download, _("another download is waiting for an answer"));
      return;
    case DownloadDecision::RefuseFromHiddenTab: refuse(download, _("a tab in the background asked for it"));
      return;
    case DownloadDecision::RefuseUnasked: refuse(download, _("the page asked for it without a click"));
      return;
  }
}

void Downloads::ask_in_panel(WebBrowserControl& control, WebKitDownload* download, const std::string& suggested) {
  // The page names the file: no longer than a file system takes a name.
  const std::string shown = browse::ShownText(suggested, browse::kFileNameBytes);
  const std::string question =
      shown.empty() ? std::string(_("This page wants to save a file on this computer."))
                    : std::string(Glib::ustring::sprintf(_("This page wants to save \"%s\" on this computer."), shown));
  control.page_requests().ask_to_download(
      question,
      [this, alive = std::weak_ptr<bool>(alive_), held = Hold(download), suggested](bool save) {
        if (alive.expired()) return;
        if (!save) {
          cancel_once(held.get());
        } else if (asking_) {
          refuse(held.get(), _("another download is waiting for an answer"));
        } else {
          ask_where_to_save(held.get(), suggested);
        }
      });
}

void Downloads::ask_where_to_save(WebKitDownload* download, const std::string& suggested) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkRoot* root = view != nullptr ? gtk_widget_get_root(GTK_WIDGET(view)) : nullptr;
  GFile* folder = DownloadFolder();
  asking_ = true;
  AskWhereToSave(root != nullptr ? GTK_WINDOW(root) : nullptr, folder, suggested.empty() ? nullptr : suggested.c_str(),
                 [this, alive = std::weak_ptr<bool>(alive_), held = Hold(download)](const std::string& path) {
                   if (alive.expired()) return;
                   asking_ = false;
                   if (path.empty()) {
                     cancel_once(held.get());
                     return;
                   }
                   webkit_download_set_allow_overwrite(held.get(), TRUE);  // the dialog asked already
                   webkit_download_set_destination(held.get(), path.c_str());
                 });
  g_object_unref(folder);
}

void Downloads::cancel_once(WebKitDownload* download) {
  const auto found = underWay_.find(download);
  if (found == underWay_.end() || found->second.cancelled) return;
  found->second.cancelled = true;
  webkit_download_cancel(download);
}

void Downloads::refuse(WebKitDownload* download, const std::string& reason) {
  const auto found = underWay_.find(download);
  if (found != underWay_.end() && found->second.refusal.empty()) found->second.refusal = reason;
  cancel_once(download);
}

}  // namespace lumarest::gtk
