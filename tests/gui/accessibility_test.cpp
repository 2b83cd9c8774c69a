// Screen readers and keyboard-only use: the names the window's controls
// have on the accessibility bus, read back over AT-SPI by a separate
// process (a11y_tree) exactly as a screen reader reads them, and a walk
// through the window with nothing but real key presses.
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "gui_support.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

// One accessible object as a screen reader sees it.
struct Accessible {
  int depth;
  std::string role, name;
};

// Reads this process's accessible tree (what is visible) through the
// accessibility bus. The reader is another process, so the main loop runs
// meanwhile and answers its questions.
std::vector<Accessible> ReadAccessibleTree() {
  const std::string pid = std::to_string(getpid());
  const gchar* argv[] = {LUMAREST_A11Y_TREE, pid.c_str(), "20", nullptr};
  GError* error = nullptr;
  GSubprocess* reader = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
  if (reader == nullptr) {
    ADD_FAILURE() << "a11y_tree did not start: " << error->message;
    g_error_free(error);
    return {};
  }
  struct Result {
    bool done = false;
    std::string out;
  } result;
  g_subprocess_communicate_utf8_async(
      reader, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* r = static_cast<Result*>(data);
        gchar* out = nullptr;
        if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), res, &out, nullptr, nullptr) && out) {
          r->out = out;
        }
        g_free(out);
        r->done = true;
      },
      &result);
  const bool finished = WaitFor([&] { return result.done; }, 60s);
  if (!finished) g_subprocess_force_exit(reader);
  WaitFor([&] { return result.done; }, 10s);
  EXPECT_TRUE(finished) << "a11y_tree did not finish";
  EXPECT_TRUE(g_subprocess_get_if_exited(reader) && g_subprocess_get_exit_status(reader) == 0)
      << "a11y_tree failed; it printed:\n" << result.out;
  g_object_unref(reader);

  std::vector<Accessible> tree;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    Accessible a;
    std::string depth;
    std::getline(fields, depth, '\t');
    std::getline(fields, a.role, '\t');
    std::getline(fields, a.name, '\t');
    a.depth = std::atoi(depth.c_str());
    tree.push_back(a);
  }
  return tree;
}

std::string Dump(const std::vector<Accessible>& tree) {
  std::string text;
  for (const Accessible& a : tree) text += std::string(2 * a.depth, ' ') + "[" + a.role + "] " + a.name + "\n";
  return text;
}

bool Has(const std::vector<Accessible>& tree, const std::string& role, const std::string& name) {
  return std::any_of(tree.begin(), tree.end(), [&](const Accessible& a) { return a.role == role && a.name == name; });
}

// True when an object of that role and name lies somewhere inside the first
// object of the outer role and name.
bool HasWithin(const std::vector<Accessible>& tree, const std::string& outerRole, const std::string& outerName,
               const std::string& role, const std::string& name) {
  const auto outer = std::find_if(tree.begin(), tree.end(),
                                  [&](const Accessible& a) { return a.role == outerRole && a.name == outerName; });
  if (outer == tree.end()) return false;
  for (auto a = outer + 1; a != tree.end() && a->depth > outer->depth; ++a) {
    if (a->role == role && a->name == name) return true;
  }
  return false;
}

// Where the toolkits of the two releases report the same object in
// different words. GTK 4.18 (Debian 13) tells AT-SPI that a group is a
// "grouping", where GTK 4.8 (Debian 12) said "panel"; GTK 4.10 gave toggle
// buttons, such as the drop-down's, a role of their own; and GTK 4.18
// follows ARIA in giving a status bar no name at all: a screen reader reads
// out the text in it.
#if GTK_CHECK_VERSION(4, 18, 0)
constexpr const char* kGroup = "grouping";
constexpr bool kStatusBarHasAName = false;
#else
constexpr const char* kGroup = "panel";
constexpr bool kStatusBarHasAName = true;
#endif
#if GTK_CHECK_VERSION(4, 10, 0)
constexpr const char* kDropDownButton = "toggle button";
#else
constexpr const char* kDropDownButton = "push button";
#endif

// The captions of the tabs with a browser, which name the browsers too.
const char* const kBrowserCaptions[] = {"Home", "Older Movies", "TV SHOWS"};

