// The browser control's own keys.
//
// While a view has the focus: F5 or Ctrl+R reloads, Alt+Left and Alt+Right
// go back and forward, Escape stops (or closes the find bar; while a page is
// fullscreen, the view takes it and leaves fullscreen), Ctrl+P prints
// with the print dialog, Ctrl+plus, Ctrl+minus and Ctrl+0 zoom, and Ctrl+F
// opens the find bar (find_bar.h). The keys are taken in the capture
// phase, before the page sees them, as a browser does with its own keys.
#include <algorithm>

#include "lumarest/gtk/shortcuts.h"
#include "lumarest/gtk/web_browser.h"

namespace lumarest::gtk {
namespace {

constexpr double kZoomStep = 1.1;
constexpr double kMinZoom = 0.3;
constexpr double kMaxZoom = 5.0;

}  // namespace

void WebBrowserControl::install_keys() {
  auto controller = MakeKeyController();
  const auto add = [&](const KeyBinding& key, std::function<void()> action) {
    AddShortcut(*controller, key, std::move(action));
  };
  // The browser's failures (no earlier page) are silent here too.
  const auto quietly = [](auto&& step) {
    return [step] {
      try {
        step();
      } catch (const platform::PlatformError&) {
      }
    };
  };
  add(keys::kReload, quietly([this] { Refresh(); }));
  add(keys::kBack, quietly([this] { GoBack(); }));
  add(keys::kForward, quietly([this] { GoForward(); }));
  // The print dialog runs a loop of its own until it is answered. Run from
  // inside the shortcut, that loop would hold the key event GTK is still
  // handling, and GTK 4.18 then loses one of the key's events; so the
  // dialog opens once the key has been handled, if the view still has its
  // control by then.
  add(keys::kPrint, [this] {
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer view) -> gboolean {
          if (WebBrowserControl* control = from_view(WEBKIT_WEB_VIEW(view))) control->print_with_dialog();
          return G_SOURCE_REMOVE;
        },
        g_object_ref(view_), g_object_unref);
  });
  add(keys::kZoomIn, [this] { zoom_by(kZoomStep); });
  add(keys::kZoomOut, [this] { zoom_by(1.0 / kZoomStep); });
  add(keys::kZoomReset, [this] { webkit_web_view_set_zoom_level(view_, 1.0); });
  add(keys::kFind, [this] { findBar_->show(); });
  // Escape is the user's way out of a page's fullscreen, which the view
  // itself offers: there the key is left to it.
  controller->add_shortcut(Gtk::Shortcut::create(
      Gtk::ShortcutTrigger::parse_string(keys::kStop.trigger),
      Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
        if (fullscreen_) return false;
        if (findBar_->open()) {
          findBar_->close();
        } else {
          Stop();
        }
        return true;
      })));
  overlay_.add_controller(controller);
}

void WebBrowserControl::zoom_by(double factor) {
  const double level = webkit_web_view_get_zoom_level(view_) * factor;
  webkit_web_view_set_zoom_level(view_, std::clamp(level, kMinZoom, kMaxZoom));
}

}  // namespace lumarest::gtk
