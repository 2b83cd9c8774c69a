// Faults around the window: a site that is down at start, a page that never
// finishes, answers that break off or are empty or errors, redirects that
// loop or lead elsewhere, a certificate nobody vouches for, a web process
// killed from outside, and a page that opens windows on its own.
//
// In every case the window must keep answering, the views that were not
// involved keep their pages, and the affected view loads a good page again
// through the toolbar or the address box, as a user would recover.
//
// All servers listen on loopback addresses; the misbehaving ones are plain
// libsoup servers whose answers each test chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <sys/types.h>
#include <unistd.h>

#include "gui_support.h"

namespace lumarest::testing {
namespace {

// ---------------------------------------------------------------------------
// Helpers

// The text of the page view shows: its body's innerText.
std::optional<std::string> PageText(WebKitWebView* view) {
  return RunScript(view, "document.body ? document.body.innerText : ''");
}

std::string Title(WebKitWebView* view) {
  const char* title = webkit_web_view_get_title(view);
  return title != nullptr ? title : "";
}

// Waits until view shows a page of that title: the engine reports the title
// apart from the load, sometimes after the load has finished.
bool WaitForTitle(WebKitWebView* view, const std::string& title) {
  return WaitFor([&] { return Title(view) == title; }, 10s);
}

// The title of the site's start page, which a recovered view shows.
constexpr const char* kStartPageTitle = "Reelhaven - Now Showing";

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
std::uint16_t FreePort() {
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
void AnswerRawAndClose(SoupServerMessage* msg, const std::string& bytes) {
  GIOStream* connection = soup_server_message_steal_connection(msg);
  if (connection == nullptr) return;
  if (!bytes.empty()) {
    g_output_stream_write_all(g_io_stream_get_output_stream(connection), bytes.data(), bytes.size(), nullptr,
                              nullptr, nullptr);
  }
  g_io_stream_close(connection, nullptr, nullptr);
  g_object_unref(connection);
}

void AnswerPage(SoupServerMessage* msg, guint status, const std::string& body) {
  soup_server_message_set_status(msg, status, nullptr);
  soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY, body.data(), body.size());
}

// The misbehaviours of the site's /broken page.
enum class Answer {
  kWhole,         // a complete, good page
  kCutInHead,     // the connection closes in the middle of the response head
  kCutInBody,     // the head promises more body than comes before the close
  kEmptyBody,     // 200 with an empty body
  kClosedAtOnce,  // the connection closes before any byte of an answer
  kNotFound,      // 404 with a page of its own
  kServerError,   // 500 with a page of its own
};

constexpr const char* kWholePageText = "The whole page arrived.";
constexpr const char* kPartialPageText = "Only the start of a page";

// The window over the site, with handlers of this file's faults added to
// the site's server, and the three start pages loaded.
class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    SoupServer* server = fixture_.site().soup();
    soup_server_add_handler(server, "/broken", &Faults::ServeBroken, this, nullptr);
    soup_server_add_handler(server, "/endless", &Faults::ServeEndless, this, nullptr);
    soup_server_add_handler(server, "/loop", &Faults::ServeLoop, this, nullptr);
    soup_server_add_handler(server, "/away", &Faults::ServeAway, this, nullptr);
    soup_server_add_handler(server, "/popups", &Faults::ServePopups, this, nullptr);
    ASSERT_TRUE(fixture_.WaitForPage(0, "/"));
    ASSERT_TRUE(fixture_.WaitForPage(1, "/om.htm"));
    ASSERT_TRUE(fixture_.WaitForPage(2, "/tv.htm"));
    ASSERT_TRUE(fixture_.WaitUntilIdle());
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

  // What the handlers read; declared first, so that it outlives the window
  // and the site, whose last requests may still come in as they close.
  Answer answer_ = Answer::kWhole;
  std::string awayAddress_;
  WindowFixture fixture_;

