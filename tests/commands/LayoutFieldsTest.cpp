/*
 * Checks the adapter that lets a second window edit the main dialog's layout fields as if they
 * were its own. Reads and writes of those fields go to the main dialog, while other fields,
 * messages, questions, focus moves and progress go to the window. The tests put the adapter
 * between two FakeDialog tables, act through the adapter and then look at both tables, so a call
 * that lands on the wrong side shows on the one that should have stayed as it was. The last test
 * runs real commands through the adapter instead of single calls.
 */
#include "commands/LayoutFields.h"

#include <gtest/gtest.h>

#include "commands/Calibrate.h"
#include "commands/MakeSheet.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::TempDir;

TEST(LayoutFields, OnlyTheDeclaredFieldsReachTheMainDialog) {
  const struct {
    const char* what;
    int id;
    bool forwarded;
  } cases[] = {
      {"resolution", IDC_RESOLUTION, true},
      {"dot size 1", IDC_DOT_1X1, true},
      {"dot size 2", IDC_DOT_2X2, true},
      {"key-dot offset", IDC_KEYDOT_OFFSET, true},
      {"information-dot offset", IDC_INFODOT_OFFSET, true},
      {"checksum switch", IDC_CALC_CHECKSUM, true},
      {"first cell", IDC_CELL_0, true},
      {"checksum cell", IDC_CELL_15, true},
      // The neighbours of the cells' range, and the main dialog's other fields.
      {"volume, below the cells", IDC_CELL_0 - 1, false},
      {"number after the cells", IDC_CELL_15 + 1, false},
      {"code count", IDC_CODE_COUNT, false},
      {"output folder", IDC_OUTPUT_FOLDER, false},
      {"audio file", IDC_AUDIO_FILE, false},
      {"code string", IDC_DOT_CODE, false},
      {"frame switch", IDC_DRAW_FRAME, false},
      // The windows' own fields.
      {"sheet output", IDC_SHEET_OUTPUT, false},
      {"calibration variant", IDC_CAL_VARIANT, false},
  };
  // Both dialogs are built anew for each row, so one row's writes cannot hide a wrong route in the
  // next.
  for (const auto& c : cases) {
    FakeDialog window;
    FakeDialog mainDialog;
    LayoutFieldsAdapter adapter(window, mainDialog);
    FakeDialog& target = c.forwarded ? mainDialog : window;
    const FakeDialog& other = c.forwarded ? window : mainDialog;
    // Both tables start from the same defaults, so the side that must not change is compared with
    // its own earlier state, not with its partner.
    const ControlTable::Snapshot untouched = other.Take();
    // Text, check state and enabled state are separate calls on the adapter, and all three must
    // take the same route.
    adapter.WriteText(c.id, "x7");
    adapter.SetCheck(c.id, 1);
    adapter.Enable(c.id, false);
    EXPECT_EQ(target.ReadText(c.id), "x7") << c.what;
    EXPECT_EQ(target.GetCheck(c.id), 1) << c.what;
    EXPECT_FALSE(target.IsEnabled(c.id)) << c.what;
    EXPECT_EQ(other.Take(), untouched) << c.what;
    EXPECT_EQ(adapter.ReadText(c.id), "x7") << c.what;
    EXPECT_EQ(adapter.GetCheck(c.id), 1) << c.what;
    EXPECT_FALSE(adapter.IsEnabled(c.id)) << c.what;
    // The free function has to agree with the route the adapter really took.
    EXPECT_EQ(IsLayoutField(c.id), c.forwarded) << c.what;
  }
}

