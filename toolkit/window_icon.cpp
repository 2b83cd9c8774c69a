// FollowScaleWithIcon; see window_icon.h.
#include "lumarest/gtk/window_icon.h"

namespace lumarest::gtk {
namespace {

// The sizes GTK itself gives for an icon with a 32x32 picture and an SVG.
constexpr int kIconSizes[] = {32, 48};

// The icon at size logical pixels for scale, rendered from the file the
// icon theme picks for that scale; nothing when it cannot be read.
Glib::RefPtr<Gdk::Texture> IconTexture(const Glib::RefPtr<Gtk::IconTheme>& theme, const std::string& name,
                                       int size, int scale) {
  const auto icon = theme->lookup_icon(name, size, scale);
  const auto file = icon ? icon->get_file() : Glib::RefPtr<Gio::File>();
  if (!file) return {};
  try {
    const int pixels = size * scale;
    return Gdk::Texture::create_for_pixbuf(Gdk::Pixbuf::create_from_stream_at_scale(file->read(), pixels, pixels,
                                                                                     true));
  } catch (const Glib::Error&) {
    return {};
  }
}

void GiveIcons(Gtk::Window& window, const std::string& name) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
  const int scale = window.get_scale_factor();
  if (surface == nullptr || !GDK_IS_TOPLEVEL(surface) || scale <= 1) return;
  const auto theme = Gtk::IconTheme::get_for_display(window.get_display());
  GList* textures = nullptr;
  for (const int s : {1, scale}) {
    for (const int size : kIconSizes) {
      if (const auto texture = IconTexture(theme, name, size, s)) {
        textures = g_list_append(textures, g_object_ref(texture->gobj()));
      }
    }
  }
  if (textures != nullptr) gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), textures);
  g_list_free_full(textures, g_object_unref);
}

}  // namespace

void FollowScaleWithIcon(Gtk::Window& window, const std::string& iconName) {
  // After GTK's own handler, which sets its scale-1 list when the window is
  // realized.
  window.signal_realize().connect([&window, iconName] { GiveIcons(window, iconName); }, true);
  window.property_scale_factor().signal_changed().connect([&window, iconName] {
    if (window.get_realized()) GiveIcons(window, iconName);
  });
}

}  // namespace lumarest::gtk
