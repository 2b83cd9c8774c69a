// WindowClosing; see window_closing.h.
#include "lumarest/gtk/window_closing.h"

#include "lumarest/gtk/control_set.h"
#include "lumarest/gtk/web_browser.h"

namespace lumarest::gtk {
namespace {

// How often the window looks again whether a print dialog it closed has
// ended its loop, in ms.
constexpr guint kPrintEndedCheckMs = 20;

}  // namespace

WindowClosing::WindowClosing(Gtk::Window& window, ControlSet& controls, std::chrono::milliseconds closeWait)
    : window_(window), controls_(controls), closeWait_(closeWait) {}

WindowClosing::~WindowClosing() {
  if (retry_ != 0) g_source_remove(retry_);
  stop_asking();
}

bool WindowClosing::may_close() {
  if (mayClose_) return true;
  if (end_print_dialogs()) return false;
  if (asking()) {
    // Asked again while a page has not answered: a page whose user chose
    // to stay since it was asked is asked afresh.
    bool stayed = false;
    for (const auto& [view, stays] : waiting_) {
      stayed = stayed || WebBrowserControl::from_view(view)->page_requests().stays_chosen() != stays;
    }
    if (!stayed) return false;
    stop_asking();
  }
  ask_pages();
  if (!asking()) mayClose_ = true;
  return mayClose_;
}

// True while a print dialog's loop still runs; the window is closed again
// once it has returned.
bool WindowClosing::end_print_dialogs() {
  bool printing = false;
  for (int i = 0; i < platform::kBrowserCount; ++i) {
    WebBrowserControl& browser = controls_.browser(i);
    if (!browser.printing()) continue;
    printing = true;
    browser.end_print_dialog();
  }
  if (printing && retry_ == 0) {
    retry_ = g_timeout_add(kPrintEndedCheckMs, +[](gpointer data) -> gboolean {
      auto* self = static_cast<WindowClosing*>(data);
      self->retry_ = 0;
      self->window_.close();
      return G_SOURCE_REMOVE;
    }, this);
  }
  return printing;
}

void WindowClosing::ask_pages() {
  for (int i = 0; i < platform::kBrowserCount; ++i) {
    WebBrowserControl& browser = controls_.browser(i);
    if (!browser.tab_shown() || webkit_web_view_get_uri(browser.view()) == nullptr) continue;
    waiting_.emplace(browser.view(), browser.page_requests().stays_chosen());
    g_signal_connect(browser.view(), "close", G_CALLBACK(OnViewClose), this);
  }
  if (waiting_.empty()) return;
  waitOver_ = g_timeout_add(static_cast<guint>(closeWait_.count()), OnWaitOver, this);
  // The engine answers through "close", at once where the page has no
  // question of its own; a copy, as an answer may come during the loop.
  const auto asked = waiting_;
  for (const auto& [view, stays] : asked) webkit_web_view_try_close(view);
}

void WindowClosing::OnViewClose(WebKitWebView* view, gpointer data) {
  auto* self = static_cast<WindowClosing*>(data);
  g_signal_handlers_disconnect_by_data(view, self);
  self->waiting_.erase(view);
  if (self->waiting_.empty()) self->close_now();
}

gboolean WindowClosing::OnWaitOver(gpointer data) {
  auto* self = static_cast<WindowClosing*>(data);
  bool questionOpen = false;
  bool stayed = false;
  for (const auto& [view, stays] : self->waiting_) {
    PageRequests& requests = WebBrowserControl::from_view(view)->page_requests();
    questionOpen = questionOpen || requests.asking_to_leave();
    stayed = stayed || requests.stays_chosen() != stays;
  }
  // The user is reading the page's question whether to leave it: their
  // answer decides. Any other question of the page's (an alert it waits
  // on) keeps the window no longer than the wait.
  if (questionOpen) return G_SOURCE_CONTINUE;
  self->waitOver_ = 0;
  if (stayed) {
    self->stop_asking();
  } else {
    self->close_now();  // the page did not answer in time
  }
  return G_SOURCE_REMOVE;
}

void WindowClosing::stop_asking() {
  if (waitOver_ != 0) g_source_remove(waitOver_);
  waitOver_ = 0;
  for (const auto& [view, stays] : waiting_) g_signal_handlers_disconnect_by_data(view, this);
  waiting_.clear();
}

// From the main loop, not from within the engine's signal: closing deletes
// the window, and this with it.
void WindowClosing::close_now() {
  stop_asking();
  mayClose_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj([this] { window_.close(); }, window_));
}

}  // namespace lumarest::gtk
