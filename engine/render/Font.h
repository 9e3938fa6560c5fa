#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace bs {

// The faces a text can be drawn in: the body face of every label, and the display face of
// titles.
enum class FontFace : std::uint8_t { Body, Display };

// The game's two faces baked once into one one-channel atlas (coverage 0..255) with
// stb_truetype: printable ASCII and Latin-1, at kBakedSize pixels a line. The atlas also holds a
// solid texel so that plain rectangles and glyphs of either face draw from the same texture in
// one pass.
class Font {
 public:
  static constexpr float kBakedSize = 64.0f;
  static constexpr int kAtlasSize = 2048;
  static constexpr int kFaces = 2;

  struct Glyph {
    glm::vec2 min{0.0f}, max{0.0f};      // quad relative to the pen on the baseline, y up, baked px
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // atlas coordinates, v down
    float advance = 0;
  };

  // Null when the body file cannot be read or is no font. Without a usable display file (none
  // given, unreadable, no font) titles draw in the body face.
  static std::unique_ptr<Font> load(const std::filesystem::path& body,
                                    const std::filesystem::path& display = {});
  // Both of the game's faces, from the paths below.
  static std::unique_ptr<Font> loadDefault();
  // $BROADSIDE_FONT, else DejaVu Sans Bold, else DejaVu Sans from Debian's fonts-dejavu-core.
  static std::filesystem::path defaultPath();
  // $BROADSIDE_DISPLAY_FONT, else Yanone Kaffeesatz Bold from Debian's
  // fonts-yanone-kaffeesatz (a condensed display face with Latin-1 and Cyrillic).
  static std::filesystem::path displayPath();

  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  glm::vec2 solidUv() const { return solidUv_; }
  // Ascent above and descent below the baseline (positive), in baked pixels.
  float ascent(FontFace face = FontFace::Body) const { return faces_[index(face)].ascent; }
  float descent(FontFace face = FontFace::Body) const { return faces_[index(face)].descent; }
  // The glyph of a code point; characters the font lacks draw as '?'.
  const Glyph& glyph(char32_t c, FontFace face = FontFace::Body) const;
  // Width of one line of UTF-8 text in baked pixels.
  float measure(std::string_view utf8, FontFace face = FontFace::Body) const;
  // Whether titles have a face of their own (else they are drawn in the body face).
  bool hasDisplayFace() const { return hasDisplay_; }

 private:
  Font() = default;
  static constexpr char32_t kFirst = 32, kLast = 255;
  static std::size_t index(FontFace face) { return static_cast<std::size_t>(face); }
  struct Face {
    std::array<Glyph, kLast - kFirst + 1> glyphs{};
    float ascent = 0, descent = 0;
  };
  std::vector<std::uint8_t> atlas_;
  std::array<Face, kFaces> faces_{};
  glm::vec2 solidUv_{0.0f};
  bool hasDisplay_ = false;
};

// Decodes one code point of UTF-8 at `i`, advancing it; a bad byte reads as '?'.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

}  // namespace bs
