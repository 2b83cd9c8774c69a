// SSTab1; see tab_control.h.
#include "lumarest/gtk/tab_control.h"

namespace lumarest::gtk {

TabControlWidget::TabControlWidget(PlacedLayout& parent,
                                   const std::array<std::string, kTabPages>& captions)
    : PlacedSize(parent) {
  placed(notebook_);
  notebook_.add_css_class("lumarest-sstab");
  notebook_.set_scrollable(true);
  for (int i = 0; i < kTabPages; ++i) {
    PlacedLayout& page = Managed<PlacedLayout>();
    pages_[static_cast<std::size_t>(i)] = &page;
    page.set_origin(notebook_);
    notebook_.append_page(page, captions[static_cast<std::size_t>(i)]);
  }
}

void TabControlWidget::check_page(std::int16_t page) const {
  if (page < 0 || page >= kTabPages) {
    throw platform::PlatformError("SSTab1 has no page " + std::to_string(page));
  }
}

std::int16_t TabControlWidget::Tab() const {
  return static_cast<std::int16_t>(notebook_.get_current_page());
}

void TabControlWidget::SetTabCaption(std::int16_t page, const std::string& caption) {
  check_page(page);
  notebook_.set_tab_label_text(*pages_[static_cast<std::size_t>(page)], caption);
}

void TabControlWidget::SetTabVisible(std::int16_t page, bool visible) {
  check_page(page);
  pages_[static_cast<std::size_t>(page)]->set_visible(visible);
}

}  // namespace lumarest::gtk
