// GUI test support; see gui_support.h.
#include "gui_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>

// GoogleTest comes before X11's headers, whose macros (None, Bool) would
// break it.
#include <gtest/gtest.h>

#include <gdk/x11/gdkx.h>
#include <gio/gio.h>
#include <libsoup/soup.h>

#include "lumarest/gtk/glib_handles.h"

namespace lumarest::testing {

// The condition is checked between turns of the default main loop, on the calling thread, so it
// sees a consistent state after each dispatch. A condition that already holds returns true before
// any event is handled.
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
    // TRUE lets the loop sleep until some source is ready. A condition that changes without waking
    // the loop, such as a file written by another process, is noticed only at the next event or at
    // the deadline.
    g_main_context_iteration(nullptr, TRUE);
  }
  if (!timedOut) g_source_remove(timer);
  return true;
}

// Handles what is ready now and never sleeps. The cap on turns matters: an animation or a source
// that is ready again each time would otherwise keep this going for ever.
void Settle() {
  for (int i = 0; i < 10000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

// GTK 4.18 deprecates GDK's X11 functions as a whole, with nothing in their
// place; the tests that work the X server directly still need them, on
// every release.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

bool ResizeWindow(Gtk::Window& window, int width, int height) {
  // The window must be realized already, since a native widget has no surface before that.
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
  GdkDisplay* display = gdk_surface_get_display(surface);
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  // X answers a width or height of zero with an error, hence the lower bound of 1.
  XResizeWindow(gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface),
                static_cast<unsigned>(std::max(width, 1)), static_cast<unsigned>(std::max(height, 1)));
  // Xlib only queues the request; flushing sends it before the wait begins.
  XFlush(gdk_x11_display_get_xdisplay(display));
  // The surface has the size asked for; the window inside it is smaller by
  // the margins GTK keeps around a window it decorates itself.
  const bool resized = WaitFor(
      [&] { return gdk_surface_get_width(surface) == width && gdk_surface_get_height(surface) == height; }, 10s);
  Settle();
  return resized;
}

G_GNUC_END_IGNORE_DEPRECATIONS

bool Responsive() {
  bool ran = false;
  // An idle source has a lower priority than ordinary events, so it runs only once the loop has
  // worked through those. A loop that is blocked or flooded fails the check.
  Glib::signal_idle().connect_once([&ran] { ran = true; });
  return WaitFor([&ran] { return ran; }, 5s);
}

// Evaluates the script and turns its value into text the way JavaScript does: 1 + 2 gives "3", and
// a script without a value gives "undefined". Nothing comes back when the script throws or the
// answer takes more than ten seconds.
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
        // The callback owns the heap copy of the shared pointer made for it below, and frees it on
        // leaving. The outcome itself lives until both this copy and the waiting function's have
        // gone.
        std::unique_ptr<std::shared_ptr<Outcome>> owner(static_cast<std::shared_ptr<Outcome>*>(data));
        // The error is not asked for: a script that throws yields a null value here, and the text
        // stays unset.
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

// For a realized window on an X11 display only; a caller that may run on Wayland has to check
// first.
unsigned long WindowXid(Gtk::Window& window) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // as in ResizeWindow
  return gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window.gobj())));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// Blocks until xdotool has ended. The main loop stands still meanwhile, so the window handles the
// input it was sent only when the caller next runs the loop, with WaitFor or Settle for example.
bool Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"timeout", "10", "xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<gchar*> argv;
  // These pointers reach into the strings of command, which must not be changed or moved until the
  // spawn has returned.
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
  // The command ran but may have ended badly. This includes a hang, as timeout exits with a status
  // other than zero when it has to stop xdotool.
  if (!g_spawn_check_wait_status(status, &error)) {
    ADD_FAILURE() << "xdotool failed: " << error->message;
    g_error_free(error);
    return false;
  }
  return true;
}