 private:
  static void ServeBroken(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    const std::string partial = std::string("<!DOCTYPE html><html><body><p>") + kPartialPageText;
    switch (static_cast<Faults*>(data)->answer_) {
      case Answer::kWhole:
        AnswerPage(msg, SOUP_STATUS_OK, std::string("<!DOCTYPE html><html><body><p>") + kWholePageText + "</p>");
        break;
      case Answer::kCutInHead:
        AnswerRawAndClose(msg, "HTTP/1.1 200 OK\r\nContent-Type: text/ht");
        break;
      case Answer::kCutInBody:
        AnswerRawAndClose(msg, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 5000\r\n\r\n" +
                                   partial);
        break;
      case Answer::kEmptyBody:
        AnswerPage(msg, SOUP_STATUS_OK, "");
        break;
      case Answer::kClosedAtOnce:
        AnswerRawAndClose(msg, "");
        break;
      case Answer::kNotFound:
        AnswerPage(msg, SOUP_STATUS_NOT_FOUND, "<!DOCTYPE html><html><body><p>No page here (404)</p>");
        break;
      case Answer::kServerError:
        AnswerPage(msg, SOUP_STATUS_INTERNAL_SERVER_ERROR, "<!DOCTYPE html><html><body><p>The server failed (500)</p>");
        break;
    }
  }
  // Never answers: the message stays paused until the server goes.
  static void ServeEndless(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
    soup_server_message_pause(msg);
  }
  static void ServeLoop(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
    soup_server_message_set_redirect(msg, SOUP_STATUS_FOUND, "/loop");
  }
  static void ServeAway(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    soup_server_message_set_redirect(msg, SOUP_STATUS_FOUND, static_cast<Faults*>(data)->awayAddress_.c_str());
  }
  // Opens windows without any click: fifty at once, then one every 10 ms.
  // The page counts its tries and the windows it got, and names itself when
  // it has tried a hundred times.
  static void ServePopups(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
    AnswerPage(msg, SOUP_STATUS_OK,
               "<!DOCTYPE html><html><head><title>Popups</title></head><body><p>Popups</p><script>"
               "window.tries = 0; window.opened = 0;"
               "function tryOpen(path) { if (window.open(path)) ++window.opened;"
               "  if (++window.tries === 100) document.title = 'Tried 100 times'; }"
               "for (let i = 0; i < 50; i++) tryOpen('/om.htm');"
               "setInterval(() => tryOpen('/tv.htm'), 10);"
               "</script></body></html>");
  }
};

// ---------------------------------------------------------------------------
// Answers that break off, are empty, or are errors

struct BrokenCase {
  const char* name;
  Answer answer;
  // The text of the server's page that the view shows, or nullptr when the
  // load fails and the engine shows its error page instead.
  const char* shown;
};

TEST_F(Faults, BrokenAnswersLeaveTheWindowAndRefreshLoadsTheWholePage) {
  const BrokenCase cases[] = {
      {"cut in the head", Answer::kCutInHead, nullptr},
      {"cut in the body", Answer::kCutInBody, nullptr},
      {"empty body", Answer::kEmptyBody, ""},
      {"closed at once", Answer::kClosedAtOnce, nullptr},
      {"404 page", Answer::kNotFound, "No page here (404)"},
      {"500 page", Answer::kServerError, "The server failed (500)"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    answer_ = c.answer;
    {
      LoadWatch watch(view0());
      Go(base() + "/broken");
      ASSERT_TRUE(watch.WaitForShown());
      ASSERT_TRUE(Responsive());
      EXPECT_EQ(watch.failed(), c.shown == nullptr ? 1 : 0) << watch.last_error();
      const std::optional<std::string> text = PageText(view0());
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(fixture_.uri(0), base() + "/broken");
      if (c.shown != nullptr) {
        EXPECT_EQ(*text, c.shown);
      } else {
        // The engine's error page, which names the error, and nothing of
        // what came before the break.
        EXPECT_EQ(*text, watch.last_error());
        EXPECT_EQ(text->find(kPartialPageText), std::string::npos) << *text;
      }
      ExpectOtherViewsKeepTheirPages();
    }
    // The server mends its ways; Refresh loads the same address again.
    answer_ = Answer::kWhole;
    LoadWatch watch(view0());
    fixture_.Click("Command18");
    ASSERT_TRUE(watch.WaitForShown());
    EXPECT_EQ(watch.failed(), 0) << watch.last_error();
    EXPECT_EQ(fixture_.uri(0), base() + "/broken");
    EXPECT_EQ(PageText(view0()), std::optional<std::string>(kWholePageText));
    // And back to the start page for the next case.
    Go(base() + "/");
    ASSERT_TRUE(ShowsStartPage());
  }
}

// ---------------------------------------------------------------------------
// A site that is down when the window opens

// A shown window over the site at base, closed and destroyed at the end.
class ShownWindow {
 public:
  explicit ShownWindow(const std::string& base) : window_(new gtk::Form1Window(base)) {}
  ~ShownWindow() {
    window_->close();
    delete window_;
    Settle();
  }
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  gtk::Form1Window& window() { return *window_; }
  WebKitWebView* view(int index) { return window_->controls().browser(index).view(); }
  std::string uri(int index) {
    const char* u = webkit_web_view_get_uri(view(index));
    return u != nullptr ? u : "";
  }
  bool Show() {
    window_->present();
    return WaitFor([this] { return window_->get_mapped(); });
  }
  void Click(const char* button) { g_signal_emit_by_name(window_->controls().button(button).gobj(), "clicked"); }

 private:
  gtk::Form1Window* window_;
};

TEST(FaultsAtStart, ASiteDownAtStartLoadsOnRefreshOnceItIsUp) {
  const std::uint16_t port = FreePort();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  ShownWindow shown(base);
  // The views asked for their pages while the window was built; the
  // answers come through the main loop, which has not run yet.
  const std::pair<int, const char*> pages[] = {{0, "/"}, {1, "/om.htm"}, {2, "/tv.htm"}};
  std::vector<std::unique_ptr<LoadWatch>> watches;
  for (const auto& page : pages) watches.push_back(std::make_unique<LoadWatch>(shown.view(page.first)));
  ASSERT_TRUE(shown.Show());
  for (const auto& [index, path] : pages) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(watches[index]->WaitForShown());
    EXPECT_EQ(watches[index]->failed(), 1);
    EXPECT_EQ(shown.uri(index), base + path);
    // The engine's error page, which names the error.
    EXPECT_EQ(PageText(shown.view(index)), std::optional<std::string>(watches[index]->last_error()));
  }
  ASSERT_TRUE(Responsive());
  EXPECT_EQ(shown.window().last_error(), "");

  // The site comes up; Refresh on the first tab loads its start page.
  site::SiteServer site(port);
  const int eventsBefore[] = {watches[1]->events(), watches[2]->events()};
  shown.Click("Command18");
  ASSERT_TRUE(watches[0]->WaitForShown(2));
  EXPECT_EQ(watches[0]->failed(), 1);
  EXPECT_EQ(shown.uri(0), base + "/");
  EXPECT_TRUE(WaitForTitle(shown.view(0), kStartPageTitle));
  ASSERT_FALSE(site.requested_paths().empty());
  EXPECT_EQ(site.requested_paths().front(), "/");
  // The other two tabs were left alone.
  for (int index : {1, 2}) {
    SCOPED_TRACE(pages[index].second);
    EXPECT_EQ(watches[index]->events(), eventsBefore[index - 1]);
    EXPECT_EQ(shown.uri(index), base + pages[index].second);
    EXPECT_FALSE(webkit_web_view_is_loading(shown.view(index)));
    const auto asked = site.requested_paths();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), pages[index].second), 0);
  }
}