// Roles a screen reader stops at and reads out: each must have a name of
// its own, and not the toolkit's fallback (a class name).
void ExpectEveryStopNamed(const std::vector<Accessible>& tree, const std::string& exceptRole = {}) {
  static const char* const kStops[] = {"push button", "toggle button", "text", "combo box", "page tab",
                                       "status bar", "list", "list box", "table", "tree table", "check box",
                                       "entry", "password text"};
  // What lies inside a browser is the page's and the engine's own, not a
  // control of the window.
  int insideBrowser = -1;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const Accessible& a = tree[i];
    if (insideBrowser >= 0 && a.depth > insideBrowser) continue;
    insideBrowser = -1;
    if (a.role == kGroup && std::find(std::begin(kBrowserCaptions), std::end(kBrowserCaptions), a.name) !=
                                std::end(kBrowserCaptions)) {
      insideBrowser = a.depth;
    }
    if (a.role == exceptRole || std::find(std::begin(kStops), std::end(kStops), a.role) == std::end(kStops)) continue;
    if (a.role == "status bar" && !kStatusBarHasAName) {
      // Its text is what is read: the label inside it.
      EXPECT_TRUE(i + 1 < tree.size() && tree[i + 1].depth == a.depth + 1 && tree[i + 1].role == "label")
          << "a [status bar] with no text to read in\n" << Dump(tree);
      continue;
    }
    EXPECT_FALSE(a.name.empty()) << "a [" << a.role << "] without a name in\n" << Dump(tree);
    EXPECT_FALSE(a.name.rfind("Gtk", 0) == 0 || a.name.rfind("gtkmm__", 0) == 0 || a.name.rfind("WebKit", 0) == 0)
        << "[" << a.role << "] named after its class: " << a.name;
  }
}

// Nothing on a collection page nor in the tab strip is read out by its
// class name, the toolkit's fallback for an object without a name of its
// own (the parts of the toolkit's scrolled windows and list views
// included): in the shown page, read by the name PAGE, and in the tab strip.
void ExpectNoClassNames(const std::vector<Accessible>& tree, const std::string& page) {
  for (const char* outer : {page.c_str(), "page tab list"}) {
    const auto root = std::find_if(tree.begin(), tree.end(), [&](const Accessible& a) {
      return (a.name == outer && a.role != "page tab") || a.role == outer;
    });
    ASSERT_NE(root, tree.end()) << "no \"" << outer << "\"";
    for (auto a = root + 1; a != tree.end() && a->depth > root->depth; ++a) {
      EXPECT_FALSE(a->name.rfind("Gtk", 0) == 0 || a->name.rfind("gtkmm__", 0) == 0)
          << "[" << a->role << "] in \"" << outer << "\" named after its class: " << a->name;
    }
  }
}

LUMAREST_TEST_ALSO_ON(kWayland, ScreenReader, ReadsTheToolbarAddressBoxTabsBrowsersAndStatusBarByName);
TEST(ScreenReader, ReadsTheToolbarAddressBoxTabsBrowsersAndStatusBarByName) {
  WindowFixture fixture;
  const std::vector<Accessible> tree = ReadAccessibleTree();
  ASSERT_FALSE(tree.empty());
  SCOPED_TRACE(Dump(tree));
  struct Expected {
    const char* role;
    const char* name;
  };
  // The picture buttons by their tool tips; the tabs by the captions
  // written at start ("Home", not the design's "New Movies").
  const Expected expected[] = {
      {"frame", "Lumarest"},
      {"push button", "Back"},
      {"push button", "Forward"},
      {"push button", "Stop"},
      {"push button", "Refresh"},
      {"push button", "Print"},
      {"combo box", "Address"},
      {"text", "Address"},
      {kDropDownButton, "Address list"},
      {"push button", "Go to Web Address"},
      {kGroup, "Site pages"},
      {"page tab", "Home"},
      {"page tab", "Older Movies"},
      {"page tab", "TV SHOWS"},
  };
  for (const Expected& e : expected) EXPECT_TRUE(Has(tree, e.role, e.name)) << e.role << " \"" << e.name << "\"";
  EXPECT_TRUE(Has(tree, "status bar", kStatusBarHasAName ? "Status" : ""));
  // The hidden pages stay hidden from screen readers too.
  EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [](const Accessible& a) { return a.role == "page tab"; }), 3);
  ExpectEveryStopNamed(tree);

  // Each browser, on the page it fills, by its tab's caption.
  for (int page = 0; page < 3; ++page) {
    const std::string caption = kBrowserCaptions[page];
    SCOPED_TRACE("page " + caption);
    fixture.SelectPage(page);
    ASSERT_TRUE(WaitFor([&] { return fixture.controls().SSTab1().page(page).get_mapped(); }));
    const std::vector<Accessible> shown = ReadAccessibleTree();
    EXPECT_TRUE(HasWithin(shown, "panel", caption, kGroup, caption)) << Dump(shown);
    ExpectEveryStopNamed(shown);
  }
}

