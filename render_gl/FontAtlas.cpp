/*
 * Packs a font's glyphs once into a single pixel atlas and turns text into textured quads. The
 * constructor fills the pixels, the vertical metrics and the glyph map, all at the pack size;
 * measuring and layout only read them and scale by font size over pack size. Both decode UTF-8
 * first and look glyphs up through Find, so they agree on widths and on the fallback glyph.
 */
#include "render_gl/FontAtlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace render_gl {
namespace {

// Glyphs are packed this many atlas pixels high; text of any size scales them.
constexpr float kPackSize = 64;

// Both ends are included, so {0x20AC, 0x20AC} holds one code.
struct CodeRange {
  char32_t first, last;
};
// ASCII, Latin-1 and Latin Extended-A, general punctuation (dashes, quotes, bullet, ellipsis), the euro
// sign, arrows, the multiplication and check signs the interface may show.
constexpr CodeRange kRanges[] = {{0x20, 0x7E}, {0xA0, 0x17F}, {0x2010, 0x2027}, {0x20AC, 0x20AC},
                                 {0x2190, 0x2193}, {0x2713, 0x2714}, {0xFFFD, 0xFFFD}};

}  // namespace

struct FontAtlas::Glyph {
  engine::Vec2 offsetMin, offsetMax;  // relative to the pen on the baseline, y up, pack-size units
  engine::Vec2 uvMin, uvMax;
  float advance = 0;
};

struct FontAtlas::Glyphs {
  std::unordered_map<char32_t, Glyph> byCode;
};

// Reads the sequence length from the lead byte, then adds six bits per continuation byte. E2 82 AC
// starts with code 2 and two extra bytes, becomes 0x82, then 0x20AC, the euro sign.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t code = c;
    if (c >= 0x80) {
      if ((c >> 5) == 6) extra = 1, code = c & 0x1F;
      else if ((c >> 4) == 14) extra = 2, code = c & 0x0F;
      else if ((c >> 3) == 30) extra = 3, code = c & 0x07;
      else extra = s.size();  // a stray continuation byte or an invalid lead
    }
    // Fails for a sequence cut off by the end of the text, and for a bad lead byte, whose `extra`
    // is the whole length.
    bool ok = i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(s[i + k]);
      ok = (next >> 6) == 2;
      code = (code << 6) | (next & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips a single byte, so a valid character right after the bad one is still read.
      ++i;
      continue;
    }
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

FontAtlas::FontAtlas(const std::string& path) : _glyphs(std::make_unique<Glyphs>()) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read the font file");
  _font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (_font.empty() || !stbtt_InitFont(&info, _font.data(), stbtt_GetFontOffsetForIndex(_font.data(), 0)))
    throw std::runtime_error(path + ": not a TrueType font");
  // Scales ascent minus descent to the pack size; descent is normally negative. With 1600 and -400
  // font units the scale is 64 / 2000 = 0.032, giving 51.2 and -12.8.
  float scale = stbtt_ScaleForPixelHeight(&info, kPackSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  _ascent = float(ascent) * scale;
  _descent = float(descent) * scale;
  _lineGap = float(gap) * scale;

  _pixels.assign(std::size_t(_width) * std::size_t(_height), 0);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, _pixels.data(), _width, _height, 0, 2, nullptr))
    throw std::runtime_error(path + ": cannot start packing glyphs");
  for (CodeRange range : kRanges) {
    int count = int(range.last - range.first) + 1;
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(count));
    stbtt_PackFontRange(&pack, _font.data(), 0, kPackSize, int(range.first), count, packed.data());
    for (int i = 0; i < count; ++i) {
      const stbtt_packedchar& p = packed[std::size_t(i)];
      // Left out of the map, so Find falls back to '?'; a space has an advance and stays.
      if (p.x1 == 0 && p.xadvance == 0) continue;  // not in the font
      Glyph g;
      // The packer's y runs down, so the signs flip and top and bottom swap: yoff -40 and yoff2 10
      // become 40 and -10.
      g.offsetMin = {p.xoff, -p.yoff2};
      g.offsetMax = {p.xoff2, -p.yoff};
      g.uvMin = {float(p.x0) / float(_width), float(p.y0) / float(_height)};
      g.uvMax = {float(p.x1) / float(_width), float(p.y1) / float(_height)};
      g.advance = p.xadvance;
      _glyphs->byCode[range.first + char32_t(i)] = g;
    }
  }
  stbtt_PackEnd(&pack);
}