// ---------------------------------------------------------------------------
// A page that never finishes

TEST_F(Faults, StopEndsAPageThatNeverFinishes) {
  LoadWatch watch(view0());
  Go(base() + "/endless");
  // The engine reports the load as begun (and the view shows its progress
  // line) a moment after it counts as loading, and its request can reach
  // the server first; so the line is waited for, not checked at once.
  ASSERT_TRUE(WaitFor([&] {
    return fixture_.Requests("/endless") == 1 && webkit_web_view_is_loading(view0()) &&
           fixture_.controls().browser(0).progress_line_shown();
  }));
  ASSERT_TRUE(Responsive());
  fixture_.Click("Command17");
  ASSERT_TRUE(watch.WaitForFailed());
  // The load was cancelled before anything came: the start page stays.
  EXPECT_EQ(watch.shown(), 0);
  EXPECT_EQ(fixture_.uri(0), base() + "/");
  EXPECT_EQ(Title(view0()), kStartPageTitle);
  EXPECT_FALSE(fixture_.controls().browser(0).progress_line_shown());
  ASSERT_TRUE(Responsive());
  ExpectOtherViewsKeepTheirPages();
  // A new address loads.
  Go(base() + "/about.htm");
  ASSERT_TRUE(fixture_.WaitForPage(0, "/about.htm"));
  EXPECT_TRUE(WaitForTitle(view0(), "Reelhaven - About"));
}

