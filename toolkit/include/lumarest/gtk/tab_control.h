// SSTab1: a tab control of nine pages on a Gtk::Notebook.
//
// Each page is a PlacedLayout whose children are placed relative to the
// whole tab control, tab strip included, so a browser at (120, 480) lies
// 480 twips below the control's top edge whatever the theme's strip height.
// A hidden page shows no tab and cannot be selected.
#pragma once

#include <array>
#include <string>

#include <gtkmm.h>

#include "lumarest/gtk/placed_layout.h"
#include "lumarest/gtk/simple_controls.h"
#include "lumarest/main_window/description.h"
#include "lumarest/platform/ports.h"

namespace lumarest::gtk {

using main_window::kTabPageCount;

class TabControlWidget : public platform::TabControl, public PlacedSize {
 public:
  TabControlWidget(PlacedLayout& parent, const std::array<std::string, kTabPageCount>& captions);

  Gtk::Notebook& notebook() { return notebook_; }
  PlacedLayout& page(int index) { return *pages_.at(static_cast<std::size_t>(index)); }
  // The caption of a page's tab; it also names the page's browser for
  // screen readers.
  Gtk::Label& tab_label(int index) { return *tabLabels_.at(static_cast<std::size_t>(index)); }

  std::int16_t Tab() const override;
  void SetTabCaption(std::int16_t page, const std::string& caption) override;
  void SetTabVisible(std::int16_t page, bool visible) override;

 private:
  void check_page(std::int16_t page) const;
  void name_tab(std::size_t page);

  Gtk::Notebook& notebook_ = Managed<Gtk::Notebook>();
  std::array<PlacedLayout*, kTabPageCount> pages_{};
  std::array<Gtk::Label*, kTabPageCount> tabLabels_{};
};

}  // namespace lumarest::gtk
