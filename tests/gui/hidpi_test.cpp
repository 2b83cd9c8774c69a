// The window on a screen of scale 2 (CTest runs these cases with
// GDK_SCALE=2): the toolbar pictures and the window icon must be drawn from
// their SVGs at the screen's own resolution, not blown up from pictures of
// half the size. Both are read back from the X server, as the user sees them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gui_support.h"
#include "lumarest/app_identity.h"
#include "lumarest/gtk/picture_face.h"
#include "lumarest/main_window/description.h"

// Xlib's macros clash with gtkmm's names: it comes after every gtkmm header.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>

namespace lumarest::testing {
namespace {

constexpr int kScale = 2;
const std::string kResourcePrefix = std::string(kResourceBasePath) + "/";

struct Rgba {
  int red, green, blue, alpha;
};

// A picture as the SVG loader renders it, straight (not premultiplied).
std::vector<Rgba> PixelsOf(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf) {
  std::vector<Rgba> pixels;
  const guint8* data = pixbuf->get_pixels();
  const int channels = pixbuf->get_n_channels(), stride = pixbuf->get_rowstride();
  for (int y = 0; y < pixbuf->get_height(); ++y) {
    for (int x = 0; x < pixbuf->get_width(); ++x) {
      const guint8* p = data + y * stride + x * channels;
      pixels.push_back({p[0], p[1], p[2], channels == 4 ? p[3] : 255});
    }
  }
  return pixels;
}

// The largest difference of any channel over the pixels that the reference
// paints fully opaque (where the background cannot show through).
int LargestDifference(const std::vector<Rgba>& reference, const std::function<Rgba(int)>& drawn) {
  int largest = 0;
  for (int i = 0; i < static_cast<int>(reference.size()); ++i) {
    const Rgba& want = reference[static_cast<std::size_t>(i)];
    if (want.alpha != 255) continue;
    const Rgba got = drawn(i);
    largest = std::max({largest, std::abs(got.red - want.red), std::abs(got.green - want.green),
                        std::abs(got.blue - want.blue)});
  }
  return largest;
}

// GTK 4.18 deprecates GDK's X11 functions as a whole, with nothing in their
// place; reading what the X server holds needs them on every release.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

// The window icons the X server holds for a window, by their size.
std::map<int, std::vector<Rgba>> WindowIcons(Gtk::Window& window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.gobj()));
  Display* x = gdk_x11_display_get_xdisplay(display);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::map<int, std::vector<Rgba>> icons;
  if (XGetWindowProperty(x, WindowXid(window), XInternAtom(x, "_NET_WM_ICON", False), 0, LONG_MAX, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return icons;
  }
  // Format 32 comes as longs: width, height, then width * height ARGB words.
  const auto* words = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; i + 2 <= count;) {
    const auto width = static_cast<int>(words[i]), height = static_cast<int>(words[i + 1]);
    i += 2;
    std::vector<Rgba> pixels;
    for (int p = 0; p < width * height && i < count; ++p, ++i) {
      const unsigned long w = words[i];
      pixels.push_back({static_cast<int>((w >> 16) & 0xff), static_cast<int>((w >> 8) & 0xff),
                        static_cast<int>(w & 0xff), static_cast<int>((w >> 24) & 0xff)});
    }
    if (width == height) icons[width] = std::move(pixels);
  }
  XFree(data);
  return icons;
}

// What the X server shows of the window's surface in a rectangle of device
// pixels, or nothing when it could not be read.
std::optional<std::vector<Rgba>> ScreenPixels(Gtk::Window& window, int left, int top, int width, int height) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.gobj()));
  Display* x = gdk_x11_display_get_xdisplay(display);
  XSync(x, False);
  gdk_x11_display_error_trap_push(display);
  XImage* image = XGetImage(x, WindowXid(window), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (image == nullptr) return std::nullopt;
  std::vector<Rgba> pixels;
  for (int y = 0; y < height; ++y) {
    for (int col = 0; col < width; ++col) {
      const unsigned long p = XGetPixel(image, col, y);
      pixels.push_back({static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                        static_cast<int>(p & 0xff), 255});
    }
  }
  XDestroyImage(image);
  return pixels;
}

G_GNUC_END_IGNORE_DEPRECATIONS