// ---------------------------------------------------------------------------
// Redirects

TEST_F(Faults, ARedirectLoopEndsInAnErrorAndBackReturns) {
  LoadWatch watch(view0());
  Go(base() + "/loop");
  ASSERT_TRUE(watch.WaitForShown());
  EXPECT_EQ(watch.failed(), 1);
  // The engine follows a bounded number of redirections (20), then stops.
  EXPECT_GT(fixture_.Requests("/loop"), 1);
  EXPECT_LE(fixture_.Requests("/loop"), 21);
  EXPECT_EQ(PageText(view0()), std::optional<std::string>(watch.last_error()));
  ASSERT_TRUE(Responsive());
  ExpectOtherViewsKeepTheirPages();
  fixture_.Click("Command1");
  EXPECT_TRUE(ShowsStartPage());
}

TEST_F(Faults, ARedirectToAnotherSiteLoadsThere) {
  LoopbackServer other("127.0.0.2");
  ASSERT_TRUE(other.listening());
  other.ServePage("Another site");
  awayAddress_ = "http://127.0.0.2:" + std::to_string(other.port()) + "/";
  LoadWatch watch(view0());
  Go(base() + "/away");
  ASSERT_TRUE(watch.WaitForShown());
  EXPECT_EQ(watch.failed(), 0) << watch.last_error();
  EXPECT_EQ(fixture_.uri(0), awayAddress_);
  EXPECT_TRUE(WaitForTitle(view0(), "Another site")) << Title(view0());
  EXPECT_EQ(fixture_.Requests("/away"), 1);
  EXPECT_EQ(other.requests(), 1);
  ASSERT_TRUE(Responsive());
  ExpectOtherViewsKeepTheirPages();
  fixture_.Click("Command1");
  EXPECT_TRUE(ShowsStartPage());
}

// ---------------------------------------------------------------------------
// A certificate that no authority vouches for

using Certificate = std::unique_ptr<GTlsCertificate, void (*)(gpointer)>;

// A key and a self-signed certificate for 127.0.0.1, made with the openssl
// command in a temporary folder that is gone again afterwards.
Certificate SelfSignedCertificate() {
  Certificate made(nullptr, g_object_unref);
  gchar* folder = g_dir_make_tmp("lumarest-faults-XXXXXX", nullptr);
  if (folder == nullptr) return made;
  const std::string key = std::string(folder) + "/key.pem";
  const std::string certificate = std::string(folder) + "/certificate.pem";
  std::vector<std::string> command = {
      "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
      "-keyout", key, "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1",
      "-addext", "subjectAltName=IP:127.0.0.1"};
  std::vector<gchar*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                    nullptr, nullptr, nullptr, nullptr, &status, &error) ||
      !g_spawn_check_wait_status(status, &error)) {
    ADD_FAILURE() << "openssl did not make a certificate: " << error->message;
    g_clear_error(&error);
  } else {
    made.reset(g_tls_certificate_new_from_files(certificate.c_str(), key.c_str(), &error));
    if (made == nullptr) {
      ADD_FAILURE() << "cannot load the certificate: " << error->message;
      g_clear_error(&error);
    }
  }
  g_remove(key.c_str());
  g_remove(certificate.c_str());
  g_rmdir(folder);
  g_free(folder);
  return made;
}

