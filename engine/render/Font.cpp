#include "engine/render/Font.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/Stb.h"
#include "engine/services/FileText.h"
#include "engine/ui/Languages.h"

namespace bs {

namespace {

// A font file's bytes and stb_truetype's view of them; empty when the file is unreadable or no
// font.
struct FontFile {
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
                                 const std::filesystem::path& display,
                                 const std::vector<char32_t>& extra) {
  std::vector<int> more;
  for (char32_t c : extra)
    if (c > kLast) more.push_back(static_cast<int>(c));
  std::sort(more.begin(), more.end());
  more.erase(std::unique(more.begin(), more.end()), more.end());
  const FontFile files[kFaces] = {readFont(body), readFont(display)};
  if (!files[0].ok) return nullptr;

  std::unique_ptr<Font> font(new Font());
  font->hasDisplay_ = files[1].ok;
  font->atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, font->atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr))
    return nullptr;
  stbtt_PackSetOversampling(&pack, 1, 1);
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  bool ok = true;
  for (int f = 0; f < kFaces && ok; ++f) {
    Face& face = font->faces_[static_cast<std::size_t>(f)];
    if (!files[f].ok) {
      face = font->faces_[0];  // titles in the body face
      continue;
    }
    const FontFile& file = files[f];
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1), packedMore(more.size());
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakedSize;
    ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kFirst);
    ranges[0].num_chars = static_cast<int>(packed.size());
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = kBakedSize;
    ranges[1].array_of_unicode_codepoints = more.data();
    ranges[1].num_chars = static_cast<int>(more.size());
    ranges[1].chardata_for_range = packedMore.data();
    ok = stbtt_PackFontRanges(&pack, file.data.data(), 0, ranges, more.empty() ? 1 : 2) != 0;
    const auto glyphOf = [&](const stbtt_packedchar& p) {
      Glyph g;
      g.min = {p.xoff, -p.yoff2};
      g.max = {p.xoff2, -p.yoff};
      g.uvMin = {p.x0 * inv, p.y0 * inv};
      g.uvMax = {p.x1 * inv, p.y1 * inv};
      g.advance = p.xadvance;
      return g;
    };
    for (std::size_t i = 0; i < packed.size(); ++i) face.glyphs[i] = glyphOf(packed[i]);
    for (std::size_t i = 0; i < more.size(); ++i) {
      // A character the face lacks would draw as its empty box: it reads as '?' instead.
      if (stbtt_FindGlyphIndex(&file.info, more[i]) == 0) continue;
      face.more.emplace_back(static_cast<char32_t>(more[i]), glyphOf(packedMore[i]));
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&file.info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&file.info, kBakedSize);
    face.ascent = static_cast<float>(ascent) * scale;
    face.descent = static_cast<float>(-descent) * scale;
  }
  stbtt_PackEnd(&pack);
  if (!ok) return nullptr;

  // The solid texel: a 2x2 block in the last corner, clear of the glyphs packed from the top.
  const int s = kAtlasSize - 2;
  for (int y = s; y < kAtlasSize; ++y)
    for (int x = s; x < kAtlasSize; ++x)
      font->atlas_[static_cast<std::size_t>(y * kAtlasSize + x)] = 255;
  font->solidUv_ = glm::vec2(static_cast<float>(s) + 1.0f) / static_cast<float>(kAtlasSize);
  return font;
}

std::unique_ptr<Font> Font::loadDefault() { return load(defaultPath(), displayPath()); }

std::unique_ptr<Font> Font::loadForLanguages(const std::filesystem::path& assetsDir) {
  return load(defaultPath(), displayPath(),
              charactersPastLatin1(languageTexts(sharedLanguageFiles(assetsDir))));
}

std::vector<char32_t> Font::missing(const std::filesystem::path& file,
                                    const std::vector<char32_t>& wanted) {
  const FontFile f = readFont(file);
  std::vector<char32_t> out;
  for (char32_t c : wanted)
    if (!f.ok || stbtt_FindGlyphIndex(&f.info, static_cast<int>(c)) == 0) out.push_back(c);
  return out;
}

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

namespace {
template <class More>
auto findMore(const More& more, char32_t c) {
  const auto it = std::lower_bound(more.begin(), more.end(), c,
                                   [](const auto& entry, char32_t k) { return entry.first < k; });
  return it != more.end() && it->first == c ? it : more.end();
}
}  // namespace

bool Font::has(char32_t c, FontFace face) const {
  if (c <= kLast) return c >= kFirst && (c < 127 || c >= 160);
  const auto& more = faces_[index(face)].more;
  return findMore(more, c) != more.end();
}

const Font::Glyph& Font::glyph(char32_t c, FontFace face) const {
  const Face& f = faces_[index(face)];
  if (c > kLast) {
    const auto it = findMore(f.more, c);
    if (it != f.more.end()) return it->second;
    c = '?';
  }
  if (c < kFirst || (c >= 127 && c < 160)) c = '?';
  return f.glyphs[c - kFirst];
}

float Font::measure(std::string_view utf8, FontFace face) const {
  float width = 0;
  for (std::size_t i = 0; i < utf8.size();) width += glyph(nextCodePoint(utf8, i), face).advance;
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