// Takes window coordinates, which may be negative in the margin, and moves them to the buffer's
// own. With left_ -10, top_ -5 and width_ 100, the point (0, 0) is word 5 * 100 + 10 = 510. x must
// lie within the drawn width, or the index falls in a neighbouring row.
DrawnPixel Drawing::at(int x, int y) const {
  const std::uint32_t word = argb_.at(static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) +
                                      static_cast<std::size_t>(x - left_));
  // Each word is alpha, red, green, blue from the top byte down: 0xff336699 gives 51, 102, 153.
  // Alpha is dropped, and the colours are premultiplied by it, so a translucent pixel reads darker
  // than its plain colour.
  return {static_cast<int>((word >> 16) & 0xff), static_cast<int>((word >> 8) & 0xff),
          static_cast<int>(word & 0xff)};
}

bool Drawing::SavePng(const std::string& path) const {
  // g_bytes_new copies the pixels, so the texture does not depend on this Drawing. The row stride
  // below is in bytes: a width of 100 makes 400.
  GBytes* bytes = g_bytes_new(argb_.data(), argb_.size() * sizeof(std::uint32_t));
  GdkTexture* texture = gdk_memory_texture_new(width_, height_, GDK_MEMORY_DEFAULT, bytes,
                                               static_cast<gsize>(width_) * sizeof(std::uint32_t));
  g_bytes_unref(bytes);
  const bool saved = gdk_texture_save_to_png(texture, path.c_str());
  g_object_unref(texture);
  return saved;
}

bool WaitForFrames(Gtk::Window& window) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window.gobj()));
  // A widget has no frame clock until it is realized.
  if (clock == nullptr) return false;
  int painted = 0;
  // The handler counts into a local variable, so it has to be disconnected before this function
  // returns, whether or not the frames came.
  const gulong handler = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }),
                                                  &painted);
  // A frame that was under way when the style changed may still show the
  // old one; the second is drawn wholly after it.
  const bool drawn = WaitFor([&] {
    // A frame clock with nothing to draw stops ticking. Asking again on each check keeps frames
    // coming until the second has been painted.
    if (painted < 2) window.queue_draw();
    return painted >= 2;
  }, 10s);
  g_signal_handler_disconnect(clock, handler);
  return drawn;
}

// Renders the window's widgets into a texture and copies the pixels out, without reading the
// screen, so windows lying above it do not show. Gives nothing when no frame comes in time, the
// window has no renderer or there is nothing to draw.
std::optional<Drawing> DrawWindow(Gtk::Window& window) {
  if (!WaitForFrames(window)) return std::nullopt;
  GtkWidget* widget = GTK_WIDGET(window.gobj());
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(widget));
  // The paintable shows the window's whole bounds, its margin included,
  // at their own size: a different size would scale the drawing.
  graphene_rect_t bounds;
  if (renderer == nullptr || !gtk_widget_compute_bounds(widget, widget, &bounds)) return std::nullopt;
  GdkPaintable* paintable = gtk_widget_paintable_new(widget);
  const int width = gdk_paintable_get_intrinsic_width(paintable);
  const int height = gdk_paintable_get_intrinsic_height(paintable);
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width, height);
  // This call uses up the snapshot, which must not be released again. It returns null when nothing
  // was drawn.
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  g_object_unref(paintable);
  if (node == nullptr || width <= 0 || height <= 0) {
    if (node != nullptr) gsk_render_node_unref(node);
    return std::nullopt;
  }
  // The paintable draws from (0, 0), so the viewport starts there and not at the bounds' origin,
  // which is negative when there is a margin.
  const graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &viewport);
  gsk_render_node_unref(node);
  const int textureWidth = gdk_texture_get_width(texture), textureHeight = gdk_texture_get_height(texture);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(textureWidth) * static_cast<std::size_t>(textureHeight));
  gdk_texture_download(texture, reinterpret_cast<guchar*>(argb.data()),
                       static_cast<gsize>(textureWidth) * sizeof(std::uint32_t));
  g_object_unref(texture);
  // The origin goes along so that Drawing::at can take window coordinates: the texture's first
  // pixel is the bounds' top left corner, not the window's (0, 0).
  return Drawing(static_cast<int>(std::lround(bounds.origin.x)), static_cast<int>(std::lround(bounds.origin.y)),
                 textureWidth, textureHeight, std::move(argb));
}