// Defined here because the unique_ptr can only delete Glyphs where that type is complete.
FontAtlas::~FontAtlas() = default;

// Falls back to '?' for an unknown code; null when the font has no '?' either.
const FontAtlas::Glyph* FontAtlas::Find(char32_t code) const {
  auto it = _glyphs->byCode.find(code);
  if (it != _glyphs->byCode.end()) return &it->second;
  it = _glyphs->byCode.find(U'?');
  return it == _glyphs->byCode.end() ? nullptr : &it->second;
}

// Expects a single line: '\n' is in no packed range and would be measured as the fallback glyph.
float FontAtlas::LineWidth(std::string_view line, int fontSize) const {
  float width = 0;
  for (char32_t c : DecodeUtf8(line))
    if (const Glyph* g = Find(c)) width += g->advance;
  return width * float(fontSize) / kPackSize;
}

std::vector<GlyphQuad> FontAtlas::Layout(std::string_view text, int fontSize, engine::TextAlignment alignment,
                                         const engine::Rect& rect) const {
  const float scale = float(fontSize) / kPackSize;
  std::u32string codes = DecodeUtf8(text);
  auto advanceOf = [&](char32_t c) {
    const Glyph* g = Find(c);
    return g ? g->advance * scale : 0.0f;
  };

  // Break into lines: at '\n', and before a word that would cross the right edge.
  std::vector<std::u32string> lines(1);
  float lineWidth = 0;
  for (std::size_t i = 0; i < codes.size();) {
    if (codes[i] == U'\n') {
      lines.emplace_back();
      lineWidth = 0;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < codes.size() && codes[end] != U' ' && codes[end] != U'\n') ++end;
    // Without this a space would leave `end` at `i` and the loop would never advance.
    if (end == i) end = i + 1;  // a space on its own
    float wordWidth = 0;
    for (std::size_t k = i; k < end; ++k) wordWidth += advanceOf(codes[k]);
    bool isSpace = codes[i] == U' ';
    // A word wider than the rect stays whole and overflows, since an empty line never wraps; the
    // 0.01 absorbs rounding.
    if (!isSpace && lineWidth > 0 && lineWidth + wordWidth > rect.width + 0.01f) {
      while (!lines.back().empty() && lines.back().back() == U' ') lines.back().pop_back();
      lines.emplace_back();
      lineWidth = 0;
    }
    // Drops spaces at the start of every line but the first, which keeps its indent.
    if (!(isSpace && lines.back().empty() && lines.size() > 1)) {
      lines.back().append(codes, i, end - i);
      lineWidth += wordWidth;
    }
    i = end;
  }

  const float lineHeight = (_ascent - _descent + _lineGap) * scale;
  const float blockHeight = (_ascent - _descent) * scale + lineHeight * float(lines.size() - 1);
  // Alignment values run row by row, so 5 gives column 2, row 1.
  int column = int(alignment) % 3, row = int(alignment) / 3;  // row 0 upper, 1 middle, 2 lower
  // With y up, rect.y is the bottom edge. A block 40 high centred in a rect 100 high at y 0 gets
  // its top at 70 and ends at 30.
  float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f : rect.y + blockHeight;

  std::vector<GlyphQuad> quads;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    // Measured again because wrapping may have trimmed trailing spaces.
    float width = 0;
    for (char32_t c : lines[l]) width += advanceOf(c);
    float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) * 0.5f : rect.x + rect.width - width;
    float baseline = top - _ascent * scale - lineHeight * float(l);
    for (char32_t c : lines[l]) {
      const Glyph* g = Find(c);
      if (!g) continue;
      // A glyph with no area, such as a space, gives no quad but still moves the pen.
      if (g->uvMax.x > g->uvMin.x)
        quads.push_back({{x + g->offsetMin.x * scale, baseline + g->offsetMin.y * scale},
                         {x + g->offsetMax.x * scale, baseline + g->offsetMax.y * scale}, g->uvMin, g->uvMax});
      x += g->advance * scale;
    }
  }
  return quads;
}

}  // namespace render_gl
