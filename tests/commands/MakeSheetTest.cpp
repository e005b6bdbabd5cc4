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
      {"paper", [](FakeDialog& d) { d.WriteText(IDC_SHEET_PAPER, "b5"); }, IDS_ERR_SHEET_PAPER, IDC_SHEET_PAPER},
      {"margin", [](FakeDialog& d) { d.WriteText(IDC_SHEET_MARGIN, "ten"); }, IDS_ERR_SHEET_LENGTH, IDC_SHEET_MARGIN},
      {"side", [](FakeDialog& d) { d.WriteText(IDC_SHEET_SIDE, ""); }, IDS_ERR_SHEET_LENGTH, IDC_SHEET_SIDE},
      {"gap", [](FakeDialog& d) { d.WriteText(IDC_SHEET_GAP, "5,5"); }, IDS_ERR_SHEET_LENGTH, IDC_SHEET_GAP},
      {"code list", [](FakeDialog& d) { d.WriteText(IDC_SHEET_CODES, "4165-1616-0361-7253"); }, IDS_ERR_SHEET_CODE,
       IDC_SHEET_CODES},
      {"side below a tile", [](FakeDialog& d) { d.WriteText(IDC_SHEET_SIDE, "2"); }, IDS_ERR_SHEET_SIDE,
       IDC_SHEET_SIDE},
      {"no room", [](FakeDialog& d) { d.WriteText(IDC_SHEET_PAPER, "20x20"); }, IDS_ERR_SHEET_NO_ROOM,
       IDC_SHEET_MARGIN},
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

}  // namespace
}  // namespace dotsmith
