// Tests for SiteServer: what each request path is answered with, which paths
// are refused, the record of requested paths and the listening address. The
// server and the client share this thread's main context, so every request is
// sent asynchronously and the context is run until the reply arrives, for at
// most a few seconds; a blocking request would wait for itself forever.
#include "site_server.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using lumarest::site::SiteServer;

constexpr guint kReplyTimeoutMs = 5000;

struct Reply {
  std::string failure;  // Why no HTTP reply came; empty when one did.
  guint status = 0;
  std::string content_type;
  std::string disposition;
  std::string body;
};

std::string header(SoupMessage* msg, const char* name) {
  const char* value = soup_message_headers_get_one(soup_message_get_response_headers(msg), name);
  return value != nullptr ? value : "";
}

// Runs the default main context until *flag is set or the time is up, and
// says whether the flag was set.
bool run_until(const bool& flag, guint timeout_ms) {
  bool timed_out = false;
  const guint timer = g_timeout_add(
      timeout_ms,
      [](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  while (!flag && !timed_out) {
    g_main_context_iteration(nullptr, TRUE);
  }
  if (!timed_out) {
    g_source_remove(timer);
  }
  return flag;
}

// Waits for an asynchronous step to finish. When it does not in time, the
// step is cancelled, which completes it promptly; its callback still writes
// into the caller's state, so this waits for that too before returning.
bool FinishedInTime(const bool& done, GCancellable* cancellable) {
  if (run_until(done, kReplyTimeoutMs)) return true;
  g_cancellable_cancel(cancellable);
  while (!done) {
    g_main_context_iteration(nullptr, TRUE);
  }
  return false;
}

// Sends METHOD for TARGET (a path, optionally with "?query") through libsoup,
// the way the browser fetches pages. libsoup tidies the address first,
// removing dot segments and decoding escapes, so refusals are tested with
// fetch_raw instead.
Reply fetch(SoupSession* session, std::uint16_t port, const char* method, const std::string& target) {
  const std::size_t question = target.find('?');
  const std::string path = target.substr(0, question);
  const std::optional<std::string> query =
      question == std::string::npos ? std::nullopt
                                    : std::optional<std::string>(target.substr(question + 1));
  GUri* uri = g_uri_build(static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), "http", nullptr, "127.0.0.1", port, path.c_str(),
                          query ? query->c_str() : nullptr, nullptr);
  SoupMessage* msg = soup_message_new_from_uri(method, uri);
  g_uri_unref(uri);

  struct Pending {
    bool done = false;
    GBytes* body = nullptr;
    GError* error = nullptr;
  } pending;
  GCancellable* cancellable = g_cancellable_new();
  soup_session_send_and_read_async(
      session, msg, G_PRIORITY_DEFAULT, cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* p = static_cast<Pending*>(data);
        p->body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &p->error);
        p->done = true;
      },
      &pending);

  Reply reply;
  if (!FinishedInTime(pending.done, cancellable)) {
    reply.failure = "no reply within " + std::to_string(kReplyTimeoutMs) + " ms";
  } else if (pending.error != nullptr) {
    reply.failure = pending.error->message;
  } else {
    reply.status = soup_message_get_status(msg);
    reply.content_type = header(msg, "Content-Type");
    reply.disposition = header(msg, "Content-Disposition");
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(pending.body, &size));
    reply.body.assign(data != nullptr ? data : "", size);
  }
  g_clear_error(&pending.error);
  g_clear_pointer(&pending.body, g_bytes_unref);
  g_object_unref(cancellable);
  g_object_unref(msg);
  return reply;
}

