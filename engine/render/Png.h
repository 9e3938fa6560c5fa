#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace bs {

// An RGBA picture, 8 bits a channel, rows top first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at x, y counted from the top-left corner.
  const std::uint8_t* at(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
  }
};

// Writes a PNG; false when the file cannot be written.
bool writePng(const std::filesystem::path& file, const Picture& picture);
// Reads a PNG as RGBA; an empty picture when it cannot.
Picture readPng(const std::filesystem::path& file);

}  // namespace bs
