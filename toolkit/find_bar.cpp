// FindBar; see find_bar.h.
#include "lumarest/gtk/find_bar.h"

#include <glib/gi18n.h>

namespace lumarest::gtk {

FindBar::FindBar(WebKitWebView* view, Gtk::Overlay& overlay) : view_(view) {
  bar_.add_css_class("lumarest-find-bar");
  bar_.set_valign(Gtk::Align::START);
  // As an overlay child aligned to the top and end, the bar floats over the content and takes no
  // layout room from it.
  bar_.set_halign(Gtk::Align::END);
  bar_.set_visible(false);
  // GtkSearchEntry is no GtkEntry in GTK 4: set its property directly.
  g_object_set(entry_.gobj(), "placeholder-text", _("Find in page"), nullptr);
  entry_.set_tooltip_text(_("Find in page"));
  bar_.append(entry_);
  overlay.add_overlay(bar_);

  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  // The entry emits this shortly after typing pauses, so a quick run of keys starts one search.
  entry_.signal_search_changed().connect([this, finder] {
    const Glib::ustring text = entry_.get_text();
    if (text.empty()) {
      webkit_find_controller_search_finish(finder);
      return;
    }
    // Enter's search_next steps on from this search with the same options: wrapping takes it from
    // the last match to the first.
    webkit_find_controller_search(
        finder, text.c_str(),
        WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND, G_MAXUINT);
  });
  entry_.signal_activate().connect([finder] { webkit_find_controller_search_next(finder); });
  entry_.signal_stop_search().connect([this] { close(); });
}

void FindBar::show() {
  bar_.set_visible(true);
  entry_.grab_focus();
  // close() leaves the old text in place; selecting it all (-1 means the end) lets typing replace
  // it.
  entry_.select_region(0, -1);
}

void FindBar::close() {
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_));
  bar_.set_visible(false);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

}  // namespace lumarest::gtk
