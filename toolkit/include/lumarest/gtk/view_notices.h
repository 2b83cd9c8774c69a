// ViewNotices: what the browser control shows over its view about the page
// itself: a thin progress line along the view's top edge while a page
// loads, and a notice in its middle when the page's web process has
// stopped (Refresh loads the page again and takes the notice away).
//
// Neither takes the pointer or the focus: the page under them stays
// usable. The control tells the notices what happened to the page; they
// decide nothing else.
#pragma once

#include <gtkmm.h>

namespace lumarest::gtk {

class ViewNotices {
 public:
  // Adds both notices, hidden, to overlay, over its child.
  explicit ViewNotices(Gtk::Overlay& overlay);
  ViewNotices(const ViewNotices&) = delete;
  ViewNotices& operator=(const ViewNotices&) = delete;

  // A load has started: the line shows from its start, and a stopped page's
  // notice is no longer true.
  void load_started();
  // The load's estimated progress, from 0 to 1.
  void load_progress(double fraction);
  void load_finished();
  // The page's web process has ended: nothing loads any more.
  void process_gone();
  // The page is loaded again.
  void reloading();

  bool progress_line_shown() const { return progressLine_.get_visible(); }
  bool stopped_notice_shown() const { return stoppedNotice_.get_visible(); }

 private:
  Gtk::ProgressBar& progressLine_;
  Gtk::Label& stoppedNotice_;
};

}  // namespace lumarest::gtk
