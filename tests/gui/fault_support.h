// What the fault tests share: a watch on one view's loads, a bare loopback
// server for a second site or a TLS one, raw answers that break off, and a
// fixture with the window over the site and its three start pages loaded.
//
// All servers listen on loopback addresses only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include "gui_support.h"

namespace lumarest::testing {

// The title of the site's start page, which a recovered view shows.
inline constexpr const char* kStartPageTitle = "Reelhaven - Now Showing";

// Follows the loads of one view: how many pages it came to show, and how
// many loads failed.
//
// A load that fails is followed by a load of the engine's error page (but
// for a load the user stopped), so a failed load does not count as shown;
// the error page after it does.
class LoadWatch {
 public:
  explicit LoadWatch(WebKitWebView* view) : view_(view) {
    handlers_[0] = g_signal_connect(view, "load-changed", G_CALLBACK(OnChanged), this);
    handlers_[1] = g_signal_connect(view, "load-failed", G_CALLBACK(OnFailed), this);
    handlers_[2] = g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsFailed), this);
  }
  ~LoadWatch() {
    for (gulong handler : handlers_) g_signal_handler_disconnect(view_, handler);
  }
  LoadWatch(const LoadWatch&) = delete;
  LoadWatch& operator=(const LoadWatch&) = delete;

  // Every load event so far, whatever its kind.
  int events() const { return events_; }
  int shown() const { return shown_; }
  int failed() const { return failed_; }
  int tls_failed() const { return tlsFailed_; }
  const std::string& last_error() const { return lastError_; }

  // Waits until count pages were shown and the view is not loading.
  bool WaitForShown(int count = 1) {
    return WaitFor([&] { return shown_ >= count && !webkit_web_view_is_loading(view_); });
  }
  // Waits until count loads failed and the view is not loading.
  bool WaitForFailed(int count = 1) {
    return WaitFor([&] { return failed_ >= count && !webkit_web_view_is_loading(view_); });
  }

 private:
  static void OnChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<LoadWatch*>(data);
    ++self->events_;
    switch (event) {
      case WEBKIT_LOAD_STARTED:
        self->committed_ = self->failedNow_ = false;
        break;
      case WEBKIT_LOAD_COMMITTED:
        self->committed_ = true;
        break;
      case WEBKIT_LOAD_FINISHED:
        if (self->committed_ && !self->failedNow_) ++self->shown_;
        break;
      case WEBKIT_LOAD_REDIRECTED:
        break;
    }
  }
  // Both answer FALSE, so that the program's own handling (and the
  // engine's error page) still follows.
  static gboolean OnFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError* error, gpointer data) {
    auto* self = static_cast<LoadWatch*>(data);
    ++self->failed_;
    self->failedNow_ = true;
    self->lastError_ = error != nullptr ? error->message : "";
    return FALSE;
  }
  static gboolean OnTlsFailed(WebKitWebView*, const char*, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
    ++static_cast<LoadWatch*>(data)->tlsFailed_;
    return FALSE;
  }

  WebKitWebView* view_;
  gulong handlers_[3] = {};
  int events_ = 0;
  int shown_ = 0;
  int failed_ = 0;
  int tlsFailed_ = 0;
  bool committed_ = false;
  bool failedNow_ = false;
  std::string lastError_;
};

// A port on 127.0.0.1 that nothing listens on at the moment.
inline std::uint16_t FreePort() {
  const std::string address = ClosedPortAddress();
  return static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
}