// Fetches address with a client of the test's own that trusts exactly the
// certificate given; the body, or nothing when the fetch failed.
std::optional<std::string> FetchTrusting(const std::string& address, GTlsCertificate* trusted) {
  struct Outcome {
    bool done = false;
    std::optional<std::string> body;
  };
  auto outcome = std::make_shared<Outcome>();
  SoupSession* session = soup_session_new();
  SoupMessage* message = soup_message_new("GET", address.c_str());
  g_signal_connect(message, "accept-certificate",
                   G_CALLBACK(+[](SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags, gpointer wanted) -> gboolean {
                     return g_tls_certificate_is_same(peer, static_cast<GTlsCertificate*>(wanted));
                   }),
                   trusted);
  soup_session_send_and_read_async(
      session, message, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Outcome>> owner(static_cast<std::shared_ptr<Outcome>*>(data));
        GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, nullptr);
        if (bytes != nullptr) {
          gsize size = 0;
          const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
          (*owner)->body = std::string(text != nullptr ? text : "", size);
          g_bytes_unref(bytes);
        }
        (*owner)->done = true;
      },
      new std::shared_ptr<Outcome>(outcome));
  WaitFor([&] { return outcome->done; }, 10s);
  g_object_unref(message);
  g_object_unref(session);
  return outcome->body;
}

// The threads of the process, from /proc.
int ThreadCount() {
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count;
}

// The TLS handshakes ran on GLib's worker threads, which then idle for a
// while before they end by themselves. They are ended here, while the test
// still runs: LeakSanitizer's check at exit stops every thread to read its
// stack, and a worker ending just then made its tracer crash ("Tracer
// caught signal 11") after a test that had passed.
void EndIdleWorkerThreads() {
  const int before = ThreadCount();
  const guint idle = g_thread_pool_get_num_unused_threads();
  g_thread_pool_set_max_unused_threads(0);
  g_thread_pool_stop_unused_threads();
  EXPECT_TRUE(WaitFor([&] { return g_thread_pool_get_num_unused_threads() == 0 &&
                                   ThreadCount() <= before - static_cast<int>(idle); }, 10s));
}

TEST_F(Faults, ASelfSignedCertificateIsRefusedAndTheServersPageNeverShown) {
  const Certificate certificate = SelfSignedCertificate();
  ASSERT_NE(certificate, nullptr);
  LoopbackServer secure("127.0.0.1", certificate.get());
  ASSERT_TRUE(secure.listening());
  constexpr const char* kSecret = "Page behind an unvouched certificate";
  secure.ServePage(kSecret);
  const std::string address = "https://127.0.0.1:" + std::to_string(secure.port()) + "/";
  // The server does serve its page to a client that trusts it.
  const std::optional<std::string> served = FetchTrusting(address, certificate.get());
  ASSERT_TRUE(served.has_value());
  EXPECT_NE(served->find(kSecret), std::string::npos);
  const int servedBefore = secure.requests();

  LoadWatch watch(view0());
  Go(address);
  ASSERT_TRUE(watch.WaitForShown());
  EXPECT_EQ(watch.tls_failed(), 1);
  EXPECT_EQ(watch.failed(), 1);
  const std::optional<std::string> text = PageText(view0());
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, watch.last_error());
  EXPECT_EQ(text->find(kSecret), std::string::npos) << *text;
  EXPECT_NE(Title(view0()), kSecret);
  EXPECT_EQ(secure.requests(), servedBefore);  // no request got past the handshake
  ASSERT_TRUE(Responsive());
  ExpectOtherViewsKeepTheirPages();
  Go(base() + "/");
  EXPECT_TRUE(ShowsStartPage());
  EndIdleWorkerThreads();
}

