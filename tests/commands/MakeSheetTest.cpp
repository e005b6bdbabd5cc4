#include "commands/MakeSheet.h"

#include <gtest/gtest.h>

#include <functional>

#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::TempDir;

constexpr char kCode[] = "4165-1616-0361-7252";

struct SheetDialog : FakeDialog {
  explicit SheetDialog(const TempDir& dir) {
    FillSheetDefaults(*this);
    WriteText(IDC_SHEET_OUTPUT, dir / "sheet.png");
    SetCheck(IDC_SHEET_FROM_FOLDER, 0);
    SetCheck(IDC_SHEET_FROM_CODES, 1);
    WriteText(IDC_SHEET_CODES, kCode);
  }
};

TEST(MakeSheet, EachBadFieldIsRefusedWithItsMessageAndFocusAndNothingIsWritten) {
  const struct {
    const char* what;
    std::function<void(FakeDialog&)> change;
    int message;
    int focus;
  } cases[] = {
      {"key-dot offset", [](FakeDialog& d) { d.WriteText(IDC_KEYDOT_OFFSET, "0"); }, IDS_ERR_KEYDOT_RANGE,
       IDC_KEYDOT_OFFSET},
      {"information-dot offset", [](FakeDialog& d) { d.WriteText(IDC_INFODOT_OFFSET, "0"); }, IDS_ERR_INFODOT_RANGE,
       IDC_INFODOT_OFFSET},
      {"output name", [](FakeDialog& d) { d.WriteText(IDC_SHEET_OUTPUT, "sheet.tif"); }, IDS_ERR_SHEET_FORMAT,
       IDC_SHEET_OUTPUT},
      {"paper", [](FakeDialog& d) { d.WriteText(IDC_SHEET_PAPER, "b6"); }, IDS_ERR_SHEET_PAPER, IDC_SHEET_PAPER},
      {"margin", [](FakeDialog& d) { d.WriteText(IDC_SHEET_MARGIN, "ten"); }, IDS_ERR_SHEET_LENGTH, IDC_SHEET_MARGIN},
      {"side", [](FakeDialog& d) { d.WriteText(IDC_SHEET_SIDE, ""); }, IDS_ERR_SHEET_LENGTH, IDC_SHEET_SIDE},
      {"gap", [](FakeDialog& d) { d.WriteText(IDC_SHEET_GAP, "5,5"); }, IDS_ERR_SHEET_LENGTH, IDC_SHEET_GAP},
      {"code list", [](FakeDialog& d) { d.WriteText(IDC_SHEET_CODES, "4165-1616-0361-725"); }, IDS_ERR_SHEET_CODE,
       IDC_SHEET_CODES},
      {"checksum of the wrong parity", [](FakeDialog& d) { d.WriteText(IDC_SHEET_CODES, "4165-1616-0361-7253"); },
       IDS_ERR_SHEET_CHECKSUM, IDC_SHEET_CODES},
      {"wrong checksum", [](FakeDialog& d) { d.WriteText(IDC_SHEET_CODES, "4165-1616-0361-7254"); },
       IDS_ERR_SHEET_CHECKSUM, IDC_SHEET_CODES},
      {"empty audio folder field",
       [](FakeDialog& d) {
         d.SetCheck(IDC_SHEET_FROM_CODES, 0);
         d.SetCheck(IDC_SHEET_FROM_FOLDER, 1);
         d.WriteText(IDC_SHEET_AUDIO_FOLDER, "");
       },
       IDS_ERR_SHEET_AUDIO_FOLDER_EMPTY, IDC_SHEET_AUDIO_FOLDER},
      {"side below a tile", [](FakeDialog& d) { d.WriteText(IDC_SHEET_SIDE, "2"); }, IDS_ERR_SHEET_SIDE,
       IDC_SHEET_SIDE},
      {"no room", [](FakeDialog& d) { d.WriteText(IDC_SHEET_PAPER, "20x20"); }, IDS_ERR_SHEET_NO_ROOM,
       IDC_SHEET_MARGIN},
      // 5000 mm at 6000 dpi: 1,181,100 pixels, more than a PNG side holds.
      {"patch too large for its format",
       [](FakeDialog& d) {
         d.WriteText(IDC_RESOLUTION, "6000");
         d.WriteText(IDC_SHEET_PAPER, "5080x5080");
         d.WriteText(IDC_SHEET_SIDE, "5000");
       },
       IDS_ERR_IMAGE_TOO_LARGE, IDC_SHEET_SIDE},
      // 5000 mm square at 1200 dpi: 236,220 pixels a side, beyond the pixels a page may have.
      {"page too large",
       [](FakeDialog& d) {
         d.WriteText(IDC_RESOLUTION, "1200");
         d.WriteText(IDC_SHEET_PAPER, "5000x5000");
       },
       IDS_ERR_SHEET_PAGE_TOO_LARGE, IDC_SHEET_PAPER},
      {"output path too long", [](FakeDialog& d) { d.WriteText(IDC_SHEET_OUTPUT, std::string(5000, 'x') + ".pdf"); },
       IDS_ERR_OUTPUT_PATH_TOO_LONG, IDC_SHEET_OUTPUT},
  };
  for (const auto& c : cases) {
    TempDir dir;
    SheetDialog dialog(dir);
    c.change(dialog);
    Session session;
    EXPECT_EQ(OnMakeSheet(dialog, session), MakeSheetResult::kRefused) << c.what;
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{c.message}) << c.what;
    EXPECT_EQ(dialog.Focus(), c.focus) << c.what;
    EXPECT_TRUE(dialog.reports.empty()) << c.what;
    EXPECT_TRUE(dir.Entries().empty()) << c.what;
  }
}

