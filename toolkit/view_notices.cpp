// ViewNotices; see view_notices.h.
#include "lumarest/gtk/view_notices.h"

#include <glib/gi18n.h>

#include "lumarest/gtk/simple_controls.h"

namespace lumarest::gtk {

// Lays a progress line and a stopped-page notice over a view, both hidden at first. A load shows
// the line, moves it and hides it at the end; process_gone() puts the notice in its place, which
// stays until load_started() or reloading() hides it.
ViewNotices::ViewNotices(Gtk::Overlay& overlay)
    : progressLine_(Managed<Gtk::ProgressBar>()), stoppedNotice_(Managed<Gtk::Label>()) {
  progressLine_.add_css_class("osd");
  progressLine_.add_css_class("lumarest-progress-line");
  progressLine_.set_valign(Gtk::Align::START);
  // Clicks along the top edge pass through the line to what lies beneath.
  progressLine_.set_can_target(false);
  progressLine_.set_visible(false);
  overlay.add_overlay(progressLine_);

  stoppedNotice_.set_text(_("This page has stopped. Refresh loads it again."));
  stoppedNotice_.add_css_class("lumarest-stopped-notice");
  stoppedNotice_.set_valign(Gtk::Align::CENTER);
  stoppedNotice_.set_halign(Gtk::Align::CENTER);
  stoppedNotice_.set_wrap(true);
  stoppedNotice_.set_visible(false);
  overlay.add_overlay(stoppedNotice_);
}

void ViewNotices::load_started() {
  stoppedNotice_.set_visible(false);
  // Reset before it is shown, or the line would appear at the previous load's fraction.
  progressLine_.set_fraction(0.0);
  progressLine_.set_visible(true);
}

void ViewNotices::load_progress(double fraction) { progressLine_.set_fraction(fraction); }

void ViewNotices::load_finished() { progressLine_.set_visible(false); }

void ViewNotices::process_gone() {
  progressLine_.set_visible(false);
  stoppedNotice_.set_visible(true);
}

void ViewNotices::reloading() { stoppedNotice_.set_visible(false); }

}  // namespace lumarest::gtk
