// ProcessGuard; see process_guard.h.
#include "lumarest/gtk/process_guard.h"

#include <utility>

#include "lumarest/browse/process_rules.h"

namespace lumarest::gtk {

ProcessGuard::ProcessGuard(WebKitWebView* view, std::chrono::milliseconds stopGrace)
    : view_(view), stopGrace_(stopGrace) {}

ProcessGuard::~ProcessGuard() { forget_stop(); }

void ProcessGuard::stop(std::function<void()> load) {
  forget_stop();
  // The engine ends every load of the page, its frames and its scripts'
  // requests included, in the page's process, which an endless or bombing
  // response, or a script, can keep too busy to hear it for minutes.
  stoppedWhileLoading_ = webkit_web_view_is_loading(view_);
  // A view that has shown nothing yet has no page to stop, and perhaps no
  // process yet: its first load is not checked, so that a process slow to
  // start is not taken for one too busy to stop.
  const bool pageToStop = webkit_web_view_get_uri(view_) != nullptr;
  webkit_web_view_stop_loading(view_);
  if (load) load();
  if (!pageToStop) return;
  stoppedLoad_ = loadGeneration_;
  loadAfterStop_ = std::move(load);
  stopTaken_ = false;
  question_ = g_cancellable_new();
  // Copy's state is answered by the page's main thread, after Stop.
  webkit_web_view_can_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY, question_, OnStopAnswer, this);
  graceTimer_ = g_timeout_add(static_cast<guint>(stopGrace_.count()), OnStopGraceOver, this);
}

void ProcessGuard::OnStopAnswer(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, &error);
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error != nullptr) g_error_free(error);
  if (cancelled) return;  // the guard, or this Stop, is gone
  static_cast<ProcessGuard*>(data)->stopTaken_ = true;
}

gboolean ProcessGuard::OnStopGraceOver(gpointer data) {
  auto* self = static_cast<ProcessGuard*>(data);
  self->graceTimer_ = 0;
  const browse::StopDecision decision = browse::DecideAfterStopGrace({
      .stoppedLoadStillUnderWay = self->stoppedWhileLoading_ && self->loadGeneration_ == self->stoppedLoad_ &&
                                  webkit_web_view_is_loading(self->view_),
      .processTookStop = self->stopTaken_,
      .loadWaiting = static_cast<bool>(self->loadAfterStop_),
  });
  const std::function<void()> load = std::exchange(self->loadAfterStop_, {});
  self->forget_stop();
  switch (decision) {
    case browse::StopDecision::Done: break;
    case browse::StopDecision::EndProcess: self->end_process(); break;
    case browse::StopDecision::EndProcessAndLoadAgain:
      self->end_process();
      load();
      break;
  }
  return G_SOURCE_REMOVE;
}

void ProcessGuard::forget_stop() {
  loadAfterStop_ = nullptr;
  if (graceTimer_ != 0) g_source_remove(std::exchange(graceTimer_, 0));
  if (question_ == nullptr) return;
  g_cancellable_cancel(question_);
  g_object_unref(std::exchange(question_, nullptr));
}

void ProcessGuard::end_unresponsive_page() { end_process(); }

void ProcessGuard::end_with_view() {
  forget_stop();
  end_process();
}

void ProcessGuard::end_process() { webkit_web_view_terminate_web_process(view_); }

}  // namespace lumarest::gtk
