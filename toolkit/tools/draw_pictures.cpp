// lumarest-draw-pictures: draws the toolbar pictures at build time.
//
// Each picture is drawn from its SVG at the size the toolbar shows it (in
// device pixels) and written into a C++ source as straight-alpha RGBA
// bytes, with a table that names them. The program then puts the pixels on
// screen as they are: no SVG is read and no SVG library is loaded while the
// window is built.
//
//   lumarest-draw-pictures OUT.cpp NAME=FILE.svg:WIDTHxHEIGHT...
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Picture {
  std::string name;
  std::string file;
  int width = 0;
  int height = 0;
};

bool Parse(const std::string& text, Picture& out) {
  const auto equals = text.find('=');
  const auto colon = text.rfind(':');
  if (equals == std::string::npos || colon == std::string::npos || colon < equals) return false;
  out.name = text.substr(0, equals);
  out.file = text.substr(equals + 1, colon - equals - 1);
  return std::sscanf(text.c_str() + colon + 1, "%dx%d", &out.width, &out.height) == 2 && out.width > 0 &&
         out.height > 0 && out.width <= 1024 && out.height <= 1024;
}

// Writes the picture's pixels as one array; false when it cannot be drawn.
bool WritePixels(std::FILE* out, const Picture& picture, std::size_t index) {
  GError* error = nullptr;
  GdkPixbuf* drawn = gdk_pixbuf_new_from_file_at_scale(picture.file.c_str(), picture.width, picture.height,
                                                       FALSE, &error);
  if (drawn == nullptr) {
    std::fprintf(stderr, "lumarest-draw-pictures: %s: %s\n", picture.file.c_str(), error->message);
    g_error_free(error);
    return false;
  }
  GdkPixbuf* rgba = gdk_pixbuf_add_alpha(drawn, FALSE, 0, 0, 0);
  g_object_unref(drawn);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
  std::fprintf(out, "// %s, %dx%d\nconstexpr unsigned char kPixels%zu[] = {", picture.name.c_str(), picture.width,
               picture.height, index);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width * 4; ++x) {
      std::fprintf(out, "%s%u,", (x % 24 == 0) ? "\n" : "", pixels[y * stride + x]);
    }
  }
  std::fprintf(out, "\n};\n\n");
  g_object_unref(rgba);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumarest-draw-pictures OUT.cpp NAME=FILE.svg:WIDTHxHEIGHT...\n");
    return 2;
  }
  std::vector<Picture> pictures;
  for (int i = 2; i < argc; ++i) {
    Picture picture;
    if (!Parse(argv[i], picture)) {
      std::fprintf(stderr, "lumarest-draw-pictures: not NAME=FILE:WIDTHxHEIGHT: %s\n", argv[i]);
      return 2;
    }
    pictures.push_back(picture);
  }
  const std::string path = argv[1];
  const std::string partial = path + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr) {
    std::perror(partial.c_str());
    return 1;
  }
  std::fprintf(out, "// Made by lumarest-draw-pictures from the toolbar's SVG files; do not edit.\n"
                    "#include \"lumarest/gtk/drawn_pictures.h\"\n\nnamespace lumarest::gtk {\nnamespace {\n\n");
  bool ok = true;
  for (std::size_t i = 0; i < pictures.size() && ok; ++i) ok = WritePixels(out, pictures[i], i);
  std::fprintf(out, "constexpr DrawnPicture kTable[] = {\n");
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    std::fprintf(out, "    {\"%s\", %d, %d, kPixels%zu},\n", pictures[i].name.c_str(), pictures[i].width,
                 pictures[i].height, i);
  }
  std::fprintf(out, "};\n\n}  // namespace\n\nstd::span<const DrawnPicture> DrawnPictures() { return kTable; }\n\n"
                    "}  // namespace lumarest::gtk\n");
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    std::fprintf(stderr, "lumarest-draw-pictures: could not write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
