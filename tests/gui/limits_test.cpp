// Responses and pages without end: Stop ends an endless response, and
// everything else a tab fetches, and the other tabs keep working while one
// streams.
//
// The fixtures are bounded: an endless response ends by itself after its
// limit, whatever the program does.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <optional>

#include "gui_support.h"
#include "lumarest/gtk/engine_memory_watch.h"
#include "lumarest/memory/memory_limits.h"

namespace lumarest::testing {
namespace {

// The waits of the window in these tests. Stop's grace is short: the tests
// about Stop bound what follows it by the grace, not by the machine's pace.
platform::Timings StopTimings() {
  platform::Timings timings = TestTimings();
  timings.stopGrace = 500ms;
  return timings;
}

// What the end of a web process and of its load may take on a busy machine,
// once Stop's grace is over.
constexpr std::chrono::milliseconds kEndingSlack = 10s;

// A chunked text/html response that never finishes on its own accord: one
// chunk after another, as fast as the client takes them, until the limit.
struct EndlessResponse {
  std::size_t limit = std::size_t{2} * 1024 * 1024 * 1024;  // the fixture's bound, which no test should reach
  std::size_t sent = 0;
  bool ended = false;     // the connection closed or the response finished
  bool complete = false;  // the server sent it all: nobody let go of it
  gint64 endedAt = 0;     // when it ended, on the monotonic clock
  SoupServerMessage* message = nullptr;
  void end() {
    if (ended) return;
    ended = true;
    endedAt = g_get_monotonic_time();
  }
};

// How view's web process ended, while this lives: how often, the reason and
// time of the last end.
class ProcessEndWatch {
 public:
  explicit ProcessEndWatch(WebKitWebView* view)
      : view_(view), handler_(g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnEnded), this)) {}
  ~ProcessEndWatch() { g_signal_handler_disconnect(view_, handler_); }
  ProcessEndWatch(const ProcessEndWatch&) = delete;
  ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;
  int count() const { return count_; }
  std::optional<WebKitWebProcessTerminationReason> why() const { return why_; }
  gint64 at() const { return at_; }

 private:
  static void OnEnded(WebKitWebView*, WebKitWebProcessTerminationReason why, gpointer data) {
    auto* self = static_cast<ProcessEndWatch*>(data);
    ++self->count_;
    self->why_ = why;
    self->at_ = g_get_monotonic_time();
  }
  WebKitWebView* view_;
  gulong handler_;
  int count_ = 0;
  std::optional<WebKitWebProcessTerminationReason> why_;
  gint64 at_ = 0;
};

std::chrono::milliseconds Since(gint64 start, gint64 end) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(end - start));
}

void AddEndlessPage(site::SiteServer& site, const char* path, EndlessResponse& endless) {
  soup_server_add_handler(
      site.soup(), path,
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
        auto* state = static_cast<EndlessResponse*>(data);
        state->message = msg;
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
        soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
        soup_message_headers_set_content_type(headers, "text/html", nullptr);
        static const std::string chunk = [] {
          std::string text;
          while (text.size() < 64 * 1024) text += "<p>and it goes on and on and on</p>\n";
          return text;
        }();
        auto more = +[](SoupServerMessage* message, gpointer data) {
          auto* state = static_cast<EndlessResponse*>(data);
          SoupMessageBody* body = soup_server_message_get_response_body(message);
          if (state->sent >= state->limit) {
            state->complete = true;
            soup_message_body_complete(body);
            return;
          }
          soup_message_body_append(body, SOUP_MEMORY_STATIC, chunk.data(), chunk.size());
          state->sent += chunk.size();
        };
        g_signal_connect(msg, "wrote-chunk", G_CALLBACK(more), state);
        g_signal_connect_swapped(msg, "finished", G_CALLBACK(+[](EndlessResponse* s) { s->end(); }), state);
        g_signal_connect_swapped(msg, "disconnected", G_CALLBACK(+[](EndlessResponse* s) { s->end(); }), state);
        soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_STATIC, "<title>endless</title>",
                                 22);
        more(msg, state);
      },
      &endless, nullptr);
}

