#include "print/PngPages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "print/LabelFont.h"
#include "render/PngWriter.h"
#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::ReadPng;
using testing::TempDir;

// A picture of `width` x `height` whose pixel (x, y) is black when (x * 7 +
// y * 3) % 5 == 0, its rows repeating every five rows so that they share.
struct StripePicture {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::vector<std::uint8_t>> rows;

  StripePicture(std::int32_t w, std::int32_t h) : width(w), height(h), rows(5) {
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < w; ++x) rows[y].push_back((x * 7 + y * 3) % 5 == 0 ? 0 : 255);
    }
  }
  static bool Black(std::int64_t x, std::int64_t y) { return (x * 7 + y * 3) % 5 == 0; }
  BilevelPicture Picture() const {
    return {width, height, [this](std::int32_t y) { return rows[static_cast<std::size_t>(y % 5)].data(); }};
  }
};

TEST(PngPages, PagesHoldThePicturesPixelForPixelAtTheirPlaces) {
  TempDir dir;
  const StripePicture a(61, 37), b(20, 20);
  auto document = CreatePngPages(dir / "sheet.png", 600, nullptr);
  document->BeginPage(203, 101);
  document->DrawBilevel(9, 13, a.Picture());
  document->DrawBilevel(190, 90, b.Picture());  // cut by the right and bottom edges
  document->BeginPage(64, 32);
  document->DrawBilevel(0, 0, b.Picture());
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"sheet-1.png", "sheet-2.png"}));

  const auto first = ReadPng(dir / "sheet-1.png");
  ASSERT_GT(first.pixels.width, 0);
  EXPECT_EQ(first.pixels.width, 203);
  EXPECT_EQ(first.pixels.height, 101);
  EXPECT_EQ(first.bitDepth, 1);
  EXPECT_EQ(first.colourType, PNG_COLOR_TYPE_GRAY);
  EXPECT_EQ(first.pixelsPerMetreX, 23622u);  // 600 dpi
  EXPECT_EQ(first.pixelsPerMetreY, 23622u);
  std::int64_t wrong = 0;
  for (std::int32_t y = 0; y < 101; ++y) {
    for (std::int32_t x = 0; x < 203; ++x) {
      const bool inA = x >= 9 && x < 9 + 61 && y >= 13 && y < 13 + 37;
      const bool inB = x >= 190 && y >= 90;
      const bool black = (inA && StripePicture::Black(x - 9, y - 13)) || (inB && StripePicture::Black(x - 190, y - 90));
      wrong += first.pixels.IsBlack(x, y) != black;
    }
  }
  EXPECT_EQ(wrong, 0);

  const auto second = ReadPng(dir / "sheet-2.png");
  ASSERT_GT(second.pixels.width, 0);
  EXPECT_EQ(second.pixels.width, 64);
  EXPECT_TRUE(second.pixels.IsBlack(0, 0));
  EXPECT_FALSE(second.pixels.IsBlack(20, 0));
}

// A page states its resolution as a single pattern's PNG does, rounded to
// the nearest pixel per metre (513 dpi is 20196.85).
TEST(PngPages, PagesGiveTheirResolutionAsAPatternPngDoes) {
  TempDir dir;
  auto document = CreatePngPages(dir / "sheet.png", 513, nullptr);
  document->BeginPage(8, 8);
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
  const auto page = ReadPng(dir / "sheet-1.png");
  EXPECT_EQ(page.pixelsPerMetreX, 20197u);
  EXPECT_EQ(page.pixelsPerMetreY, 20197u);
}

TEST(PngPages, PageFilesAreNamedAfterTheTarget) {
  EXPECT_EQ(PagePngPath("out/sheet.png", 1), "out/sheet-1.png");
  EXPECT_EQ(PagePngPath("out/sheet.PNG", 12), "out/sheet-12.PNG");
  EXPECT_EQ(PagePngPath("a.b/sheet", 2), "a.b/sheet-2");

  // Pages whose names are as long as a name may be are written and committed.
  TempDir dir;
  const std::string name(249, 'n');
  auto document = CreatePngPages(dir / (name + ".png"), 600, nullptr);
  for (int page = 0; page < 2; ++page) document->BeginPage(10, 10);
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{name + "-1.png", name + "-2.png"}));
}

