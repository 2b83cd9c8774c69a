// FindBar: the browser control's find bar, a search field at the view's
// top edge (Ctrl+F opens it, Escape closes it).
//
// Text typed in it is looked for in the page as it is typed, without
// regard to case and wrapping around; Enter goes to the next match. Closing
// it ends the search, takes away its highlights and gives the focus back to
// the view.
#pragma once

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "lumarest/gtk/simple_controls.h"

namespace lumarest::gtk {

class FindBar {
 public:
  // Lays the bar over view in overlay, hidden.
  FindBar(WebKitWebView* view, Gtk::Overlay& overlay);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  void show();
  void close();
  bool open() const { return bar_.get_visible(); }

 private:
  WebKitWebView* view_;
  Gtk::Box& bar_ = Managed<Gtk::Box>();
  Gtk::SearchEntry& entry_ = Managed<Gtk::SearchEntry>();
};

}  // namespace lumarest::gtk