// A gzip-compressed text/html response of size bytes once uncompressed, a
// thousand times smaller on the wire.
std::string GzipBomb(std::size_t size) {
  GConverter* gzip = G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 9));
  GOutputStream* memory = g_memory_output_stream_new_resizable();
  GOutputStream* out = g_converter_output_stream_new(memory, gzip);
  std::string block(1024 * 1024, ' ');
  block.replace(0, 22, "<title>endless</title>");
  for (std::size_t written = 0; written < size; written += block.size()) {
    g_output_stream_write_all(out, block.data(), block.size(), nullptr, nullptr, nullptr);
    std::fill_n(block.begin(), 22, ' ');
  }
  g_output_stream_close(out, nullptr, nullptr);
  GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(memory));
  gsize length = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &length));
  std::string compressed(data, length);
  g_bytes_unref(bytes);
  g_object_unref(out);
  g_object_unref(memory);
  g_object_unref(gzip);
  return compressed;
}

void AddGzipBomb(site::SiteServer& site, const char* path, EndlessResponse& state) {
  static const std::string bomb = GzipBomb(1024u * 1024 * 1024);
  soup_server_add_handler(
      site.soup(), path,
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
        auto* state = static_cast<EndlessResponse*>(data);
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        soup_message_headers_append(soup_server_message_get_response_headers(msg), "Content-Encoding", "gzip");
        soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, bomb.data(), bomb.size());
        state->sent = bomb.size();
      },
      &state, nullptr);
}

struct EndlessCase {
  const char* name;
  void (*serve)(site::SiteServer&, const char*, EndlessResponse&);
  bool streams;  // the server keeps sending until the client lets go
};

void PrintTo(const EndlessCase& c, std::ostream* out) { *out << c.name; }

class EndlessLoad : public ::testing::TestWithParam<EndlessCase> {};

// Stop ends a response without end: the load is over, and a streaming
// server is let go of, within Stop's grace and the time a web process takes
// to end; a web process Stop ends was given the whole grace first; the
// window answers. The tabs whose pages shared the busy web process may have
// lost them with it: each either still shows its page, or says it has
// stopped and Refresh brings the page back.
TEST_P(EndlessLoad, StopEndsItAndEveryTabCanBeUsedAgain) {
  const platform::Timings timings = StopTimings();
  WindowFixture fixture(true, timings);
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EndlessResponse endless;
  GetParam().serve(fixture.site(), "/endless.htm", endless);
  const ProcessEndWatch ended(fixture.view(0));
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/endless.htm").c_str());
  ASSERT_TRUE(WaitFor([&] { return endless.sent > (GetParam().streams ? 16u * 1024 * 1024 : 0u); }, 30s));
  // Well into the response: the engine is busy with it.
  ASSERT_TRUE(WaitFor([&] { return webkit_web_view_get_estimated_load_progress(fixture.view(0)) >= 0.5; }, 30s));

  fixture.Click("Command17");
  const gint64 stoppedAt = g_get_monotonic_time();
  // How much the server sends meanwhile is the loopback's pace; how soon
  // the load ends is the program's.
  const std::chrono::milliseconds bound = timings.stopGrace + kEndingSlack;
  EXPECT_TRUE(WaitFor([&] { return !webkit_web_view_is_loading(fixture.view(0)); }, bound))
      << "Stop did not end the load";
  if (GetParam().streams) {
    EXPECT_TRUE(WaitFor([&] { return endless.ended; }, bound + 30s)) << "still streaming after Stop";
    EXPECT_FALSE(endless.complete) << "the response ended by itself: nobody let go of it";
    EXPECT_LE(Since(stoppedAt, endless.endedAt).count(), bound.count())
        << "the connection closed that many ms after Stop, " << endless.sent << " bytes sent";
  }
  if (ended.why() == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    EXPECT_GE(Since(stoppedAt, ended.at()).count(), timings.stopGrace.count())
        << "the web process was ended before Stop's grace was over";
  }
  EXPECT_TRUE(Responsive());

  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(kStartPaths[i]);
    gtk::WebBrowserControl& tab = fixture.controls().browser(i);
    if (tab.stopped_notice_shown()) {
      fixture.SelectPage(i);
      fixture.Click("Command18");
    }
    EXPECT_TRUE(fixture.WaitForPage(i, kStartPaths[i], 30s));
    EXPECT_FALSE(tab.stopped_notice_shown());
    EXPECT_TRUE(RunScript(fixture.view(i), "document.title").has_value()) << "the page does not answer";
  }
  // The stopped tab loads a new address the user enters, however busy its
  // process still is with what it had taken in.
  fixture.SelectPage(0);
  fixture.controls().Combo1().SetText(fixture.site().base_address() + "/om.htm");
  fixture.Click("Command22");
  EXPECT_TRUE(fixture.WaitForPage(0, "/om.htm", 30s));
}

