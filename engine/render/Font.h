#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace bs {

// A font baked once into a one-channel atlas (coverage 0..255) with stb_truetype: printable
// ASCII and Latin-1, and whatever other characters the game's texts use (Cyrillic, dashes,
// quotes), at kBakedSize pixels a line. The atlas also holds a solid texel so that plain
// rectangles and glyphs draw from the same texture in one pass.
class Font {
 public:
  static constexpr float kBakedSize = 64.0f;
  static constexpr int kAtlasWidth = 1024;

  struct Glyph {
    glm::vec2 min{0.0f}, max{0.0f};      // quad relative to the pen on the baseline, y up, baked px
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // atlas coordinates, v down
    float advance = 0;
  };

  // Null when the file cannot be read or is no font. `extra`: characters past Latin-1 to bake.
  static std::unique_ptr<Font> load(const std::filesystem::path& file,
                                    const std::vector<char32_t>& extra = {});
  // The characters of `wanted` that the font file has no glyph for (all of them when it cannot
  // be read).
  static std::vector<char32_t> missing(const std::filesystem::path& file,
                                       const std::vector<char32_t>& wanted);
  // The default font with every character the languages under `assetsDir` use.
  static std::unique_ptr<Font> loadForLanguages(const std::filesystem::path& assetsDir);
  // $BROADSIDE_FONT, else DejaVu Sans Bold, else DejaVu Sans from Debian's fonts-dejavu-core.
  static std::filesystem::path defaultPath();

  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  int atlasHeight() const { return atlasHeight_; }
  // Whether the character was baked (else it draws as '?').
  bool has(char32_t c) const;
  glm::vec2 solidUv() const { return solidUv_; }
  // Ascent above and descent below the baseline (positive), in baked pixels.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  // The glyph of a code point; characters the font lacks draw as '?'.
  const Glyph& glyph(char32_t c) const;
  // Width of one line of UTF-8 text in baked pixels.
  float measure(std::string_view utf8) const;

 private:
  Font() = default;
  static constexpr char32_t kFirst = 32, kLast = 255;
  std::vector<std::uint8_t> atlas_;
  int atlasHeight_ = 0;
  std::array<Glyph, kLast - kFirst + 1> glyphs_{};
  std::vector<std::pair<char32_t, Glyph>> more_;  // past Latin-1, sorted
  glm::vec2 solidUv_{0.0f};
  float ascent_ = 0, descent_ = 0;
};

// Decodes one code point of UTF-8 at `i`, advancing it; a bad byte reads as '?'.
char32_t nextCodePoint(std::string_view s, std::size_t& i);
// The characters of the texts past Latin-1, sorted, each once.
std::vector<char32_t> charactersPastLatin1(const std::vector<std::string_view>& texts);

}  // namespace bs
