// Form1 over fakes of every control its handlers can reach, all writing to
// one journal. The browsing side is chosen by the test: fakes that act like
// the controls (FakeBrowsing), or ones that only journal being touched
// (collection_testing::UntouchableBrowsing), for handlers that must leave
// it alone.
#pragma once

#include "collection_fakes.h"
#include "fakes.h"
#include "lumarest/main_window/form1.h"

namespace lumarest::testing {

struct FakeBrowsing {
  explicit FakeBrowsing(Journal& journal) : SSTab1{journal}, WebBrowser1{journal}, StatusBar1{journal} {}
  FakeForm form;
  FakeTabControl SSTab1;
  FakeBrowserArray WebBrowser1;
  FakeStatusBar StatusBar1;
};

// The journal is a base of its own so that it exists before the fakes that
// write to it.
struct JournalFirst {
  Journal journal;
};

template <class Browsing>
struct FakeWindowOf : JournalFirst, Browsing {
  FakeWindowOf() : Browsing(journal) {}

  collection_testing::FakeListBox List1{journal, "List1"}, List2{journal, "List2"};
  FakeTextBox Text11{journal, "Text11"}, Text12{journal, "Text12"};
  FakeAddressBox Combo1{journal, "Combo1"};
  // Page 7. Text18 starts with its design text, as in the window.
  FakeTextBox Text2{journal, "Text2"}, Text3{journal, "Text3"}, Text4{journal, "Text4"},
      Text5{journal, "Text5"}, Text6{journal, "Text6"}, Text13{journal, "Text13"},
      Text14{journal, "Text14"}, Text18{journal, "Text18", "Text18"};
  // Page 6.
  FakeTextBox Text7{journal, "Text7"}, Text8{journal, "Text8"}, Text9{journal, "Text9"},
      Text10{journal, "Text10"}, Text15{journal, "Text15"}, Text16{journal, "Text16"},
      Text17{journal, "Text17"};

  main_window::Form1 form1{main_window::Form1Ports{
                               .form = this->form,
                               .SSTab1 = this->SSTab1,
                               .WebBrowser1 = this->WebBrowser1,
                               .Combo1 = Combo1,
                               .StatusBar1 = this->StatusBar1,
                               .collection = {.List1 = List1,
                                              .List2 = List2,
                                              .Text11 = Text11,
                                              .Text12 = Text12,
                                              .cardEntryBoxes = {&Text2, &Text3, &Text4, &Text5, &Text6,
                                                                 &Text13, &Text14, &Text18},
                                              .priceBoxes = {&Text7, &Text8, &Text9, &Text10, &Text15,
                                                             &Text16, &Text17}},
                           },
                           "http://127.0.0.1:8469"};
};

using FakeWindow = FakeWindowOf<FakeBrowsing>;

}  // namespace lumarest::testing