// A label is set character by character; each byte that starts no
// well-formed UTF-8 sequence is one replacement character, and the bytes after
// it are read afresh.
TEST(PngPages, LabelBytesThatAreNoUtf8AreEachOneReplacementCharacter) {
  const auto font = LoadLabelFont();
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* what;
    std::string bytes;
    std::string read;  // the same text in well-formed UTF-8
  };
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const Case cases[] = {
      {"well-formed", "D\xE9\x9F\xB3", "D音"},
      {"an overlong slash", "A\xC0\xAF\x42", "A" + r + r + "B"},
      {"an overlong three-byte slash", "\xE0\x80\xAF", r + r + r},
      {"a surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"cut at the end", "a\xE9\x9F", "a" + r + r},
      {"a lead byte before a letter", "\xE9\x41", r + "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font->Width(c.bytes, 40), font->Width(c.read, 40)) << c.what;
    const LabelMask got = font->Render(c.bytes, 40);
    const LabelMask want = font->Render(c.read, 40);
    EXPECT_EQ(got.width, want.width) << c.what;
    EXPECT_EQ(got.black, want.black) << c.what;
  }
}

TEST(PngPages, LabelsAreSetInTheLabelFontJapaneseIncluded) {
  const auto font = LoadLabelFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FamilyName(), "IPAPGothic");
  // Every character has a glyph of its own: no two render alike and none is
  // the blank or the missing-glyph box of a face without it.
  const LabelMask missing = font->Render("\xEF\xBF\xBF", 40);  // U+FFFF, a noncharacter
  std::vector<std::vector<std::uint8_t>> seen;
  for (const char* text : {"あ", "音", "声", "D", "7", "-"}) {
    const LabelMask mask = font->Render(text, 40);
    EXPECT_GT(mask.width, 0) << text;
    EXPECT_NE(mask.black, missing.black) << text;
    for (const auto& other : seen) EXPECT_NE(mask.black, other) << text;
    seen.push_back(mask.black);
  }
  // Widths grow with the size; glyphs sit on the baseline, mostly above it.
  EXPECT_NEAR(static_cast<double>(font->Width("DS007.MP3", 200)),
              5.0 * static_cast<double>(font->Width("DS007.MP3", 40)), 5.0);
  const LabelMask digits = font->Render("4165", 40);
  EXPECT_LT(digits.top, -20);
  EXPECT_LE(digits.top + digits.height, 1);

  TempDir dir;
  auto document = CreatePngPages(dir / "label.png", 600, font.get());
  document->BeginPage(300, 80);
  document->DrawText(10, 60, 40, "音声 DS007");
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
  const auto page = ReadPng(dir / "label-1.png");
  ASSERT_GT(page.pixels.width, 0);
  const LabelMask mask = font->Render("音声 DS007", 40);
  std::int64_t wrong = 0, black = 0;
  for (std::int32_t y = 0; y < 80; ++y) {
    for (std::int32_t x = 0; x < 300; ++x) {
      const std::int64_t mx = x - 10 - mask.left, my = y - 60 - mask.top;
      const bool expected = mx >= 0 && my >= 0 && mx < mask.width && my < mask.height &&
                            mask.IsBlack(static_cast<std::int32_t>(mx), static_cast<std::int32_t>(my));
      wrong += page.pixels.IsBlack(x, y) != expected;
      black += expected;
    }
  }
  EXPECT_GT(black, 100);
  EXPECT_EQ(wrong, 0);
}

// Which step of a commit of pages ends its process, as a kill would: at
// once, with no clean-up.
int g_endAtStep = -1;
constexpr int kEnded = 3;

