// A site whose certificate no authority vouches for: the view refuses it
// and never shows the server's page, and the window goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glib/gstdio.h>

#include "fault_support.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

using Faults = FaultFixture;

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
  // As long as any other wait on the network here: a handshake in a
  // sanitizer build on a loaded machine has taken longer than ten seconds.
  WaitFor([&] { return outcome->done; }, 60s);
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
// stack, and a worker ending just then can make its tracer crash ("Tracer
// caught signal 11") after a test that has passed.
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

  // The engine moves the tab to a web process of its own for another site,
  // and now and then cancels the provisional load as it does, before the
  // handshake has failed: such a load is asked for again, a few times at
  // most. Whatever became of it, the server's page never shows.
  std::unique_ptr<LoadWatch> attempt;
  for (int tries = 0; tries < 3; ++tries) {
    attempt = std::make_unique<LoadWatch>(view0());
    Go(address);
    ASSERT_TRUE(attempt->WaitForShown());
    if (attempt->tls_failed() != 0 || attempt->last_error() != "Operation was cancelled") break;
    EXPECT_NE(Title(view0()), kSecret);
  }
  const LoadWatch& watch = *attempt;
  EXPECT_EQ(watch.tls_failed(), 1) << "the load failed with: " << watch.last_error();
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

}  // namespace
}  // namespace lumarest::testing
