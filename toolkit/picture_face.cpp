// PictureFace and the key translation of the address box; see picture_face.h.
#include "lumarest/gtk/picture_face.h"

#include <gdk/gdkkeysyms.h>

#include "lumarest/gtk/accessible.h"
#include "lumarest/gtk/drawn_pictures.h"

namespace lumarest::gtk {
namespace {

// The picture drawn at build time for that file at that size, if any.
Glib::RefPtr<Gdk::Texture> DrawnTexture(const std::string& resource, int width, int height) {
  // Keeps what follows the last slash: "/a/b/go.svg" gives "go.svg". Without a slash, rfind
  // returns npos, npos + 1 wraps to 0 and the whole name is kept.
  const std::string_view name = std::string_view(resource).substr(resource.rfind('/') + 1);
  for (const DrawnPicture& picture : DrawnPictures()) {
    if (picture.name != name || picture.width != width || picture.height != height) continue;
    // Four bytes a pixel with no padding between rows: a picture 48 pixels wide has a stride of
    // 192.
    const gsize stride = static_cast<gsize>(width) * 4;
    // The bytes are not copied, so the picture's pixels must outlive every texture made from them.
    GBytes* bytes = g_bytes_new_static(picture.rgba, stride * static_cast<gsize>(height));
    GdkTexture* texture = gdk_memory_texture_new(width, height, GDK_MEMORY_R8G8B8A8, bytes, stride);
    // The texture holds its own reference to the bytes; this drops ours.
    g_bytes_unref(bytes);
    return Glib::wrap(texture);
  }
  return {};
}

}  // namespace

PictureFace::PictureFace(const std::string& resource, int width, int height)
    : width_(width), height_(height) {
  // The texture has twice the face's size each way, so a 24x24 face looks for a 48x48 picture and
  // stays sharp on a screen at scale 2. A picture drawn at build time is found only if it has
  // exactly the doubled size.
  constexpr int kOversampling = 2;
  texture_ = DrawnTexture(resource, width * kOversampling, height * kOversampling);
  drawnAtBuildTime_ = static_cast<bool>(texture_);
  // A picture not drawn at build time is drawn from its SVG now.
  if (!texture_) {
    texture_ = Gdk::Texture::create_for_pixbuf(Gdk::Pixbuf::create_from_resource(
        resource, width * kOversampling, height * kOversampling, false));
  }
  set_overflow(Gtk::Overflow::HIDDEN);
  // The button it sits on carries the name.
  SetPresentational(*this);
  // Clicks and hovering pass through the picture to the widget beneath it.
  set_can_target(false);
}

void PictureFace::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                int& minimumBaseline, int& naturalBaseline) const {
  // A minimum of 0 lets the button be smaller than its picture; snapshot_vfunc then centres the
  // picture and cuts its edges.
  minimum = 0;
  natural = orientation == Gtk::Orientation::HORIZONTAL ? width_ : height_;
  // -1 tells GTK that the widget has no baseline.
  minimumBaseline = naturalBaseline = -1;
}

void PictureFace::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Negative when the widget is smaller than the picture: a 32 pixel picture in 20 pixels starts
  // at -6, and the clip takes 6 off each side.
  const float x = static_cast<float>(get_width() - width_) / 2.0f;
  const float y = static_cast<float>(get_height() - height_) / 2.0f;
  graphene_rect_t clip = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(get_width()),
                                            static_cast<float>(get_height()));
  graphene_rect_t bounds = GRAPHENE_RECT_INIT(x, y, static_cast<float>(width_), static_cast<float>(height_));
  // Each push needs its pop before the function returns.
  gtk_snapshot_push_clip(snapshot->gobj(), &clip);
  gtk_snapshot_append_texture(snapshot->gobj(), texture_->gobj(), &bounds);
  gtk_snapshot_pop(snapshot->gobj());
}

// Letters give their capital's ASCII code whatever the case, so 'a' and 'A' both give 65. F1 to
// F12 run from 112 to 123, so F5 gives 116. A key without a code here gives 0.
std::int16_t KeyCodeOf(guint keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<std::int16_t>('A' + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return static_cast<std::int16_t>(keyval);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<std::int16_t>(keyval);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return static_cast<std::int16_t>(112 + (keyval - GDK_KEY_F1));
  switch (keyval) {
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return 13;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return 9;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return 16;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return 17;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: return 18;
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_space: return 32;
    case GDK_KEY_Page_Up: return 33;
    case GDK_KEY_Page_Down: return 34;
    case GDK_KEY_End: return 35;
    case GDK_KEY_Home: return 36;
    case GDK_KEY_Left: return 37;
    case GDK_KEY_Up: return 38;
    case GDK_KEY_Right: return 39;
    case GDK_KEY_Down: return 40;
    case GDK_KEY_Insert: return 45;
    case GDK_KEY_Delete: return 46;
    default: return 0;
  }
}

// Adds up 1 for Shift, 2 for Control and 4 for Alt, so Shift with Alt gives 5. Other bits of the
// state, such as Caps Lock or a held mouse button, are left out.
std::int16_t ShiftMaskOf(Gdk::ModifierType state) {
  std::int16_t mask = 0;
  if ((state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK) mask |= 1;
  if ((state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK) mask |= 2;
  if ((state & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK) mask |= 4;
  return mask;
}

}  // namespace lumarest::gtk
