// Form1Window: the program's one window on GTK 4.
//
// It builds the controls from the description table, wires each handled
// event to its Form1 handler, runs the Load handler before the window is
// first shown, and raises Resize whenever the window's size changes,
// including the first show. The form's Width and Height are the window's
// size with its title bar, which GTK draws itself (a header bar).
//
// A handler error that nothing suppresses ends at the window: the user is
// told in a message dialog over it, and the program goes on.
#pragma once

#include <memory>
#include <string>

#include <gtkmm.h>

#include "lumarest/gtk/control_set.h"
#include "lumarest/gtk/placed_layout.h"
#include "lumarest/gtk/simple_controls.h"
#include "lumarest/main_window/form1.h"
#include "lumarest/platform/ports.h"

namespace lumarest::gtk {

class Form1Window : public Gtk::ApplicationWindow, public platform::FormWindow {
 public:
  explicit Form1Window(const std::string& siteBaseAddress);
  ~Form1Window() override;

  float Width() const override;
  float Height() const override;

  ControlSet& controls() { return *controls_; }
  main_window::Form1& form() { return *form1_; }
  PlacedLayout& client() { return client_; }
  // The text of the last unhandled-error message shown, for tests.
  const std::string& last_error() const { return lastError_; }

 private:
  template <typename Handler>
  void guarded(Handler&& handler);
  void report_error(const std::string& message);
  void connect_handlers();
  main_window::Form1Ports form_ports();

  Gtk::HeaderBar& header_ = Managed<Gtk::HeaderBar>();
  PlacedLayout& client_ = Managed<PlacedLayout>();
  std::unique_ptr<ControlSet> controls_;
  std::unique_ptr<main_window::Form1> form1_;
  std::string lastError_;
};

// Registers the window's style sheet with the display; once per process.
void InstallStyleSheet();

}  // namespace lumarest::gtk
