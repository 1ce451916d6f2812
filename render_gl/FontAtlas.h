#pragma once
// A glyph atlas of one TrueType font and the layout of interface text with it: UTF-8 lines, word wrap
// inside a rectangle, the nine alignments. CPU only; the renderer uploads Pixels() as a texture.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace render_gl {

/// One glyph of laid-out text: a rectangle in the text's local space (y up) and its atlas coordinates.
struct GlyphQuad {
  engine::Vec2 min, max;        // local corners
  engine::Vec2 uvMin, uvMax;    // atlas coordinates; uv y runs down the atlas
};

class FontAtlas {
 public:
  /// Packs the glyphs of the font file at `path`; throws std::runtime_error naming the file if it cannot
  /// be read or is not a font.
  explicit FontAtlas(const std::string& path);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  /// Coverage, one byte per pixel, rows from the top.
  const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

  /// Lays `text` out in `rect` (local units) with glyphs `fontSize` units high, aligned as asked.
  /// Lines break at '\n' and, between words, where a line would leave the rectangle's width.
  std::vector<GlyphQuad> Layout(std::string_view text, int fontSize, engine::TextAlignment alignment,
                                const engine::Rect& rect) const;
  /// The width of one line of text at `fontSize`.
  float LineWidth(std::string_view line, int fontSize) const;

 private:
  struct Glyph;
  const Glyph* Find(char32_t codepoint) const;
  std::vector<std::uint8_t> _font;
  std::vector<std::uint8_t> _pixels;
  int _width = 1024, _height = 1024;
  float _ascent = 0, _descent = 0, _lineGap = 0;  // at the packing size
  struct Glyphs;
  std::unique_ptr<Glyphs> _glyphs;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace render_gl
