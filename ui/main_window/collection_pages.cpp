// The controls of the collection pages 5 to 7 of SSTab1: the trade and wish
// lists, the price list and the card-entry form.
#include "description_tables.h"

namespace lumarest::main_window {

std::span<const ControlDescription> CollectionPageControls() { return {}; }

}  // namespace lumarest::main_window
