// The window following the desktop's light or dark style, on the real
// toolkit: a fake desktop portal answers the window's question and signals
// changes, and every result is read twice, from Gtk::Settings and from what
// the window draws. Also the window's own colours in both styles: every
// text and picture the program colours itself must stand out from what is
// drawn behind it.
//
// CTest runs each case in a process of its own, on a session bus of its own
// that can start no services (with-private-bus.sh): no other test sees the
// fake, and this machine's real portal can never answer in its place. The
// bus must be there before GTK starts, which connects to it and may keep
// that connection. The case without any bus is colour_scheme_nobus_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "gui_support.h"
#include "log_watch.h"
#include "style_check.h"
#include "lumarest/gtk/colour_scheme.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColourScheme = "color-scheme";
constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

// ---- the session bus ----

const char* BusAddress() { return g_getenv("DBUS_SESSION_BUS_ADDRESS"); }

// True when this process's session bus is one of its own, on which nothing
// can be started: not the suite's shared bus, where a fake would be seen by
// other tests and this machine's real portal could answer instead.
::testing::AssertionResult OnPrivateBus() {
  if (BusAddress() == nullptr) return ::testing::AssertionFailure() << "there is no session bus";
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return ::testing::AssertionFailure() << "the session bus does not answer";
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
                                                nullptr);
  g_object_unref(bus);
  if (reply == nullptr) return ::testing::AssertionFailure() << "the session bus lists nothing";
  std::string startable;
  GVariantIter* names = nullptr;
  const char* name = nullptr;
  g_variant_get(reply, "(as)", &names);
  while (g_variant_iter_next(names, "&s", &name)) {
    if (g_strcmp0(name, "org.freedesktop.DBus") != 0) startable += std::string(" ") + name;
  }
  g_variant_iter_free(names);
  g_variant_unref(reply);
  if (!startable.empty()) {
    return ::testing::AssertionFailure() << "the session bus can start services (" << startable
                                         << " ): run the test through CTest, which gives it a bus of its own"
                                            " (tests/gui/with-private-bus.sh)";
  }
  return ::testing::AssertionSuccess();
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
        BusAddress(),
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

  // From now on questions for color-scheme wait for Release().
  void Hold() { holding_ = true; }
  void Release() {
    holding_ = false;
    for (const auto& [invocation, method] : held_) Reply(invocation, method.c_str());
    held_.clear();
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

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
    if (self->holding_) {
      self->held_.emplace_back(invocation, method);
      return;
    }
    self->Reply(invocation, method);
  }

  void Reply(GDBusMethodInvocation* invocation, const char* method) {
    if (!answer_.error.empty()) {
      g_dbus_method_invocation_return_dbus_error(invocation, answer_.error.c_str(), "Refused");
      return;
    }
    // The parsed value is a reference of this function's own, not a
    // floating one: the reply takes a reference of its own to it.
    GVariant* parsed = g_variant_parse(nullptr, answer_.type.c_str(), nullptr, nullptr, nullptr);
    GVariant* value = std::string(method) == "Read" ? g_variant_new_variant(parsed) : parsed;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(parsed);
  }

  Answer answer_;
  bool hasReadOne_ = true;
  bool owned_ = false;
  GDBusNodeInfo* info_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  guint object_ = 0;
  std::vector<std::string> calls_;
  bool holding_ = false;
  std::vector<std::pair<GDBusMethodInvocation*, std::string>> held_;
};

// Counts the SettingChanged signals that reach this process on the
// connection the window listens on. GDBus hands one signal to the
// subscriptions of a connection in the order they were made, so once this
// later one has seen a signal, the window's has too.
class SignalCount {
 public:
  SignalCount() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    if (bus_ == nullptr) return;
    // Any sender: GDBus drops a signal from a well-known name until it has
    // learnt who owns that name, and this count starts just before the
    // signals it counts.
    id_ = g_dbus_connection_signal_subscribe(
        bus_, nullptr, kSettings, "SettingChanged", kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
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

// ---- where things lie ----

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

// Each case starts from GTK's own choice and leaves it so.
class ColourSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OnPrivateBus());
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

// A change signalled while the first question is still unanswered is newer
// than the answer that comes after it: the change stands.
TEST_F(ColourSchemeTest, AChangeBeforeTheFirstAnswerOutranksThatAnswer) {
  FakePortal portal(true, {"uint32 2", ""});
  ASSERT_TRUE(portal.ready());
  portal.Hold();
  WindowFixture fixture;
  ASSERT_TRUE(WaitFor([&] { return !portal.calls().empty(); }, 30s)) << "the portal was never asked";
  ASSERT_FALSE(fixture.window().colour_scheme().answered());
  SignalCount signals;
  portal.Change(kAppearance, kColourScheme, "uint32 1");
  ASSERT_TRUE(signals.WaitFor(1));
  ASSERT_TRUE(PreferDark());
  portal.Release();  // the older answer, prefer light, comes in now
  ASSERT_TRUE(WaitForAnswer(fixture));
  Settle();
  EXPECT_TRUE(PreferDark());
  ExpectDrawn(fixture, Style::Dark);
}

// ---- nothing to follow ----

TEST_F(ColourSchemeTest, WithoutAPortalTheWindowStartsInGtksOwnStyle) {
  WindowFixture fixture;
  ASSERT_TRUE(WaitForAnswer(fixture));
  EXPECT_FALSE(PreferDark());
  EXPECT_TRUE(fixture.WaitForPage(0, "/"));
  ExpectDrawn(fixture, Style::Light);
  EXPECT_EQ(fixture.window().last_error(), "");
}

TEST_F(ColourSchemeTest, AGtkThemeTheUserSetIsLeftAlone) {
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

// A parse of values alone: one desktop is enough.
LUMAREST_TEST_ON_XVFB_ONLY(ColourSchemeOf, ReadsTheNumberInsideOneOrTwoVariants);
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
    // Parsing gives a reference of the test's own (not a floating one).
    GVariant* value = g_variant_parse(nullptr, text, nullptr, nullptr, nullptr);
    ASSERT_NE(value, nullptr) << text;
    EXPECT_EQ(gtk::ColourSchemeOf(value), expected) << text;
    g_variant_unref(value);
  }
  EXPECT_EQ(gtk::ColourSchemeOf(nullptr), std::nullopt);
}

}  // namespace
}  // namespace lumarest::testing
