// WebBrowser1(i): one WebKitWebView, with what users expect of a browser
// control around it.
//
// The control raises StatusTextChange (the hovered link's address, an empty
// text when the pointer leaves it, loading texts and "Done") and
// ProgressChange (from the view's estimated load progress) with its index.
// Navigate does the address fix-up of browse/address_rule.h, since the
// engine itself loads only complete addresses.
//
// Around the view, and belonging to it: the notices over it (view_notices.h:
// a page loading, a page stopped), a find bar (Ctrl+F) and the tracker of
// the user's presses in it (press_tracker.h). The view's usual keys work
// while it has the focus.
//
// What a page asks of the user (its dialogs, printing) is answered in the
// tab (page_requests.h), and a page whose process stops answering can be
// stopped from a notice over it (responsiveness_watch.h). A page reaches
// the user's default browser at most once per click or key of the user's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "lumarest/gtk/find_bar.h"
#include "lumarest/gtk/glib_handles.h"
#include "lumarest/gtk/page_requests.h"
#include "lumarest/gtk/placed_layout.h"
#include "lumarest/gtk/press_tracker.h"
#include "lumarest/gtk/process_guard.h"
#include "lumarest/gtk/responsiveness_watch.h"
#include "lumarest/gtk/simple_controls.h"
#include "lumarest/gtk/start_gate.h"
#include "lumarest/gtk/view_notices.h"
#include "lumarest/platform/ports.h"
#include "lumarest/platform/timings.h"

namespace lumarest::gtk {

struct BrowserEvents {
  std::function<void(std::int16_t Index, const std::string& Text)> statusTextChange;
  std::function<void(std::int16_t Index, std::int32_t Progress, std::int32_t ProgressMax)> progressChange;
};

class WebBrowserControl : public platform::Browser, public PlacedSize {
 public:
  // Takes a reference to view. siteBaseAddress decides which new-window
  // requests stay in this view (the site's own pages) and which go to the
  // user's default browser. Of timings the control keeps Stop's grace, the
  // lifetime of the user's gestures and its responsiveness watch's waits.
  WebBrowserControl(PlacedLayout& page, WebKitWebView* view, std::int16_t index,
                    std::string siteBaseAddress, BrowserEvents events, const platform::Timings& timings);
  ~WebBrowserControl() override;
  WebBrowserControl(const WebBrowserControl&) = delete;
  WebBrowserControl& operator=(const WebBrowserControl&) = delete;

  Gtk::Widget& widget() { return overlay_; }
  WebKitWebView* view() const { return view_; }
  std::int16_t index() const { return index_; }

  void Navigate(const std::string& url) override;
  void GoBack() override;
  void GoForward() override;
  void Stop() override;
  void Refresh() override;
  void ExecWB(std::int32_t cmdID, std::int32_t cmdexecopt) override;
  std::string LocationURL() const override;

  // The control around a view, or nullptr.
  static WebBrowserControl* from_view(WebKitWebView* view);

  // The view was sent address before the control was made around it: the
  // first Navigate to that address is that load, not a second one.
  void take_load_asked_early(std::string address) { loadAskedEarly_ = std::move(address); }

  // Loads asked of this view wait at gate until it opens (start_gate.h).
  void set_start_gate(StartGate* gate) { startGate_ = gate; }

  // Raises StatusTextChange; downloads (downloads.h) report through it too.
  void raise_status_text(const std::string& text);

  // The view's tab is the one selected in its tab control.
  bool tab_shown() const;
  // The user pressed a button or a key in the page within the last moment:
  // what the page asks for now counts as the user's wish.
  bool recent_gesture() const;

  // The print dialog is open: its loop runs inside print_with_dialog.
  bool printing() const { return printing_; }
  // Closes the print dialog, as cancelled, if it is open; its loop returns
  // a moment later.
  void end_print_dialog();

  // For tests and the find bar.
  PageRequests& page_requests() { return *requests_; }
  ResponsivenessWatch& responsiveness_watch() { return *watch_; }
  const ProcessGuard& process_guard() const { return guard_; }
  bool find_bar_open() const { return findBar_->open(); }
  bool page_fullscreen() const { return fullscreen_; }
  bool progress_line_shown() const { return notices_->progress_line_shown(); }
  bool stopped_notice_shown() const { return notices_->stopped_notice_shown(); }

 private:
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void OnProgress(GObject*, GParamSpec*, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError*, gpointer self);
  static void OnMouseTarget(WebKitWebView*, WebKitHitTestResult*, guint, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  void connect_view(const char* signal, GCallback callback, GConnectFlags flags = static_cast<GConnectFlags>(0));
  void open_new_window_request(WebKitNavigationAction* action);
  void load(const std::string& address);
  void go_to(WebKitBackForwardListItem* item);
  void print_with_dialog();
  void install_keys();
  void zoom_by(double factor);

  WebKitWebView* view_;
  std::int16_t index_;
  StartGate* startGate_ = nullptr;
  std::string loadAskedEarly_;
  std::string siteBaseAddress_;
  BrowserEvents events_;
  std::string hoveredLink_;
  // The navigation under way turned into a download: its end is reported
  // by the download, not as a page that is "Done".
  bool becameDownload_ = false;
  // Stop's escalation and the end of the page's process.
  ProcessGuard guard_;
  // The user's presses in the view.
  std::unique_ptr<PressTracker> presses_;
  // The press that last sent an address to the default browser.
  unsigned gestureOpenedBrowser_ = 0;
  bool printing_ = false;
  bool fullscreen_ = false;  // the page shows an element fullscreen

  Gtk::Overlay& overlay_ = Managed<Gtk::Overlay>();
  std::unique_ptr<ViewNotices> notices_;
  std::unique_ptr<FindBar> findBar_;
  std::unique_ptr<PageRequests> requests_;
  std::unique_ptr<ResponsivenessWatch> watch_;
  // The view's signals, with this control as their data; the destructor ends them before it ends the page's process.
  std::vector<SignalConnection> signals_;
};


}  // namespace lumarest::gtk