INSTANTIATE_TEST_SUITE_P(Limits, EndlessLoad,
                         ::testing::Values(EndlessCase{"ChunkedHtml", AddEndlessPage, true},
                                           EndlessCase{"GzipBomb", AddGzipBomb, false}),
                         [](const ::testing::TestParamInfo<EndlessCase>& info) { return std::string(info.param.name); });

// What a page fetches besides its own load: a script's stream that it reads
// and throws away, a frame added once the page has loaded, a frame of the
// page itself. Each fetches the endless response.
struct FetchCase {
  const char* name;
  const char* page;
  // Whether the page's process takes Stop, or is too busy to and is ended
  // (a frame's endless page keeps it busy or not as the machine's pace has
  // it).
  enum class Process { TakesStop, IsEnded, Either } process;
};

void PrintTo(const FetchCase& c, std::ostream* out) { *out << c.name; }

class EndlessFetch : public ::testing::TestWithParam<FetchCase> {};

// Stop ends everything the tab fetches, not only its own load: once the
// page's process has taken Stop, or within Stop's grace and the time a web
// process takes to end where it is too busy to take it, the server is let
// go of. The tab is usable again at once after.
TEST_P(EndlessFetch, StopEndsEverythingTheTabFetches) {
  const platform::Timings timings = StopTimings();
  WindowFixture fixture(true, timings);
  ASSERT_TRUE(fixture.WaitForStartPages());
  EndlessResponse endless;
  AddEndlessPage(fixture.site(), "/endless.htm", endless);
  AddPage(fixture.site(), "/fetching.htm", GetParam().page);
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/fetching.htm").c_str());
  ASSERT_TRUE(WaitFor([&] { return endless.sent > 16u * 1024 * 1024; }, 30s)) << endless.sent << " bytes sent";
  ASSERT_FALSE(endless.ended);
  // A page that is to be too busy for Stop is so before Stop, at any pace:
  // it tells the site, by a beacon its process sends before it loops.
  if (GetParam().process == FetchCase::Process::IsEnded) {
    ASSERT_TRUE(WaitFor([&] { return fixture.Requests("/busy") == 1; }, 30s));
  }

  // How the page's process ended, if it did: the program ends a process
  // too busy for Stop itself, before the engine gives up on it.
  const ProcessEndWatch processEnds(fixture.view(0));
  fixture.Click("Command17");
  const gint64 stoppedAt = g_get_monotonic_time();
  const std::chrono::milliseconds bound = timings.stopGrace + kEndingSlack;
  EXPECT_TRUE(WaitFor([&] { return endless.ended; }, bound + 30s)) << endless.sent << " bytes sent, still streaming";
  EXPECT_FALSE(endless.complete) << "the response ended by itself: nobody let go of it";
  EXPECT_LE(Since(stoppedAt, endless.endedAt).count(), bound.count())
      << "the connection closed that many ms after Stop, " << endless.sent << " bytes sent";
  EXPECT_TRUE(WaitFor([&] { return !webkit_web_view_is_loading(fixture.view(0)); }, bound));
  // Whether the process is ended is decided at the end of Stop's grace.
  EXPECT_TRUE(WaitFor([&] { return !fixture.controls().browser(0).process_guard().stop_check_due(); }, bound));
  Settle();
  const std::optional<WebKitWebProcessTerminationReason> processEnded = processEnds.why();
  if (processEnded) {
    EXPECT_EQ(*processEnded, WEBKIT_WEB_PROCESS_TERMINATED_BY_API) << "the engine ended it, not Stop";
  }
  if (GetParam().process != FetchCase::Process::Either) {
    const bool ended = GetParam().process == FetchCase::Process::IsEnded;
    EXPECT_EQ(processEnded.has_value(), ended);
    EXPECT_EQ(fixture.controls().browser(0).stopped_notice_shown(), ended);
  }
  EXPECT_TRUE(Responsive());
  fixture.controls().Combo1().SetText(fixture.site().base_address() + "/om.htm");
  fixture.Click("Command22");
  EXPECT_TRUE(fixture.WaitForPage(0, "/om.htm", 30s));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, EndlessFetch,
    ::testing::Values(
        FetchCase{"ScriptStream",
                  "<title>fetching</title><script>fetch('/endless.htm').then(r => { const reader = r.body.getReader();"
                  " const next = () => reader.read().then(part => { if (!part.done) next(); }); next(); });</script>",
                  FetchCase::Process::TakesStop},
        FetchCase{"FrameAddedAfterLoad",
                  "<title>fetching</title><script>addEventListener('load', () => setTimeout(() => {"
                  " const frame = document.createElement('iframe'); frame.src = '/endless.htm';"
                  " document.body.append(frame); }, 100));</script><p>a page",
                  FetchCase::Process::Either},
        FetchCase{"FrameOfThePage", "<title>fetching</title><iframe src='/endless.htm'></iframe>",
                  FetchCase::Process::Either},
        FetchCase{"StreamOfABusyPage",
                  "<title>fetching</title><script>fetch('/endless.htm').then(r => { const reader = r.body.getReader();"
                  " let got = 0; const next = () => reader.read().then(part => { got += part.value.length;"
                  " if (got > (4 << 20)) { navigator.sendBeacon('/busy'); for (;;) {} } next(); }); next(); });</script>",
                  FetchCase::Process::IsEnded}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

// A new address entered while a response without end is still loading is
// Stop, then the new load: the endless one is let go of, and the new page
// comes within Stop's grace and the time a web process takes to end.
TEST(Limits, ANewAddressEnteredDuringAnEndlessLoadStopsItAndLoads) {
  const platform::Timings timings = StopTimings();
  WindowFixture fixture(true, timings);
  ASSERT_TRUE(fixture.WaitForStartPages());
  EndlessResponse endless;
  AddEndlessPage(fixture.site(), "/endless.htm", endless);
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/endless.htm").c_str());
  ASSERT_TRUE(WaitFor([&] { return endless.sent > 16u * 1024 * 1024; }, 30s));
  ASSERT_TRUE(WaitFor([&] { return webkit_web_view_get_estimated_load_progress(fixture.view(0)) >= 0.5; }, 30s));

  fixture.controls().Combo1().SetText(fixture.site().base_address() + "/om.htm");
  fixture.Click("Command22");
  const std::chrono::milliseconds bound = timings.stopGrace + kEndingSlack;
  EXPECT_TRUE(WaitFor([&] { return endless.ended; }, bound)) << endless.sent << " bytes sent, still streaming";
  EXPECT_FALSE(endless.complete);
  EXPECT_TRUE(fixture.WaitForPage(0, "/om.htm", bound + 20s));
  EXPECT_FALSE(fixture.controls().browser(0).stopped_notice_shown());
  EXPECT_TRUE(Responsive());
}

// Refresh pressed right after Stop, while the page's web process is still
// too busy to have started it, is a load of its own: the page comes back,
// and the process that is to show it is not ended for the stopped load.
TEST(Limits, RefreshRightAfterStopLoadsThePageAgainThoughItsProcessWasBusy) {
  const platform::Timings timings = StopTimings();
  WindowFixture fixture(true, timings);
  ASSERT_TRUE(fixture.WaitForStartPages());
  // On its first load the page says it has begun (a request the server
  // counts) and then keeps its process busy for five times Stop's grace;
  // on the next it is done at once.
  const std::string busy = std::to_string(5 * timings.stopGrace.count());
  AddPage(fixture.site(), "/begun", "");
  AddPage(fixture.site(), "/busy.htm",
          "<script>if (sessionStorage.getItem('seen')) { document.title = 'again'; } else {"
          " sessionStorage.setItem('seen', '1'); const begun = new XMLHttpRequest();"
          " begun.open('GET', '/begun', false); begun.send();"
          " const end = Date.now() + " + busy + "; while (Date.now() < end) {} }</script><p>the rest");
  const ProcessEndWatch ended(fixture.view(0));
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/busy.htm").c_str());
  ASSERT_TRUE(WaitFor([&] { return fixture.Requests("/begun") == 1; }, 30s));
  ASSERT_TRUE(webkit_web_view_is_loading(fixture.view(0)));

  fixture.Click("Command17");
  fixture.Click("Command18");
  EXPECT_TRUE(WaitForTitle(fixture.view(0), "again", 30s));
  EXPECT_EQ(ended.count(), 0);
  EXPECT_FALSE(fixture.controls().browser(0).stopped_notice_shown());
}

// The program's watch of the engine's memory finds the processes it is to
// measure, among them the sandboxed web processes, which are not its own
// children: a watch that found none would hold no limit and say nothing.
TEST(Limits, TheWatchMeasuresEveryWebProcessAndTheNetworkProcess) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForStartPages());
  // One web process for each tab that shows a page.
  EXPECT_TRUE(WaitFor([] { return gtk::EngineProcessesWatched().web >= 3 && gtk::EngineProcessesWatched().network == 1; },
                      30s))
      << gtk::EngineProcessesWatched().web << " web and " << gtk::EngineProcessesWatched().network
      << " network processes watched";
}

