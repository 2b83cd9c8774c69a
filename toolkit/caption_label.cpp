// CaptionLabel; see caption_label.h.
#include "lumarest/gtk/caption_label.h"

namespace lumarest::gtk {

CaptionLabel::CaptionLabel(const std::string& text) : Glib::ObjectBase("LumarestCaptionLabel"), Gtk::Label(text) {
  set_overflow(Gtk::Overflow::HIDDEN);
}

void CaptionLabel::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                 int& minimumBaseline, int& naturalBaseline) const {
  Gtk::Label::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
  // The baseline goes with the minimum: a label allotted less than its text
  // is laid out from its top, not from a baseline it cannot reach.
  minimum = 0;
  minimumBaseline = naturalBaseline = -1;
}

}  // namespace lumarest::gtk
