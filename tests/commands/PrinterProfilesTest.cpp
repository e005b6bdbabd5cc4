#include "commands/PrinterProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

const PrinterProfile kLaser{600, 1, 3, 2};

class PrinterProfilesTest : public ::testing::Test {
 protected:
  PrinterProfilesTest() { session.config.settingsPath = folder / "Dotsmith.ini"; }

  std::string File() const { return ReadFileBytes(session.config.settingsPath); }

  TempDir folder;
  FakeDialog dialog;
  Session session;
};

// The one layout rule that profiles and image creation share: each field at
// the edges of what it takes, and the first bad field when several are bad.
TEST(DotLayoutTest, TheFirstUnusableFieldInCheckingOrder) {
  using F = LayoutField;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    DotLayout layout;
    std::optional<LayoutField> refused;
  };
  const Case cases[] = {
      {{100, 1, 1, 1}, std::nullopt},  // 100 dpi: a half pitch of 1 pixel
      {{500, 2, 5, kMax}, std::nullopt},   {{600, 2, 6, 1}, std::nullopt},       {{99, 1, 1, 1}, F::kResolution},
      {{0, 1, 1, 1}, F::kResolution},      {{-500, 1, 1, 1}, F::kResolution},    {{99, 3, 0, 0}, F::kResolution},
      {{500, 0, 5, 1}, F::kDotSize},       {{500, 3, 0, 0}, F::kDotSize},        {{500, 2, 0, 1}, F::kKeyDotOffset},
      {{500, 2, 6, 1}, F::kKeyDotOffset},  {{600, 2, 7, 0}, F::kKeyDotOffset},   {{kMax, 1, kMax, 1}, F::kKeyDotOffset},
      {{500, 2, 5, 0}, F::kInfoDotOffset}, {{500, 2, 5, -1}, F::kInfoDotOffset},
  };
  for (const Case& c : cases) {
    const DotLayout& l = c.layout;
    EXPECT_EQ(FirstUnusableField(l), c.refused)
        << l.resolution << " " << l.dotSize << " " << l.keyDotOffset << " " << l.infoDotOffset;
  }
}

TEST_F(PrinterProfilesTest, SavingKeepsEveryOtherByteOfTheFile) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"no file yet", "", "[PRINTER:Laser]\nRESOULUTION=600\nDOT_SIZE=1\nKEYDOT_OFFSET=3\nINFODOT_OFFSET=2\n"},
      // CRLF lines, a comment, odd spacing, a last line with no line break.
      {"other sections", "; mine\r\n[OUTPUT]\r\n RESOULUTION = 500 \r\n\r\n[SOUD]\r\nVOLUME=abc",
       "; mine\r\n[OUTPUT]\r\n RESOULUTION = 500 \r\n\r\n[SOUD]\r\nVOLUME=abc\r\n[PRINTER:Laser]\r\n"
       "RESOULUTION=600\r\nDOT_SIZE=1\r\nKEYDOT_OFFSET=3\r\nINFODOT_OFFSET=2\r\n"},
      // A profile of the name in another letter case is updated where it
      // stands: its header, its other keys and the sections after it stay.
      {"same name", "[printer:LASER]\nINFODOT_OFFSET = 9 ; old\nNOTE=x\nDOT_SIZE=2\n[GRID]\nDOT_SIZE=2\n",
       "[printer:LASER]\nINFODOT_OFFSET = 2\nNOTE=x\nDOT_SIZE=1\nRESOULUTION=600\nKEYDOT_OFFSET=3\n[GRID]\n"
       "DOT_SIZE=2\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(session.config.settingsPath);
    if (!c.before.empty()) WriteFileBytes(session.config.settingsPath, c.before);
    dialog.messages.clear();
    EXPECT_TRUE(SavePrinterProfile(dialog, session.config, "  Laser ", kLaser)) << c.name;
    EXPECT_EQ(File(), c.after) << c.name;
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].id, IDS_PROFILE_SAVED);
    EXPECT_EQ(dialog.messages[0].style, MessageStyle::kSuccess);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Dotsmith.ini"}) << c.name;
  }
}

