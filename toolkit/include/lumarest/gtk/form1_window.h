// Form1Window: the program's one window on GTK 4.
//
// It builds the controls from the description table, wires each handled
// event to its Form1 handler, runs the Load handler before the window is
// first shown, and raises Resize whenever the window's size changes,
// including the first show. The form's Width and Height are the window's
// size with its title bar, which GTK draws itself (a header bar), and
// without the frame GTK draws around it where no compositor runs. The
// window opens with its client area at the design size, with or without
// that frame.
//
// A handler error that nothing suppresses ends at the window: the user is
// told in a message over it (newer_toolkit.h), and the program goes on. So
// does a store the engine could not use as it was (store_preparation.h),
// once, from the notices the window is given.
//
// The window follows the desktop's light or dark style (colour_scheme.h);
// its own colours stay readable in either (control_set.h).
//
// Every fixed wait of the program's own comes from the Timings the window
// is made with (lumarest/platform/timings.h), the user's unless a test chooses.
#pragma once

#include <memory>
#include <string>

#include <gtkmm.h>

#include "lumarest/gtk/colour_scheme.h"
#include "lumarest/gtk/control_set.h"
#include "lumarest/gtk/downloads.h"
#include "lumarest/gtk/newer_toolkit.h"
#include "lumarest/gtk/placed_layout.h"
#include "lumarest/gtk/simple_controls.h"
#include "lumarest/gtk/web_session.h"
#include "lumarest/gtk/window_closing.h"
#include "lumarest/main_window/form1.h"
#include "lumarest/platform/ports.h"
#include "lumarest/platform/timings.h"

namespace lumarest::gtk {

class Form1Window : public Gtk::ApplicationWindow, public platform::FormWindow {
 public:
  // The notices of the stores' preparation (web_session.h) are shown over
  // the window once; without them, nothing is said of the stores.
  explicit Form1Window(const std::string& siteBaseAddress, const platform::Timings& timings = {},
                       StoreNotices* storeNotices = nullptr);
  ~Form1Window() override;

  float Width() const override;
  float Height() const override;

  ControlSet& controls() { return *controls_; }
  main_window::Form1& form() { return *form1_; }
  PlacedLayout& client() { return client_; }
  const WindowClosing& closing() const { return *closing_; }
  const ColourSchemeFollower& colour_scheme() const { return colourScheme_; }
  // The text of the last unhandled-error message shown, for tests.
  const std::string& last_error() const { return lastError_; }
  // The ports of the window's controls as its handlers reach them. A test
  // can run the handlers over them with a form size of its own choosing.
  main_window::Form1Ports form_ports();

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;
  // Closing asks the page shown first, and ends a print dialog (window_closing.h).
  bool on_close_request() override;

 private:
  template <typename Handler>
  void guarded(Handler&& handler);
  void report_error(const std::string& message);
  // A message over the window that is no error of a handler (the stores
  // could not be used as they were, say).
  void tell_user(const std::string& headline, const std::string& detail);
  void show_message(const std::string& headline, const std::string& detail, AlertKind kind);
  void connect_handlers();
  void install_window_keys();
  // Opens the shortcuts window, or brings it up again where it is open.
  void show_shortcuts();

  // Made before anything else, and sent the Home page at once; the control
  // set takes it over as WebBrowser1(0).
  WebKitWebView* homeView_;
  // Made next: it starts connecting to the session bus before the rest of
  // the window is built, and asks the desktop as soon as the main loop runs.
  ColourSchemeFollower colourScheme_;
  Gtk::HeaderBar& header_ = Managed<Gtk::HeaderBar>();
  PlacedLayout& client_ = Managed<PlacedLayout>();
  std::unique_ptr<ControlSet> controls_;
  // What the views' downloads ask and tell; they end with the window.
  std::unique_ptr<Downloads> downloads_;
  std::unique_ptr<WindowClosing> closing_;
  std::unique_ptr<main_window::Form1> form1_;
  std::string lastError_;
  // Made when the user first asks for it; it goes with the window.
  std::unique_ptr<Gtk::Window> shortcutsWindow_;
};

// Registers the window's style sheets with the display, and from then on
// adds the dark one whenever the theme is dark; once per process.
void InstallStyleSheet();

// True when the display's theme draws light text on a dark background: a
// dark variant, whatever asked for it (prefer-dark, GTK_THEME, a theme
// name), or a dark theme of its own.
bool ThemeIsDark();

}  // namespace lumarest::gtk
