// The window in German: the program's own texts come from the build tree's
// German catalogue, while the texts the window's design gives (tab
// captions, tool tips) stay as they are.
//
// The test runs in a German locale the build made (LOCPATH, LC_ALL) with
// LANGUAGE=de (CMakeLists.txt). gettext ignores LANGUAGE where the
// messages' locale is C or POSIX, and Debian 13's C library takes C.UTF-8
// for C there too (Debian 12's does not), so C.UTF-8 would not do.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "gui_support.h"
#include "sessions.h"
#include "shortcut_list.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

TEST(Translation, NoticesAndStatusTextsAreGermanAndTheDesignsTextsStayAsTheyAre) {
  const std::string messages = std::setlocale(LC_MESSAGES, nullptr);
  ASSERT_EQ(messages.rfind("de_DE", 0), 0u) << "the German locale is missing: " << messages;
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForStartPages());
  gtk::ControlSet& controls = fixture.controls();
  // A page that asks to print without the user's click: the notice over it.
  AddPage(fixture.site(), "/print.htm", "<script>print();</script>");
  webkit_web_view_load_uri(fixture.view(0), (fixture.site().base_address() + "/print.htm").c_str());
  gtk::PagePanel& panel = controls.browser(0).page_requests().panel();
  ASSERT_TRUE(WaitFor([&] { return panel.shown(); }, 20s));
  EXPECT_EQ(panel.message(), "Diese Seite möchte drucken.");
  EXPECT_EQ(panel.accept_button().get_label(), "Drucken …");
  EXPECT_EQ(panel.refuse_button().get_label(), "Nicht drucken");
  EXPECT_TRUE(WaitFor([&] { return controls.StatusBar1().panel_text() == "Fertig"; }, 20s))
      << controls.StatusBar1().panel_text();

  // The shortcuts window's texts are translated too.
  ASSERT_TRUE(fixture.window().activate_action("win.show-help-overlay"));
  ASSERT_TRUE(WaitFor([] { return ShownShortcutsWindow() != nullptr; }, 10s));
  EXPECT_EQ(ListedTitles(*ShownShortcutsWindow()).count("Die Seite neu laden"), 1u);
  ShownShortcutsWindow()->close();

  // A download a tab in the background asks for is refused, in German: the
  // text and its reason come from the downloads, the reason filled in.
  AddPage(fixture.site(), "/file.bin", std::string(100, 'x'), "application/octet-stream");
  AddPage(fixture.site(), "/download.htm", "<iframe src=\"/file.bin\"></iframe>");
  const ShownStatusTexts texts(controls);
  webkit_web_view_load_uri(fixture.view(2), (fixture.site().base_address() + "/download.htm").c_str());
  EXPECT_TRUE(WaitFor([&] { return texts.shown("Download abgelehnt: ein Tab im Hintergrund hat ihn verlangt"); }, 20s))
      << ::testing::PrintToString(texts.texts());

  // The design's texts are the same in every language.
  Gtk::Notebook& notebook = controls.SSTab1().notebook();
  EXPECT_EQ(notebook.get_tab_label_text(*notebook.get_nth_page(0)), "Home");
  EXPECT_EQ(notebook.get_tab_label_text(*notebook.get_nth_page(2)), "TV SHOWS");
  EXPECT_EQ(controls.button("Command22").get_tooltip_text(), "Go to Web Address");
  EXPECT_EQ(fixture.window().get_title(), "Lumarest");
  EXPECT_EQ(fixture.window().last_error(), "");
}

}  // namespace
}  // namespace lumarest::testing
