// WebBrowser1(i); see web_browser.h.
#include "lumarest/gtk/web_browser.h"

#include <cmath>
#include <utility>

#include "lumarest/browse/address_rule.h"
#include "lumarest/browse/page_rules.h"
#include "lumarest/browse/shown_text.h"
#include "lumarest/gtk/accessible.h"
#include "lumarest/gtk/glib_handles.h"
#include "lumarest/gtk/startup_marks.h"
#include <glib/gi18n.h>

namespace lumarest::gtk {
namespace {

constexpr std::int32_t kProgressMax = 10000;
constexpr const char* kControlKey = "lumarest-browser-control";

std::string HostOf(const char* uri) {
  const GHandle<GUri, g_uri_unref> parsed(g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr));
  if (parsed == nullptr) return {};
  const char* host = g_uri_get_host(parsed.get());
  return host != nullptr ? host : "";
}

// The origin of an address as the engine writes it, or an empty text.
std::string OriginOf(const char* uri) {
  const GHandle<WebKitSecurityOrigin, webkit_security_origin_unref> origin(webkit_security_origin_new_for_uri(uri));
  return GChars(webkit_security_origin_to_string(origin.get())).str();
}

// True when both addresses have the same scheme, host and port.
bool SameOrigin(const std::string& a, const char* b) {
  const std::string left = OriginOf(a.c_str());
  return !left.empty() && left == OriginOf(b);
}

// "view 0 load committed" and the like, for the start-up timeline.
void MarkLoadEvent(std::int16_t index, WebKitLoadEvent event) {
  static constexpr const char* kNames[] = {"started", "redirected", "committed", "finished"};
  const auto which = static_cast<std::size_t>(event);
  if (which >= std::size(kNames)) return;
  StartupMark(("view " + std::to_string(index) + " load " + kNames[which]).c_str());
}

bool IsWebAddress(const char* uri) {
  return g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://");
}

// Hands an address to the desktop's web browser. GTK 4.10 replaced
// gtk_show_uri with GtkUriLauncher; GTK 4.8 has only the former. A launch
// that fails leaves the window as it is.
void OpenInDesktopBrowser(GtkWindow* parent, const char* uri) {
#if GTK_CHECK_VERSION(4, 10, 0)
  GtkUriLauncher* launcher = gtk_uri_launcher_new(uri);
  gtk_uri_launcher_launch(
      launcher, parent, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        if (!gtk_uri_launcher_launch_finish(GTK_URI_LAUNCHER(source), result, &error)) g_error_free(error);
      },
      nullptr);
  g_object_unref(launcher);  // the running launch holds it until it ends
#else
  gtk_show_uri(parent, uri, GDK_CURRENT_TIME);
#endif
}

}  // namespace

WebBrowserControl::WebBrowserControl(PlacedLayout& page, WebKitWebView* view, std::int16_t index,
                                     std::string siteBaseAddress, BrowserEvents events,
                                     const platform::Timings& timings)
    : PlacedSize(page),
      view_(WEBKIT_WEB_VIEW(g_object_ref_sink(view))),
      index_(index),
      siteBaseAddress_(std::move(siteBaseAddress)),
      events_(std::move(events)),
      guard_(view_, timings.stopGrace) {
  placed(overlay_);
  SetAccessibleRole(overlay_, GTK_ACCESSIBLE_ROLE_GROUP);
  g_object_set_data(G_OBJECT(view_), kControlKey, this);
  overlay_.add_css_class("lumarest-browser");
  overlay_.set_child(*Glib::wrap(GTK_WIDGET(view_)));

  notices_ = std::make_unique<ViewNotices>(overlay_);
  findBar_ = std::make_unique<FindBar>(view_, overlay_);
  install_keys();
  presses_ = std::make_unique<PressTracker>(view_, timings.gestureLifetime);
  requests_ = std::make_unique<PageRequests>(
      view_, overlay_,
      PageRequestHooks{.tabShown = [this] { return tab_shown(); },
                       .latestPress = [this] { return PagePress{presses_->latest(), recent_gesture()}; },
                       .printWithDialog = [this] { print_with_dialog(); }});
  watch_ = std::make_unique<ResponsivenessWatch>(
      view_, overlay_, [this] { return printing_ || requests_->waiting_on_user(); },
      [this] { guard_.end_unresponsive_page(); }, timings);

  connect_view("load-changed", G_CALLBACK(OnLoadChanged));
  connect_view("notify::estimated-load-progress", G_CALLBACK(OnProgress));
  connect_view("load-failed", G_CALLBACK(OnLoadFailed));
  connect_view("mouse-target-changed", G_CALLBACK(OnMouseTarget));
  connect_view("decide-policy", G_CALLBACK(OnDecidePolicy));
  connect_view("create", G_CALLBACK(OnCreate));
  connect_view("web-process-terminated", G_CALLBACK(OnProcessTerminated));
  connect_view("enter-fullscreen", G_CALLBACK(+[](WebBrowserControl* self) {
                 self->fullscreen_ = true;
                 return FALSE;  // the engine makes the window fullscreen
               }), G_CONNECT_SWAPPED);
  connect_view("leave-fullscreen", G_CALLBACK(+[](WebBrowserControl* self) {
                 self->fullscreen_ = false;
                 return FALSE;
               }), G_CONNECT_SWAPPED);
}

