/*
 * Bakes a body and a display font into one coverage atlas and answers what text layout asks of
 * them: glyph quads, advances and widths. load() reads both files, packs both faces through a
 * single stb context, turns stb's y-down boxes into y-up ones and paints the solid texel last.
 * measure() steps through UTF-8 with nextCodePoint() and looks each result up with glyph(), so a
 * bad byte and a character outside the baked range both count as a '?'.
 */
#include "engine/render/Font.h"

#include <cstdlib>

#include "engine/render/Stb.h"
#include "engine/services/FileText.h"

namespace bs {

namespace {

// A font file's bytes and stb_truetype's view of them; empty when the file is unreadable or no
// font.
struct FontFile {
  // stb keeps a pointer to these bytes inside info, so they must stay in place as long as info is
  // used. Moving a FontFile keeps the buffer; the info of a copy would still point into the
  // source's bytes.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

FontFile readFont(const std::filesystem::path& file) {
  FontFile f;
  if (file.empty()) return f;
  const FileText read = readFileText(file);
  if (!read.text) return f;
  f.data.assign(read.text->begin(), read.text->end());
  f.ok = !f.data.empty() &&
         stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)) != 0;
  return f;
}

}  // namespace

std::unique_ptr<Font> Font::load(const std::filesystem::path& body,
                                 const std::filesystem::path& display) {
  const FontFile files[kFaces] = {readFont(body), readFont(display)};
  if (!files[0].ok) return nullptr;

  std::unique_ptr<Font> font(new Font());
  font->hasDisplay_ = files[1].ok;
  font->atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  stbtt_pack_context pack;
  // Stride 0 means tightly packed rows; the 2 is the padding in texels that keeps filtered
  // sampling of one glyph from picking up its neighbour.
  if (!stbtt_PackBegin(&pack, font->atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr))
    return nullptr;
  stbtt_PackSetOversampling(&pack, 1, 1);
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  bool ok = true;
  for (int f = 0; f < kFaces && ok; ++f) {
    Face& face = font->faces_[static_cast<std::size_t>(f)];
    // The body face comes first and is known to be good, so its table is complete here. The copy
    // shares its atlas rectangles and takes no extra room.
    if (!files[f].ok) {
      face = font->faces_[0];  // titles in the body face
      continue;
    }
    const FontFile& file = files[f];
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    // Yields 0 when a glyph finds no room, which ends the loop and makes load() return null once
    // the context is closed.
    ok = stbtt_PackFontRange(&pack, file.data.data(), 0, kBakedSize, static_cast<int>(kFirst),
                             static_cast<int>(packed.size()), packed.data()) != 0;
    for (std::size_t i = 0; i < packed.size(); ++i) {
      const stbtt_packedchar& p = packed[i];
      Glyph& g = face.glyphs[i];
      // stb measures y downwards, so top and bottom swap as they are negated: yoff -40 and yoff2 5
      // become min.y -5 and max.y 40.
      g.min = {p.xoff, -p.yoff2};
      g.max = {p.xoff2, -p.yoff};
      g.uvMin = {p.x0 * inv, p.y0 * inv};
      g.uvMax = {p.x1 * inv, p.y1 * inv};
      g.advance = p.xadvance;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&file.info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&file.info, kBakedSize);
    face.ascent = static_cast<float>(ascent) * scale;
    face.descent = static_cast<float>(-descent) * scale;
  }
  // Frees the context's working memory, so it has to run before the failure return below.
  stbtt_PackEnd(&pack);
  if (!ok) return nullptr;

  // The solid texel: a 2x2 block in the last corner, clear of the glyphs packed from the top.
  const int s = kAtlasSize - 2;
  for (int y = s; y < kAtlasSize; ++y)
    for (int x = s; x < kAtlasSize; ++x)
      font->atlas_[static_cast<std::size_t>(y * kAtlasSize + x)] = 255;
  // The corner shared by the block's four texels, 2047/2048 each way: linear filtering there
  // blends four full texels and still gives 255.
  font->solidUv_ = glm::vec2(static_cast<float>(s) + 1.0f) / static_cast<float>(kAtlasSize);
  return font;
}

std::unique_ptr<Font> Font::loadDefault() { return load(defaultPath(), displayPath()); }

std::filesystem::path Font::defaultPath() {
  if (const char* env = std::getenv("BROADSIDE_FONT"); env && *env) return env;
  const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
  std::error_code ec;
  if (std::filesystem::exists(dir / "DejaVuSans-Bold.ttf", ec)) return dir / "DejaVuSans-Bold.ttf";
  return dir / "DejaVuSans.ttf";
}

std::filesystem::path Font::displayPath() {
  if (const char* env = std::getenv("BROADSIDE_DISPLAY_FONT"); env && *env) return env;
  return "/usr/share/fonts/opentype/yanone-kaffeesatz/YanoneKaffeesatz-Bold.otf";
}

const Font::Glyph& Font::glyph(char32_t c, FontFace face) const {
  // 127 to 159 are control codes. After this line c lies in 32..255, so the index below stays
  // within the table; 'A' (65) is entry 33.
  if (c < kFirst || c > kLast || (c >= 127 && c < 160)) c = '?';
  return faces_[index(face)].glyphs[c - kFirst];
}

float Font::measure(std::string_view utf8, FontFace face) const {
  float width = 0;
  for (std::size_t i = 0; i < utf8.size();) width += glyph(nextCodePoint(utf8, i), face).advance;
  return width;
}

// `i` must be below s.size() on entry. Each path moves it on by at least one, which is what ends
// the loop in measure().
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return '?';
  }
  // The mask strips the length bits from the lead byte: with one extra byte it is 0x1F, so C3 A9
  // starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cont = byte(i + static_cast<std::size_t>(k));
    // Skips just the lead byte, so the byte that broke the sequence is read afresh: C3 41 gives
    // '?' and then 'A'.
    if ((cont >> 6) != 2) {
      ++i;
      return '?';
    }
    c = (c << 6) | (cont & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace bs