// A bare libsoup server on one loopback address, for a second site or a
// TLS one; it records the paths asked for.
class LoopbackServer {
 public:
  LoopbackServer(const char* address, GTlsCertificate* certificate = nullptr) {
    server_ = certificate != nullptr ? soup_server_new("tls-certificate", certificate, nullptr)
                                     : soup_server_new(nullptr, nullptr);
    g_signal_connect(server_, "request-read", G_CALLBACK(OnRequestRead), this);
    GInetAddress* inet = g_inet_address_new_from_string(address);
    GSocketAddress* where = g_inet_socket_address_new(inet, 0);
    GError* error = nullptr;
    const SoupServerListenOptions options = certificate != nullptr ? SOUP_SERVER_LISTEN_HTTPS
                                                                   : static_cast<SoupServerListenOptions>(0);
    listening_ = soup_server_listen(server_, where, options, &error);
    if (!listening_) {
      ADD_FAILURE() << "cannot listen on " << address << ": " << error->message;
      g_error_free(error);
    }
    g_object_unref(where);
    g_object_unref(inet);
    GSList* uris = soup_server_get_uris(server_);
    if (uris != nullptr) port_ = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~LoopbackServer() {
    g_signal_handlers_disconnect_by_data(server_, this);
    soup_server_remove_handler(server_, nullptr);
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool listening() const { return listening_; }
  std::uint16_t port() const { return port_; }
  int requests() const { return static_cast<int>(paths_.size()); }

  // Answers every path with a small page whose body is text.
  void ServePage(const std::string& text) {
    page_ = "<!DOCTYPE html><html><head><title>" + text + "</title></head><body><p>" + text + "</p></body></html>";
    soup_server_add_handler(server_, nullptr, &LoopbackServer::Serve, this, nullptr);
  }

 private:
  static void OnRequestRead(SoupServer*, SoupServerMessage* msg, gpointer data) {
    const char* path = g_uri_get_path(soup_server_message_get_uri(msg));
    static_cast<LoopbackServer*>(data)->paths_.emplace_back(path != nullptr ? path : "");
  }
  static void Serve(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    const std::string& page = static_cast<LoopbackServer*>(data)->page_;
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY, page.data(), page.size());
  }

  SoupServer* server_ = nullptr;
  bool listening_ = false;
  std::uint16_t port_ = 0;
  std::vector<std::string> paths_;
  std::string page_;
};

// Writes raw bytes on the request's connection and closes it, taking it
// away from libsoup first: the client sees exactly these bytes, then the
// end of the connection.
inline void AnswerRawAndClose(SoupServerMessage* msg, const std::string& bytes) {
  GIOStream* connection = soup_server_message_steal_connection(msg);
  if (connection == nullptr) return;
  if (!bytes.empty()) {
    g_output_stream_write_all(g_io_stream_get_output_stream(connection), bytes.data(), bytes.size(), nullptr,
                              nullptr, nullptr);
  }
  g_io_stream_close(connection, nullptr, nullptr);
  g_object_unref(connection);
}

inline void AnswerPage(SoupServerMessage* msg, guint status, const std::string& body) {
  soup_server_message_set_status(msg, status, nullptr);
  soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY, body.data(), body.size());
}

// The window over the site with its three start pages loaded. A test
// fixture adds the pages of its faults with AddPage before this SetUp runs; they
// are taken off the server again in TearDown, while the fixture's members
// that their handlers read are still there.
class FaultFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture_.WaitForStartPages()); }
  void TearDown() override {
    for (const std::string& path : paths_) soup_server_remove_handler(fixture_.site().soup(), path.c_str());
  }

  // Serves path with serve, which gets data (the derived fixture).
  void AddPage(const char* path, SoupServerCallback serve, gpointer data) {
    soup_server_add_handler(fixture_.site().soup(), path, serve, data, nullptr);
    paths_.emplace_back(path);
  }

  std::string base() { return fixture_.site().base_address(); }
  WebKitWebView* view0() { return fixture_.view(0); }

  // Loads address in view 0 as a user would: typed into the address box,
  // then Go.
  void Go(const std::string& address) {
    fixture_.SelectPage(0);
    fixture_.controls().Combo1().SetText(address);
    fixture_.Click("Command22");
  }

  // Views 1 and 2 still show their start pages, were not loaded again and
  // are not loading.
  void ExpectOtherViewsKeepTheirPages() {
    const std::pair<int, const char*> others[] = {{1, "/om.htm"}, {2, "/tv.htm"}};
    for (const auto& [index, path] : others) {
      EXPECT_EQ(fixture_.uri(index), base() + path);
      EXPECT_FALSE(webkit_web_view_is_loading(fixture_.view(index))) << "view " << index;
      EXPECT_EQ(fixture_.Requests(path), 1) << path;
    }
  }

  // View 0 shows the site's start page again.
  bool ShowsStartPage() {
    return fixture_.WaitForPage(0, "/") && WaitForTitle(view0(), kStartPageTitle);
  }

  WindowFixture fixture_;

 private:
  std::vector<std::string> paths_;
};

}  // namespace lumarest::testing
