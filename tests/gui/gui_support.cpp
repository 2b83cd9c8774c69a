// GUI test support; see gui_support.h.
#include "gui_support.h"

#include <algorithm>

#include <gdk/x11/gdkx.h>
#include <gio/gio.h>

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
  return WaitFor([&] { return uri(index) == want && !webkit_web_view_is_loading(view(index)); }, timeout);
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
