// ResponsivenessWatch: notices a web process that stopped answering, and
// lets the user stop its page.
//
// A page can keep its web process busy for ever (an endless loop). The
// engine reports such a process as unresponsive only after the program has
// sent it something that went unanswered, so while the tab is shown the
// watch sends a question of its own every so often (whether Copy could
// run, which the page's main thread answers and the page cannot see; by
// default every two seconds, see lumarest/platform/timings.h).
// When an answer is late by a few seconds, when the page spent most of the
// last few seconds not answering (lumarest/browse/process_rules.h judges
// over a window, so a page busy 3.9 s of every 4 is caught too), or when
// the engine reports the process unresponsive, a notice over the view says
// so and offers to stop the page; stopping ends the page's web process (by
// the tab's process guard), and the view then shows that the page has
// stopped. The other tabs have web processes of their own and go on
// working meanwhile.
//
// While the page waits on the user (a dialog of its own, the print dialog)
// its process is blocked on purpose, and the watch waits too.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "lumarest/browse/process_rules.h"
#include "lumarest/gtk/glib_handles.h"
#include "lumarest/gtk/page_panel.h"
#include "lumarest/platform/timings.h"

namespace lumarest::gtk {

class ResponsivenessWatch {
 public:
  // waitingOnUser tells when the page's process is blocked on the user;
  // stopPage ends the page's process. Of timings the watch takes how often
  // it asks and how late an answer may be.
  ResponsivenessWatch(WebKitWebView* view, Gtk::Overlay& overlay, std::function<bool()> waitingOnUser,
                      std::function<void()> stopPage, const platform::Timings& timings);
  ~ResponsivenessWatch();
  ResponsivenessWatch(const ResponsivenessWatch&) = delete;
  ResponsivenessWatch& operator=(const ResponsivenessWatch&) = delete;

  // The web process has gone: nothing is owed any more.
  void process_gone();
  PagePanel& notice() { return notice_; }

 private:
  static void OnResponsive(GObject*, GParamSpec*, gpointer self);
  static void OnAnswer(GObject* view, GAsyncResult* result, gpointer token);
  void start();
  void stop();
  bool tick();
  void ask();
  void ask_again_after(std::int64_t ms);
  void update();
  static std::int64_t NowMs() { return g_get_monotonic_time() / 1000; }

  WebKitWebView* view_;
  std::function<bool()> waitingOnUser_;
  std::function<void()> stopPage_;
  std::chrono::milliseconds askEvery_;
  PagePanel notice_;
  // Cancels the questions still out when the process they were asked of
  // goes, or the watch does: their answers are ignored.
  std::unique_ptr<OwnedCancellable> questions_;
  sigc::connection timer_;
  sigc::connection soon_;   // the question that follows a slow answer
  browse::WatchLimits limits_;
  browse::AnswerRecord record_;
  bool engineSaysUnresponsive_ = false;
  // The view's signals, with this watch as their data.
  std::vector<SignalConnection> signals_;
};

}  // namespace lumarest::gtk
