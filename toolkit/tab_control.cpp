// SSTab1; see tab_control.h.
#include "lumarest/gtk/tab_control.h"

#include <glib/gi18n.h>
#include <glibmm/ustring.h>

#include "lumarest/gtk/accessible.h"

namespace lumarest::gtk {

TabControlWidget::TabControlWidget(PlacedLayout& parent,
                                   const std::array<std::string, kTabPageCount>& captions)
    : PlacedSize(parent) {
  placed(notebook_);
  notebook_.add_css_class("lumarest-sstab");
  notebook_.set_scrollable(true);
  for (std::size_t i = 0; i < kTabPageCount; ++i) {
    PlacedLayout& page = Managed<PlacedLayout>();
    pages_[i] = &page;
    tabLabels_[i] = &Managed<Gtk::Label>(captions[i]);
    // The tab itself carries the name a screen reader reads (name_tab); a
    // label without a caption has nothing to add, and would be read out by
    // its class name.
    if (captions[i].empty()) SetPresentational(*tabLabels_[i]);
    page.set_origin(notebook_);
    notebook_.append_page(page, *tabLabels_[i]);
    name_tab(i);
    // GTK 4.18 makes a widget's accessible object anew as it is shown, and
    // its notebook names a tab by its label again: the names are given
    // again whenever the tab is.
    tabLabels_[i]->signal_map().connect([this, i] { name_tab(i); });
  }
}

// The notebook calls every tab, and the page it opens, "Tab"; a screen
// reader is to read the caption. The tab is the caption label's parent.
// Where the page in the notebook's stack is an accessible object of its own
// (GTK 4.18), the notebook names it "Page 2" and so on, again whenever a
// page is shown or hidden; a relation to the caption label outranks that.
// A tab without a caption is read as "Page N" (its place, counted from 1),
// and its empty label not at all: the toolkit would read out a label's
// class name in place of an empty text.
void TabControlWidget::name_tab(std::size_t page) {
  Gtk::Label& label = *tabLabels_[page];
  const std::string caption = label.get_text();
  const std::string name = caption.empty() ? std::string(Glib::ustring::sprintf(_("Page %zu"), page + 1)) : caption;
  gtk_accessible_update_state(GTK_ACCESSIBLE(label.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, caption.empty(), -1);
  if (Gtk::Widget* tab = label.get_parent(); tab != nullptr) {
    // The label would name the tab before its own name does.
    if (caption.empty()) gtk_accessible_reset_relation(GTK_ACCESSIBLE(tab->gobj()), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
    SetAccessibleName(*tab, name);
  }
  auto* stack = dynamic_cast<Gtk::Stack*>(pages_[page]->get_parent());
  GObject* stackPage = stack != nullptr ? G_OBJECT(stack->get_page(*pages_[page])->gobj()) : nullptr;
  if (stackPage == nullptr || !GTK_IS_ACCESSIBLE(stackPage)) return;
  // A name of its own and the relation would be read one after the other.
  if (caption.empty()) {
    gtk_accessible_reset_relation(GTK_ACCESSIBLE(stackPage), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
    gtk_accessible_update_property(GTK_ACCESSIBLE(stackPage), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
  } else {
    gtk_accessible_reset_property(GTK_ACCESSIBLE(stackPage), GTK_ACCESSIBLE_PROPERTY_LABEL);
    gtk_accessible_update_relation(GTK_ACCESSIBLE(stackPage), GTK_ACCESSIBLE_RELATION_LABELLED_BY, label.gobj(),
                                   nullptr, -1);
  }
}

void TabControlWidget::check_page(std::int16_t page) const {
  if (page < 0 || page >= kTabPageCount) {
    throw platform::PlatformError("SSTab1 has no page " + std::to_string(page));
  }
}

std::int16_t TabControlWidget::Tab() const {
  return static_cast<std::int16_t>(notebook_.get_current_page());
}

void TabControlWidget::SetTabCaption(std::int16_t page, const std::string& caption) {
  check_page(page);
  // The label stays the same widget, so what is named by it follows.
  tabLabels_[static_cast<std::size_t>(page)]->set_text(caption);
  name_tab(static_cast<std::size_t>(page));
}

void TabControlWidget::SetTabVisible(std::int16_t page, bool visible) {
  check_page(page);
  pages_[static_cast<std::size_t>(page)]->set_visible(visible);
}

}  // namespace lumarest::gtk
