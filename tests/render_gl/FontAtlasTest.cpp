// Text layout with the interface font: alignment inside the rectangle, word wrap, UTF-8.
#include <gtest/gtest.h>

#include <algorithm>

#include "render_gl/FontAtlas.h"

using namespace engine;
using render_gl::FontAtlas;
using render_gl::GlyphQuad;

namespace {

// Measures laid-out text by the box around its glyphs, so alignment and wrapping can be checked
// without drawing; the decoder is tested directly on byte strings. Bounds starts from an
// inside-out box that the first glyph replaces. With no glyphs it would return a size of about
// -2e9, so it needs text with at least one visible glyph. Y grows upwards here, so the top edge of
// a box is y + height.
Rect Bounds(const std::vector<GlyphQuad>& glyphs) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (const GlyphQuad& g : glyphs) lo = glm::min(lo, g.min), hi = glm::max(hi, g.max);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The atlas is built on the first call and then shared by the tests, which is possible because
// they only read it.
const FontAtlas& Font() {
  static const FontAtlas font(MOWBALL_FONT_FILE);
  return font;
}

}  // namespace

TEST(FontAtlas, AlignsTheTextInsideItsRectangle) {
  // Centred on the origin: x runs from -200 to 200 and y from -100 to 100, so mixing up left and
  // right or top and bottom gives a clearly wrong number.
  const Rect rect{-200, -100, 400, 200};
  struct Case {
    TextAlignment alignment;
    int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
  };
  const Case cases[] = {{TextAlignment::UpperLeft, 0, 0}, {TextAlignment::UpperCenter, 1, 0}, {TextAlignment::MiddleRight, 2, 1},
                        {TextAlignment::MiddleCenter, 1, 1}, {TextAlignment::LowerLeft, 0, 2}, {TextAlignment::LowerRight, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.alignment));
    Rect box = Bounds(Font().Layout("Money 42", 40, c.alignment, rect));
    EXPECT_GT(box.width, 100);
    EXPECT_NEAR(box.height, 40, 12) << "glyphs are about the font size high";
    // A few units of slack: glyphs sit a little inside their advance and the line's ascent and descent.
    if (c.column == 0) {
      EXPECT_NEAR(box.x, rect.x, 6);
    }
    if (c.column == 1) {
      EXPECT_NEAR(box.Center().x, rect.Center().x, 6);
    }
    if (c.column == 2) {
      EXPECT_NEAR(box.x + box.width, rect.x + rect.width, 6);
    }
    if (c.row == 0) {
      // The upper row is measured at the top edge, y = 100, and the lower row further down at y =
      // -100.
      EXPECT_NEAR(box.y + box.height, rect.y + rect.height, 12);
    }
    if (c.row == 1) {
      EXPECT_NEAR(box.Center().y, rect.Center().y, 10);
    }
    if (c.row == 2) {
      EXPECT_NEAR(box.y, rect.y, 14);
    }
  }
}

TEST(FontAtlas, WrapsBetweenWordsAndBreaksAtNewlines) {
  const Rect narrow{0, 0, 200, 400};
  // A single line of the same word is the measure for the heights and the width below.
  Rect one = Bounds(Font().Layout("tap", 40, TextAlignment::UpperLeft, narrow));
  Rect wrapped = Bounds(Font().Layout("tap and drag sideways to aim the ball", 40, TextAlignment::UpperLeft, narrow));
  EXPECT_LE(wrapped.width, narrow.width + 1) << "no line leaves the rectangle";
  EXPECT_GT(wrapped.height, one.height * 2.5f) << "the sentence takes several lines";
  Rect twoLines = Bounds(Font().Layout("tap\ntap", 40, TextAlignment::UpperLeft, narrow));
  EXPECT_GT(twoLines.height, one.height * 1.8f);
  // The newline itself adds no width: two equal lines are as wide as one.
  EXPECT_NEAR(twoLines.width, one.width, 1);
}

TEST(FontAtlas, DecodesUtf8AndReplacesBrokenBytes) {
  // One, two and three byte sequences in a row. C3 A9 carries the bits 00011 and 101001, which
  // join to E9.
  EXPECT_EQ(render_gl::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), std::u32string(U"a\u00E9\u20AC"));
  // Each byte of the broken sequence gets its own replacement character, so two bytes give two.
  EXPECT_EQ(render_gl::DecodeUtf8("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD")) << "a cut-off sequence";
  // Decoding picks up again right after the bad byte, so the z survives.
  EXPECT_EQ(render_gl::DecodeUtf8("\x80z"), std::u32string(U"\uFFFDz")) << "a stray continuation byte";
  // Every glyph of "5 €" is drawn (the space has none): the euro sign is in the atlas.
  EXPECT_EQ(Font().Layout("5 \xE2\x82\xAC", 40, TextAlignment::MiddleCenter, {0, 0, 400, 100}).size(), 2u);
}