void AddPage(site::SiteServer& site, const char* path, std::string body, const char* type) {
  struct Page {
    std::string body, type;
  };
  // The handler owns the Page, and the last argument deletes it when the handler is removed or the
  // server goes. libsoup also sends requests for paths below this one here, unless a closer
  // handler exists.
  soup_server_add_handler(
      site.soup(), path,
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
        const auto* page = static_cast<const Page*>(data);
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        // The body is copied because the response is sent after this callback, when the Page may
        // already have been deleted with its handler.
        soup_server_message_set_response(msg, page->type.c_str(), SOUP_MEMORY_COPY, page->body.data(),
                                         page->body.size());
      },
      new Page{std::move(body), type}, [](gpointer data) { delete static_cast<Page*>(data); });
}

std::string ClosedPortAddress() {
  // Bind a free port, then close it again: nothing listens there now.
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 lets the system pick a free port, which is known only after the bind. It has to be read
  // before the socket is closed.
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, TRUE, nullptr);
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  const guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  // No slash at the end: callers append a path that begins with one, as WaitForPage does with
  // base_.
  return "http://127.0.0.1:" + std::to_string(port);
}

platform::Timings TestTimings() {
  platform::Timings timings;
  // The hidden tabs' start pages wait for the first frame, which comes late
  // on a busy machine; no test here asks that they be held that long (the
  // start-order test makes its window with the user's values).
  timings.startGateLatest = 200ms;
  // No test's cookie file is held by another program.
  timings.storeBusyWait = 200ms;
  return timings;
}

WindowFixture::WindowFixture(bool siteUp, const platform::Timings& timings)
    : site_(std::make_unique<site::SiteServer>(0)) {
  // With siteUp false the fixture's site still exists, but the window is pointed at a port where
  // nothing listens. Requests then works and counts only what reached the site some other way.
  base_ = siteUp ? site_->base_address() : ClosedPortAddress();
  window_ = new gtk::Form1Window(base_, timings, &storeNotices_);
  Show();
}

// For a window on an address of the caller's. It is not shown yet, so the caller calls Show, and
// site_ stays null, which Requests and WaitForPage check for.
WindowFixture::WindowFixture(const std::string& base, const platform::Timings& timings)
    : base_(base), window_(new gtk::Form1Window(base, timings, &storeNotices_)) {}

bool WindowFixture::Show() {
  window_->present();
  // present only asks for the window; it is mapped by a later turn of the loop.
  return WaitFor([this] { return window_->get_mapped(); });
}

WindowFixture::~WindowFixture() {
  // The order matters: close, delete, then run what both left in the loop. The site and the
  // notices are members, so they are still alive while that work runs.
  window_->close();
  delete window_;
  Settle();
}

std::string WindowFixture::uri(int index) {
  // The address is null until a view has been given something to load.
  const char* u = webkit_web_view_get_uri(view(index));
  return u != nullptr ? u : "";
}

bool WindowFixture::WaitForPage(int index, const std::string& path, std::chrono::milliseconds timeout) {
  const std::string want = base_ + path;
  // Both halves are needed: the address changes as soon as a load starts, long before the page is
  // complete. The match is exact, so a page that redirects elsewhere is waited for in vain.
  if (WaitFor([&] { return uri(index) == want && !webkit_web_view_is_loading(view(index)); }, timeout)) return true;
  // Say what the views and the site were doing, for the failure report.
  std::string state;
  for (int i = 0; i < 5; ++i) {
    state += "view " + std::to_string(i) + ": '" + uri(i) + "'" +
             (webkit_web_view_is_loading(view(i)) ? " loading" : "") + "; ";
  }
  if (site_ != nullptr) {
    state += "site was asked for:";
    for (const std::string& asked : site_->requested_paths()) state += " " + asked;
  }
  ADD_FAILURE() << "view " << index << " did not load " << want << ". " << state;
  return false;
}

