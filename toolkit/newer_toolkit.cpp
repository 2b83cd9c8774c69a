// The wrappers of calls that GTK 4.10 replaced; see newer_toolkit.h.
#include "lumarest/gtk/newer_toolkit.h"

namespace lumarest::gtk {

#if GTKMM_CHECK_VERSION(4, 10, 0)

void ShowAlert(Gtk::Window& parent, const std::string& headline, const std::string& detail, AlertKind) {
  // The alert shows no icon of its kind: its headline says it.
  auto alert = Gtk::AlertDialog::create(headline);
  alert->set_detail(detail);
  alert->set_modal(true);
  alert->show(parent);
}

bool ThemeColours(Gdk::RGBA& text, Gdk::RGBA& background) {
  // A label made now, so that its colour is the current theme's: one kept
  // from before would keep the style it had then, as nothing draws it.
  Gtk::Label probe;
  text = probe.get_color();
  // No call replaces the theme's named colours; the background has no
  // other name.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return probe.get_style_context()->lookup_color("theme_bg_color", background);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

#else

void ShowAlert(Gtk::Window& parent, const std::string& headline, const std::string& detail, AlertKind kind) {
  const auto type = kind == AlertKind::Error ? Gtk::MessageType::ERROR : Gtk::MessageType::WARNING;
  auto* dialog = new Gtk::MessageDialog(parent, headline, false, type, Gtk::ButtonsType::CLOSE, true);
  dialog->set_secondary_text(detail);
  dialog->signal_response().connect([dialog](int) {
    dialog->hide();
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
  });
  dialog->show();
}

bool ThemeColours(Gdk::RGBA& text, Gdk::RGBA& background) {
  // Named colours come from the display's style sheets, not from the
  // widget: any widget, never shown, is enough to ask them of.
  Gtk::Label probe;
  const auto style = probe.get_style_context();
  return style->lookup_color("theme_fg_color", text) && style->lookup_color("theme_bg_color", background);
}

#endif

}  // namespace lumarest::gtk