TEST(HiDpi, ToolbarPicturesAreDrawnFromTheirSvgAtTwiceTheirSize) {
  WindowFixture fixture;
  Gtk::Window& window = fixture.window();
  ASSERT_EQ(window.get_scale_factor(), kScale) << "run with GDK_SCALE=2";
  ASSERT_TRUE(WaitForFrames(window));
  double marginX = 0, marginY = 0;  // where the window lies in its surface
  gtk_native_get_surface_transform(GTK_NATIVE(window.gobj()), &marginX, &marginY);

  for (const main_window::ControlDescription& control : main_window::Form1Controls()) {
    if (control.kind != main_window::ControlKind::GraphicalButton) continue;
    SCOPED_TRACE(std::string(control.name) + " " + std::string(control.picture));
    Gtk::Widget& face = *fixture.controls().button(control.name).get_child();
    // Drawn when the program was built, so that no SVG is read at start.
    EXPECT_TRUE(dynamic_cast<gtk::PictureFace&>(face).drawn_at_build_time());
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(face.gobj(), GTK_WIDGET(window.gobj()), &bounds));
    // The reference: the SVG rendered at the picture's size in device pixels.
    const auto svg = Gdk::Pixbuf::create_from_resource(kResourcePrefix + std::string(control.picture));
    const int width = svg->get_width(), height = svg->get_height();  // logical pixels
    const auto reference = PixelsOf(
        Gdk::Pixbuf::create_from_resource(kResourcePrefix + std::string(control.picture), width * kScale,
                                          height * kScale, false));
    // The picture sits in the middle of its face, which crops it.
    const double pictureX = bounds.origin.x + (bounds.size.width - width) / 2.0 + marginX;
    const double pictureY = bounds.origin.y + (bounds.size.height - height) / 2.0 + marginY;
    const int faceLeft = static_cast<int>(std::lround((bounds.origin.x + marginX) * kScale));
    const int faceTop = static_cast<int>(std::lround((bounds.origin.y + marginY) * kScale));
    const int faceWidth = static_cast<int>(std::lround(bounds.size.width * kScale));
    const int faceHeight = static_cast<int>(std::lround(bounds.size.height * kScale));
    const auto shown = ScreenPixels(window, faceLeft, faceTop, faceWidth, faceHeight);
    ASSERT_TRUE(shown.has_value()) << "the X server gave no image of the face";
    const int left = static_cast<int>(std::lround(pictureX * kScale)) - faceLeft;
    const int top = static_cast<int>(std::lround(pictureY * kScale)) - faceTop;
    // Only the part of the reference the face shows is compared, less the
    // face's corners, which the button's rounded border clips (the Go
    // picture reaches them).
    const int corner = 5 * kScale;
    const auto inCorner = [&](int sx, int sy) {
      return (sx < corner || sx >= faceWidth - corner) && (sy < corner || sy >= faceHeight - corner);
    };
    std::vector<Rgba> visible;
    std::vector<int> where;
    for (int y = 0; y < height * kScale; ++y) {
      for (int x = 0; x < width * kScale; ++x) {
        const int sx = left + x, sy = top + y;
        if (sx < 0 || sy < 0 || sx >= faceWidth || sy >= faceHeight || inCorner(sx, sy)) continue;
        visible.push_back(reference[static_cast<std::size_t>(y * width * kScale + x)]);
        where.push_back(sy * faceWidth + sx);
      }
    }
    ASSERT_GT(visible.size(), 100u) << "the picture is not on its face";
    EXPECT_LE(LargestDifference(visible, [&](int i) { return (*shown)[static_cast<std::size_t>(where[i])]; }), 2);
  }
}

TEST(HiDpi, TheWindowManagerGetsTheIconFromItsSvgAtTwiceItsSize) {
  WindowFixture fixture;
  Gtk::Window& window = fixture.window();
  ASSERT_EQ(window.get_scale_factor(), kScale) << "run with GDK_SCALE=2";
  const std::string name(main_window::Form1Description().iconName);
  const auto theme = Gtk::IconTheme::get_for_display(window.get_display());
  // What the icon theme takes at scale 2: the scalable picture, even for
  // 32 logical pixels, where scale 1 takes the bundle's 32x32 PNG.
  const auto scalable = theme->lookup_icon(name, 32, kScale)->get_file();
  ASSERT_TRUE(scalable);
  EXPECT_NE(scalable->get_uri().find("/scalable/"), std::string::npos) << scalable->get_uri();
  EXPECT_EQ(theme->lookup_icon(name, 32, 1)->get_file()->get_uri().find("/scalable/"), std::string::npos);

  const auto icons = WindowIcons(window);
  std::vector<int> sizes;
  for (const auto& [size, pixels] : icons) sizes.push_back(size);
  EXPECT_EQ(sizes, (std::vector<int>{32, 48, 32 * kScale, 48 * kScale}));
  for (const int size : {32 * kScale, 48 * kScale}) {
    SCOPED_TRACE(size);
    const auto icon = icons.find(size);
    if (icon == icons.end()) continue;
    const auto reference = PixelsOf(Gdk::Pixbuf::create_from_stream_at_scale(scalable->read(), size, size, true));
    ASSERT_EQ(reference.size(), icon->second.size());
    EXPECT_LE(LargestDifference(reference, [&](int i) { return icon->second[static_cast<std::size_t>(i)]; }), 2);
  }
}

}  // namespace
}  // namespace lumarest::testing