bool WindowFixture::WaitForStartPages() {
  // Only the first three views have a path in kStartPaths to wait for. The wait for idle
  // afterwards takes in all five.
  for (int i = 0; i < 3; ++i) {
    if (!WaitForPage(i, kStartPaths[i])) {
      ADD_FAILURE() << "view " << i << " never showed " << kStartPaths[i];
      return false;
    }
  }
  return WaitUntilIdle();
}

bool WindowFixture::WaitUntilIdle(std::chrono::milliseconds timeout) {
  // All five views have to be idle in the same check; one that finished earlier and started again
  // counts as loading.
  return WaitFor([&] {
    for (int i = 0; i < 5; ++i) {
      if (webkit_web_view_is_loading(view(i))) return false;
    }
    return true;
  }, timeout);
}

int WindowFixture::Requests(const std::string& path) const {
  if (site_ == nullptr) {
    ADD_FAILURE() << "this window's site is not the fixture's";
    return 0;
  }
  // Counts exact matches and repeats: after "/", "/a", "/" the answer for "/" is 2.
  const auto paths = site_->requested_paths();
  return static_cast<int>(std::count(paths.begin(), paths.end(), path));
}

void StartedWindowTest::SetUp() {
  // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test starts on a window
  // that is not ready.
  ASSERT_TRUE(pointerParked_);
  ASSERT_TRUE(fixture.WaitForStartPages());
  Settle();
}

std::filesystem::path StandInDefaultBrowser() {
  namespace fs = std::filesystem;
  // Both folders come from the XDG variables that the tests' main sets, which keeps the
  // association written here out of the user's own settings.
  const fs::path data = g_get_user_data_dir(), config = g_get_user_config_dir();
  const fs::path log = data / "opened-by-default-browser.log";
  fs::create_directories(data / "applications");
  fs::create_directories(config);
  fs::remove(log);
  // In the Exec line the word sh after the script becomes $0 and the address put in for %u becomes
  // $1, so each opened address adds one line to the log. The stream is a temporary, closed and
  // written out at the end of the statement.
  std::ofstream(data / "applications" / "lumarest-test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test browser\n"
      << "Exec=sh -c 'echo \"$1\" >> " << log.string() << "' sh %u\n"
      << "MimeType=x-scheme-handler/http;\n";
  std::ofstream(config / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/http=lumarest-test-browser.desktop\n";
  // The log does not exist until the first address is opened.
  return log;
}

std::vector<std::string> HandedToDefaultBrowser(const std::filesystem::path& log) {
  std::vector<std::string> addresses;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) addresses.push_back(line);
  return addresses;
}

std::string Title(WebKitWebView* view) {
  const char* title = webkit_web_view_get_title(view);
  return title != nullptr ? title : "";
}

bool WaitForTitle(WebKitWebView* view, const std::string& title, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Title(view) == title; }, timeout);
}

ShownStatusTexts::ShownStatusTexts(gtk::ControlSet& controls)
    : panel_(gtk_widget_get_first_child(controls.StatusBar1().widget().gobj())) {
  if (!GTK_IS_LABEL(panel_)) {
    ADD_FAILURE() << "the status bar's panel is not its first child";
    return;
  }
  // Records every change of the label from here on, so a text that is soon replaced is still found
  // later. The text shown at the start is not recorded.
  handler_ = g_signal_connect(panel_, "notify::label", G_CALLBACK(+[](GtkLabel* label, GParamSpec*, gpointer data) {
                                static_cast<std::vector<std::string>*>(data)->push_back(gtk_label_get_label(label));
                              }), &texts_);
}

