#include "engine/render/Font.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/render/Stb.h"
#include "engine/services/FileText.h"
#include "engine/ui/Languages.h"

namespace bs {

namespace {

std::optional<std::vector<unsigned char>> fontData(const std::filesystem::path& file,
                                                   stbtt_fontinfo& info) {
  const FileText read = readFileText(file);
  if (!read.text) return std::nullopt;
  std::vector<unsigned char> data(read.text->begin(), read.text->end());
  if (data.empty() ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
    return std::nullopt;
  return data;
}

}  // namespace

std::unique_ptr<Font> Font::load(const std::filesystem::path& file,
                                 const std::vector<char32_t>& extra) {
  stbtt_fontinfo info;
  std::optional<std::vector<unsigned char>> data = fontData(file, info);
  if (!data) return nullptr;
  std::vector<int> more;
  for (char32_t c : extra)
    if (c > kLast) more.push_back(static_cast<int>(c));
  std::sort(more.begin(), more.end());
  more.erase(std::unique(more.begin(), more.end()), more.end());

  std::unique_ptr<Font> font(new Font());
  std::vector<stbtt_packedchar> latin(kLast - kFirst + 1), packedMore(more.size());
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = kBakedSize;
  ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kFirst);
  ranges[0].num_chars = static_cast<int>(latin.size());
  ranges[0].chardata_for_range = latin.data();
  ranges[1].font_size = kBakedSize;
  ranges[1].array_of_unicode_codepoints = more.data();
  ranges[1].num_chars = static_cast<int>(more.size());
  ranges[1].chardata_for_range = packedMore.data();
  // As tall an atlas as the characters need: Latin-1 fills a square one.
  bool ok = false;
  for (int height = kAtlasWidth; !ok && height <= 4 * kAtlasWidth; height *= 2) {
    font->atlasHeight_ = height;
    font->atlas_.assign(static_cast<std::size_t>(kAtlasWidth) * height, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, font->atlas_.data(), kAtlasWidth, height, 0, 2, nullptr))
      return nullptr;
    stbtt_PackSetOversampling(&pack, 1, 1);
    ok = stbtt_PackFontRanges(&pack, data->data(), 0, ranges, more.empty() ? 1 : 2) != 0;
    stbtt_PackEnd(&pack);
  }
  if (!ok) return nullptr;

  // The solid texel: a 2x2 block in the last corner, clear of the glyphs packed from the top.
  const int sx = kAtlasWidth - 2, sy = font->atlasHeight_ - 2;
  for (int y = sy; y < font->atlasHeight_; ++y)
    for (int x = sx; x < kAtlasWidth; ++x)
      font->atlas_[static_cast<std::size_t>(y) * kAtlasWidth + static_cast<std::size_t>(x)] = 255;
  const glm::vec2 inv(1.0f / static_cast<float>(kAtlasWidth),
                      1.0f / static_cast<float>(font->atlasHeight_));
  font->solidUv_ = glm::vec2(static_cast<float>(sx) + 1.0f, static_cast<float>(sy) + 1.0f) * inv;

  const auto glyphOf = [&](const stbtt_packedchar& p) {
    Glyph g;
    g.min = {p.xoff, -p.yoff2};
    g.max = {p.xoff2, -p.yoff};
    g.uvMin = glm::vec2(p.x0, p.y0) * inv;
    g.uvMax = glm::vec2(p.x1, p.y1) * inv;
    g.advance = p.xadvance;
    return g;
  };
  for (std::size_t i = 0; i < latin.size(); ++i) font->glyphs_[i] = glyphOf(latin[i]);
  for (std::size_t i = 0; i < more.size(); ++i) {
    // A character the font lacks would draw as its empty box: it reads as '?' instead.
    if (stbtt_FindGlyphIndex(&info, more[i]) == 0) continue;
    font->more_.emplace_back(static_cast<char32_t>(more[i]), glyphOf(packedMore[i]));
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(-descent) * scale;
  return font;
}

std::vector<char32_t> Font::missing(const std::filesystem::path& file,
                                    const std::vector<char32_t>& wanted) {
  stbtt_fontinfo info;
  const std::optional<std::vector<unsigned char>> data = fontData(file, info);
  std::vector<char32_t> out;
  for (char32_t c : wanted)
    if (!data || stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) out.push_back(c);
  return out;
}

std::unique_ptr<Font> Font::loadForLanguages(const std::filesystem::path& assetsDir) {
  return load(defaultPath(), charactersPastLatin1(languageTexts(sharedLanguageFiles(assetsDir))));
}

std::filesystem::path Font::defaultPath() {
  if (const char* env = std::getenv("BROADSIDE_FONT"); env && *env) return env;
  const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
  std::error_code ec;
  if (std::filesystem::exists(dir / "DejaVuSans-Bold.ttf", ec)) return dir / "DejaVuSans-Bold.ttf";
  return dir / "DejaVuSans.ttf";
}

bool Font::has(char32_t c) const {
  if (c <= kLast) return c >= kFirst && (c < 127 || c >= 160);
  const auto it = std::lower_bound(more_.begin(), more_.end(), c,
                                   [](const auto& entry, char32_t k) { return entry.first < k; });
  return it != more_.end() && it->first == c;
}

const Font::Glyph& Font::glyph(char32_t c) const {
  if (c > kLast) {
    const auto it = std::lower_bound(more_.begin(), more_.end(), c,
                                     [](const auto& entry, char32_t k) { return entry.first < k; });
    if (it != more_.end() && it->first == c) return it->second;
    c = '?';
  }
  if (c < kFirst || (c >= 127 && c < 160)) c = '?';
  return glyphs_[c - kFirst];
}

float Font::measure(std::string_view utf8) const {
  float width = 0;
  for (std::size_t i = 0; i < utf8.size();) width += glyph(nextCodePoint(utf8, i)).advance;
  return width;
}

std::vector<char32_t> charactersPastLatin1(const std::vector<std::string_view>& texts) {
  std::vector<char32_t> out;
  for (std::string_view text : texts) {
    for (std::size_t i = 0; i < text.size();) {
      const char32_t c = nextCodePoint(text, i);
      if (c > 255) out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return '?';
  }
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cont = byte(i + static_cast<std::size_t>(k));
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
