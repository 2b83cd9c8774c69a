// CaptionLabel: a label that can be given less room than its text needs.
//
// A label of the window's design has a fixed rectangle, and its caption may
// be longer or its font taller than that rectangle. A plain label asks for
// its whole text as its minimum size, and the layout would then draw it
// larger than its rectangle, over its neighbours. This one asks for nothing
// as its minimum (its natural size stays the whole text) and clips its text
// at its own edges, as a label of a fixed layout is drawn: the caption is
// cut where the rectangle ends, on the side its alignment leaves over.
#pragma once

#include <string>

#include <gtkmm.h>

namespace lumarest::gtk {

class CaptionLabel : public Gtk::Label {
 public:
  explicit CaptionLabel(const std::string& text = {});

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                     int& minimumBaseline, int& naturalBaseline) const override;
};

}  // namespace lumarest::gtk
