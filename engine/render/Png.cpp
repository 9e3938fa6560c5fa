/*
 * Converts between PNG files and Picture through stb_image and stb_image_write.
 */
#include "engine/render/Png.h"

#include "engine/render/Stb.h"

namespace bs {

// Four channels; the stride is the packed row, width * 4 bytes, as Picture lays rows out.
bool writePng(const std::filesystem::path& file, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  return stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4) != 0;
}

Picture readPng(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return {};
  // Copied so stb's buffer can be freed.
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

}  // namespace bs