// Sends METHOD for TARGET on a fresh connection with the target written on
// the request line byte for byte, and reads the reply until the server closes.
// Connecting and writing a short request do not wait for the server (the
// kernel accepts the connection and buffers the request); only reading does,
// and that runs the main context with a bound.
Reply fetch_raw(std::uint16_t port, const char* method, const std::string& target) {
  Reply reply;
  GError* error = nullptr;
  GSocketClient* client = g_socket_client_new();
  GSocketConnection* connection =
      g_socket_client_connect_to_host(client, "127.0.0.1", port, nullptr, &error);
  g_object_unref(client);
  if (connection == nullptr) {
    reply.failure = error->message;
    g_error_free(error);
    return reply;
  }
  const std::string request = std::string(method) + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(port) + "\r\nConnection: close\r\n\r\n";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  std::string raw;
  if (!g_output_stream_write_all(out, request.data(), request.size(), nullptr, nullptr, &error)) {
    reply.failure = error->message;
    g_clear_error(&error);
  }
  while (reply.failure.empty()) {
    struct Pending {
      bool done = false;
      GBytes* chunk = nullptr;
      GError* error = nullptr;
    } pending;
    GCancellable* cancellable = g_cancellable_new();
    g_input_stream_read_bytes_async(
        in, 4096, G_PRIORITY_DEFAULT, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Pending*>(data);
          p->chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &p->error);
          p->done = true;
        },
        &pending);
    if (!FinishedInTime(pending.done, cancellable)) {
      reply.failure = "no reply within " + std::to_string(kReplyTimeoutMs) + " ms";
    } else if (pending.error != nullptr) {
      reply.failure = pending.error->message;
    }
    g_object_unref(cancellable);
    g_clear_error(&pending.error);
    gsize size = 0;
    const auto* data =
        pending.chunk != nullptr ? static_cast<const char*>(g_bytes_get_data(pending.chunk, &size)) : nullptr;
    if (size > 0) {
      raw.append(data, size);
    }
    g_clear_pointer(&pending.chunk, g_bytes_unref);
    if (size == 0) {
      break;
    }
  }
  g_object_unref(connection);
  if (!reply.failure.empty()) {
    return reply;
  }

  const std::size_t end_of_headers = raw.find("\r\n\r\n");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (end_of_headers == std::string::npos ||
      !soup_headers_parse_response(raw.data(), static_cast<int>(end_of_headers + 4), headers,
                                   nullptr, &reply.status, nullptr)) {
    reply.failure = "not an HTTP reply: " + raw;
  } else {
    const char* type = soup_message_headers_get_one(headers, "Content-Type");
    const char* disposition = soup_message_headers_get_one(headers, "Content-Disposition");
    reply.content_type = type != nullptr ? type : "";
    reply.disposition = disposition != nullptr ? disposition : "";
    reply.body = raw.substr(end_of_headers + 4);
  }
  soup_message_headers_unref(headers);
  return reply;
}

