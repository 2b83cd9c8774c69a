// GUI test support; see gui_support.h.
#include "gui_support.h"

#include <algorithm>

// GoogleTest comes before X11's headers, whose macros (None, Bool) would
// break it.
#include <gtest/gtest.h>

#include <gdk/x11/gdkx.h>
#include <gio/gio.h>
#include <libsoup/soup.h>

namespace lumarest::testing {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool timedOut = false;
  // A timer wakes the loop at the deadline, so the wait is bounded even
  // when nothing else happens.
  const guint timer = g_timeout_add(static_cast<guint>(timeout.count()), [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &timedOut);
  while (!condition()) {
    if (timedOut || std::chrono::steady_clock::now() >= deadline) return condition();
    g_main_context_iteration(nullptr, TRUE);
  }
  if (!timedOut) g_source_remove(timer);
  return true;
}

void Settle() {
  for (int i = 0; i < 10000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

bool ResizeWindow(Gtk::Window& window, int width, int height) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
  GdkDisplay* display = gdk_surface_get_display(surface);
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  XResizeWindow(gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface),
                static_cast<unsigned>(std::max(width, 1)), static_cast<unsigned>(std::max(height, 1)));
  XFlush(gdk_x11_display_get_xdisplay(display));
  // The surface has the size asked for; the window inside it is smaller by
  // the margins GTK keeps around a window it decorates itself.
  const bool resized = WaitFor(
      [&] { return gdk_surface_get_width(surface) == width && gdk_surface_get_height(surface) == height; }, 10s);
  Settle();
  return resized;
}

bool Responsive() {
  bool ran = false;
  Glib::signal_idle().connect_once([&ran] { ran = true; });
  return WaitFor([&ran] { return ran; }, 5s);
}

std::optional<std::string> RunScript(WebKitWebView* view, const std::string& script) {
  struct Outcome {
    bool done = false;
    std::optional<std::string> text;
  };
  // The engine may answer after a timed-out wait: the outcome outlives it.
  auto outcome = std::make_shared<Outcome>();
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Outcome>> owner(static_cast<std::shared_ptr<Outcome>*>(data));
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value != nullptr) {
          gchar* text = jsc_value_to_string(value);
          (*owner)->text = text;
          g_free(text);
          g_object_unref(value);
        }
        (*owner)->done = true;
      },
      new std::shared_ptr<Outcome>(outcome));
  WaitFor([&] { return outcome->done; }, 10s);
  return outcome->text;
}

unsigned long WindowXid(Gtk::Window& window) {
  return gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window.gobj())));
}

bool Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"timeout", "10", "xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<gchar*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                    &status, &error)) {
    ADD_FAILURE() << "xdotool did not run: " << error->message;
    g_error_free(error);
    return false;
  }
  if (!g_spawn_check_wait_status(status, &error)) {
    ADD_FAILURE() << "xdotool failed: " << error->message;
    g_error_free(error);
    return false;
  }
  return true;
}

void AddPage(site::SiteServer& site, const char* path, std::string body, const char* type) {
  struct Page {
    std::string body, type;
  };
  soup_server_add_handler(
      site.soup(), path,
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
        const auto* page = static_cast<const Page*>(data);
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(msg, page->type.c_str(), SOUP_MEMORY_COPY, page->body.data(),
                                         page->body.size());
      },
      new Page{std::move(body), type}, [](gpointer data) { delete static_cast<Page*>(data); });
}

std::string ClosedPortAddress() {
  // Bind a free port, then close it again: nothing listens there now.
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, TRUE, nullptr);
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  const guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return "http://127.0.0.1:" + std::to_string(port);
}

WindowFixture::WindowFixture(bool siteUp) : site_(std::make_unique<site::SiteServer>(0)) {
  const std::string base = siteUp ? site_->base_address() : ClosedPortAddress();
  window_ = new gtk::Form1Window(base);
  window_->present();
  WaitFor([this] { return window_->get_mapped(); });
}

WindowFixture::~WindowFixture() {
  window_->close();
  delete window_;
  Settle();
}

std::string WindowFixture::uri(int index) {
  const char* u = webkit_web_view_get_uri(view(index));
  return u != nullptr ? u : "";
}

bool WindowFixture::WaitForPage(int index, const std::string& path, std::chrono::milliseconds timeout) {
  const std::string want = site_->base_address() + path;
  if (WaitFor([&] { return uri(index) == want && !webkit_web_view_is_loading(view(index)); }, timeout)) return true;
  // Say what the views and the site were doing, for the failure report.
  std::string state;
  for (int i = 0; i < 5; ++i) {
    state += "view " + std::to_string(i) + ": '" + uri(i) + "'" +
             (webkit_web_view_is_loading(view(i)) ? " loading" : "") + "; ";
  }
  state += "site was asked for:";
  for (const std::string& asked : site_->requested_paths()) state += " " + asked;
  ADD_FAILURE() << "view " << index << " did not load " << want << ". " << state;
  return false;
}

bool WindowFixture::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return WaitFor([&] {
    for (int i = 0; i < 5; ++i) {
      if (webkit_web_view_is_loading(view(i))) return false;
    }
    return true;
  }, timeout);
}

int WindowFixture::Requests(const std::string& path) const {
  const auto paths = site_->requested_paths();
  return static_cast<int>(std::count(paths.begin(), paths.end(), path));
}

}  // namespace lumarest::testing
