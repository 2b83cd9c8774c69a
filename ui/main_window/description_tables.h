// Internal: the parts of the description table that live in their own files.
#pragma once

#include <span>

#include "lumarest/main_window/description.h"

namespace lumarest::main_window {

// The controls of the collection pages 5 to 7, frames before their children.
std::span<const ControlDescription> CollectionPageControls();

}  // namespace lumarest::main_window