// A tab that takes in data without end, a script's stream it reads and
// throws away, grows the network process all tabs share: the tab's own
// process is ended before the network process reaches its limit, and the
// other tabs' pages go on (their loads, too, once the network process is
// back at its size). The stream is bounded at 8 GB, far more than the
// network process's limit takes.
TEST(Limits, ATabTakingInWithoutEndIsStoppedBeforeTheSharedNetworkProcesssLimit) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForStartPages());
  ASSERT_TRUE(WaitFor([] { return gtk::EngineProcessesWatched().network == 1; }, 30s));
  EndlessResponse endless;
  endless.limit = std::size_t{8} * 1024 * 1024 * 1024;
  AddEndlessPage(fixture.site(), "/endless.htm", endless);
  AddPage(fixture.site(), "/taking.htm",
          "<title>taking</title><script>fetch('/endless.htm').then(r => { const reader = r.body.getReader();"
          " const next = () => reader.read().then(part => { if (!part.done) next(); }); next(); });</script>");
  const int endedBefore = gtk::EngineProcessesEndedForMemory();
  const int tabsBefore = gtk::WebProcessesEndedForIntake();
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/taking.htm").c_str());
  EXPECT_TRUE(WaitFor([&] { return gtk::WebProcessesEndedForIntake() > tabsBefore || endless.ended; }, 150s))
      << endless.sent << " bytes sent";
  EXPECT_EQ(gtk::WebProcessesEndedForIntake(), tabsBefore + 1);
  // The engine tells the view a moment after the process has gone.
  EXPECT_TRUE(WaitFor([&] { return fixture.controls().browser(0).stopped_notice_shown(); }, 20s));
  EXPECT_EQ(gtk::EngineProcessesEndedForMemory(), endedBefore + 1) << "the network process was ended too";
  EXPECT_TRUE(WaitFor([&] { return endless.ended; }, 30s));
  EXPECT_FALSE(endless.complete);
  EXPECT_TRUE(Responsive());
  for (int i = 1; i < 3; ++i) {
    EXPECT_FALSE(fixture.controls().browser(i).stopped_notice_shown()) << kStartPaths[i];
    EXPECT_TRUE(RunScript(fixture.view(i), "document.title").has_value()) << kStartPaths[i];
  }
  fixture.SelectPage(1);
  fixture.Click("Command18");
  EXPECT_TRUE(fixture.WaitForPage(1, "/om.htm", 30s));
}