TEST(LayoutFields, MessagesFocusAndFileDialogsStayWithTheWindow) {
  FakeDialog window;
  FakeDialog mainDialog;
  LayoutFieldsAdapter adapter(window, mainDialog);
  window.answers.push_back(FileDialogResult{"/chosen.pdf", false});
  // One reply serves two questions: Ask takes the true, and ConfirmReplace then finds the queue
  // empty and gets false. Both are counted in window.questions below.
  window.replies.push_back(true);
  adapter.ShowMessage(IDS_ERR_CALIBRATION_VARIANT, MessageStyle::kError, "S9");
  adapter.ShowFilesMade(IDS_OUTPUT_DONE, {"a.pdf"});
  EXPECT_TRUE(adapter.Ask(IDS_ASK_REPLACE_FILES, "a.pdf"));
  EXPECT_FALSE(adapter.ConfirmReplace({"b.pdf"}, {}));
  // A layout field's focus too: the main dialog is behind the window.
  adapter.SetFocus(IDC_RESOLUTION);
  adapter.SetFocus(IDC_CAL_VARIANT);
  EXPECT_EQ(adapter.RunFileDialog({})->path, "/chosen.pdf");
  adapter.Report(ReportItem::kOutputPath, "a.pdf");
  adapter.BeginProgress("drawing");
  adapter.EndProgress();

  // ShowFilesMade has no log of its own in the fake; it must arrive as an ordinary message, after
  // the error.
  EXPECT_EQ(window.MessageIds(), (std::vector<int>{IDS_ERR_CALIBRATION_VARIANT, IDS_OUTPUT_DONE}));
  EXPECT_EQ(window.questions.size(), 2u);
  EXPECT_EQ(window.focusMoves, (std::vector<int>{IDC_RESOLUTION, IDC_CAL_VARIANT}));
  EXPECT_EQ(window.requests.size(), 1u);
  EXPECT_EQ(window.reports.size(), 1u);
  EXPECT_EQ(window.progress, (std::vector<std::string>{"begin drawing", "end"}));
  EXPECT_TRUE(mainDialog.messages.empty());
  EXPECT_TRUE(mainDialog.questions.empty());
  EXPECT_TRUE(mainDialog.focusMoves.empty());
  EXPECT_TRUE(mainDialog.requests.empty());
  EXPECT_TRUE(mainDialog.reports.empty());
  EXPECT_TRUE(mainDialog.progress.empty());
}

// The commands the windows run read the main dialog's fields through the
// adapter, and their refusals are shown over the window, with its focus.
TEST(LayoutFields, ACommandsRefusalLandsOnTheWindowThatRanIt) {
  // All rows share this folder. It stays empty only if every command refuses before it writes a
  // file, which is checked after each row.
  TempDir dir;
  const struct {
    const char* what;
    int mainField;
    const char* value;
    std::function<bool(DialogServices&)> run;  // true when the command was refused
    int message;
    int focus;
  } cases[] = {
      {"sheet, key-dot offset beyond the grid", IDC_KEYDOT_OFFSET, "9",
       [&](DialogServices& d) {
         Session session;
         // The sheet output is not a layout field, so this write goes through the adapter to the
         // window and leaves the main dialog's snapshot valid.
         d.WriteText(IDC_SHEET_OUTPUT, dir / "sheet.png");
         return OnMakeSheet(d, session) == MakeSheetResult::kRefused;
       },
       IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET},
      {"calibration sheet, cell out of range", IDC_CELL_0 + 3, "4",
       [&](DialogServices& d) { return OnMakeCalibrationSheet(d, {dir / "cal.pdf"}) == CalibrationResult::kRefused; },
       IDS_ERR_DIGIT_RANGE, IDC_CELL_0 + 3},
      {"calibration sheet, resolution", IDC_RESOLUTION, "99",
       [&](DialogServices& d) { return OnMakeCalibrationSheet(d, {dir / "cal.pdf"}) == CalibrationResult::kRefused; },
       IDS_ERR_CALIBRATION_RESOLUTION, IDC_RESOLUTION},
  };
  for (const auto& c : cases) {
    FakeDialog window;
    FakeDialog mainDialog;
    FillSheetDefaults(window);
    // The window's own table holds usable values; only the main dialog's
    // field makes the command refuse.
    mainDialog.WriteText(c.mainField, c.value);
    // Taken after the bad value is set, so the comparison at the end shows that the refused
    // command neither corrected nor cleared it.
    const ControlTable::Snapshot mainBefore = mainDialog.Take();
    LayoutFieldsAdapter adapter(window, mainDialog);
    EXPECT_TRUE(c.run(adapter)) << c.what;
    EXPECT_EQ(window.MessageIds(), std::vector<int>{c.message}) << c.what;
    // The bad value lives in the main dialog, yet the focus goes to the field of the same number
    // in the window.
    EXPECT_EQ(window.focusMoves, std::vector<int>{c.focus}) << c.what;
    EXPECT_TRUE(mainDialog.messages.empty()) << c.what;
    EXPECT_TRUE(mainDialog.focusMoves.empty()) << c.what;
    EXPECT_EQ(mainDialog.Take(), mainBefore) << c.what;
    EXPECT_TRUE(dir.Entries().empty()) << c.what;
  }
}

}  // namespace
}  // namespace dotsmith