ShownStatusTexts::~ShownStatusTexts() {
  // handler_ is still 0 when the constructor found no label. The panel has to outlive this object,
  // or there is nothing left to disconnect from.
  if (handler_ != 0) g_signal_handler_disconnect(panel_, handler_);
}

bool ShownStatusTexts::shown(const std::string& text) const {
  return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
}

namespace {

// Whether widget, or a widget inside it, is one that is.
bool AnyInside(GtkWidget* widget, const std::function<bool(GtkWidget*)>& is) {
  // Searches depth first, starting with the widget itself, and stops at the first match.
  if (is(widget)) return true;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (AnyInside(child, is)) return true;
  }
  return false;
}

}  // namespace

bool ChooserShowsItsFolder(GtkWidget* chooser) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const auto folder = gtk::GRef<GFile>::adopt(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser)));
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!folder) return false;
  // A base name is in the file system's encoding, while labels are UTF-8; the display name is what
  // can be compared with them.
  const gtk::GChars base(g_file_get_basename(folder.get()));
  const std::string name = gtk::GChars(g_filename_display_name(base.get())).str();
  // The bar starts on the root folder, then reads its way to the chooser's:
  // the pressed button is the folder shown, its label the folder's name.
  const auto named = [&](GtkWidget* label) { return GTK_IS_LABEL(label) && name == gtk_label_get_text(GTK_LABEL(label)); };
  const auto pressed = [&](GtkWidget* button) {
    return GTK_IS_TOGGLE_BUTTON(button) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)) &&
           AnyInside(button, named);
  };
  return AnyInside(chooser, [&](GtkWidget* widget) {
    // GtkPathBar is private to GTK and has no public type check, so it is recognised by its type
    // name.
    return g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkPathBar") == 0 && AnyInside(widget, pressed);
  });
}

std::optional<std::string> PageText(WebKitWebView* view) {
  // A document without a body gives an empty text, which keeps it apart from a script that failed,
  // where nothing is returned.
  return RunScript(view, "document.body ? document.body.innerText : ''");
}

namespace {

constexpr const char* kGoneKey = "lumarest-test-gone";

// The mark sits on the message itself, so it can be read for as long as a reference to the message
// is held.
bool IsGone(SoupServerMessage* message) { return g_object_get_data(G_OBJECT(message), kGoneKey) != nullptr; }

}  // namespace

HangingPage::HangingPage(SoupServer* server, const char* path) : server_(server), path_(path) {
  // The handler keeps a pointer to this object, which therefore must stay where it is until the
  // destructor removes the handler. The server has to outlive it.
  soup_server_add_handler(server_, path_.c_str(), &HangingPage::Hold, this, nullptr);
}

HangingPage::~HangingPage() {
  // The handler goes first, so that no new request is added to held_ while the held ones are let
  // go.
  soup_server_remove_handler(server_, path_.c_str());
  for (SoupServerMessage* message : held_) {
    g_signal_handlers_disconnect_by_data(message, this);
    // A client still waiting gets an empty answer, so that its load ends. A message whose
    // connection has closed has nobody to answer and is only released.
    if (!IsGone(message)) {
      soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
      soup_server_message_unpause(message);
    }
    g_object_unref(message);
  }
}

void HangingPage::Hold(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
  auto* self = static_cast<HangingPage*>(data);
  // A paused message sends nothing until it is unpaused, so the client sees a page that never
  // arrives.
  soup_server_message_pause(message);
  // The reference keeps the message valid after its client has disconnected; the destructor gives
  // it back.
  self->held_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
  // The callback does not use the pointer to this object. It is passed so that the destructor can
  // find and disconnect the handler by it.
  g_signal_connect(message, "disconnected", G_CALLBACK(+[](SoupServerMessage* m, gpointer) {
                     g_object_set_data(G_OBJECT(m), kGoneKey, GINT_TO_POINTER(1));
                   }),
                   self);
}

}  // namespace lumarest::testing