// A page that allocates without end is ended at the web process's limit,
// which the program sized from the machine's memory: the
// tab says the page has stopped, and Refresh loads the site's page again.
// The page itself gives up at twice the limit, so a failing run stays
// bounded.
TEST(Limits, APageThatAllocatesWithoutEndIsStoppedAtItsLimit) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitUntilIdle());
  const memory::MemoryLimits limits = memory::MemoryLimitsFor(memory::MachineMemoryBytes());
  const std::string page =
      "<title>growing</title><script>const keep = []; let mb = 0; const stop = " +
      std::to_string(2 * limits.webProcessMegabytes) +
      ";\nfunction grow() {\n  for (let i = 0; i < 4 && mb < stop; ++i) {\n"
      "    const block = new Uint8Array(16 * 1024 * 1024); block.fill(1); keep.push(block); mb += 16;\n  }\n"
      "  document.title = (mb < stop ? 'grown ' : 'survived ') + mb;\n  if (mb < stop) setTimeout(grow, 0);\n}\n"
      "grow();</script>";
  AddPage(fixture.site(), "/runaway.htm", page);
  WebKitWebProcessTerminationReason reason{};
  bool terminated = false;
  auto record = [&](WebKitWebProcessTerminationReason why) {
    reason = why;
    terminated = true;
  };
  using Record = decltype(record);
  g_signal_connect_swapped(fixture.view(0), "web-process-terminated",
                           G_CALLBACK(+[](Record* r, WebKitWebProcessTerminationReason why) { (*r)(why); }), &record);
  const int endedBefore = gtk::EngineProcessesEndedForMemory();
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/runaway.htm").c_str());
  const auto survived = [&] { return Title(fixture.view(0)).starts_with("survived"); };
  EXPECT_TRUE(WaitFor([&] { return terminated || survived(); }, 90s));
  EXPECT_FALSE(survived()) << "the page grew to twice the limit: " << Title(fixture.view(0));
  g_signal_handlers_disconnect_matched(fixture.view(0), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &record);
  ASSERT_TRUE(terminated);
  // Ended by the engine's own check, or by the program's watch, which the
  // engine can only take for a crash.
  if (reason != WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) {
    EXPECT_EQ(reason, WEBKIT_WEB_PROCESS_CRASHED);
    EXPECT_EQ(gtk::EngineProcessesEndedForMemory(), endedBefore + 1) << "the page's process ended for another reason";
  }
  EXPECT_TRUE(fixture.controls().browser(0).stopped_notice_shown());
  EXPECT_TRUE(Responsive());
  fixture.SelectPage(1);
  fixture.Click("Command18");
  EXPECT_TRUE(fixture.WaitForPage(1, "/om.htm", 30s));
}

}  // namespace
}  // namespace lumarest::testing
