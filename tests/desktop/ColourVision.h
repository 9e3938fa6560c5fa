#pragma once

// How colours look to the common colour-blind eyes, for telling whether two colours on screen
// stay apart for them: the simulation matrices of Machado, Oliveira and Fernandes (2009) at full
// severity (a dichromat) applied to linear RGB, and the CIE 1976 difference in L*a*b*.

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>

namespace bs::test {

enum class Vision { Normal, Deuteranopia, Protanopia };
inline constexpr std::array<Vision, 3> kVisions{Vision::Normal, Vision::Deuteranopia,
                                                Vision::Protanopia};

inline const char* nameOf(Vision v) {
  return v == Vision::Normal ? "normal" : v == Vision::Deuteranopia ? "deuteranopia" : "protanopia";
}

// An sRGB colour (0 to 1 a channel) as the eye sees it, in linear RGB.
inline glm::vec3 seenBy(Vision v, glm::vec3 srgb) {
  const auto linear = [](float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  const glm::vec3 rgb(linear(srgb.x), linear(srgb.y), linear(srgb.z));
  // Rows of the matrices, as published (glm's constructor takes columns: transposed below).
  const glm::mat3 deuteranopia(0.367322f, 0.860646f, -0.227968f,  //
                               0.280085f, 0.672501f, 0.047413f,   //
                               -0.011820f, 0.042940f, 0.968881f);
  const glm::mat3 protanopia(0.152286f, 1.052583f, -0.204868f,  //
                             0.114503f, 0.786281f, 0.099216f,   //
                             -0.003882f, -0.048116f, 1.051998f);
  switch (v) {
    case Vision::Deuteranopia:
      return glm::clamp(glm::transpose(deuteranopia) * rgb, 0.0f, 1.0f);
    case Vision::Protanopia:
      return glm::clamp(glm::transpose(protanopia) * rgb, 0.0f, 1.0f);
    case Vision::Normal:
      break;
  }
  return rgb;
}

// A linear RGB colour in CIE L*a*b* (D65 white).
inline glm::vec3 lab(glm::vec3 rgb) {
  const glm::vec3 xyz(0.4124f * rgb.x + 0.3576f * rgb.y + 0.1805f * rgb.z,
                      0.2126f * rgb.x + 0.7152f * rgb.y + 0.0722f * rgb.z,
                      0.0193f * rgb.x + 0.1192f * rgb.y + 0.9505f * rgb.z);
  const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  const float fx = f(xyz.x / 0.95047f), fy = f(xyz.y), fz = f(xyz.z / 1.08883f);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// How far apart two sRGB colours look to an eye (CIE76 delta E: about 2 is just seen, 25 is
// plainly another colour).
inline float difference(Vision v, glm::vec3 a, glm::vec3 b) {
  return glm::length(lab(seenBy(v, a)) - lab(seenBy(v, b)));
}

}  // namespace bs::test
