// Closing the window is always safe: whatever the views are still doing
// (a download that keeps its view alive past the window, a print dialog
// open, a page that never stops running), the window goes without a crash,
// a download under way ends with it, leaving no partial file behind, and
// no dialog of the window's is left on the screen. A page that asks before
// it is left asks before the window closes, as for a new address.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "gui_support.h"
#include "pointer_input.h"

namespace lumarest::testing {
namespace {

namespace fs = std::filesystem;

// A file served from a loopback server of its own, a little at a time, for
// as long as its client stays: a download that is under way whenever the
// test looks. The server outlives the window, so the download ends only
// because the program ends it.
class SlowDownload {
 public:
  SlowDownload() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, "/big.bin", &SlowDownload::Serve, this, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      ADD_FAILURE() << "cannot listen: " << error->message;
      g_error_free(error);
      return;
    }
    GSList* uris = soup_server_get_uris(server_);
    char* text = g_uri_to_string(static_cast<GUri*>(uris->data));
    address_ = std::string(text) + "big.bin";
    g_free(text);
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~SlowDownload() {
    if (timer_ != 0) g_source_remove(timer_);
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  SlowDownload(const SlowDownload&) = delete;
  SlowDownload& operator=(const SlowDownload&) = delete;

  const std::string& address() const { return address_; }
  // The client took the response and then went away before its end.
  bool client_left() const { return left_; }

 private:
  static constexpr std::size_t kSize = 100 * 1024 * 1024;
  static constexpr std::size_t kChunk = 16 * 1024;  // every 16 ms: 1 MB/s

  static void Serve(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    auto* self = static_cast<SlowDownload*>(data);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
    soup_message_headers_set_content_type(headers, "application/octet-stream", nullptr);
    soup_message_headers_append(headers, "Content-Disposition", "attachment; filename=\"big.bin\"");
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CONTENT_LENGTH);
    soup_message_headers_set_content_length(headers, kSize);
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    g_signal_connect(msg, "finished", G_CALLBACK(OnFinished), self);
    self->msg_ = msg;
    self->timer_ = g_timeout_add(16, &SlowDownload::WriteChunk, self);
  }
  static gboolean WriteChunk(gpointer data) {
    auto* self = static_cast<SlowDownload*>(data);
    static const std::string chunk(kChunk, 'x');
    soup_message_body_append(soup_server_message_get_response_body(self->msg_), SOUP_MEMORY_STATIC, chunk.data(),
                             chunk.size());
    soup_server_message_unpause(self->msg_);
    self->sent_ += kChunk;
    if (self->sent_ < kSize) return G_SOURCE_CONTINUE;
    soup_message_body_complete(soup_server_message_get_response_body(self->msg_));
    self->timer_ = 0;
    return G_SOURCE_REMOVE;
  }
  static void OnFinished(SoupServerMessage*, gpointer data) {
    auto* self = static_cast<SlowDownload*>(data);
    if (self->timer_ != 0) g_source_remove(self->timer_);
    self->timer_ = 0;
    self->left_ = self->sent_ < kSize;
    self->msg_ = nullptr;
  }

  SoupServer* server_;
  std::string address_;
  SoupServerMessage* msg_ = nullptr;
  guint timer_ = 0;
  std::size_t sent_ = 0;
  bool left_ = false;
};

// The save dialog shown now, or nullptr.
GtkWindow* SaveDialog() {
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
    g_object_unref(window);
    if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_visible(GTK_WIDGET(window))) return window;
  }
  return nullptr;
}

// Saves the download the dialog asks about as target, as a user would:
// types the name and presses Save.
bool SaveAs(GtkWindow* dialog, const fs::path& target) {
  // GTK's own chooser, which GTK 4.10 and later reach only through an
  // interface they deprecate (no portal runs on the test's bus).
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_current_name(chooser, target.filename().c_str());
  // The folder loads in the background; Save counts once it has.
  const bool named = WaitFor([&] {
    GFile* chosen = gtk_file_chooser_get_file(chooser);
    gchar* path = chosen != nullptr ? g_file_get_path(chosen) : nullptr;
    const bool there = path != nullptr && target == path;
    g_free(path);
    if (chosen != nullptr) g_object_unref(chosen);
    return there;
  });
  if (named) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return named;
}

