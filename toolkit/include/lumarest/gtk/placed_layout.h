// PlacedLayout: a container that gives each child the rectangle the window's
// description assigns it, in twips.
//
// It reports a minimum size of zero, so the window can be made smaller than
// its design size (a Gtk::Fixed would make the children's extent the
// window's minimum). A child that cannot be made as small as its rectangle
// keeps its own minimum and is clipped by the window, so no allocation below
// a widget's minimum ever reaches GTK. Keyboard focus moves through the
// children in their tab order, not in the order they were added (which is
// the order they are drawn in). A child that a later one covers whole is
// hidden from screen readers while it is covered.
//
// A layout inside a tab control's page places its children relative to the
// whole tab control, tab strip included: set_origin() names that widget.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <gtkmm.h>

#include "lumarest/main_window/description.h"

namespace lumarest::gtk {

using main_window::kTwipsPerPixel;
int TwipsToPixels(float twips);
float PixelsToTwips(int pixels);

class PlacedLayout : public Gtk::Widget {
 public:
  PlacedLayout();
  ~PlacedLayout() override;

  // Adds a child at (left, top, width, height) twips. Children added later
  // are drawn above earlier ones.
  void place(Gtk::Widget& child, float left, float top, float width, float height, int tabOrder);
  // Adds a child kept at the full width along the bottom edge.
  void dock_bottom(Gtk::Widget& child, float height);

  void set_child_width(Gtk::Widget& child, float twips);
  void set_child_height(Gtk::Widget& child, float twips);
  // The rectangle the child was given, in twips (left, top, width, height).
  std::array<float, 4> child_rect(const Gtk::Widget& child) const;

  // Children are placed relative to this ancestor's top-left corner.
  void set_origin(Gtk::Widget& ancestor) { origin_ = &ancestor; }

  // Called at the start of every allocation whose size differs from the
  // previous one, before the children are placed.
  void on_size_changed(std::function<void(int width, int height)> callback) {
    sizeChanged_ = std::move(callback);
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                     int& minimumBaseline, int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  // gtkmm does not wrap GtkWidget's focus vfunc, so the layout installs its
  // own into its class; Tab and Shift+Tab go by tab order, other directions
  // keep GTK's geometric rule.
  static gboolean FocusThunk(GtkWidget* widget, GtkDirectionType direction);
  // A GTK container must let go of its children when it is disposed, which
  // comes before the C++ object's destructor; gtkmm wraps no dispose
  // either.
  static void DisposeThunk(GObject* object);
  void unparent_children();
  bool move_focus_in_tab_order(bool forward);
  void hide_covered_from_screen_readers(const std::vector<std::optional<Gtk::Allocation>>& areas);

 private:
  struct Placement {
    Gtk::Widget* widget;
    float left, top, width, height;
    int tabOrder;
    bool dockedBottom;
    bool covered;  // a later child covers it whole: hidden from screen readers
  };
  Placement& find(const Gtk::Widget& child);
  const Placement& find(const Gtk::Widget& child) const;
  std::vector<Placement*> in_tab_order();

  std::vector<Placement> children_;
  Gtk::Widget* origin_ = nullptr;
  std::function<void(int, int)> sizeChanged_;
  int lastWidth_ = -1, lastHeight_ = -1;
  bool allocating_ = false;
};

}  // namespace lumarest::gtk