std::string read_page_file(const std::string& name) {
  std::ifstream in(std::string(LUMAREST_SITE_PAGES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SiteServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = soup_session_new();
    // No proxy, whatever the environment says: requests go to 127.0.0.1 only.
    soup_session_set_proxy_resolver(session_, nullptr);
  }
  void TearDown() override { g_object_unref(session_); }

  Reply get(const std::string& target, const char* method = "GET") {
    return fetch(session_, server_.port(), method, target);
  }

  SiteServer server_;
  SoupSession* session_ = nullptr;
};

constexpr const char* kHtml = "text/html; charset=utf-8";

struct Case {
  const char* name;
  const char* method;
  const char* target;       // Written on the request line unchanged.
  const char* resolved;     // Path the server resolves it to and records; "" if none.
  guint status;
  const char* content_type;
  const char* same_as_file;  // Page file the body must equal, or nullptr.
  const char* contains;      // Text the body must contain, or nullptr.
  const char* disposition;   // Expected Content-Disposition, "" for none.
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.method << " " << c.target; }

constexpr const char* kText = "text/plain; charset=utf-8";

// libsoup resolves dot segments against "/" and decodes escaped letters,
// digits and "-._~" before the site sees a path (RFC 3986 normalisation), so
// no ".." can climb out; what is left must still name a bundled file.
const Case kCases[] = {
    {"start_page", "GET", "/", "/", 200, kHtml, "index.html", "<h1>Now Showing</h1>", ""},
    {"start_page_by_name", "GET", "/index.html", "/index.html", 200, kHtml, "index.html", "<h1>Now Showing</h1>", ""},
    {"older_movies", "GET", "/om.htm", "/om.htm", 200, kHtml, "om.htm", "<h1>Older Movies</h1>", ""},
    {"tv_shows", "GET", "/tv.htm", "/tv.htm", 200, kHtml, "tv.htm", "<h1>TV Shows</h1>", ""},
    {"about", "GET", "/about.htm", "/about.htm", 200, kHtml, "about.htm", "<h1>About Reelhaven</h1>", ""},
    {"detail_page", "GET", "/film-brask.htm", "/film-brask.htm", 200, kHtml, "film-brask.htm", nullptr, ""},
    {"query_is_ignored", "GET", "/om.htm?sort=year", "/om.htm", 200, kHtml, "om.htm", nullptr, ""},
    {"style_sheet", "GET", "/style.css", "/style.css", 200, "text/css; charset=utf-8", "style.css", nullptr, ""},
    {"image", "GET", "/img/poster-quarry.svg", "/img/poster-quarry.svg", 200, "image/svg+xml", "img/poster-quarry.svg", "<svg", ""},
    {"escaped_letter", "GET", "/img/logo%2Esvg", "/img/logo.svg", 200, "image/svg+xml", "img/logo.svg", nullptr, ""},
    {"download", "GET", "/download/schedule.txt", "/download/schedule.txt", 200, kText, "download/schedule.txt", nullptr,
     "attachment; filename=schedule.txt"},
    {"head_has_no_body", "HEAD", "/tv.htm", "/tv.htm", 200, kHtml, nullptr, nullptr, ""},
    {"dot_segments_stay_inside", "GET", "/img/../om.htm", "/om.htm", 200, kHtml, "om.htm", nullptr, ""},
    {"unknown_page", "GET", "/nope.htm", "/nope.htm", 404, kHtml, nullptr, "<h1>Not found</h1>", ""},
    {"parent_of_site", "GET", "/../CMakeLists.txt", "/CMakeLists.txt", 404, kHtml, nullptr, nullptr, ""},
    {"escaped_parent", "GET", "/%2e%2e/x", "/x", 404, kHtml, nullptr, nullptr, ""},
    {"climbing_far", "GET", "/img/../../../etc/passwd", "/etc/passwd", 404, kHtml, nullptr, nullptr, ""},
    {"escaped_slashes", "GET", "/..%2F..%2Fsite_server.cpp", "/..%2F..%2Fsite_server.cpp", 404, kHtml, nullptr, nullptr, ""},
    {"escaped_backslash", "GET", "/..%5Cindex.html", "/..%5Cindex.html", 404, kHtml, nullptr, nullptr, ""},
    {"empty_segment", "GET", "//index.html", "//index.html", 404, kHtml, nullptr, nullptr, ""},
    {"folder", "GET", "/img/", "/img/", 404, kHtml, nullptr, nullptr, ""},
    {"folder_without_slash", "GET", "/img", "/img", 404, kHtml, nullptr, nullptr, ""},
    {"escaped_nul", "GET", "/index.html%00.svg", "/index.html%00.svg", 404, kHtml, nullptr, nullptr, ""},
    // An escape that is not one is refused by libsoup before the site sees it.
    {"bad_escape", "GET", "/%zz.htm", "", 400, "", nullptr, nullptr, ""},
    {"post_refused", "POST", "/", "/", 405, kText, nullptr, nullptr, ""},
    {"delete_refused", "DELETE", "/om.htm", "/om.htm", 405, kText, nullptr, nullptr, ""},
};

class SiteServerAnswers : public SiteServerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SiteServerAnswers, Request) {
  const Case& c = GetParam();
  const Reply reply = fetch_raw(server_.port(), c.method, c.target);
  ASSERT_EQ(reply.failure, "");
  EXPECT_EQ(reply.status, c.status);
  EXPECT_EQ(reply.content_type, c.content_type);
  EXPECT_EQ(reply.disposition, c.disposition);
  if (c.same_as_file != nullptr) {
    const std::string expected = read_page_file(c.same_as_file);
    ASSERT_FALSE(expected.empty()) << "page file missing: " << c.same_as_file;
    EXPECT_EQ(reply.body, expected);
  }
  if (c.contains != nullptr) {
    EXPECT_NE(reply.body.find(c.contains), std::string::npos) << reply.body;
  }
  if (std::strcmp(c.method, "HEAD") == 0) {
    EXPECT_EQ(reply.body, "");
  }
  const std::vector<std::string> recorded =
      *c.resolved != '\0' ? std::vector<std::string>{c.resolved} : std::vector<std::string>{};
  EXPECT_EQ(server_.requested_paths(), recorded);
}