// What a download left in folder: every file in it.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The user's download folder for the test, emptied and made the desktop's.
class DownloadFolder {
 public:
  DownloadFolder() : path_(fs::temp_directory_path() / ("lumarest-closing-" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::create_directories(userDirs_.parent_path());
    std::ofstream(userDirs_) << "XDG_DOWNLOAD_DIR=\"" << path_.string() << "\"\n";
    g_reload_user_special_dirs_cache();
  }
  ~DownloadFolder() {
    fs::remove(userDirs_);
    g_reload_user_special_dirs_cache();
    fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  fs::path userDirs_ = fs::path(g_get_user_config_dir()) / "user-dirs.dirs";
};

// When the user closes the window: while the save dialog asks, or once the
// file is being saved.
enum class Moment { kDialogOpen, kSaving };

class Closing : public ::testing::TestWithParam<Moment> {};

TEST_P(Closing, TheWindowClosedDuringADownloadGoesCleanlyAndTheDownloadLeavesNoFile) {
  DownloadFolder downloads;
  SlowDownload file;
  // The click counts for the download however late the machine's pace
  // brings the response.
  platform::Timings timings = TestTimings();
  timings.gestureLifetime = 60s;
  std::optional<WindowFixture> fixture(std::in_place, true, timings);
  ASSERT_TRUE(fixture->WaitForPage(0, "/"));
  // The download starts from a link the user clicks. The page goes on to
  // another once it is no longer shown: the view, which the download keeps
  // alive, signals after the window has closed.
  AddPage(fixture->site(), "/get.htm",
          "<a id='get' href='" + file.address() + "' style='display:block;margin:40px;height:80px'>get</a>"
          "<script>document.onvisibilitychange = () => { if (document.hidden) location = '/after.htm'; };</script>");
  AddPage(fixture->site(), "/after.htm", "<title>after</title>");
  const std::string page = fixture->site().base_address() + "/get.htm";
  webkit_web_view_load_uri(fixture->view(0), page.c_str());
  ASSERT_TRUE(fixture->WaitForPage(0, "/get.htm"));
  const auto link = ElementCentre(fixture->view(0), "#get");
  ASSERT_TRUE(link.has_value());
  ASSERT_TRUE(PointerTo(fixture->window(), *Glib::wrap(GTK_WIDGET(fixture->view(0))), *link, true));

  GtkWindow* dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = SaveDialog()) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return ChooserShowsItsFolder(GTK_WIDGET(dialog)); }));
  if (GetParam() == Moment::kSaving) {
    const fs::path target = downloads.path() / "big.bin";
    ASSERT_TRUE(SaveAs(dialog, target));
    // Under way: the engine writes into its partial file beside the target.
    ASSERT_TRUE(WaitFor([&] {
      std::error_code error;
      const auto partial = fs::file_size(fs::path(target.string() + ".wkdownload"), error);
      return !error && partial > 0;
    })) << "files: " << ::testing::PrintToString(FilesIn(downloads.path()));
  }

  // The user closes the window, and the main loop goes on before its owner
  // deletes it: what the view signals meanwhile must not reach controls
  // whose widgets are gone.
  fixture->window().close();
  ASSERT_TRUE(fixture->WaitForPage(0, "/after.htm"));
  fixture.reset();  // deletes the window, as every test does
  // The download ends, and so does a question about it that nobody can
  // answer any more.
  EXPECT_TRUE(WaitFor([&] { return file.client_left() && FilesIn(downloads.path()).empty(); }, 20s))
      << "the client left: " << file.client_left()
      << "; files: " << ::testing::PrintToString(FilesIn(downloads.path()));
  EXPECT_TRUE(WaitFor([] { return SaveDialog() == nullptr; }, 20s));
  EXPECT_TRUE(Responsive());
}

INSTANTIATE_TEST_SUITE_P(Moments, Closing, ::testing::Values(Moment::kDialogOpen, Moment::kSaving),
                         [](const auto& info) { return info.param == Moment::kSaving ? "Saving" : "DialogOpen"; });

// The print dialogs on the screen.
int PrintDialogs() {
  GListModel* toplevels = gtk_window_get_toplevels();
  int count = 0;
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
    if (g_str_equal(G_OBJECT_TYPE_NAME(window), "GtkPrintUnixDialog") && gtk_widget_get_visible(window)) ++count;
    g_object_unref(window);
  }
  return count;
}

TEST(ClosingWhile, ThePrintDialogIsOpenClosesTheDialogToo) {
  std::optional<WindowFixture> fixture(std::in_place);
  ASSERT_TRUE(fixture->WaitForPage(0, "/"));
  // The dialog runs a loop of its own: the user's close is arranged before
  // the print is asked for. Should the dialog be left on the screen, the
  // test answers it a while later, so that the print's loop ends.
  struct Closer {
    Gtk::Window* window;
    gint64 closedAt = 0;
    bool leftAlone = false;
  } closer{&fixture->window()};
  const guint source = g_timeout_add(50, [](gpointer data) -> gboolean {
    auto* self = static_cast<Closer*>(data);
    if (PrintDialogs() == 0) return G_SOURCE_CONTINUE;
    if (self->closedAt == 0) {
      self->closedAt = g_get_monotonic_time();
      self->window->close();  // as the window's close button does
    } else if (g_get_monotonic_time() - self->closedAt > 10'000'000) {
      self->leftAlone = true;
      GListModel* toplevels = gtk_window_get_toplevels();
      for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // GTK's print dialog is answered only so
        if (g_str_equal(G_OBJECT_TYPE_NAME(window), "GtkPrintUnixDialog")) {
          gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        }
        G_GNUC_END_IGNORE_DEPRECATIONS
        g_object_unref(window);
      }
    }
    return G_SOURCE_CONTINUE;
  }, &closer);
  fixture->Click("Command19");  // Print: returns once the dialog's loop has
  EXPECT_TRUE(WaitFor([&] { return !fixture->window().get_visible() && PrintDialogs() == 0; }, 20s));
  g_source_remove(source);
  EXPECT_NE(closer.closedAt, 0);
  EXPECT_FALSE(closer.leftAlone);
  fixture.reset();
  EXPECT_TRUE(Responsive());
}

