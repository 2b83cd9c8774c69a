// Downloads: what the views' downloads ask the user, and what they tell.
//
// A download asks where to save it with the save dialog (save_dialog.h),
// which starts in the user's download folder; the file is never opened or
// run, and its end is reported as its view's status text. Whether a
// download may ask at all is the rule of lumarest/browse/page_rules.h: one
// save dialog at a time; straight away after the user's press in the page,
// once per press; without a press, asked once per page in the panel over
// the tab shown (page_requests.h), the save dialog opening only from the
// user's answer there; every other download is refused, and the status
// text says why.
//
// The window makes one Downloads over the views' network session and ends
// it as it goes: the downloads under way are cancelled, each once (a
// second cancel of one download crashes the engine), and where the program
// runs as an application it stays a moment after its window, until the
// engine has confirmed, by which time it has removed their partial files.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <webkit/webkit.h>

namespace lumarest::gtk {

class WebBrowserControl;

class Downloads {
 public:
  explicit Downloads(WebKitNetworkSession* session);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Cancels every download under way; the window calls it as it goes.
  void cancel_under_way();

 private:
  // What the program knows of one download it watches.
  struct State {
    bool cancelled = false;
    bool failed = false;
    std::string refusal;  // why the program refused it, or nothing
  };

  static void OnStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer self);
  static gboolean OnDecideDestination(WebKitDownload* download, const char* suggested, gpointer self);
  static void OnFinished(WebKitDownload* download, gpointer self);
  static void OnFailed(WebKitDownload* download, GError* error, gpointer self);
  static void OnEnded(WebKitDownload* download, gpointer self);

  void decide(WebKitDownload* download, const std::string& suggested);
  void ask_in_panel(WebBrowserControl& control, WebKitDownload* download, const std::string& suggested);
  void ask_where_to_save(WebKitDownload* download, const std::string& suggested);
  void cancel_once(WebKitDownload* download);
  void refuse(WebKitDownload* download, const std::string& reason);

  WebKitNetworkSession* session_;
  gulong startedHandler_ = 0;
  // The downloads that have started and not yet ended, each with a
  // reference of the program's own.
  std::map<WebKitDownload*, State> underWay_;
  bool asking_ = false;
  // Answers that come after the object has gone (a save dialog ends with
  // its window a moment later) find this expired and change nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace lumarest::gtk
