// PictureFace: a graphical button's picture, drawn at its own size in the
// middle of the button's face.
//
// A picture larger than the face shows only in part: the face crops it
// rather than shrinking it, and the picture asks for no minimum size, so the
// button keeps its design height. Pictures are rendered from SVG at twice
// their size, so they stay sharp on a HiDPI screen; the toolbar's were
// rendered so when the program was built (drawn_pictures.h).
#pragma once

#include <string>

#include <gtkmm.h>

namespace lumarest::gtk {

class PictureFace : public Gtk::Widget {
 public:
  // resource: the path of an SVG in the program's resources; width and
  // height: the picture's size in logical pixels.
  PictureFace(const std::string& resource, int width, int height);

  // True when the picture came drawn from the build, with no SVG read.
  bool drawn_at_build_time() const { return drawnAtBuildTime_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                     int& minimumBaseline, int& naturalBaseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Glib::RefPtr<Gdk::Texture> texture_;
  int width_, height_;
  bool drawnAtBuildTime_ = false;
};

// The GDK key value and modifier state as the address box's KeyDown takes
// them: a key code (13 for Enter) and a Shift mask (Shift 1, Ctrl 2, Alt 4).
std::int16_t KeyCodeOf(guint keyval);
std::int16_t ShiftMaskOf(Gdk::ModifierType state);

}  // namespace lumarest::gtk
