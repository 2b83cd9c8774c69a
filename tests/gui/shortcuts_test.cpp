// The shortcuts window: Ctrl+? and Ctrl+F1 open it from the page and from
// the address box (real keys, X only), and it lists every key the window
// and a view take (on every desktop, opened through the window's action).
#include <gtest/gtest.h>

#include "gui_support.h"
#include "pointer_input.h"
#include "sessions.h"
#include "shortcut_list.h"

namespace lumarest::testing {
namespace {

// Every key installed where a view has the focus (the view's and the
// window's) is listed, and a few known ones are among them, so an empty
// list on both sides cannot pass.
void ExpectListsEveryKey(Gtk::Window& shortcuts, Gtk::Widget& view) {
  const std::set<Key> installed = InstalledKeys(view);
  const std::set<Key> listed = ListedKeys(shortcuts);
  for (const char* known : {"<Control>l", "F6", "<Control>w", "<Control>F1", "F5", "<Alt>Left", "Escape",
                            "<Control>KP_Add", "<Control>f"}) {
    guint keyval = 0;
    GdkModifierType modifiers{};
    ASSERT_TRUE(gtk_accelerator_parse(known, &keyval, &modifiers));
    EXPECT_TRUE(installed.count({gdk_keyval_to_lower(keyval), modifiers}) == 1) << known << " is not installed";
  }
  for (const Key& key : installed) EXPECT_TRUE(listed.count(key) == 1) << KeyName(key) << " is not listed";
}

// The list is read from the widgets, which needs no X input.
LUMAREST_TEST_ALSO_ON(kWayland, Shortcuts, TheShortcutsWindowListsEveryKeyOfTheWindowAndThePage);
TEST(Shortcuts, TheShortcutsWindowListsEveryKeyOfTheWindowAndThePage) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForStartPages());
  ASSERT_TRUE(fixture.window().activate_action("win.show-help-overlay"));
  ASSERT_TRUE(WaitFor([] { return ShownShortcutsWindow() != nullptr; }, 10s));
  Gtk::Window& shortcuts = *ShownShortcutsWindow();
  EXPECT_EQ(shortcuts.get_transient_for(), &fixture.window());
  ExpectListsEveryKey(shortcuts, *Glib::wrap(GTK_WIDGET(fixture.view(0))));
  EXPECT_EQ(ListedTitles(shortcuts).count("Reload the page"), 1u);
  EXPECT_EQ(ListedTitles(shortcuts).count(""), 0u) << "a key without a title";
  // Closed, it comes back when asked again.
  shortcuts.close();
  ASSERT_TRUE(WaitFor([] { return ShownShortcutsWindow() == nullptr; }, 10s));
  ASSERT_TRUE(fixture.window().activate_action("win.show-help-overlay"));
  EXPECT_TRUE(WaitFor([] { return ShownShortcutsWindow() != nullptr; }, 10s));
}

class ShortcutKeys : public StartedWindowTest {};

TEST_F(ShortcutKeys, CtrlQuestionAndCtrlF1OpenTheShortcutsWindowFromThePageAndTheAddressBox) {
  gtk::Form1Window& window = fixture.window();
  Gtk::Widget& view = *Glib::wrap(GTK_WIDGET(fixture.view(0)));
  Gtk::Widget& box = fixture.controls().Combo1().entry();
  for (const char* key : {"ctrl+question", "ctrl+F1"}) {
    for (Gtk::Widget* target : {&view, &box}) {
      SCOPED_TRACE(::testing::Message() << key << (target == &view ? " in the page" : " in the address box"));
      ASSERT_TRUE(KeyboardFocusOn(window, *target));
      ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", key}));
      ASSERT_TRUE(WaitFor([] { return ShownShortcutsWindow() != nullptr; }, 10s));
      Gtk::Window& shortcuts = *ShownShortcutsWindow();
      ExpectListsEveryKey(shortcuts, view);
      shortcuts.close();
      ASSERT_TRUE(WaitFor([] { return ShownShortcutsWindow() == nullptr; }, 10s));
    }
  }
  EXPECT_EQ(window.last_error(), "");
}

}  // namespace
}  // namespace lumarest::testing
