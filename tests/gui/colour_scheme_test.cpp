// The window following the desktop's light or dark style, on the real
// toolkit: a fake desktop portal on a session bus of this test's own
// answers the window's question and signals changes, and every result is
// read twice, from Gtk::Settings and from what the window draws. Also the
// window's own colours in both styles: every text and picture the program
// colours itself must stand out from what is drawn behind it.
//
// The bus is a dbus-daemon this process starts with a configuration of its
// own, which lists no services: nothing can be started on it (this
// machine's real portal included), and no other test ever sees the fake.
// CTest runs each case in a process of its own; run together in one
// process, the cases share that bus, and the one without any bus is
// skipped.
#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <csignal>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include "gui_support.h"
#include "log_watch.h"
#include "lumarest/gtk/colour_scheme.h"
#include "lumarest/gtk/picture_face.h"

namespace lumarest::testing {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColourScheme = "color-scheme";
constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

// ---- a session bus of this process's own ----

std::string& BusAddress() {
  static std::string address;
  return address;
}

// Starts the bus once per process and makes it this process's session bus.
// The daemon ends with the test process (PR_SET_PDEATHSIG).
bool StartPrivateBus() {
  if (!BusAddress().empty()) return true;
  gchar* dir = g_dir_make_tmp("lumarest-bus-XXXXXX", nullptr);
  if (dir == nullptr) return false;
  const std::string config = std::string(dir) + "/bus.conf";
  std::ofstream(config) << "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:tmpdir=" << g_get_tmp_dir() << "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  std::string configArg = "--config-file=" + config;
  std::vector<gchar*> argv = {const_cast<gchar*>("dbus-daemon"), configArg.data(),
                              const_cast<gchar*>("--print-address=1"), const_cast<gchar*>("--nofork"),
                              const_cast<gchar*>("--nopidfile"), nullptr};
  GPid pid = 0;
  gint out = -1;
  GError* error = nullptr;
  const bool spawned = g_spawn_async_with_pipes(
      nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
      [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, &pid, nullptr, &out, nullptr, &error);
  if (!spawned) {
    ADD_FAILURE() << "dbus-daemon did not start: " << error->message;
    g_error_free(error);
    g_free(dir);
    return false;
  }
  // The daemon is this process's own child (GLib would otherwise put an
  // intermediate process between them, whose exit would end the daemon at
  // once), so this process reaps it.
  g_child_watch_add(pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
  // The daemon prints its address once it listens.
  std::string printed;
  bool ended = false;
  struct Reader {
    std::string* printed;
    bool* ended;
  } reader{&printed, &ended};
  const guint watch = g_unix_fd_add(out, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                    [](gint fd, GIOCondition, gpointer data) -> gboolean {
                                      auto* r = static_cast<Reader*>(data);
                                      char buffer[256];
                                      const ssize_t n = read(fd, buffer, sizeof buffer);
                                      if (n <= 0) {
                                        *r->ended = true;
                                        return G_SOURCE_REMOVE;
                                      }
                                      r->printed->append(buffer, static_cast<std::size_t>(n));
                                      return G_SOURCE_CONTINUE;
                                    },
                                    &reader);
  const bool gotAddress = WaitFor([&] { return ended || printed.find('\n') != std::string::npos; }, 10s);
  if (!ended) g_source_remove(watch);
  close(out);
  g_remove(config.c_str());
  g_rmdir(dir);
  g_free(dir);
  const std::size_t newline = printed.find('\n');
  if (!gotAddress || newline == std::string::npos) {
    ADD_FAILURE() << "dbus-daemon printed no address";
    return false;
  }
  BusAddress() = printed.substr(0, newline);
  g_setenv("DBUS_SESSION_BUS_ADDRESS", BusAddress().c_str(), TRUE);
  return true;
}

// ---- the fake portal ----

// What the fake answers the question for color-scheme with: a value, or a
// D-Bus error.
struct Answer {
  std::string type;   // GVariant text format type and value, e.g. "uint32 1"
  std::string error;  // an error name instead of a value
};

// A portal's Settings interface on its own connection to the private bus.
// A current portal has ReadOne and Read; an older one (version 1) only
// Read, which wraps the value in one more variant.
class FakePortal {
 public:
  FakePortal(bool hasReadOne, Answer answer) : answer_(std::move(answer)) {
    const std::string xml = std::string("<node><interface name='") + kSettings + "'>" +
                            (hasReadOne ? "<method name='ReadOne'><arg type='s' direction='in'/>"
                                          "<arg type='s' direction='in'/><arg type='v' direction='out'/></method>"
                                        : "") +
                            "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                            "<arg type='v' direction='out'/></method>"
                            "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
                            "<property name='version' type='u' access='read'/>"
                            "</interface></node>";
    info_ = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
    connection_ = g_dbus_connection_new_for_address_sync(
        BusAddress().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection_ == nullptr) {
      ADD_FAILURE() << "the fake portal could not connect to the private bus";
      return;
    }
    static const GDBusInterfaceVTable vtable = {
        .method_call = OnCall,
        .get_property = [](GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
                           gpointer data) -> GVariant* {
          return g_variant_new_uint32(static_cast<FakePortal*>(data)->version());
        },
    };
    object_ = g_dbus_connection_register_object(connection_, kPortalPath, info_->interfaces[0], &vtable, this,
                                                nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kPortalName, 4u /* DBUS_NAME_FLAG_DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    guint32 result = 0;
    if (reply != nullptr) {
      g_variant_get(reply, "(u)", &result);
      g_variant_unref(reply);
    }
    owned_ = result == 1;  // DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER
    if (!owned_) ADD_FAILURE() << "the fake portal did not get the portal's name";
    hasReadOne_ = hasReadOne;
  }

  ~FakePortal() {
    if (connection_ != nullptr) {
      if (object_ != 0) g_dbus_connection_unregister_object(connection_, object_);
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_dbus_node_info_unref(info_);
  }

  bool ready() const { return owned_; }
  // The methods asked, in order.
  const std::vector<std::string>& calls() const { return calls_; }

  // Signals SettingChanged; value in GVariant text format.
  void Change(const char* space, const char* key, const char* value) {
    GVariant* parsed = g_variant_parse(nullptr, value, nullptr, nullptr, nullptr);
    ASSERT_NE(parsed, nullptr) << value;
    g_dbus_connection_emit_signal(connection_, nullptr, kPortalPath, kSettings, "SettingChanged",
                                  g_variant_new("(ssv)", space, key, parsed), nullptr);
    g_variant_unref(parsed);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  guint32 version() const { return hasReadOne_ ? 2 : 1; }

  static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakePortal*>(data);
    self->calls_.emplace_back(method);
    const char* space = nullptr;
    const char* key = nullptr;
    g_variant_get(parameters, "(&s&s)", &space, &key);
    if (g_strcmp0(space, kAppearance) != 0 || g_strcmp0(key, kColourScheme) != 0) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                 "Requested setting not found");
      return;
    }
    if (!self->answer_.error.empty()) {
      g_dbus_method_invocation_return_dbus_error(invocation, self->answer_.error.c_str(), "Refused");
      return;
    }
    GVariant* value = g_variant_parse(nullptr, self->answer_.type.c_str(), nullptr, nullptr, nullptr);
    if (std::string(method) == "Read") value = g_variant_new_variant(value);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
  }

  Answer answer_;
  bool hasReadOne_ = true;
  bool owned_ = false;
  GDBusNodeInfo* info_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  guint object_ = 0;
  std::vector<std::string> calls_;
};

// Counts the SettingChanged signals that reach this process on the
// connection the window listens on. GDBus hands one signal to the
// subscriptions of a connection in the order they were made, so once this
// later one has seen a signal, the window's has too.
class SignalCount {
 public:
  SignalCount() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    if (bus_ == nullptr) return;
    id_ = g_dbus_connection_signal_subscribe(
        bus_, kPortalName, kSettings, "SettingChanged", kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer data) {
          ++*static_cast<int*>(data);
        },
        &count_, nullptr);
  }
  ~SignalCount() {
    if (bus_ == nullptr) return;
    g_dbus_connection_signal_unsubscribe(bus_, id_);
    g_object_unref(bus_);
  }
  bool WaitFor(int count) {
    const bool seen = testing::WaitFor([&] { return count_ >= count; }, 10s);
    Settle();
    return seen;
  }

 private:
  GDBusConnection* bus_;
  guint id_ = 0;
  int count_ = 0;
};

// ---- what is drawn ----

// Relative luminance of an sRGB colour (0 black to 1 white).
double Luminance(const DrawnPixel& p) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p.red) + 0.7152 * linear(p.green) + 0.0722 * linear(p.blue);
}

double Contrast(const DrawnPixel& a, const DrawnPixel& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A region of a drawing: its most common colour (what lies behind) and the
// pixel that stands out from it the most (the strongest stroke of text or
// picture).
struct Region {
  DrawnPixel background, strongest;
  double contrast() const { return Contrast(background, strongest); }
};

// Where a widget lies in the window's drawing.
std::optional<graphene_rect_t> BoundsOf(Gtk::Widget& widget, Gtk::Window& window) {
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(window.gobj()), &bounds)) return std::nullopt;
  return bounds;
}

// Where the first line of a text view's text lies in the window's drawing.
std::optional<graphene_rect_t> FirstLineOf(Gtk::TextView& view, Gtk::Window& window) {
  auto buffer = view.get_buffer();
  Gtk::TextIter start = buffer->begin(), end = start;
  end.forward_to_line_end();
  int y = 0, height = 0;
  view.get_line_yrange(start, y, height);
  Gdk::Rectangle last;
  view.get_iter_location(end, last);
  int x0 = 0, y0 = 0;
  view.buffer_to_window_coords(Gtk::TextWindowType::WIDGET, 0, y, x0, y0);
  const graphene_point_t corner = GRAPHENE_POINT_INIT(static_cast<float>(x0), static_cast<float>(y0));
  graphene_point_t inWindow;
  if (!gtk_widget_compute_point(GTK_WIDGET(view.gobj()), GTK_WIDGET(window.gobj()), &corner, &inWindow)) {
    return std::nullopt;
  }
  return GRAPHENE_RECT_INIT(inWindow.x, inWindow.y, static_cast<float>(last.get_x() + 1),
                            static_cast<float>(height));
}

std::optional<Region> Analyse(const Drawing& drawing, const graphene_rect_t& bounds) {
  const int left = std::max(drawing.left(), static_cast<int>(std::ceil(bounds.origin.x)));
  const int top = std::max(drawing.top(), static_cast<int>(std::ceil(bounds.origin.y)));
  const int right = std::min(drawing.right(), static_cast<int>(std::floor(bounds.origin.x + bounds.size.width)));
  const int bottom = std::min(drawing.bottom(), static_cast<int>(std::floor(bounds.origin.y + bounds.size.height)));
  if (right <= left || bottom <= top) return std::nullopt;
  std::map<std::tuple<int, int, int>, int> counts;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const DrawnPixel p = drawing.at(x, y);
      ++counts[{p.red, p.green, p.blue}];
    }
  }
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  Region region;
  region.background = {std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
  region.strongest = region.background;
  for (const auto& [colour, count] : counts) {
    const DrawnPixel p{std::get<0>(colour), std::get<1>(colour), std::get<2>(colour)};
    if (Contrast(p, region.background) > region.contrast()) region.strongest = p;
  }
  return region;
}

::testing::AssertionResult Shows(const DrawnPixel& p, const char* what) {
  return ::testing::AssertionSuccess() << what << " rgb(" << p.red << "," << p.green << "," << p.blue << ")";
}

bool PreferDark() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), kPreferDark, &dark, nullptr);
  return dark;
}

// Where the window's style is checked on screen: the status bar, with a
// text of known length in it.
enum class Style { Light, Dark };

void PrintTo(Style style, std::ostream* os) { *os << (style == Style::Dark ? "dark" : "light"); }

void ExpectDrawn(WindowFixture& fixture, Style style) {
  fixture.controls().StatusBar1().SetPanelText(1, "Status text that the check reads");
  const std::optional<Drawing> drawing = DrawWindow(fixture.window());
  ASSERT_TRUE(drawing.has_value()) << "the window drew nothing";
  const auto bounds = BoundsOf(fixture.controls().StatusBar1().widget(), fixture.window());
  ASSERT_TRUE(bounds.has_value());
  const std::optional<Region> bar = Analyse(*drawing, *bounds);
  ASSERT_TRUE(bar.has_value());
  const double background = Luminance(bar->background), text = Luminance(bar->strongest);
  if (style == Style::Dark) {
    EXPECT_LT(background, 0.1) << Shows(bar->background, "status bar background");
    EXPECT_GT(text, background + 0.4) << Shows(bar->strongest, "status text");
  } else {
    EXPECT_GT(background, 0.6) << Shows(bar->background, "status bar background");
    EXPECT_LT(text, background - 0.4) << Shows(bar->strongest, "status text");
  }
}

// Each case starts from GTK's own choice and leaves it so.
class ColourSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    warningsBefore_ = LoggedWarnings();
    ASSERT_FALSE(PreferDark()) << "GTK's own choice in the tests is light";
  }
  void TearDown() override {
    // Nothing the follower met may have been worth a warning.
    EXPECT_EQ(LoggedWarnings(), warningsBefore_) << LoggedText();
    gtk_settings_reset_property(gtk_settings_get_default(), kPreferDark);
  }
  static bool WaitForAnswer(WindowFixture& fixture) {
    return WaitFor([&] { return fixture.window().colour_scheme().answered(); }, 30s);
  }

 private:
  int warningsBefore_ = 0;
};

// ---- the first answer ----

struct FirstAnswer {
  const char* name;
  bool hasReadOne;
  Answer answer;
  bool dark;  // what the window then shows
  // The methods the portal served; GDBus itself refuses a method the
  // portal does not have (ReadOne of an older one) before it gets there.
  std::vector<std::string> calls;
};

void PrintTo(const FirstAnswer& c, std::ostream* os) { *os << c.name; }

const FirstAnswer kFirstAnswers[] = {
    {"PreferDark", true, {"uint32 1", ""}, true, {"ReadOne"}},
    {"PreferDarkFromAnOlderPortal", false, {"uint32 1", ""}, true, {"Read"}},
    {"PreferLight", true, {"uint32 2", ""}, false, {"ReadOne"}},
    {"NoPreference", true, {"uint32 0", ""}, false, {"ReadOne"}},
    // Numbers the portal may add later mean no preference.
    {"UnknownNumber", true, {"uint32 7", ""}, false, {"ReadOne"}},
    {"AStringIsIgnored", true, {"'dark'", ""}, false, {"ReadOne"}},
    {"ASignedNumberIsIgnored", true, {"int32 1", ""}, false, {"ReadOne"}},
    // Read's wrapping in a ReadOne answer is taken; one level more is no
    // portal's answer.
    {"TwoVariantsDeep", true, {"<uint32 1>", ""}, true, {"ReadOne"}},
    {"ThreeVariantsDeepIsIgnored", true, {"<<uint32 1>>", ""}, false, {"ReadOne"}},
    {"AnErrorAnswer", true, {"", "org.freedesktop.portal.Error.NotFound"}, false, {"ReadOne"}},
    {"AnErrorAnswerOfAnOlderPortal", false, {"", "org.freedesktop.portal.Error.NotFound"}, false, {"Read"}},
};

class FirstAnswerTest : public ColourSchemeTest, public ::testing::WithParamInterface<FirstAnswer> {};

TEST_P(FirstAnswerTest, SetsTheStyle) {
  const FirstAnswer& c = GetParam();
  ASSERT_TRUE(StartPrivateBus());
  FakePortal portal(c.hasReadOne, c.answer);
  ASSERT_TRUE(portal.ready());
  WindowFixture fixture;
  ASSERT_TRUE(WaitForAnswer(fixture));
  EXPECT_EQ(portal.calls(), c.calls);
  EXPECT_EQ(PreferDark(), c.dark);
  ExpectDrawn(fixture, c.dark ? Style::Dark : Style::Light);
}

INSTANTIATE_TEST_SUITE_P(ColourScheme, FirstAnswerTest, ::testing::ValuesIn(kFirstAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- changes while the window runs ----

TEST_F(ColourSchemeTest, FollowsChangesWhileTheWindowRuns) {
  ASSERT_TRUE(StartPrivateBus());
  FakePortal portal(true, {"uint32 1", ""});
  ASSERT_TRUE(portal.ready());
  WindowFixture fixture;
  ASSERT_TRUE(WaitForAnswer(fixture));
  ASSERT_TRUE(PreferDark());
  SignalCount signals;

  struct Step {
    const char* space;
    const char* key;
    const char* value;
    bool dark;  // afterwards
  };
  const Step steps[] = {
      {kAppearance, kColourScheme, "uint32 2", false},
      {kAppearance, kColourScheme, "uint32 1", true},
      // Ignored: a value of another type, another key, another namespace.
      {kAppearance, kColourScheme, "'light'", true},
      {kAppearance, kColourScheme, "int32 2", true},
      {kAppearance, "accent-color", "uint32 2", true},
      {"org.gnome.desktop.interface", kColourScheme, "uint32 2", true},
      // No preference: GTK's own choice again, which is light here.
      {kAppearance, kColourScheme, "uint32 0", false},
      {kAppearance, kColourScheme, "uint32 1", true},
      {kAppearance, kColourScheme, "uint32 9", false},
  };
  int sent = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.space << " " << step.key << " = " << step.value);
    portal.Change(step.space, step.key, step.value);
    ASSERT_TRUE(signals.WaitFor(++sent));
    EXPECT_EQ(PreferDark(), step.dark);
    ExpectDrawn(fixture, step.dark ? Style::Dark : Style::Light);
  }
}

// ---- nothing to follow ----

TEST_F(ColourSchemeTest, WithoutAPortalTheWindowStartsInGtksOwnStyle) {
  ASSERT_TRUE(StartPrivateBus());  // a bus on which nothing answers, nor can be started
  WindowFixture fixture;
  ASSERT_TRUE(WaitForAnswer(fixture));
  EXPECT_FALSE(PreferDark());
  EXPECT_TRUE(fixture.WaitForPage(0, "/"));
  ExpectDrawn(fixture, Style::Light);
  EXPECT_EQ(fixture.window().last_error(), "");
}

TEST_F(ColourSchemeTest, WithoutASessionBusTheWindowStartsInGtksOwnStyle) {
  if (!BusAddress().empty()) GTEST_SKIP() << "needs a process of its own, as CTest runs it";
  gchar* dir = g_dir_make_tmp("lumarest-nobus-XXXXXX", nullptr);
  ASSERT_NE(dir, nullptr);
  const std::string address = std::string("unix:path=") + dir + "/no-bus-here";
  g_setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
  {
    WindowFixture fixture;
    ASSERT_TRUE(WaitForAnswer(fixture));
    EXPECT_FALSE(PreferDark());
    EXPECT_TRUE(fixture.WaitForPage(0, "/"));
    ExpectDrawn(fixture, Style::Light);
    EXPECT_EQ(fixture.window().last_error(), "");
  }
  g_rmdir(dir);
  g_free(dir);
}

TEST_F(ColourSchemeTest, AGtkThemeTheUserSetIsLeftAlone) {
  ASSERT_TRUE(StartPrivateBus());
  FakePortal portal(true, {"uint32 1", ""});
  ASSERT_TRUE(portal.ready());
  g_setenv("GTK_THEME", "Adwaita", TRUE);
  {
    WindowFixture fixture;
    SignalCount signals;
    ASSERT_TRUE(WaitForAnswer(fixture));
    portal.Change(kAppearance, kColourScheme, "uint32 1");
    ASSERT_TRUE(signals.WaitFor(1));
    EXPECT_TRUE(portal.calls().empty()) << "the portal was asked";
    EXPECT_FALSE(PreferDark());
    ExpectDrawn(fixture, Style::Light);
  }
  g_unsetenv("GTK_THEME");
}

// ---- the window's own colours ----

// A control the program colours itself, where its text or picture lies,
// and what must lie behind it.
struct Coloured {
  const char* what;
  int page;  // the page of SSTab1 to show first, or -1
  // Gives the control something to show, if it needs it.
  std::function<void(WindowFixture&)> fill;
  // Where that lies, once the window has drawn it.
  std::function<std::optional<graphene_rect_t>(WindowFixture&)> locate;
  std::optional<DrawnPixel> face;  // the table's fixed background, if any
  double contrast;                 // at least: 4.5 for text, 3 for pictures
};

Gtk::Widget& Control(WindowFixture& f, const char* name, int index = main_window::kNoIndex) {
  return f.controls().widget(name, index);
}

Coloured ListItem(const char* what, const char* list, const char* item) {
  return {what, 5, [list, item](WindowFixture& f) { f.controls().list_box(list).AddItem(item); },
          [list](WindowFixture& f) {
            return BoundsOf(*f.controls().list_box(list).list().get_row_at_index(0)->get_child(), f.window());
          },
          DrawnPixel{255, 224, 192}, 4.5};
}

Coloured EntryText(const char* what, const char* name, const char* text) {
  return {what, 5, [name, text](WindowFixture& f) { f.controls().text_box(name).SetText(text); },
          [name](WindowFixture& f) -> std::optional<graphene_rect_t> {
            auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(&Control(f, name));
            auto* view = scroller != nullptr ? dynamic_cast<Gtk::TextView*>(scroller->get_child()) : nullptr;
            if (view == nullptr) return std::nullopt;
            return FirstLineOf(*view, f.window());
          },
          DrawnPixel{255, 255, 192}, 4.5};
}

Coloured Heading(const char* what, const char* name) {
  return {what, 5, nullptr, [name](WindowFixture& f) { return BoundsOf(Control(f, name, 1), f.window()); },
          std::nullopt, 4.5};
}

// The picture a button shows in place of a caption.
Coloured Picture(const char* what, const char* name, double contrast) {
  return {what, -1, nullptr,
          [name](WindowFixture& f) { return BoundsOf(*f.controls().button(name).get_child(), f.window()); },
          std::nullopt, contrast};
}

std::vector<Coloured> ColouredControls() {
  return {
      ListItem("the trade list's item", "List1", "Blue-Eyes White Dragon"),
      ListItem("the wish list's item", "List2", "Dark Magician"),
      EntryText("the trade list's entry box", "Text11", "Kuriboh"),
      EntryText("the wish list's entry box", "Text12", "Exodia"),
      Heading("the trade list's heading", "Label7"),
      Heading("the wish list's heading", "Label10"),
      {"the collection list's first column header", 7, nullptr,
       [](WindowFixture& f) -> std::optional<graphene_rect_t> {
         auto& scroller = dynamic_cast<Gtk::ScrolledWindow&>(Control(f, "ListView3"));
         // The column view's header holds one button per column title.
         Gtk::Widget* header = scroller.get_child()->get_first_child();
         if (header == nullptr || header->get_first_child() == nullptr) return std::nullopt;
         return BoundsOf(*header->get_first_child(), f.window());
       },
       DrawnPixel{255, 255, 255}, 4.5},
      // The Go button's face colour carries no text: its picture covers
      // the face but for the corners, and the word in it is drawn black on
      // a light grey of the picture's own.
      Picture("the Go button's word", "Command22", 4.5),
      // The toolbar pictures lie on the theme's button face; as pictures
      // they need the lesser contrast of graphics, not of text.
      Picture("Back", "Command1", 3.0),
      Picture("Forward", "Command16", 3.0),
      Picture("Stop", "Command17", 3.0),
      Picture("Refresh", "Command18", 3.0),
      Picture("Print", "Command19", 3.0),
  };
}

class OwnColoursTest : public ColourSchemeTest, public ::testing::WithParamInterface<Style> {};

TEST_P(OwnColoursTest, StandOutFromWhatLiesBehindThem) {
  const Style style = GetParam();
  ASSERT_TRUE(StartPrivateBus());
  FakePortal portal(true, {style == Style::Dark ? "uint32 1" : "uint32 2", ""});
  ASSERT_TRUE(portal.ready());
  WindowFixture fixture;
  ASSERT_TRUE(WaitForAnswer(fixture));
  ASSERT_EQ(PreferDark(), style == Style::Dark);
  auto& tabs = fixture.controls().SSTab1();
  for (const Coloured& control : ColouredControls()) {
    SCOPED_TRACE(control.what);
    if (control.page >= 0) {
      tabs.SetTabVisible(static_cast<std::int16_t>(control.page), true);
      fixture.SelectPage(control.page);
    }
    if (control.fill) control.fill(fixture);
    const std::optional<Drawing> drawing = DrawWindow(fixture.window());
    ASSERT_TRUE(drawing.has_value());
    const std::optional<graphene_rect_t> bounds = control.locate(fixture);
    ASSERT_TRUE(bounds.has_value()) << "not in the window";
    const std::optional<Region> region = Analyse(*drawing, *bounds);
    ASSERT_TRUE(region.has_value()) << "not on screen";
    if (control.face) {
      EXPECT_NEAR(region->background.red, control.face->red, 2) << Shows(region->background, "face");
      EXPECT_NEAR(region->background.green, control.face->green, 2) << Shows(region->background, "face");
      EXPECT_NEAR(region->background.blue, control.face->blue, 2) << Shows(region->background, "face");
    }
    EXPECT_GE(region->contrast(), control.contrast)
        << Shows(region->background, "behind:") << Shows(region->strongest, ", strongest:");
  }
}

INSTANTIATE_TEST_SUITE_P(ColourScheme, OwnColoursTest, ::testing::Values(Style::Light, Style::Dark),
                         [](const auto& info) { return info.param == Style::Dark ? "Dark" : "Light"; });

// ---- the value the portal sends ----

TEST(ColourSchemeOf, ReadsTheNumberInsideOneOrTwoVariants) {
  const std::pair<const char*, std::optional<gtk::ColourScheme>> cases[] = {
      {"<uint32 0>", gtk::ColourScheme::NoPreference},
      {"<uint32 1>", gtk::ColourScheme::PreferDark},
      {"<uint32 2>", gtk::ColourScheme::PreferLight},
      {"<<uint32 1>>", gtk::ColourScheme::PreferDark},
      {"uint32 2", gtk::ColourScheme::PreferLight},
      {"<uint32 3>", gtk::ColourScheme::NoPreference},
      {"<uint32 4294967295>", gtk::ColourScheme::NoPreference},
      {"<<<uint32 1>>>", std::nullopt},
      {"<int32 1>", std::nullopt},
      {"<byte 1>", std::nullopt},
      {"<'prefer-dark'>", std::nullopt},
      {"<true>", std::nullopt},
      {"<(uint32 1,)>", std::nullopt},
      {"<@mu nothing>", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    GVariant* value = g_variant_ref_sink(g_variant_parse(nullptr, text, nullptr, nullptr, nullptr));
    ASSERT_NE(value, nullptr) << text;
    EXPECT_EQ(gtk::ColourSchemeOf(value), expected) << text;
    g_variant_unref(value);
  }
  EXPECT_EQ(gtk::ColourSchemeOf(nullptr), std::nullopt);
}

}  // namespace
}  // namespace lumarest::testing