TEST(MakeSheet, LabelsWithoutTheirFontAreRefusedAndASheetWithoutLabelsNeedsNoFont) {
  for (const bool labels : {true, false}) {
    TempDir dir;
    SheetDialog dialog(dir);
    dialog.SetCheck(IDC_SHEET_LABEL_AUDIO, labels ? 1 : 0);
    dialog.SetCheck(IDC_SHEET_LABEL_NONE, labels ? 0 : 1);
    Session session;
    session.services.labelFont = [] { return static_cast<const LabelFont*>(nullptr); };
    if (labels) {
      EXPECT_EQ(OnMakeSheet(dialog, session), MakeSheetResult::kRefused);
      EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_SHEET_NO_FONT});
      EXPECT_TRUE(dir.Entries().empty());
    } else {
      EXPECT_EQ(OnMakeSheet(dialog, session), MakeSheetResult::kWritten);
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sheet-1.png"});
    }
  }
}

// The side limit of a bitmap file does not bind a sheet: a PDF or PNG sheet
// of a patch wider than a bitmap can be is planned (600 mm at 1200 dpi is
// 28,346 pixels, a bitmap holds 26,754), and nothing is written by planning.
TEST(MakeSheet, APatchWiderThanABitmapIsPlannedForPdfAndPng) {
  for (const char* name : {"sheet.pdf", "sheet.png"}) {
    TempDir dir;
    SheetDialog dialog(dir);
    dialog.WriteText(IDC_SHEET_OUTPUT, dir / name);
    dialog.WriteText(IDC_RESOLUTION, "1200");
    dialog.WriteText(IDC_SHEET_PAPER, "700x700");
    dialog.WriteText(IDC_SHEET_SIDE, "600");
    Session session;
    const std::optional<SheetPlan> plan = PlanSheet(dialog, session);
    ASSERT_TRUE(plan) << name << " " << (dialog.messages.empty() ? 0 : dialog.messages[0].id);
    EXPECT_EQ(plan->layout.patchSide, 28346 / 96 * 96) << name;
    EXPECT_EQ(plan->files.size(), 1u);
    EXPECT_TRUE(dir.Entries().empty()) << name;
  }
}

TEST(MakeSheet, ReportsEveryPatchInPageOrderThenEveryFileThenSucceeds) {
  TempDir dir;
  SheetDialog dialog(dir);
  // Two codes a page: 26 x 16 mm inside the margins hold one row of two 10 mm
  // patches 5 mm apart.
  dialog.WriteText(IDC_SHEET_CODES, std::string(kCode) + ",2527-5034-4361-7052,6727-5034-4361-7050");
  dialog.WriteText(IDC_SHEET_PAPER, "30x20");
  dialog.WriteText(IDC_SHEET_MARGIN, "2");
  dialog.WriteText(IDC_SHEET_SIDE, "10");
  // Audio labels on a code list name the audio file each code stands for.
  dialog.SetCheck(IDC_SHEET_LABEL_CODE, 0);
  dialog.SetCheck(IDC_SHEET_LABEL_AUDIO, 1);
  Session session;
  ASSERT_EQ(OnMakeSheet(dialog, session), MakeSheetResult::kWritten);
  ASSERT_EQ(dialog.reports.size(), 5u);
  EXPECT_EQ(dialog.reports[0].second.rfind(std::string(kCode) + " page 1 at ", 0), 0u) << dialog.reports[0].second;
  EXPECT_NE(dialog.reports[1].second.find(" page 1 at "), std::string::npos);
  EXPECT_NE(dialog.reports[2].second.find(" page 2 at "), std::string::npos);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog.reports[static_cast<std::size_t>(i)].first, ReportItem::kSheetPatch);
  EXPECT_EQ(dialog.reports[3], std::pair(ReportItem::kOutputPath, dir / "sheet-1.png"));
  EXPECT_EQ(dialog.reports[4], std::pair(ReportItem::kOutputPath, dir / "sheet-2.png"));
  ASSERT_EQ(dialog.messages.size(), 1u);
  EXPECT_EQ(dialog.messages[0].id, IDS_SHEET_DONE);
  EXPECT_EQ(dialog.messages[0].style, MessageStyle::kSuccess);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"sheet-1.png", "sheet-2.png"}));
}

