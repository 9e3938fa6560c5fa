#pragma once

// Option values that the front ends and tools read the same way.
#include <charconv>
#include <glm/vec2.hpp>
#include <string_view>

#include "engine/services/Quality.h"
#include "engine/ui/Layout.h"

namespace bs {

// The whole of `text` as a number.
template <class T>
bool parseNumber(std::string_view text, T& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// "WxH" in pixels, both at least 1 (--size).
inline bool parseScreenSize(std::string_view text, glm::ivec2& out) {
  const std::size_t x = text.find('x');
  glm::ivec2 size{0, 0};
  if (x == std::string_view::npos || !parseNumber(text.substr(0, x), size.x) ||
      !parseNumber(text.substr(x + 1), size.y) || size.x < 1 || size.y < 1) {
    return false;
  }
  out = size;
  return true;
}

// The most an inset may be, in pixels: past any screen there is.
inline constexpr float kMaxInset = 32768;

// "L,R,B,T": how far in from the left, right, bottom and top edges the interface keeps, in
// pixels, none negative nor past kMaxInset (--insets).
inline bool parseInsets(std::string_view text, Insets& out) {
  float v[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !parseNumber(text.substr(0, comma), v[i]) ||
        !(v[i] >= 0 && v[i] <= kMaxInset))
      return false;
    text = i < 3 ? text.substr(comma + 1) : std::string_view();
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// A quality level of the standard list, 0 (lowest) up (--quality).
inline bool parseQualityLevel(std::string_view text, int& out) {
  int level = -1;
  if (!parseNumber(text, level) || level < 0 ||
      level >= static_cast<int>(QualitySettings::defaultPresets().size())) {
    return false;
  }
  out = level;
  return true;
}

}  // namespace bs
