// PageRequests: what a page asks of the user, answered by the program.
//
// The engine's own script dialogs would wait in the view until answered,
// holding the page's web process. Here a dialog of the tab the user looks
// at is asked in a panel over that tab (page_panel.h), which leaves the
// rest of the window usable; a dialog of a tab the user does not look at
// is answered at once as dismissed (an alert closed, a confirm or a leave
// question refused, a prompt cancelled), so a page in a hidden tab never
// waits on a question nobody sees. From a page's second dialog on, the
// panel offers to stop that page from showing more; once the user ticks
// it, the page's later dialogs are dismissed at once until another page is
// loaded in the tab.
//
// A print request from a script: shortly after the user's own click or key
// in the page it opens the print dialog, once per press; otherwise the user
// is asked once per page (only in the tab shown), and a second request
// without a press is refused, so a page cannot keep reopening the print
// dialog on a timer. A download the page starts by itself is asked about
// in the same way (downloads.h), once per page, in the panel, which takes
// no focus from what the user is typing. The rules themselves are
// lumarest/browse/page_rules.h.
//
// A page that floods the tab with dialogs that are dismissed (an endless
// alert() loop in a hidden tab) has its answers held back past its first
// hundred, a second each, so its loop costs neither process a core.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "lumarest/browse/page_rules.h"
#include "lumarest/gtk/glib_handles.h"
#include "lumarest/gtk/page_panel.h"

namespace lumarest::gtk {

// The user's latest press in the page: its number (0: none yet), and
// whether it came just now.
struct PagePress {
  unsigned number = 0;
  bool recent = false;
};

struct PageRequestHooks {
  std::function<bool()> tabShown;        // the view's tab is the selected one
  std::function<PagePress()> latestPress;
  std::function<void()> printWithDialog;  // runs the print dialog for the page
};

class PageRequests {
 public:
  PageRequests(WebKitWebView* view, Gtk::Overlay& overlay, PageRequestHooks hooks);
  ~PageRequests();
  PageRequests(const PageRequests&) = delete;
  PageRequests& operator=(const PageRequests&) = delete;

  // Another document is in the tab: its counts start afresh.
  void new_document();
  // The web process has gone: an open question has no one to answer.
  void process_gone();
  // The rule's decision on a download the page has started, given whether
  // a save dialog is open; a decision to open the save dialog takes up the
  // press it follows.
  browse::DownloadDecision decide_download(bool saveDialogOpen);
  // Asks in the panel whether to save what the page offers; answered runs
  // once, with true for saving, and with false also when the question
  // goes unanswered (another takes the panel, another page comes).
  void ask_to_download(const std::string& message, std::function<void(bool)> answered);
  // The user asked the tab for something else (Stop, another address): the
  // page's dialogs, asked or held back, are dismissed, so that its process
  // is free to take it.
  void end_dialogs();
  // A script dialog is open and its page waits for the answer.
  bool waiting_on_user() const { return pending_ != nullptr; }

  // The page's question whether the user wants to leave it is open.
  bool asking_to_leave() const {
    return pending_ != nullptr &&
           webkit_script_dialog_get_dialog_type(pending_) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  }
  // How often the user has chosen to stay on a page that asked whether
  // they wanted to leave it.
  int stays_chosen() const { return staysChosen_; }

  PagePanel& panel() { return panel_; }
  int dialogs_dismissed() const { return dismissed_; }

 private:
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer self);
  void ask(WebKitScriptDialog* dialog, bool offerToStop);
  void answer(const PanelAnswer& answer);
  void ask_to_print();
  void dismiss(WebKitScriptDialog* dialog);
  void close_pending();
  void end_download_question();
  void hold_back(WebKitScriptDialog* dialog, std::int64_t delayMs);
  void answer_held_back();

  WebKitWebView* view_;
  PageRequestHooks hooks_;
  PagePanel panel_;
  WebKitScriptDialog* pending_ = nullptr;  // answered through the panel
  int dialogsThisDocument_ = 0;
  bool dialogsBlocked_ = false;
  bool printAsked_ = false;
  unsigned pressThatPrinted_ = 0;  // the press that last opened the print dialog
  bool downloadAsked_ = false;
  unsigned pressThatDownloaded_ = 0;  // the press that last opened the save dialog
  // The answer the panel's download question owes, while it is open.
  std::function<void(bool)> downloadAnswer_;
  int dismissed_ = 0;
  int staysChosen_ = 0;
  int dismissedThisDocument_ = 0;
  // A dismissed dialog whose answer is held back, and the timer that sends it.
  WebKitScriptDialog* heldBack_ = nullptr;
  guint heldBackTimer_ = 0;
  // The view's signals, with this object as their data.
  std::vector<SignalConnection> signals_;
};

}  // namespace lumarest::gtk