// The offsets are checked as image creation checks them: a refusal names
// the range really allowed, and an information-dot offset that puts the dots
// onto the reference dots still makes the sheet, with a notice that the pen
// may not read it.
TEST(MakeSheet, ShowsItsProgressByPatchAndACancelWritesNoPage) {
  const std::string codes = std::string(kCode) + ",2527-5034-4361-7052,6727-5034-4361-7050,4165-1616-0361-7252";
  for (const char* name : {"sheet.png", "sheet.pdf"}) {
    for (const int cancelAt : {0, 3, 5}) {
      TempDir dir;
      SheetDialog dialog(dir);
      dialog.WriteText(IDC_SHEET_OUTPUT, dir / name);
      // Two patches a page, four patches: two pages.
      dialog.WriteText(IDC_SHEET_CODES, codes);
      dialog.WriteText(IDC_SHEET_PAPER, "30x20");
      dialog.WriteText(IDC_SHEET_MARGIN, "2");
      dialog.WriteText(IDC_SHEET_SIDE, "10");
      dialog.cancelAtFraction = cancelAt;
      Session session;
      const MakeSheetResult result = OnMakeSheet(dialog, session);
      const std::vector<std::string> shown(dialog.progress.begin(),
                                           dialog.progress.begin() + (cancelAt == 0 ? 7 : cancelAt + 1));
      const std::vector<std::string> all = {"begin シートを作成しています", "0%", "25%", "50%", "75%", "100%", "end"};
      EXPECT_EQ(dialog.progress.back(), "end") << name << cancelAt;
      EXPECT_EQ(shown, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(shown.size())))
          << name << cancelAt;
      if (cancelAt == 0) {
        EXPECT_EQ(result, MakeSheetResult::kWritten) << name;
        EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_SHEET_DONE}) << name;
        EXPECT_FALSE(dir.Entries().empty()) << name;
      } else {
        // Cancelled on the second page or just before the files would be
        // written: no file at all, no message, no file reported.
        EXPECT_EQ(result, MakeSheetResult::kNotWritten) << name << cancelAt;
        EXPECT_TRUE(dialog.messages.empty()) << name << cancelAt;
        EXPECT_TRUE(dir.Entries().empty()) << name << cancelAt;
        for (const auto& report : dialog.reports) EXPECT_NE(report.first, ReportItem::kOutputPath);
      }
    }
  }
}

TEST(MakeSheet, DotOffsetsAreCheckedAndNoticedAsImageCreationDoes) {
  const struct {
    const char* keyDot;
    const char* infoDot;
    std::vector<int> messages;
    std::string detail;  // of the first message
  } cases[] = {
      {"6", "2", {IDS_ERR_KEYDOT_RANGE}, "指定できる範囲: 1～5"},
      {"2", "0", {IDS_ERR_INFODOT_RANGE}, "指定できる範囲: 1以上"},
      {"2", "4", {IDS_WARN_INFODOT_UNREADABLE, IDS_SHEET_DONE}, "ペンが読み取れる範囲: 1～3"},
      {"2", "3", {IDS_SHEET_DONE}, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    SheetDialog dialog(dir);
    dialog.WriteText(IDC_KEYDOT_OFFSET, c.keyDot);
    dialog.WriteText(IDC_INFODOT_OFFSET, c.infoDot);
    Session session;
    OnMakeSheet(dialog, session);
    const std::string what = std::string("K") + c.keyDot + " D" + c.infoDot;
    ASSERT_EQ(dialog.MessageIds(), c.messages) << what;
    // The success message names the file made.
    EXPECT_EQ(dialog.messages[0].detail, c.detail.empty() ? dir / "sheet-1.png" : c.detail) << what;
    EXPECT_EQ(dir.Entries().size(), c.messages.back() == IDS_SHEET_DONE ? 1u : 0u) << what;
  }
}

// Audio files whose numbers no code carries are named in a notice that lists
// at most twenty of them, as a batch's notice does; the others still make the
// sheet.
TEST(MakeSheet, SkippedAudioFilesPastTwentyAreCounted) {
  TempDir dir;
  const std::string folder = dir / "D23130042";
  std::vector<std::string> names;
  for (int n = 200; n < 225; ++n) names.push_back("DS" + std::to_string(n) + ".MP3");
  testing::MakeEmptyFiles({"DS001.MP3"}, folder);
  for (const std::string& name : names) testing::WriteFileBytes(folder + "/" + name, "");
  SheetDialog dialog(dir);
  dialog.SetCheck(IDC_SHEET_FROM_CODES, 0);
  dialog.SetCheck(IDC_SHEET_FROM_FOLDER, 1);
  dialog.WriteText(IDC_SHEET_AUDIO_FOLDER, folder);
  Session session;
  ASSERT_EQ(OnMakeSheet(dialog, session), MakeSheetResult::kWritten);
  ASSERT_EQ(dialog.MessageIds(), (std::vector<int>{IDS_SHEET_SKIPPED, IDS_SHEET_DONE}));
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += names[static_cast<std::size_t>(i)] + "\n";
  EXPECT_EQ(dialog.messages[0].detail, expected + "… ほか 5 件");
  EXPECT_EQ(dialog.messages[0].style, MessageStyle::kWarning);
}

}  // namespace
}  // namespace dotsmith
