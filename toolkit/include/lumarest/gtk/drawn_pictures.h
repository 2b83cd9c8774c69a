// The toolbar pictures, drawn from their SVG files when the program is
// built (toolkit/tools/draw_pictures.cpp): straight-alpha RGBA bytes,
// row after row, at the size in device pixels that a picture button shows
// them at scale 2 and below.
#pragma once

#include <span>
#include <string_view>

namespace lumarest::gtk {

struct DrawnPicture {
  std::string_view name;  // the SVG's file name, "back.svg"
  int width;
  int height;
  const unsigned char* rgba;  // width * height * 4 bytes
};

std::span<const DrawnPicture> DrawnPictures();

}  // namespace lumarest::gtk