LUMAREST_TEST_ALSO_ON(kWayland, ScreenReader, NamesTheBoxesOfTheCollectionPagesByTheLabelsBesideThem);
TEST(ScreenReader, NamesTheBoxesOfTheCollectionPagesByTheLabelsBesideThem) {
  WindowFixture fixture;
  gtk::ControlSet& c = fixture.controls();
  struct Expected {
    int page;
    std::vector<std::pair<const char*, const char*>> objects;  // role, name
  };
  const Expected pages[] = {
      {5, {{"list", "ITEMS to Trade"}, {"list", "My Wish List"}, {"text", "ITEMS to Trade"}, {"text", "My Wish List"},
           {"push button", "ADD"}, {"push button", "PRINT"}}},
      {6, {{kGroup, "Card prices"}, {"tree table", "Price list"}, {"list", "Price list"}, {"text", "CARD NAME"}, {"text", "eBay Starting Bid"}, {"text", "eBay Ending Bid"},
           {"text", "BIZRATE PRICE"}, {"text", "Yugioh etc."}, {"text", "BECKETT"}, {"text", "MY PRICE"},
           {"push button", "CLEAR"}}},
      {7, {{kGroup, "Card"}, {"tree table", "Collection"}, {kGroup, "Card picture"}, {"text", "NAME"}, {"text", "CARD#"}, {"text", "QUANTITY"}, {"text", "EDITION"},
           {"text", "CONDITION"}, {"text", "CARD VALUE"}, {"text", "TOTAL VALUE"}, {"combo box", "CARD RARITY"},
           {"push button", "ADD PICTURE"}}},
  };
  for (const Expected& page : pages) {
    SCOPED_TRACE("page " + std::to_string(page.page));
    c.SSTab1().SetTabVisible(static_cast<std::int16_t>(page.page), true);
    fixture.SelectPage(page.page);
    ASSERT_TRUE(WaitFor([&] { return c.SSTab1().page(page.page).get_mapped(); }));
    const std::vector<Accessible> tree = ReadAccessibleTree();
    ASSERT_FALSE(tree.empty());
    SCOPED_TRACE(Dump(tree));
    for (const auto& [role, name] : page.objects) EXPECT_TRUE(Has(tree, role, name)) << role << " \"" << name << "\"";
    ExpectEveryStopNamed(tree);
    // The collection pages' tabs have no caption: each is read by its place.
    const std::string pageName = "Page " + std::to_string(page.page + 1);
    EXPECT_TRUE(Has(tree, "page tab", pageName)) << pageName;
    ExpectNoClassNames(tree, pageName);
    c.SSTab1().SetTabVisible(static_cast<std::int16_t>(page.page), false);
  }
}

// Combo2 is one combo box, named by its label, that holds the chosen item
// (none at first) and nothing a screen reader would stop at on its own.
LUMAREST_TEST_ALSO_ON(kWayland, ScreenReader, ReadsCombo2AsOneComboBoxWithItsChoice);
TEST(ScreenReader, ReadsCombo2AsOneComboBoxWithItsChoice) {
  WindowFixture fixture;
  gtk::ControlSet& c = fixture.controls();
  c.SSTab1().SetTabVisible(7, true);
  fixture.SelectPage(7);
  ASSERT_TRUE(WaitFor([&] { return c.widget("Combo2").get_mapped(); }));
  const char* const choices[] = {nullptr, "SUPER RARE", "COMMON"};
  for (const char* choice : choices) {
    SCOPED_TRACE(choice != nullptr ? choice : "nothing chosen");
    if (choice != nullptr) c.drop_down_list("Combo2").set_selected(choice == std::string("COMMON") ? 0 : 2);
    const std::vector<Accessible> tree = ReadAccessibleTree();
    SCOPED_TRACE(Dump(tree));
    // Besides the address box, one combo box, by its label's name.
    const auto notAddress = [](const Accessible& a) { return a.role == "combo box" && a.name != "Address"; };
    EXPECT_EQ(std::count_if(tree.begin(), tree.end(), notAddress), 1);
    const auto combo = std::find_if(tree.begin(), tree.end(), notAddress);
    ASSERT_NE(combo, tree.end());
    EXPECT_EQ(combo->name, "CARD RARITY");
    std::vector<Accessible> inside;
    for (auto a = combo + 1; a != tree.end() && a->depth > combo->depth; ++a) inside.push_back(*a);
    if (choice == nullptr) {
      EXPECT_TRUE(inside.empty()) << "something to read in an empty box";
    } else {
      ASSERT_EQ(inside.size(), 1u);
      EXPECT_EQ(inside[0].role, "label");
      EXPECT_EQ(inside[0].name, choice);
    }
  }
}