// ---------------------------------------------------------------------------
// A web process killed from outside

struct ProcessEntry {
  pid_t parent = 0;
  std::string name;
  long cpuTicks = 0;  // user and system time so far
};

// What /proc says of every process, by id.
std::map<pid_t, ProcessEntry> ProcessTable() {
  std::map<pid_t, ProcessEntry> table;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // gone meanwhile
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    ProcessEntry process;
    long user = 0, system = 0;
    if (std::sscanf(line.c_str() + close + 1, " %*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld",
                    &process.parent, &user, &system) != 3) {
      continue;
    }
    process.name = line.substr(open + 1, close - open - 1);
    process.cpuTicks = user + system;
    table[std::stoi(id)] = process;
  }
  return table;
}

// Every WebKitWebProcess below this test process, whether the engine started
// it directly or through its sandbox, with what /proc says of it.
std::map<pid_t, ProcessEntry> OurWebProcesses() {
  std::map<pid_t, ProcessEntry> table = ProcessTable();
  std::map<pid_t, ProcessEntry> found;
  for (const auto& [pid, process] : table) {
    // The kernel keeps 15 characters of a name.
    if (process.name != std::string("WebKitWebProcess").substr(0, 15)) continue;
    for (pid_t up = process.parent; up > 1 && table.count(up) != 0; up = table[up].parent) {
      if (up == getpid()) {
        found[pid] = process;
        break;
      }
    }
  }
  return found;
}

// The web process that runs the page of view. Processes of windows closed
// earlier may still be about, kept for reuse, so it is found by its work:
// it is the one whose processor time grows while a script in the page
// keeps it busy for half a second. Nothing when no process stood out.
std::optional<pid_t> WebProcessOf(WebKitWebView* view) {
  const std::map<pid_t, ProcessEntry> before = OurWebProcesses();
  const std::optional<std::string> ran = RunScript(
      view, "(() => { const end = performance.now() + 500; while (performance.now() < end) {} return 'busy'; })()");
  if (ran != std::optional<std::string>("busy")) return std::nullopt;
  const std::map<pid_t, ProcessEntry> after = OurWebProcesses();
  std::optional<pid_t> busiest;
  long most = sysconf(_SC_CLK_TCK) / 5;  // at least 0.2 s of the 0.5 s
  for (const auto& [pid, process] : after) {
    const auto earlier = before.find(pid);
    if (earlier == before.end()) continue;
    const long used = process.cpuTicks - earlier->second.cpuTicks;
    if (used >= most) {
      most = used;
      busiest = pid;
    }
  }
  return busiest;
}

TEST_F(Faults, AKilledWebProcessLeavesTheWindowAndRefreshBringsEachViewBack) {
  const std::pair<int, const char*> pages[] = {{0, "/"}, {1, "/om.htm"}, {2, "/tv.htm"}};
  // A mark in each document, which a new document will not have.
  for (const auto& page : pages) {
    ASSERT_EQ(RunScript(fixture_.view(page.first), "window.lumarestMark = 'old'"), std::optional<std::string>("old"));
  }
  const std::optional<pid_t> process = WebProcessOf(view0());
  ASSERT_TRUE(process.has_value());
  ASSERT_EQ(kill(*process, SIGKILL), 0);
  // The views share that process: all three lose their pages.
  gtk::ControlSet& controls = fixture_.controls();
  ASSERT_TRUE(WaitFor([&] {
    return controls.browser(0).stopped_notice_shown() && controls.browser(1).stopped_notice_shown() &&
           controls.browser(2).stopped_notice_shown();
  }));
  ASSERT_TRUE(Responsive());
  EXPECT_EQ(fixture_.window().last_error(), "");

  // Refresh brings each tab's page back in a new web process. The engine
  // restores a page after a crash from its cache, so the server need not
  // be asked.
  for (const auto& [index, path] : pages) {
    SCOPED_TRACE(path);
    LoadWatch watch(fixture_.view(index));
    fixture_.SelectPage(index);
    fixture_.Click("Command18");
    ASSERT_TRUE(watch.WaitForShown());
    EXPECT_EQ(fixture_.uri(index), base() + path);
    EXPECT_FALSE(controls.browser(index).stopped_notice_shown());
    EXPECT_EQ(RunScript(fixture_.view(index), "typeof window.lumarestMark"), std::optional<std::string>("undefined"));
  }
  EXPECT_TRUE(WaitForTitle(view0(), kStartPageTitle));
  // And the first tab is a working browser again: Refresh asks the server.
  fixture_.SelectPage(0);
  const int asked = fixture_.Requests("/");
  fixture_.Click("Command18");
  EXPECT_TRUE(WaitFor([&] { return fixture_.Requests("/") == asked + 1; }));
  EXPECT_TRUE(ShowsStartPage());
  EXPECT_EQ(fixture_.window().last_error(), "");
}

