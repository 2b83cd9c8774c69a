// The buttons of the collection pages that have behaviour: ADD and DELETE
// of the trade and wish lists, and the two CLEAR buttons. They work only on
// the lists and text boxes of their own pages and suppress no error.
#pragma once

#include <array>
#include <span>

#include "lumarest/platform/ports.h"

namespace lumarest::collection {

// The controls those buttons work on.
struct CollectionControls {
  platform::ListBox& List1;
  platform::ListBox& List2;
  platform::TextBox& Text11;
  platform::TextBox& Text12;
  // Page 7's boxes in the order CLEAR empties them:
  // Text2, Text3, Text4, Text5, Text6, Text13, Text14, Text18.
  std::array<platform::TextBox*, 8> cardEntryBoxes;
  // Page 6's price boxes in the order CLEAR empties them:
  // Text7, Text8, Text9, Text10, Text15, Text16, Text17.
  std::array<platform::TextBox*, 7> priceBoxes;
};

// ADD: the entry box's whole text, whatever it is, joins the sorted list.
void AddEntry(platform::ListBox& list, const platform::TextBox& entryBox);

// DELETE: removes the selected entry; with nothing selected nothing changes.
void DeleteSelectedEntry(platform::ListBox& list);

// CLEAR: empties each box in turn.
void ClearBoxes(std::span<platform::TextBox* const> boxes);

}  // namespace lumarest::collection
