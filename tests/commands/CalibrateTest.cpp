/*
 * Checks how a variant name such as S1-K5-D3, read off a printed calibration sheet, becomes a
 * printer profile and reaches the settings file and the main dialog. The first test feeds typed
 * text to TypedCalibrationProfile and looks at the result, the message and the focus. The fixture
 * tests use two fake dialogs joined by an adapter: the calibration window takes the input and
 * shows the messages, while the main dialog holds the layout fields. Snapshots taken before a
 * command show that a refusal changes no control.
 */
#include "commands/Calibrate.h"

#include <gtest/gtest.h>

#include <optional>

#include "commands/LayoutFields.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The sheet of R dpi shows dot sizes 1 and 2, key-dot offsets 1 to H = R / 100
// and information-dot offsets 1 to H / 2 rounded up.
TEST(CalibrationProfile, TheVariantTypedBecomesAProfileOnlyWhenTheSheetShowsIt) {
  // S is the dot size, K the key-dot offset and D the information-dot offset. At 500 dpi H is 5
  // and half of it rounds up to 3, so S1-K5-D3 is the last variant accepted and both K6 and D4 are
  // refused.
  const struct {
    const char* resolution;
    const char* variant;
    std::optional<PrinterProfile> profile;  // nullopt: refused
    // Stays 0 for accepted rows, where the loop goes on before reading it.
    int message;
  } cases[] = {
      {"500", "S1-K5-D3", PrinterProfile{500, 1, 5, 3}, 0},
      {"500", " s2-k1-d1\t", PrinterProfile{500, 2, 1, 1}, 0},
      {"100", "S1-K1-D1", PrinterProfile{100, 1, 1, 1}, 0},
      {"2400", "S2-K24-D12", PrinterProfile{2400, 2, 24, 12}, 0},
      {"600dpi", "S2-K6-D3", PrinterProfile{600, 2, 6, 3}, 0},
      // The resolution, outside what the sheet is made for.
      {"99", "S1-K1-D1", std::nullopt, IDS_ERR_CALIBRATION_RESOLUTION},
      {"2401", "S1-K1-D1", std::nullopt, IDS_ERR_CALIBRATION_RESOLUTION},
      {"", "S1-K1-D1", std::nullopt, IDS_ERR_CALIBRATION_RESOLUTION},
      // Names of no variant, and variants beyond the sheet of the resolution.
      {"500", "", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"500", "K2", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"500", "S1-K2-D2x", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"500", "S3-K2-D2", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"500", "S0-K2-D2", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"500", "S1-K0-D1", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"500", "S1-K6-D1", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"500", "S1-K5-D4", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"100", "S1-K1-D2", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
      {"2400", "S2-K25-D1", std::nullopt, IDS_ERR_CALIBRATION_VARIANT},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.resolution) + " " + c.variant;
    // Each case gets a fresh dialog, so that messages and focus moves of an earlier case are not
    // counted.
    FakeDialog dialog;
    dialog.WriteText(IDC_RESOLUTION, c.resolution);
    dialog.WriteText(IDC_CAL_VARIANT, c.variant);
    const ControlTable::Snapshot before = dialog.Take();
    EXPECT_EQ(TypedCalibrationProfile(dialog), c.profile) << what;
    // Reading the profile must leave the controls as typed, even where spaces or lower case were
    // accepted.
    EXPECT_EQ(dialog.Take(), before) << what;
    if (c.profile) {
      EXPECT_TRUE(dialog.messages.empty()) << what;
      continue;
    }
    ASSERT_EQ(dialog.messages.size(), 1u) << what;
    EXPECT_EQ(dialog.messages[0].id, c.message) << what;
    EXPECT_EQ(dialog.messages[0].style, MessageStyle::kError) << what;
    // The variant's message names the text typed and moves the focus to it.
    const bool variantRefused = c.message == IDS_ERR_CALIBRATION_VARIANT;
    // A refused resolution gives neither a detail nor a focus move; those belong to the variant's
    // message alone.
    EXPECT_EQ(dialog.messages[0].detail, variantRefused ? c.variant : "") << what;
    EXPECT_EQ(dialog.focusMoves, variantRefused ? std::vector<int>{IDC_CAL_VARIANT} : std::vector<int>{}) << what;
  }
}

// The calibration window's commands over the main dialog's layout fields.
class CalibrationWindow : public ::testing::Test {
 protected:
  // The main dialog starts at 600 dpi with dot size 2 and offsets 4 and 1, which is variant
  // S2-K4-D1. The settings path lies in the temporary folder, so no real settings file is touched.
  CalibrationWindow() {
    config.settingsPath = folder / "Dotsmith.ini";
    mainDialog.WriteText(IDC_RESOLUTION, "600");
    mainDialog.SetCheck(IDC_DOT_1X1, 0);
    mainDialog.SetCheck(IDC_DOT_2X2, 1);
    mainDialog.WriteText(IDC_KEYDOT_OFFSET, "4");
    mainDialog.WriteText(IDC_INFODOT_OFFSET, "1");
  }

