// The collection-page buttons; see collection.h.
#include "lumarest/collection/collection.h"

namespace lumarest::collection {

void AddEntry(platform::ListBox& list, const platform::TextBox& entryBox) {
  list.AddItem(entryBox.Text());
}

void DeleteSelectedEntry(platform::ListBox& list) {
  const std::int16_t selected = list.ListIndex();
  if (selected == -1) return;
  list.RemoveItem(selected);
}

void ClearBoxes(std::span<platform::TextBox* const> boxes) {
  for (platform::TextBox* box : boxes) box->SetText("");
}

}  // namespace lumarest::collection