void WebBrowserControl::connect_view(const char* signal, GCallback callback, GConnectFlags flags) {
  signals_.emplace_back(view_, signal, callback, this, flags);
}

WebBrowserControl::~WebBrowserControl() {
  if (startGate_ != nullptr) startGate_->forget(this);
  // They let go of the view before it is released.
  watch_.reset();
  requests_.reset();
  // Before the process is ended below: its end must reach no control
  // that is half gone.
  signals_.clear();
  presses_.reset();
  g_object_set_data(G_OBJECT(view_), kControlKey, nullptr);
  // The engine answers some of its own requests to the web process only
  // when that process replies: having entered fullscreen, it waits for the
  // page's next drawn frame. Should the process reply, or end, after the
  // view has been disposed, the engine calls into the disposed widget (a
  // null pointer). Ending the process here, while the view still exists,
  // settles every such request at once, before the view goes.
  guard_.end_with_view();
  g_object_unref(view_);
}

WebBrowserControl* WebBrowserControl::from_view(WebKitWebView* view) {
  return static_cast<WebBrowserControl*>(g_object_get_data(G_OBJECT(view), kControlKey));
}

void WebBrowserControl::Navigate(const std::string& url) {
  const std::optional<std::string> address = browse::AddressToLoad(url);
  if (!address) return;
  load(*address);
}

void WebBrowserControl::load(const std::string& address) {
  if (!loadAskedEarly_.empty() && std::exchange(loadAskedEarly_, {}) == address) return;
  guard_.forget_stop();
  if (startGate_ != nullptr && !startGate_->is_open()) {
    startGate_->pass(this, [this, address] { webkit_web_view_load_uri(view_, address.c_str()); });
    return;
  }
  // The page is stopped first, as Stop does: a web process kept busy by an
  // endless response or a script would never take the new address, nor one
  // waiting on the page's own dialog. If the process has not taken Stop by
  // the end of its grace, it is ended, and the address loads in a new one.
  requests_->end_dialogs();
  guard_.stop([view = view_, address] { webkit_web_view_load_uri(view, address.c_str()); });
}

void WebBrowserControl::GoBack() {
  if (!webkit_web_view_can_go_back(view_)) throw platform::PlatformError("no earlier page");
  go_to(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_)));
}

void WebBrowserControl::GoForward() {
  if (!webkit_web_view_can_go_forward(view_)) throw platform::PlatformError("no later page");
  go_to(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view_)));
}

// Back and Forward stop the page first, as a new address does, and go to
// the item they meant also where the page's process had to be ended.
void WebBrowserControl::go_to(WebKitBackForwardListItem* item) {
  std::shared_ptr<WebKitBackForwardListItem> held(WEBKIT_BACK_FORWARD_LIST_ITEM(g_object_ref(item)), g_object_unref);
  requests_->end_dialogs();
  guard_.stop([view = view_, held] { webkit_web_view_go_to_back_forward_list_item(view, held.get()); });
}

// Stop ends everything the page is fetching, and a dialog of its own that
// holds its process; the guard ends a process that does not take it (see
// process_guard.h). The page then shows that it has stopped, and Refresh
// loads it again.
void WebBrowserControl::Stop() {
  requests_->end_dialogs();
  guard_.stop();
}

void WebBrowserControl::Refresh() {
  guard_.forget_stop();
  requests_->end_dialogs();
  notices_->reloading();
  webkit_web_view_reload(view_);
}

void WebBrowserControl::ExecWB(std::int32_t cmdID, std::int32_t cmdexecopt) {
  if (cmdID != platform::OLECMDID_PRINT || cmdexecopt != platform::OLECMDEXECOPT_PROMPTUSER) {
    throw platform::PlatformError("command not supported");
  }
  print_with_dialog();
}

// A password in the address is the user's secret: the address box and the
// status bar, which show this, are in plain view.
std::string WebBrowserControl::LocationURL() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr ? browse::WithoutPassword(uri) : "";
}

void WebBrowserControl::raise_status_text(const std::string& text) {
  if (events_.statusTextChange) events_.statusTextChange(index_, text);
}

bool WebBrowserControl::tab_shown() const {
  GtkWidget* self = GTK_WIDGET(overlay_.gobj());
  GtkWidget* tabs = gtk_widget_get_ancestor(self, GTK_TYPE_NOTEBOOK);
  if (tabs == nullptr) return gtk_widget_get_mapped(self);
  GtkNotebook* notebook = GTK_NOTEBOOK(tabs);
  GtkWidget* page = gtk_notebook_get_nth_page(notebook, gtk_notebook_get_current_page(notebook));
  return page != nullptr && (page == self || gtk_widget_is_ancestor(self, page));
}

bool WebBrowserControl::recent_gesture() const { return presses_->recent(); }