TEST_F(PrinterProfilesTest, ASavedProfileIsListedAndAppliesToTheLayoutFieldsOnly) {
  WriteFileBytes(session.config.settingsPath,
                 "[PRINTER:Ink]\nRESOULUTION=1200\nDOT_SIZE=2\nKEYDOT_OFFSET=9\nINFODOT_OFFSET=4\n"
                 // Listed once however often its section opens; no name is no profile.
                 "[PRINTER:]\n[printer:INK]\n");
  ASSERT_TRUE(SavePrinterProfile(dialog, session.config, "Laser", kLaser));
  IniProfile settings;
  settings.Load(session.config.settingsPath);
  EXPECT_EQ(PrinterProfileNames(settings), (std::vector<std::string>{"Ink", "Laser"}));

  dialog.WriteText(IDC_CODE_COUNT, "7");
  ControlTable::Snapshot expected = dialog.Take();
  expected.texts[IDC_RESOLUTION] = "600";
  expected.texts[IDC_KEYDOT_OFFSET] = "3";
  expected.texts[IDC_INFODOT_OFFSET] = "2";
  expected.checks[IDC_DOT_1X1] = 1;
  expected.checks[IDC_DOT_2X2] = 0;
  // Names match without regard to letter case, as section names do.
  EXPECT_TRUE(ApplyPrinterProfile(dialog, session.config, "laser"));
  EXPECT_EQ(dialog.Take(), expected);
  EXPECT_TRUE(ApplyPrinterProfile(dialog, session.config, "Ink"));
  EXPECT_EQ(dialog.ReadText(IDC_RESOLUTION), "1200");
  EXPECT_EQ(dialog.GetCheck(IDC_DOT_2X2), 1);
}

TEST_F(PrinterProfilesTest, ValuesAreReadAsTheMainSectionsReadThem) {
  // Leading decimal digits, a sign, blanks and quotes, as for every integer key.
  WriteFileBytes(session.config.settingsPath,
                 "[PRINTER:p]\nRESOULUTION=600dpi\nDOT_SIZE=\"1\"\nKEYDOT_OFFSET= +3 \nINFODOT_OFFSET=2.5\n");
  EXPECT_TRUE(ApplyPrinterProfile(dialog, session.config, "p"));
  EXPECT_EQ(dialog.ReadText(IDC_RESOLUTION), "600");
  EXPECT_EQ(dialog.GetCheck(IDC_DOT_1X1), 1);
  EXPECT_EQ(dialog.ReadText(IDC_KEYDOT_OFFSET), "3");
  EXPECT_EQ(dialog.ReadText(IDC_INFODOT_OFFSET), "2");
}

TEST_F(PrinterProfilesTest, AnUnknownOrUnusableProfileChangesNoField) {
  const std::string good = "RESOULUTION=500\nDOT_SIZE=2\nKEYDOT_OFFSET=5\nINFODOT_OFFSET=1\n";
  struct Case {
    std::string file;
    std::string name;
    int message;
    std::string detail;
  };
  const Case cases[] = {
      {"[PRINTER:p]\n" + good, "q", IDS_ERR_PROFILE_UNKNOWN, "q"},
      {"[PRINTER:p]\n" + good, "", IDS_ERR_PROFILE_UNKNOWN, ""},
      // The main sections' keys are no profile.
      {"[OUTPUT]\n" + good, "OUTPUT", IDS_ERR_PROFILE_UNKNOWN, "OUTPUT"},
      {"", "p", IDS_ERR_PROFILE_UNKNOWN, "p"},
      {"[PRINTER:p]\nRESOULUTION=500\nDOT_SIZE=2\nINFODOT_OFFSET=1\n", "p", IDS_ERR_PROFILE_VALUE,
       "[PRINTER:p] KEYDOT_OFFSET"},
      {"[PRINTER:p]\n", "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] RESOULUTION"},
      {"[PRINTER:p]\n" + good + "[PRINTER:p]\nDOT_SIZE=1\n", "p", 0, ""},
      {"[PRINTER:p]\nRESOULUTION=abc\n" + good, "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] RESOULUTION=abc"},
      // At 99 dpi the grid has no room for a key dot.
      {"[PRINTER:p]\nRESOULUTION=99\n" + good, "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] RESOULUTION=99"},
      {"[PRINTER:p]\nDOT_SIZE=3\n" + good, "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] DOT_SIZE=3"},
      // Half the grid pitch is 5 at 500 dpi.
      {"[PRINTER:p]\nKEYDOT_OFFSET=6\n" + good, "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] KEYDOT_OFFSET=6"},
      {"[PRINTER:p]\nKEYDOT_OFFSET=0\n" + good, "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] KEYDOT_OFFSET=0"},
      {"[PRINTER:p]\nINFODOT_OFFSET=-1\n" + good, "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] INFODOT_OFFSET=-1"},
      {"[PRINTER:p]\nINFODOT_OFFSET=\n" + good, "p", IDS_ERR_PROFILE_VALUE, "[PRINTER:p] INFODOT_OFFSET="},
  };
  for (const Case& c : cases) {
    WriteFileBytes(session.config.settingsPath, c.file);
    FakeDialog fresh;
    const ControlTable::Snapshot before = fresh.Take();
    const bool applied = ApplyPrinterProfile(fresh, session.config, c.name);
    EXPECT_EQ(applied, c.message == 0) << c.file;
    if (c.message == 0) continue;
    EXPECT_EQ(fresh.Take(), before) << c.file;
    ASSERT_EQ(fresh.messages.size(), 1u) << c.file;
    EXPECT_EQ(fresh.messages[0].id, c.message) << c.file;
    EXPECT_EQ(fresh.messages[0].style, MessageStyle::kError);
    EXPECT_EQ(fresh.messages[0].detail, c.detail) << c.file;
    EXPECT_EQ(File(), c.file);
  }
}