  TempDir folder;
  SessionConfig config;
  FakeDialog window;
  FakeDialog mainDialog;
  // Members are initialised in the order of declaration, so the adapter has to stay below the two
  // dialogs it is built from.
  LayoutFieldsAdapter adapter{window, mainDialog};
};

TEST_F(CalibrationWindow, OpensWithTheFieldsVariantAndShowsItsMeasures) {
  FillCalibrationFields(adapter);
  EXPECT_EQ(window.ReadText(IDC_CAL_RESOLUTION), "600");
  EXPECT_EQ(window.ReadText(IDC_CAL_VARIANT), "S2-K4-D1");
  ShowCalibrationMeasures(adapter);
  // A pixel at 600 dpi is 42.3 micrometres.
  EXPECT_EQ(window.ReadText(IDC_CAL_MEASURES), "85/169/42μm");
  // A name without its D part is no variant, so the measures shown before must be cleared and not
  // left standing.
  window.WriteText(IDC_CAL_VARIANT, "S1-K3");
  ShowCalibrationMeasures(adapter);
  EXPECT_EQ(window.ReadText(IDC_CAL_MEASURES), "");
}

TEST_F(CalibrationWindow, SavingWritesTheProfileThenTheFields) {
  WriteFileBytes(config.settingsPath, "[GRID]\nDOT_SIZE=2\n");
  window.WriteText(IDC_CAL_VARIANT, "S1-K3-D2");
  // A name of one space counts as no name, though the variant typed beside it is valid.
  window.WriteText(IDC_CAL_PROFILE_NAME, " ");
  const ControlTable::Snapshot before = mainDialog.Take();
  // A refused name: no profile and no field changed, the focus on the name.
  EXPECT_FALSE(SaveCalibrationVariant(adapter, config));
  EXPECT_EQ(window.MessageIds(), std::vector<int>{IDS_ERR_PROFILE_NAME});
  EXPECT_EQ(window.focusMoves, std::vector<int>{IDC_CAL_PROFILE_NAME});
  EXPECT_EQ(mainDialog.Take(), before);
  EXPECT_EQ(ReadFileBytes(config.settingsPath), "[GRID]\nDOT_SIZE=2\n");

  window.WriteText(IDC_CAL_PROFILE_NAME, "Laser");
  EXPECT_TRUE(SaveCalibrationVariant(adapter, config));
  // The comparison is byte for byte: the section already in the file stays in front, and the new
  // one must keep its key spelling and order.
  EXPECT_EQ(ReadFileBytes(config.settingsPath),
            "[GRID]\nDOT_SIZE=2\n[PRINTER:Laser]\nRESOULUTION=600\nDOT_SIZE=1\nKEYDOT_OFFSET=3\nINFODOT_OFFSET=2\n");
  // Built from the earlier snapshot, so a change to a control outside these four fails the
  // comparison too. The two dot size boxes must change together.
  ControlTable::Snapshot expected = before;
  expected.checks[IDC_DOT_1X1] = 1;
  expected.checks[IDC_DOT_2X2] = 0;
  expected.texts[IDC_KEYDOT_OFFSET] = "3";
  expected.texts[IDC_INFODOT_OFFSET] = "2";
  EXPECT_EQ(mainDialog.Take(), expected);
  EXPECT_TRUE(mainDialog.messages.empty());

  // Applying alone leaves the file as it is; a refused variant changes nothing.
  window.WriteText(IDC_CAL_VARIANT, "S2-K6-D3");
  EXPECT_TRUE(ApplyCalibrationVariant(adapter));
  EXPECT_EQ(mainDialog.ReadText(IDC_KEYDOT_OFFSET), "6");
  window.WriteText(IDC_CAL_VARIANT, "S2-K7-D3");
  const ControlTable::Snapshot applied = mainDialog.Take();
  EXPECT_FALSE(ApplyCalibrationVariant(adapter));
  EXPECT_EQ(mainDialog.Take(), applied);
  EXPECT_EQ(window.MessageIds().back(), IDS_ERR_CALIBRATION_VARIANT);
  // The offset 6 reached the main dialog only; finding it in the file would mean that applying had
  // saved a profile.
  EXPECT_EQ(ReadFileBytes(config.settingsPath).find("KEYDOT_OFFSET=6"), std::string::npos);
}

}  // namespace
}  // namespace dotsmith