void WebBrowserControl::print_with_dialog() {
  if (printing_) return;  // the dialog is open already
  printing_ = true;
  WebKitPrintOperation* operation = webkit_print_operation_new(view_);
  auto* root = dynamic_cast<Gtk::Window*>(overlay_.get_root());
  // The dialog runs its own loop; whatever the user chooses, nothing
  // further is shown here.
  webkit_print_operation_run_dialog(operation, root != nullptr ? root->gobj() : nullptr);
  g_object_unref(operation);
  printing_ = false;
}

void WebBrowserControl::end_print_dialog() {
  if (!printing_) return;
  auto* root = dynamic_cast<Gtk::Window*>(overlay_.get_root());
  // The engine's print dialog is GTK's, over the window it was asked over.
  // It is answered, not closed: the engine destroys the dialog itself once
  // its loop has returned. GTK 4.10 deprecates the dialog class, which its
  // print dialog still is, with no other way to answer it.
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
    if (g_str_equal(G_OBJECT_TYPE_NAME(window), "GtkPrintUnixDialog") &&
        (root == nullptr || gtk_window_get_transient_for(window) == root->gobj())) {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
      G_GNUC_END_IGNORE_DEPRECATIONS
    }
    g_object_unref(window);
  }
}

void WebBrowserControl::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<WebBrowserControl*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  MarkLoadEvent(self->index_, event);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      self->guard_.load_started();
      self->becameDownload_ = false;
      self->notices_->load_started();
      self->raise_status_text(Glib::ustring::sprintf(_("Connecting to %s..."), HostOf(uri != nullptr ? uri : "")));
      break;
    case WEBKIT_LOAD_COMMITTED:
      self->requests_->new_document();
      self->raise_status_text(Glib::ustring::sprintf(_("Opening page %s..."), self->LocationURL()));
      break;
    case WEBKIT_LOAD_FINISHED:
      self->notices_->load_finished();
      if (!self->becameDownload_) self->raise_status_text(_("Done"));
      self->becameDownload_ = false;
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
  }
}

gboolean WebBrowserControl::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError* error,
                                         gpointer data) {
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    static_cast<WebBrowserControl*>(data)->becameDownload_ = true;
  }
  return FALSE;  // the engine shows its error page for every other failure
}

void WebBrowserControl::OnProgress(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WebBrowserControl*>(data);
  const double progress = webkit_web_view_get_estimated_load_progress(self->view_);
  self->notices_->load_progress(progress);
  if (self->events_.progressChange) {
    self->events_.progressChange(self->index_, static_cast<std::int32_t>(std::lround(progress * kProgressMax)),
                                 kProgressMax);
  }
}

void WebBrowserControl::OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
  auto* self = static_cast<WebBrowserControl*>(data);
  const char* link = webkit_hit_test_result_context_is_link(hit)
                         ? webkit_hit_test_result_get_link_uri(hit)
                         : nullptr;
  // The status bar is in plain view: a link's password stays out of it.
  std::string text = link != nullptr ? browse::WithoutPassword(link) : "";
  // Moving within one link, or between two spots that are no link, says
  // nothing new.
  if (text == self->hoveredLink_) return;
  self->hoveredLink_ = text;
  self->raise_status_text(text);
}

gboolean WebBrowserControl::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<WebBrowserControl*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    self->open_new_window_request(action);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // What the view cannot show is offered for saving, never opened.
    if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
  }
  return FALSE;
}

GtkWidget* WebBrowserControl::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  // Reached only where a new-window policy decision was not taken above.
  static_cast<WebBrowserControl*>(data)->open_new_window_request(action);
  return nullptr;
}

void WebBrowserControl::open_new_window_request(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool web = uri != nullptr && IsWebAddress(uri);
  // The engine counts every request a click's handler makes as that
  // click's: the rule counts the user's presses.
  const browse::NewWindowDecision decision = browse::DecideNewWindow({
      .userPress = webkit_navigation_action_is_user_gesture(action) != FALSE,
      .webAddress = web,
      .intoTheSite = web && SameOrigin(siteBaseAddress_, uri),
      .pressOpenedBrowserAlready = presses_->latest() == gestureOpenedBrowser_,
  });
  switch (decision) {
    case browse::NewWindowDecision::Ignore: return;
    case browse::NewWindowDecision::OpenInTab: load(uri); return;
    case browse::NewWindowDecision::OpenInDefaultBrowser: break;
  }
  gestureOpenedBrowser_ = presses_->latest();
  auto* root = dynamic_cast<Gtk::Window*>(overlay_.get_root());
  OpenInDesktopBrowser(root != nullptr ? root->gobj() : nullptr, uri);
}

void WebBrowserControl::OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                            gpointer data) {
  auto* self = static_cast<WebBrowserControl*>(data);
  self->fullscreen_ = false;
  self->requests_->process_gone();
  self->watch_->process_gone();
  self->notices_->process_gone();
  self->raise_status_text(_("Done"));
}

}  // namespace lumarest::gtk
