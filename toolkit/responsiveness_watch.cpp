// ResponsivenessWatch; see responsiveness_watch.h.
#include "lumarest/gtk/responsiveness_watch.h"
#include <glib/gi18n.h>

namespace lumarest::gtk {

ResponsivenessWatch::ResponsivenessWatch(WebKitWebView* view, Gtk::Overlay& overlay,
                                         std::function<bool()> waitingOnUser, std::function<void()> stopPage,
                                         const platform::Timings& timings)
    : view_(view),
      waitingOnUser_(std::move(waitingOnUser)),
      stopPage_(std::move(stopPage)),
      askEvery_(timings.watchdogAskEvery),
      notice_(overlay, Gtk::Align::CENTER),
      questions_(std::make_unique<OwnedCancellable>()),
      limits_(browse::WatchLimitsFor(timings.watchdogAskEvery.count(), timings.watchdogLateAfter.count())),
      record_(limits_) {
  signals_.emplace_back(view_, "notify::is-web-process-responsive", G_CALLBACK(OnResponsive), this);
  // Only the tab on screen is asked: a hidden tab is asked as soon as it is
  // selected, and hidden tabs cost no wake-ups meanwhile.
  signals_.emplace_back(view_, "map", G_CALLBACK(+[](ResponsivenessWatch* self) { self->start(); }), this,
                        G_CONNECT_SWAPPED);
  signals_.emplace_back(view_, "unmap", G_CALLBACK(+[](ResponsivenessWatch* self) { self->stop(); }), this,
                        G_CONNECT_SWAPPED);
  if (gtk_widget_get_mapped(GTK_WIDGET(view_))) start();
}

// The questions still out are cancelled with questions_, and the view's
// signals end with signals_.
ResponsivenessWatch::~ResponsivenessWatch() { stop(); }

void ResponsivenessWatch::start() {
  if (timer_.connected()) return;
  // The wait and the window start afresh each time the tab is shown.
  record_.Restart(NowMs());
  timer_ = Glib::signal_timeout().connect([this] { return tick(); }, static_cast<unsigned>(askEvery_.count()));
  tick();
}

void ResponsivenessWatch::stop() {
  timer_.disconnect();
  soon_.disconnect();
}

void ResponsivenessWatch::process_gone() {
  soon_.disconnect();
  record_ = browse::AnswerRecord(limits_);
  record_.Restart(NowMs());
  engineSaysUnresponsive_ = false;
  questions_ = std::make_unique<OwnedCancellable>();  // answers of the old process are ignored
  update();
}

bool ResponsivenessWatch::tick() {
  if (waitingOnUser_()) {
    record_.Restart(NowMs());  // blocked on purpose: the wait starts afresh
  } else if (!record_.QuestionOut()) {
    ask();
  }
  update();
  return true;
}

void ResponsivenessWatch::ask() {
  // A view that has never loaded has no web process: asking would start one.
  if (webkit_web_view_get_uri(view_) == nullptr) return;
  record_.Asked(NowMs());
  // The page's main thread must answer it, and the answer is one flag:
  // cheaper than running a script, and nothing the page can see.
  webkit_web_view_can_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY, questions_->get(), OnAnswer,
                                              this);
}

// After a slow answer the next question goes out soon, so that the record
// sees the page's next busy spell from its start.
void ResponsivenessWatch::ask_again_after(std::int64_t ms) {
  if (ms >= askEvery_.count() || !timer_.connected() || soon_.connected()) return;
  soon_ = Glib::signal_timeout().connect([this] {
    if (!record_.QuestionOut() && !waitingOnUser_()) ask();
    return false;
  }, static_cast<unsigned>(ms));
}

void ResponsivenessWatch::OnAnswer(GObject* view, GAsyncResult* result, gpointer data) {
  GErrorHandle error;
  webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, error.out());
  // A question cancelled was asked of an earlier process, or by a watch
  // that is gone: data is not to be touched.
  if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  // Any other answer, an error included, means the process (or its
  // successor) is there to give one.
  auto* self = static_cast<ResponsivenessWatch*>(data);
  const std::int64_t now = NowMs();
  self->record_.Answered(now);
  self->ask_again_after(self->record_.NextQuestionInMs(now));
  self->update();
}

void ResponsivenessWatch::OnResponsive(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<ResponsivenessWatch*>(data);
  self->engineSaysUnresponsive_ = !webkit_web_view_get_is_web_process_responsive(self->view_);
  self->update();
}

void ResponsivenessWatch::update() {
  const bool late = !waitingOnUser_() && record_.NotResponding(NowMs());
  const bool unresponsive = late || engineSaysUnresponsive_;
  if (unresponsive == notice_.shown()) return;
  if (!unresponsive) {
    notice_.withdraw();
    return;
  }
  PanelQuestion question{.message = _("This page is not responding. You can wait for it, or stop it."),
                         .acceptLabel = _("Stop the Page"), .refuseLabel = _("Wait")};
  notice_.ask(question, [this](const PanelAnswer& answer) {
    if (answer.accepted) {
      stopPage_();
      return;
    }
    // Waiting: the user is told again if the page is still stuck later.
    record_.Restart(NowMs());
    engineSaysUnresponsive_ = false;
  }, false);
}

}  // namespace lumarest::gtk
