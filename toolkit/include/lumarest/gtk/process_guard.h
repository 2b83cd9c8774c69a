// ProcessGuard: the one part that ends a tab's web process.
//
// Two things may end a page's process: Stop (and a new address entered
// over a page), when the process has not taken it by the end of Stop's
// grace, and the user's "Stop the Page" on the responsiveness watch's
// notice. Both come here, and so does the end of the process with its view.
// What follows Stop's grace is decided by lumarest/browse/process_rules.h:
// after Stop the guard asks the process a question of its own, and a
// process that answers has taken Stop, since it takes messages in order.
//
// The question and the grace's timer end with the guard: an answer that
// comes later finds its cancellable cancelled and nothing to touch.
#pragma once

#include <chrono>
#include <functional>

#include <webkit/webkit.h>

namespace lumarest::gtk {

class ProcessGuard {
 public:
  ProcessGuard(WebKitWebView* view, std::chrono::milliseconds stopGrace);
  ~ProcessGuard();
  ProcessGuard(const ProcessGuard&) = delete;
  ProcessGuard& operator=(const ProcessGuard&) = delete;

  // The engine says a load of the view has started.
  void load_started() { ++loadGeneration_; }
  // The user asked the page to stop; load, when given, is the load the
  // user asked for with it (an address entered over the page, Back or
  // Forward), asked at once and asked again of a new process if the page's
  // had to be ended.
  void stop(std::function<void()> load = {});
  // The user asked for another load of their own (Refresh, Back, Forward):
  // Stop's check is off, and its address forgotten.
  void forget_stop();
  // The user chose to stop a page that does not respond.
  void end_unresponsive_page();
  // The view goes: its process goes first (see web_browser.cpp).
  void end_with_view();
  // Stop's grace is not over yet: what follows it is still to be decided.
  bool stop_check_due() const { return graceTimer_ != 0; }

 private:
  static void OnStopAnswer(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean OnStopGraceOver(gpointer self);
  void end_process();

  WebKitWebView* view_;
  std::chrono::milliseconds stopGrace_;
  // Loads started so far, and the one under way when Stop was asked.
  unsigned loadGeneration_ = 0;
  unsigned stoppedLoad_ = 0;
  bool stoppedWhileLoading_ = false;
  bool stopTaken_ = false;   // the process answered the question after Stop
  guint graceTimer_ = 0;     // 0 when no check is due
  GCancellable* question_ = nullptr;  // the question after Stop, while one is out
  std::function<void()> loadAfterStop_;
};

}  // namespace lumarest::gtk