TEST_F(PrinterProfilesTest, ARefusedSaveLeavesTheFileAsItWas) {
  const std::string file = "[GRID]\r\nDOT_SIZE=1\r\n";
  WriteFileBytes(session.config.settingsPath, file);
  struct Case {
    std::string name;
    PrinterProfile profile;
    int message;
  };
  const Case cases[] = {
      {"", kLaser, IDS_ERR_PROFILE_NAME},
      {" \t", kLaser, IDS_ERR_PROFILE_NAME},
      {"a\nb", kLaser, IDS_ERR_PROFILE_NAME},
      {"a]\r", kLaser, IDS_ERR_PROFILE_NAME},
      {"ok", {600, 3, 3, 2}, IDS_ERR_PROFILE_VALUE},
      {"ok", {600, 1, 7, 2}, IDS_ERR_PROFILE_VALUE},
  };
  for (const Case& c : cases) {
    dialog.messages.clear();
    EXPECT_FALSE(SavePrinterProfile(dialog, session.config, c.name, c.profile)) << c.name;
    EXPECT_EQ(dialog.MessageIds(), std::vector<int>{c.message}) << c.name;
    EXPECT_EQ(File(), file);
  }
  // A settings path that is a folder cannot be read: nothing is put there.
  Session folderSession;
  folderSession.config.settingsPath = folder / "folder.ini";
  std::filesystem::create_directory(folderSession.config.settingsPath);
  dialog.messages.clear();
  EXPECT_FALSE(SavePrinterProfile(dialog, folderSession.config, "Laser", kLaser));
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_PROFILE_SAVE});
  EXPECT_TRUE(std::filesystem::is_empty(folderSession.config.settingsPath));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Dotsmith.ini", "folder.ini"}));
  // A file that could be written but is too large to be read back is not
  // replaced by the profile alone: it keeps its size and its bytes.
  Session largeSession;
  largeSession.config.settingsPath = folder / "large.ini";
  WriteFileBytes(largeSession.config.settingsPath, file);
  std::filesystem::resize_file(largeSession.config.settingsPath, kMaxProfileFileSize + 1);  // sparse: no disk taken
  dialog.messages.clear();
  EXPECT_FALSE(SavePrinterProfile(dialog, largeSession.config, "Laser", kLaser));
  EXPECT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_PROFILE_SAVE});
  EXPECT_EQ(std::filesystem::file_size(largeSession.config.settingsPath), kMaxProfileFileSize + 1);
  const std::string kept = ReadFileBytes(largeSession.config.settingsPath);
  EXPECT_EQ(kept.substr(0, file.size()), file);
  EXPECT_EQ(kept.find_first_not_of('\0', file.size()), std::string::npos);
}

}  // namespace
}  // namespace dotsmith
