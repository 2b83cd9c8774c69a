// Form1's handlers over fakes: which control each reaches, with what, and
// in which order. The rules they hand over to have tests of their own; here
// it is the wiring that must hold: the form's width goes to widths, each
// button to its own command, each box to its own list.
#include <gtest/gtest.h>

#include <string>

#include "fake_window.h"

namespace lumarest::testing {
namespace {

using main_window::Form1;

std::string Set(const std::string& control, const char* property, float twips) {
  return control + "." + property + "=" + std::to_string(twips);
}

TEST(Form1Handlers, ResizeGivesEachControlItsSizesFromTheFormsWidthAndHeight) {
  struct Case {
    float width, height;
    float browserWidth, browserHeight, tabWidth, tabHeight;
  };
  // Width and height differ in every case, so that one taken for the other
  // shows; the second case is the pass-through branch.
  const Case cases[] = {
      {12000, 9000, 11350, 6850, 11550, 7450},
      {4000, 1200, 4000, 1200, 4000, 1200},
      {500, 3000, 0, 850, 50, 1450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.width << " x " << c.height);
    FakeWindow w;
    w.form.width = c.width;
    w.form.height = c.height;
    w.form1.Form_Resize();
    Journal expected;
    for (int i = 0; i < platform::kBrowserCount; ++i) {
      const std::string browser = "WebBrowser1(" + std::to_string(i) + ")";
      expected.push_back(Set(browser, "Height", c.browserHeight));
      expected.push_back(Set(browser, "Width", c.browserWidth));
    }
    expected.push_back(Set("SSTab1", "Height", c.tabHeight));
    expected.push_back(Set("SSTab1", "Width", c.tabWidth));
    EXPECT_EQ(w.journal, expected);
  }
}

TEST(Form1Handlers, EachButtonAndKeyReachesItsOwnCommandAndControls) {
  struct Case {
    const char* what;
    void (*press)(Form1&);
    Journal expected;  // with page 2 selected and "typed" in the boxes
  };
  const Case cases[] = {
      {"Back", [](Form1& f) { f.Command1_Click(); }, {"WebBrowser1(2).GoBack"}},
      {"Forward", [](Form1& f) { f.Command16_Click(); }, {"WebBrowser1(2).GoForward"}},
      {"Stop", [](Form1& f) { f.Command17_Click(); }, {"WebBrowser1(2).Stop"}},
      {"Refresh", [](Form1& f) { f.Command18_Click(); }, {"WebBrowser1(2).Refresh"}},
      {"Print", [](Form1& f) { f.Command19_Click(); }, {"WebBrowser1(2).ExecWB(6,1)"}},
      {"Go", [](Form1& f) { f.Command22_Click(); }, {"Combo1.Text", "WebBrowser1(2).Navigate(typed)"}},
      {"Enter",
       [](Form1& f) {
         std::int16_t key = 13, shift = 0;
         f.Combo1_KeyDown(key, shift);
       },
       {"Combo1.Text", "WebBrowser1(2).Navigate(typed)"}},
      {"ADD to the trade list", [](Form1& f) { f.Command14_Click(); }, {"Text11.Text", "List1.AddItem(typed)"}},
      {"ADD to the wish list", [](Form1& f) { f.Command20_Click(); }, {"Text12.Text", "List2.AddItem(typed)"}},
      {"DELETE from the trade list", [](Form1& f) { f.Command15_Click(); }, {"List1.ListIndex"}},
      {"DELETE from the wish list", [](Form1& f) { f.Command23_Click(); }, {"List2.ListIndex"}},
      {"CLEAR the price boxes", [](Form1& f) { f.Command24_Click(); },
       {"Text7.Text=", "Text8.Text=", "Text9.Text=", "Text10.Text=", "Text15.Text=", "Text16.Text=",
        "Text17.Text="}},
      {"CLEAR the card-entry boxes", [](Form1& f) { f.Command12_Click(); },
       {"Text2.Text=", "Text3.Text=", "Text4.Text=", "Text5.Text=", "Text6.Text=", "Text13.Text=",
        "Text14.Text=", "Text18.Text="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindow w;
    w.SSTab1.selected = 2;
    w.Combo1.text = w.Text11.text = w.Text12.text = "typed";
    c.press(w.form1);
    EXPECT_EQ(w.journal, c.expected);
  }
}

TEST(Form1Handlers, LoadNamesTheHomePageHidesTheCollectionPagesAndOpensTheStartPages) {
  FakeWindow w;
  w.form1.Form_Load();
  ASSERT_FALSE(w.journal.empty());
  EXPECT_EQ(w.journal.front(), "SSTab1.TabCaption(0)=Home");
  EXPECT_EQ(w.journal.back(), "WebBrowser1(2).Navigate(http://127.0.0.1:8469/tv.htm)");
  EXPECT_EQ(w.journal.size(), 1u + 6u + 3u);
}

}  // namespace
}  // namespace lumarest::testing
