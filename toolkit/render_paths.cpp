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

void TakeNonGlPaths() {
  // The last argument 0 keeps what the user has set.
  setenv("GSK_RENDERER", "cairo", 0);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  // GDK's switch for GL moved from its debug flags to a variable of its own.
#if GTK_CHECK_VERSION(4, 16, 0)
  setenv("GDK_DISABLE", "gl", 0);
#else
  setenv("GDK_DEBUG", "gl-disable", 0);
#endif
}

void ChooseRenderPaths() {
  if (!HasGpuRenderNode()) TakeNonGlPaths();
}

void ChooseScrollBars() {
  if (HasGpuRenderNode()) return;
  if (auto settings = Gtk::Settings::get_default()) settings->property_gtk_overlay_scrolling() = false;
}

}  // namespace lumarest::gtk