INSTANTIATE_TEST_SUITE_P(Paths, SiteServerAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SiteServerTest, RecordsRequestPathsInArrivalOrder) {
  EXPECT_TRUE(server_.requested_paths().empty());
  const std::vector<std::string> targets = {"/", "/om.htm", "/tv.htm", "/nope.htm", "/img/logo.svg", "/om.htm"};
  for (const std::string& target : targets) {
    ASSERT_EQ(get(target).failure, "") << target;
  }
  EXPECT_EQ(server_.requested_paths(), targets);

  server_.clear_requests();
  EXPECT_TRUE(server_.requested_paths().empty());
  ASSERT_EQ(get("/tv.htm").failure, "");
  EXPECT_EQ(server_.requested_paths(), std::vector<std::string>{"/tv.htm"});
}

TEST_F(SiteServerTest, HandlerAddedThroughSoupServesItsPathAndIsRecorded) {
  // A page that answers only after a delay, as a test of loading would add.
  soup_server_add_handler(
      server_.soup(), "/slow",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        soup_server_message_pause(msg);
        g_timeout_add(
            100,
            [](gpointer data) -> gboolean {
              auto* m = static_cast<SoupServerMessage*>(data);
              soup_server_message_set_status(m, SOUP_STATUS_OK, nullptr);
              soup_server_message_set_response(m, "text/plain", SOUP_MEMORY_STATIC, "late", 4);
              soup_server_message_unpause(m);
              return G_SOURCE_REMOVE;
            },
            msg);
      },
      nullptr, nullptr);

  const Reply slow = get("/slow");
  ASSERT_EQ(slow.failure, "");
  EXPECT_EQ(slow.status, 200u);
  EXPECT_EQ(slow.body, "late");
  const Reply page = get("/om.htm");
  EXPECT_EQ(page.status, 200u);
  EXPECT_EQ(server_.requested_paths(), (std::vector<std::string>{"/slow", "/om.htm"}));
}

TEST(SiteServerListening, ListensOnLoopbackOnlyAndReportsItsAddress) {
  const SiteServer server;
  ASSERT_NE(server.port(), 0);
  EXPECT_EQ(server.base_address(), "http://127.0.0.1:" + std::to_string(server.port()));

  GSList* uris = soup_server_get_uris(server.soup());
  ASSERT_NE(uris, nullptr);
  for (GSList* item = uris; item != nullptr; item = item->next) {
    auto* uri = static_cast<GUri*>(item->data);
    EXPECT_STREQ(g_uri_get_host(uri), "127.0.0.1");
    EXPECT_EQ(g_uri_get_port(uri), server.port());
  }
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

TEST(SiteServerListening, TakenPortThrowsWithTheReason) {
  const SiteServer first;
  try {
    const SiteServer second(first.port());
    FAIL() << "a second server listened on taken port " << first.port();
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(std::to_string(first.port())), std::string::npos) << message;
    EXPECT_NE(message.find("in use"), std::string::npos) << message;
  }
}

TEST(SiteServerListening, UsesTheRequestedPortOnceFree) {
  std::uint16_t port = 0;
  {
    const SiteServer chooser;
    port = chooser.port();
  }
  const SiteServer server(port);
  EXPECT_EQ(server.port(), port);
}

}  // namespace
