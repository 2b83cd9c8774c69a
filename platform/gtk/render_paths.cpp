// The drawing paths; see render_paths.h.
#include "lumarest/gtk/render_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gtkmm.h>

namespace lumarest::gtk {

bool HasGpuRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

void ChooseRenderPaths() {
  if (HasGpuRenderNode()) return;
  // The last argument 0 keeps what the user has set.
  setenv("GSK_RENDERER", "cairo", 0);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

void ChooseScrollBars() {
  if (HasGpuRenderNode()) return;
  if (auto settings = Gtk::Settings::get_default()) settings->property_gtk_overlay_scrolling() = false;
}

}  // namespace lumarest::gtk