// A page that asks before it is left, after the user has used it (the
// engine asks only for a page the user has touched).
constexpr const char* kAsksBeforeLeaving =
    "<button id='b' style='margin:40px;width:200px;height:60px'>touch</button>"
    "<script>window.onbeforeunload = (e) => { e.preventDefault(); e.returnValue = 'sure?'; return 'sure?'; };"
    "document.getElementById('b').onclick = () => { document.title = 'touched'; };</script>";

// Shows the page at path in view 0 and clicks its button as the user
// would, then waits for the page's title to say it took the click.
bool ShowAndTouch(WindowFixture& fixture, const char* path, const std::string& body, const char* title) {
  AddPage(fixture.site(), path, body);
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + path).c_str());
  if (!fixture.WaitForPage(0, path)) return false;
  const auto button = ElementCentre(fixture.view(0), "#b");
  return button.has_value() &&
         PointerTo(fixture.window(), *Glib::wrap(GTK_WIDGET(fixture.view(0))), *button, true) &&
         WaitForTitle(fixture.view(0), title);
}

// The user's close of a window over a page that asks first: Stay keeps the
// window, Leave closes it, as a new address would.
TEST(ClosingWhile, APageAsksBeforeItIsLeftTheWindowAsksItFirst) {
  // Long enough for a sanitizer build on a busy machine to ask the question
  // before the wait is over (5 s was not, in a Debian 13 root beside a
  // loaded machine's own tests); after Stay the window waits that long
  // before it stops closing.
  platform::Timings timings = TestTimings();
  timings.closeWait = 15s;
  std::optional<WindowFixture> fixture(std::in_place, true, timings);
  ASSERT_TRUE(fixture->WaitForPage(0, "/"));
  ASSERT_TRUE(ShowAndTouch(*fixture, "/leave.htm", kAsksBeforeLeaving, "touched"));
  const std::string page = fixture->site().base_address() + "/leave.htm";

  gtk::PagePanel& panel = fixture->controls().browser(0).page_requests().panel();
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "leave" : "stay");
    fixture->window().close();
    ASSERT_TRUE(WaitFor([&] { return panel.shown(); }, 20s));
    EXPECT_EQ(panel.refuse_button().get_label(), "Stay");
    EXPECT_TRUE(fixture->window().get_visible());
    g_signal_emit_by_name((leave ? panel.accept_button() : panel.refuse_button()).gobj(), "clicked");
    if (!leave) {
      // The window stays, and is no longer closing.
      ASSERT_TRUE(WaitFor([&] { return !fixture->window().closing().asking(); }, timings.closeWait + 20s));
      EXPECT_TRUE(fixture->window().get_visible());
      EXPECT_EQ(fixture->uri(0), page);
    }
  }
  EXPECT_TRUE(WaitFor([&] { return !fixture->window().get_visible(); }, 20s));
  fixture.reset();
  EXPECT_TRUE(Responsive());
}

// A page that cannot answer whether it may be left (it never stops running,
// or it waits on an alert of its own, which is not the question about
// leaving) keeps the window no longer than the close wait, and ends with it.
TEST(ClosingWhile, APageThatCannotAnswerKeepsTheWindowNoLongerThanTheCloseWait) {
  using Busy = std::function<void(WindowFixture&)>;
  const std::pair<const char*, Busy> pages[] = {
      {"endless script",
       [](WindowFixture& fixture) {
         ASSERT_TRUE(ShowAndTouch(fixture, "/busy.htm",
                                  std::string(kAsksBeforeLeaving) +
                                      "<script>document.getElementById('b').onclick = () => {"
                                      " document.title = 'busy'; setTimeout(() => { for (;;) {} }, 0); };</script>",
                                  "busy"));
         // The page runs its endless loop now; it answers nothing.
         EXPECT_FALSE(RunScript(fixture.view(0), "1").has_value());
       }},
      {"alert",
       [](WindowFixture& fixture) {
         AddPage(fixture.site(), "/alert.htm", "<script>setTimeout(() => alert('wait for me'), 100);</script>");
         webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/alert.htm").c_str());
         gtk::PagePanel& panel = fixture.controls().browser(0).page_requests().panel();
         ASSERT_TRUE(WaitFor([&] { return panel.shown() && panel.message() == "wait for me"; }, 20s));
       }},
  };
  for (const auto& [name, makeBusy] : pages) {
    SCOPED_TRACE(name);
    platform::Timings timings = TestTimings();
    timings.closeWait = 500ms;
    std::optional<WindowFixture> fixture(std::in_place, true, timings);
    ASSERT_TRUE(fixture->WaitForPage(0, "/"));
    makeBusy(*fixture);
    fixture->window().close();
    EXPECT_TRUE(WaitFor([&] { return !fixture->window().get_visible(); }, 20s));
    fixture.reset();
    EXPECT_TRUE(Responsive());
  }
}

}  // namespace
}  // namespace lumarest::testing
