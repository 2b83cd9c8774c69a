// WindowClosing: what has to happen before the window may close.
//
// Closing the window is leaving the pages it shows, as a new address is:
// the page of the tab shown is asked first whether it may be left, so that
// a page with a "leave page?" question of its own (beforeunload) asks it,
// in the panel over the page, as it would for a new address. The window
// closes once that page has said yes (at once, for a page without the
// question), and stays when the user chooses to stay. A page that does not
// answer (a script that never ends, a process that hangs) keeps the window
// no longer than the close wait of lumarest/platform/timings.h; while the page's
// question whether to leave it is on the screen, the user's answer is
// waited for. The hidden
// tabs' pages are not asked: their question would be one nobody sees.
//
// A print dialog runs a loop of its own inside the view's control that
// opened it: it is closed first (as cancelled), and the window closes once
// that loop has returned, so that no dialog is left alone on the screen and
// no control goes while its print dialog's loop still runs in it.
#pragma once

#include <chrono>
#include <map>

#include <gtkmm.h>
#include <webkit/webkit.h>

namespace lumarest::gtk {

class ControlSet;
class WebBrowserControl;

class WindowClosing {
 public:
  WindowClosing(Gtk::Window& window, ControlSet& controls, std::chrono::milliseconds closeWait);
  ~WindowClosing();
  WindowClosing(const WindowClosing&) = delete;
  WindowClosing& operator=(const WindowClosing&) = delete;

  // The window's close-request: true when it may close now; otherwise the
  // window is closed again once the pages have answered.
  bool may_close();
  // The pages are being asked whether they may be left.
  bool asking() const { return !waiting_.empty(); }

 private:
  static void OnViewClose(WebKitWebView* view, gpointer self);
  static gboolean OnWaitOver(gpointer self);
  bool end_print_dialogs();
  void ask_pages();
  void stop_asking();
  void close_now();

  Gtk::Window& window_;
  ControlSet& controls_;
  std::chrono::milliseconds closeWait_;
  bool mayClose_ = false;
  // The views asked and not yet answered, each with how many times the
  // user had chosen to stay on its page when it was asked.
  std::map<WebKitWebView*, int> waiting_;
  guint waitOver_ = 0;
  guint retry_ = 0;
};

}  // namespace lumarest::gtk