// The controls covered by the tab control (Label7(0) and Label10(0)) are
// not read while it covers them, and are once a smaller window shows them.
LUMAREST_TEST_ALSO_ON(kWayland, ScreenReader, ReadsTheHeadingsUnderTheTabControlOnlyWhereTheyShow);
TEST(ScreenReader, ReadsTheHeadingsUnderTheTabControlOnlyWhereTheyShow) {
  WindowFixture fixture;
  gtk::Form1Window& window = fixture.window();
  ASSERT_TRUE(WaitFor([&] { return window.client().get_width() > 0; }, 10s));
  const auto headings = [](const std::vector<Accessible>& tree) {
    return std::count_if(tree.begin(), tree.end(), [](const Accessible& a) {
      return a.role == "label" && (a.name == "Cards to Trade" || a.name == "My Wish List");
    });
  };
  const std::vector<Accessible> covered = ReadAccessibleTree();
  ASSERT_FALSE(covered.empty());
  EXPECT_EQ(headings(covered), 0) << Dump(covered);

  // Narrow enough that the tab control's right edge lies left of both
  // headings' right edges (it ends 330 twips short of the window's width).
  int defaultWidth = 0, defaultHeight = 0;
  window.get_default_size(defaultWidth, defaultHeight);
  const int frameWidth = defaultWidth - window.get_width();
  window.set_default_size(300 + frameWidth, defaultHeight);
  ASSERT_TRUE(WaitFor([&] { return window.get_width() == 300; }, 10s)) << "the window is " << window.get_width();
  ASSERT_TRUE(WaitForFrames(window));
  const std::vector<Accessible> shown = ReadAccessibleTree();
  EXPECT_EQ(headings(shown), 2) << Dump(shown);

  // Back at the design size, they are covered again.
  window.set_default_size(defaultWidth, defaultHeight);
  ASSERT_TRUE(WaitFor([&] { return window.get_width() > 800; }, 10s));
  ASSERT_TRUE(WaitForFrames(window));
  const std::vector<Accessible> again = ReadAccessibleTree();
  EXPECT_EQ(headings(again), 0) << Dump(again);
}

// Presses keys on the window through the X server, as a keyboard would.
void Press(Gtk::Window& window, const std::string& keys) {
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(WindowXid(window)), "key", "--clearmodifiers", keys}));
}

// Xvfb only: the keys are typed through the X server.
TEST(KeyboardOnly, OpensAnAddressGoesBackAndChangesTabsWithKeysAlone) {
  WindowFixture fixture;
  Gtk::Window& window = fixture.window();
  gtk::ControlSet& c = fixture.controls();
  const auto focusIn = [&](Gtk::Widget& w) {
    Gtk::Widget* focus = window.get_focus();
    return focus != nullptr && (focus == &w || focus->is_ancestor(w));
  };
  // The window opens with the focus on the first control of the tab order.
  ASSERT_TRUE(WaitFor([&] { return focusIn(c.widget("Command1")); }, 5s));
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));

  // Five Tabs reach the address box; the typed address opens on Enter.
  for (int i = 0; i < 5; ++i) Press(window, "Tab");
  ASSERT_TRUE(WaitFor([&] { return focusIn(c.Combo1().entry()); }, 5s));
  const std::string address = fixture.site().base_address() + "/tv.htm";
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(WindowXid(window)), "type", "--delay", "0", address}));
  ASSERT_TRUE(WaitFor([&] { return std::string(c.Combo1().entry().get_text()) == address; }, 5s));
  Press(window, "Return");
  ASSERT_TRUE(fixture.WaitForPage(0, "/tv.htm"));

  // Back to the Back button, and Space presses it.
  for (int i = 0; i < 5; ++i) Press(window, "shift+Tab");
  ASSERT_TRUE(WaitFor([&] { return focusIn(c.widget("Command1")); }, 5s));
  Press(window, "space");
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));

  // On to the tab strip; the arrow keys change the page.
  for (int i = 0; i < 7; ++i) Press(window, "Tab");
  ASSERT_TRUE(WaitFor([&] { return focusIn(c.SSTab1().notebook()); }, 5s));
  Press(window, "Right");
  ASSERT_TRUE(WaitFor([&] { return c.SSTab1().Tab() == 1; }, 5s));
  Press(window, "Right");
  ASSERT_TRUE(WaitFor([&] { return c.SSTab1().Tab() == 2; }, 5s));
}

}  // namespace
}  // namespace lumarest::testing
