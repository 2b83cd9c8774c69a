// The colour-scheme follower where there is no session bus at all (CTest
// points DBUS_SESSION_BUS_ADDRESS at a socket that does not exist before the
// test starts, so GTK finds none either): the question about the desktop's
// style fails at once, GTK's own style stays, and nothing worth a warning is
// logged.
//
// The follower runs here on its own, under a plain window of the toolkit:
// the program's window cannot start without a bus, whatever the follower
// does, since WebKit's sandbox then fails to start its bus proxy and ends
// the process.
#include <gtest/gtest.h>

#include "gui_support.h"
#include "log_watch.h"
#include "lumarest/gtk/colour_scheme.h"
#include "style_check.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

TEST(ColourSchemeWithoutABus, GtksOwnStyleStaysAndNothingIsLogged) {
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (bus != nullptr) g_object_unref(bus);
  ASSERT_EQ(bus, nullptr) << "there is a session bus: run the test through CTest";
  const int warningsBefore = LoggedWarnings();

  gtk::ColourSchemeFollower follower;
  ASSERT_TRUE(WaitFor([&] { return follower.answered(); }, 30s));
  EXPECT_FALSE(PreferDark());

  // The toolkit still draws its own, light style: dark text on a light
  // window.
  Gtk::Window window;
  Gtk::Label label("Light as GTK chose");
  window.set_child(label);
  window.present();
  ASSERT_TRUE(WaitFor([&] { return window.get_mapped(); }));
  const std::optional<Drawing> drawing = DrawWindow(window);
  ASSERT_TRUE(drawing.has_value());
  const auto bounds = BoundsOf(label, window);
  ASSERT_TRUE(bounds.has_value());
  const std::optional<Region> region = Analyse(*drawing, *bounds);
  ASSERT_TRUE(region.has_value());
  EXPECT_GT(Luminance(region->background), 0.6) << Shows(region->background, "window background");
  EXPECT_LT(Luminance(region->strongest), Luminance(region->background) - 0.4) << Shows(region->strongest, "text");
  window.close();
  Settle();
  EXPECT_EQ(LoggedWarnings(), warningsBefore) << LoggedText();
}

}  // namespace
}  // namespace lumarest::testing