TEST(PngPages, AProcessEndedAtAnyStepOfTheCommitLeavesTheOldSetOrTheNew) {
  TempDir dir;
  const std::string sheet = dir / "sheet.png";
  // Blank pages told apart by their width; the leftover third page goes.
  const auto write = [&](int pages, std::int64_t width) {
    auto document = CreatePngPages(sheet, 600, nullptr);
    document->SetReplaceGuard([](const ReplaceCheck& check) { return ReplaceDecision{true, check.leftover}; });
    for (int page = 0; page < pages; ++page) document->BeginPage(width, 10);
    return document->Finish();
  };
  // Every entry of the folder with the width of its page, 0 for what is none.
  const auto state = [&] {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    for (const std::string& name : dir.Entries()) entries.emplace_back(name, ReadPng(dir / name).pixels.width);
    return entries;
  };
  const std::vector<std::pair<std::string, std::int32_t>> oldSet = {
      {"sheet-1.png", 30}, {"sheet-2.png", 30}, {"sheet-3.png", 30}};
  const std::vector<std::pair<std::string, std::int32_t>> newSet = {{"sheet-1.png", 20}, {"sheet-2.png", 20}};
  // Two pages staged (steps 0 and 1), then the record (2) decides the set.
  constexpr int kRecordStep = 2;
  int step = 0;
  for (;; ++step) {
    ASSERT_EQ(write(3, 30), WriteOutcome::kOk);
    ASSERT_EQ(state(), oldSet);
    g_endAtStep = step;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetPageCommitHookForTesting([](int at) {
        if (at == g_endAtStep) ::_exit(kEnded);
      });
      ::_exit(write(2, 20) == WriteOutcome::kOk ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) != kEnded) {
      // Past the last step: the commit ran whole.
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(state(), newSet);
      break;
    }
    RepairPngPages(sheet);
    EXPECT_EQ(state(), step <= kRecordStep ? oldSet : newSet) << "ended before step " << step;
  }
  // Both pages' names, the leftover page and the record's removal came after.
  EXPECT_EQ(step, kRecordStep + 5);
}

TEST(PngPages, FailureLeavesNoPageAndOldPagesKeepTheirBytes) {
  TempDir dir;
  const StripePicture picture(50, 50);
  {
    auto single = CreatePngPages(dir / "single.png", 600, nullptr);
    single->BeginPage(500, 500);
    single->DrawBilevel(0, 0, picture.Picture());
    ASSERT_EQ(single->Finish(), WriteOutcome::kOk);
  }
  const auto pageBytes = static_cast<long long>(std::filesystem::file_size(dir / "single-1.png"));
  std::filesystem::remove(dir / "single-1.png");
  testing::WriteFileBytes(dir / "sheet-1.png", "old");
  AtomicFile::FailAfterBytesForTesting(pageBytes + 10);  // the first page is written whole, the second is not
  auto document = CreatePngPages(dir / "sheet.png", 600, nullptr);
  for (int page = 0; page < 2; ++page) {
    document->BeginPage(500, 500);
    document->DrawBilevel(0, 0, picture.Picture());
  }
  EXPECT_EQ(document->Finish(), WriteOutcome::kWriteFailed);
  AtomicFile::FailAfterBytesForTesting(-1);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sheet-1.png"});
  EXPECT_EQ(testing::ReadFileBytes(dir / "sheet-1.png"), "old");

  // Text without a font and a picture before any page spoil the document.
  auto noFont = CreatePngPages(dir / "text.png", 600, nullptr);
  noFont->BeginPage(10, 10);
  noFont->DrawText(0, 5, 5, "x");
  EXPECT_EQ(noFont->Finish(), WriteOutcome::kWriteFailed);
  auto noPage = CreatePngPages(dir / "nopage.png", 600, nullptr);
  noPage->DrawBilevel(0, 0, picture.Picture());
  EXPECT_EQ(noPage->Finish(), WriteOutcome::kWriteFailed);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sheet-1.png"});

  // A page taller than a PNG can be.
  auto tall = CreatePngPages(dir / "tall.png", 600, nullptr);
  tall->BeginPage(8, kMaxPngSide + 1);
  EXPECT_EQ(tall->Finish(), WriteOutcome::kWriteFailed);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sheet-1.png"});

  // A folder that is not there.
  auto unwritable = CreatePngPages(dir / "missing/sheet.png", 600, nullptr);
  unwritable->BeginPage(10, 10);
  EXPECT_EQ(unwritable->Finish(), WriteOutcome::kOpenFailed);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sheet-1.png"});

  // A folder in the second page's place: the first page's old file stays.
  std::filesystem::create_directory(dir / "sheet-2.png");
  auto blocked = CreatePngPages(dir / "sheet.png", 600, nullptr);
  for (int page = 0; page < 2; ++page) {
    blocked->BeginPage(500, 500);
    blocked->DrawBilevel(0, 0, picture.Picture());
  }
  EXPECT_NE(blocked->Finish(), WriteOutcome::kOk);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"sheet-1.png", "sheet-2.png"}));
  EXPECT_EQ(testing::ReadFileBytes(dir / "sheet-1.png"), "old");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "sheet-2.png"));
}

}  // namespace
}  // namespace dotsmith
