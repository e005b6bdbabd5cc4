#include "render/CodeNumberText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "render/PatternRenderer.h"
#include "tests/support/PatternFixtures.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

constexpr std::string_view kInitialCode = "4165-1616-0361-7252";

bool BlackAt(const TextMask& mask, std::int64_t x, std::int64_t y) {
  const std::int64_t mx = x - mask.left, my = y - mask.top;
  return mx >= 0 && my >= 0 && mx < mask.width && my < mask.height &&
         mask.IsBlack(static_cast<std::int32_t>(mx), static_cast<std::int32_t>(my));
}

TEST(CodeNumberText, SharedFontIsTheMatchedSerifFace) {
  const CodeNumberFont& font = CodeNumberFont::Shared();
  ASSERT_TRUE(font.Available());
  EXPECT_EQ(font.FamilyName(), "Liberation Serif");
  EXPECT_EQ(&font, &CodeNumberFont::Shared());
}

TEST(CodeNumberText, CellIsFiftyEightPixelsFromTheWinMetrics) {
  // Liberation Serif: win ascent 1825, win descent 443 font units. Scaled to a
  // 58-pixel cell they are 46.67 and 11.33 pixels, rounded to 47 and 11.
  const TextMask mask = CodeNumberFont::Shared().Render(kInitialCode);
  EXPECT_EQ(mask.cellHeight, kCodeNumberCellHeight);
  EXPECT_EQ(mask.baseline, 47);
}

TEST(CodeNumberText, CodeStringSitsOnTheBaselineAtTheBoxLeft) {
  const TextMask mask = CodeNumberFont::Shared().Render(kInitialCode);
  ASSERT_GT(mask.width, 0);
  ASSERT_EQ(mask.black.size(), static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height));
  for (const std::uint8_t v : mask.black) ASSERT_LE(v, 1);

  // The first glyph starts within a few pixels of the box's left edge; the
  // digits stand on the baseline (round ones overshoot it by a pixel) and
  // rise about two thirds of the cell above it.
  EXPECT_GE(mask.left, 0);
  EXPECT_LE(mask.left, 4);
  EXPECT_GE(mask.top + mask.height, mask.baseline);
  EXPECT_LE(mask.top + mask.height, mask.baseline + 2);
  EXPECT_GE(mask.baseline - mask.top, 32);
  EXPECT_LE(mask.baseline - mask.top, 38);
  // Sixteen half-em digits and three hyphens at about 52 pixels per em.
  EXPECT_GE(mask.advance, 440);
  EXPECT_LE(mask.advance, 500);
  EXPECT_LE(mask.left + mask.width, mask.advance + 2);
}

TEST(CodeNumberText, TextIsItsGlyphsSideBySideWithoutKerning) {
  // Each text must be exactly its characters rendered alone, each placed at
  // the sum of the advances before it: no kerning pair (AV and To are kerned
  // in the face) and no glyph cache mix-up changes a pixel.
  const CodeNumberFont& font = CodeNumberFont::Shared();
  for (const std::string_view text : {kInitialCode, std::string_view("AV To 1111"), std::string_view("7-0")}) {
    const TextMask whole = font.Render(text);
    TextMask expected;
    std::int32_t pen = 0;
    std::vector<std::pair<std::int32_t, TextMask>> parts;
    for (const char c : text) {
      parts.emplace_back(pen, font.Render(std::string_view(&c, 1)));
      pen += parts.back().second.advance;
    }
    EXPECT_EQ(whole.advance, pen) << text;
    for (std::int32_t y = whole.top - 2; y < whole.top + whole.height + 2; ++y) {
      for (std::int32_t x = whole.left - 2; x < whole.left + whole.width + 2; ++x) {
        bool black = false;
        for (const auto& [offset, part] : parts) black = black || BlackAt(part, x - offset, y);
        ASSERT_EQ(BlackAt(whole, x, y), black) << text << " at " << x << "," << y;
      }
    }
  }
}

TEST(CodeNumberText, BlankTextHasNoPixelsButAnAdvance) {
  const TextMask spaces = CodeNumberFont::Shared().Render("   ");
  EXPECT_EQ(spaces.width, 0);
  EXPECT_TRUE(spaces.black.empty());
  EXPECT_GT(spaces.advance, 0);
  EXPECT_EQ(CodeNumberFont::Shared().Render("").advance, 0);
}

TEST(CodeNumberText, MissingOrBrokenFontFileIsUnavailable) {
  const testing::TempDir dir;
  const std::string notAFont = dir / "notes.ttf";
  std::ofstream(notAFont) << "not a font\n";
  for (const std::string& path : {dir / "missing.ttf", notAFont, dir.Path().string()}) {
    const auto font = LoadCodeNumberFontFile(path);
    EXPECT_FALSE(font->Available()) << path;
    EXPECT_EQ(font->FamilyName(), "") << path;
    const TextMask mask = font->Render(kInitialCode);
    EXPECT_EQ(mask.width, 0) << path;
    EXPECT_TRUE(mask.black.empty()) << path;
  }
}

TEST(CodeNumberText, NumberIsDrawnOverTheFrameInBlackAndWhiteOnly) {
  PatternSettings s = testing::PlainSettings(500, 16);
  s.drawFrame = true;
  s.codeString = std::string(kInitialCode);
  const PatternImage plain = RenderPattern(s, nullptr);
  s.drawCodeNumber = true;
  const CodeNumberFont& font = CodeNumberFont::Shared();
  const PatternImage image = RenderPattern(s, &font);
  const TextMask mask = font.Render(kInitialCode);
  ASSERT_EQ(image.Side(), 640);
  for (int y = 0; y < image.Side(); ++y) {
    const std::uint8_t* row = image.Row(y);
    for (int x = 0; x < image.Side(); ++x) {
      ASSERT_TRUE(testing::IsBlackOrWhite(row[x])) << x << "," << y;
      const bool text = BlackAt(mask, x - kCodeNumberX, y - kCodeNumberY);
      ASSERT_EQ(image.IsBlack(x, y), plain.IsBlack(x, y) || text) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace dotsmith