// ---------------------------------------------------------------------------
// A page that opens windows on its own

// Counts the new windows the engine asks the program for without a user's
// click: "create" signals, and new-window policy decisions, of any view.
class NewWindowRequests {
 public:
  NewWindowRequests() {
    create_ = g_signal_lookup("create", WEBKIT_TYPE_WEB_VIEW);
    decide_ = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
    createHook_ = g_signal_add_emission_hook(create_, 0, OnCreate, this, nullptr);
    decideHook_ = g_signal_add_emission_hook(decide_, 0, OnDecide, this, nullptr);
  }
  ~NewWindowRequests() {
    g_signal_remove_emission_hook(create_, createHook_);
    g_signal_remove_emission_hook(decide_, decideHook_);
  }
  NewWindowRequests(const NewWindowRequests&) = delete;
  NewWindowRequests& operator=(const NewWindowRequests&) = delete;
  int without_click() const { return withoutClick_; }

 private:
  void count(WebKitNavigationAction* action) {
    if (!webkit_navigation_action_is_user_gesture(action)) ++withoutClick_;
  }
  static gboolean OnCreate(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    static_cast<NewWindowRequests*>(data)->count(static_cast<WebKitNavigationAction*>(g_value_get_boxed(&values[1])));
    return TRUE;
  }
  static gboolean OnDecide(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    if (g_value_get_enum(&values[2]) != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return TRUE;
    auto* decision = WEBKIT_NAVIGATION_POLICY_DECISION(g_value_get_object(&values[1]));
    static_cast<NewWindowRequests*>(data)->count(webkit_navigation_policy_decision_get_navigation_action(decision));
    return TRUE;
  }
  guint create_ = 0, decide_ = 0;
  gulong createHook_ = 0, decideHook_ = 0;
  int withoutClick_ = 0;
};

TEST_F(Faults, APageOpeningWindowsOnItsOwnOpensNone) {
  // The engine's own blocking of such windows is off, so that every try
  // reaches the program, which must refuse each one itself.
  WebKitSettings* settings = webkit_web_view_get_settings(view0());
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  NewWindowRequests requests;
  GListModel* toplevels = gtk_window_get_toplevels();
  const guint before = g_list_model_get_n_items(toplevels);
  Go(base() + "/popups");
  ASSERT_TRUE(WaitForTitle(view0(), "Tried 100 times"));
  ASSERT_TRUE(Responsive());
  EXPECT_GE(requests.without_click(), 100) << "the tries did not reach the program";
  EXPECT_EQ(RunScript(view0(), "String(window.opened)"), std::optional<std::string>("0"));
  EXPECT_EQ(g_list_model_get_n_items(toplevels), before);
  EXPECT_EQ(fixture_.uri(0), base() + "/popups");
  EXPECT_FALSE(webkit_web_view_is_loading(view0()));
  // No tab loaded what the page tried to open either: the site was asked
  // for /om.htm and /tv.htm at start only.
  ExpectOtherViewsKeepTheirPages();
  fixture_.Click("Command1");
  EXPECT_TRUE(ShowsStartPage());
}

}  // namespace
}  // namespace lumarest::testing
