/*
 * Runs the loading and saving of the settings file against a fake dialog and real files in a
 * temporary folder. A load moves the file's values, or defaults for absent keys, into the dialog's
 * controls and the session's config; a save takes them from there and merges them into whatever
 * the file holds by then. A typical test loads, changes controls or config, saves, and then
 * compares the file's bytes or loads them into a second dialog and session. Later tests cover
 * failing saves, a file reached through a link, two instances sharing one file, and what closing
 * the dialog reports.
 */
#include "commands/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Fields follows this order, so the expected texts in the tests depend on it: an id added or moved
// here shifts their parts.
const int kEdits[] = {IDC_OUTPUT_FOLDER, IDC_CODE_COUNT,     IDC_RESOLUTION,
                      IDC_KEYDOT_OFFSET, IDC_INFODOT_OFFSET, IDC_VOLUME};
const int kBoxes[] = {IDC_CALC_CHECKSUM, IDC_DOT_1X1, IDC_DOT_2X2, IDC_DRAW_FRAME, IDC_DRAW_NUMBER, IDC_NAME_BY_AUDIO};

// What the settings fill: the edits' texts, the boxes' check states and the
// sound root, "|" between them, in the order of kEdits and kBoxes.
std::string Fields(DialogServices& dialog, const Session& session) {
  std::string text;
  for (const int id : kEdits) text += dialog.ReadText(id) + "|";
  // The last box ends its group with "|" where the others put a blank. It is picked by index, so a
  // box added at the end of kBoxes must move that 5 too.
  for (const int id : kBoxes) text += std::to_string(dialog.GetCheck(id)) + (id == kBoxes[5] ? "|" : " ");
  return text + session.config.soundRoot;
}

// The first start's file, as closing the dialog writes it: the keys in the
// order they are saved, each section created by its first key.
const std::string kFirstStartFile =
    "[SOUND]\n"
    "ROOT_PATH=\n"
    "[OUTPUT]\n"
    "FOLDER_PATH=.\n"
    "RESOULUTION=500\n"
    "LINE=1\n"
    "TEXT=1\n"
    "FILE_NO=1\n"
    "VERIFY_AFTER_WRITE=0\n"
    "[GRID]\n"
    "GRD_SIZE=16\n"
    "KEYDOT_OFFSET=2\n"
    "INFODOT_OFFSET=2\n"
    "CALC_SUM=1\n"
    "DOT_SIZE=2\n"
    "[SOUD]\n"
    "VOLUME=100\n";

// GoogleTest builds a new fixture for each test, so no control, config value or file passes from
// one test to the next. The settings path is set here, but the file does not exist until a test or
// a save writes it.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    session.config.settingsPath = folder / "Dotsmith.ini";
    // Values that no load leaves in place, so that every field it misses shows.
    for (const int id : kEdits) dialog.WriteText(id, "stale");
    // 7 is neither 0 nor 1, so a box that a load skips cannot pass for one that it set.
    for (const int id : kBoxes) dialog.SetCheck(id, 7);
    session.config.soundRoot = "stale";
  }

  std::string File() const { return ReadFileBytes(session.config.settingsPath); }

  TempDir folder;
  FakeDialog dialog;
  Session session;
};

// The defaults come from the load and reach the file only through the controls and the config.
// DOT_SIZE=2 stands for two boxes: the "0 1" after the first flag is 1X1 off and 2X2 on.
TEST_F(SettingsTest, FirstStartShowsTheDefaultsAndCloseWritesAllThirteenKeys) {
  EXPECT_EQ(LoadSettings(dialog, session.config), ProfileLoad::kMissing);
  EXPECT_TRUE(folder.Entries().empty()) << "loading created a file";
  EXPECT_EQ(Fields(dialog, session), ".|16|500|2|2|100|1 0 1 1 1 1|");

  EXPECT_TRUE(SaveSettings(dialog, session.config));
  EXPECT_EQ(File(), kFirstStartFile);
  // The listing also shows that the save left no temporary file beside the target.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Dotsmith.ini"});
}

// A save stores an edit's text without checking that it is a number; the next load does the
// parsing. So "4x" is stored whole and comes back as 4, "abc" comes back as 0, and -3 keeps its
// sign. The resolution is the exception: 12345678 reaches the file as 1234567, without its last
// digit.
TEST_F(SettingsTest, EditsAreStoredAsTypedAndReadBackAsNumbers) {
  LoadSettings(dialog, session.config);
  // Paths are kept whole, up to the longest the system allows and beyond.
  const std::string folderPath = "/" + std::string(4200, 'o');
  dialog.WriteText(IDC_OUTPUT_FOLDER, folderPath);
  dialog.WriteText(IDC_CODE_COUNT, "-3");
  dialog.WriteText(IDC_RESOLUTION, "12345678");
  // An empty value is not an absent key: KEYDOT_OFFSET= comes back as 0, not as the default 2.
  dialog.WriteText(IDC_KEYDOT_OFFSET, "");
  dialog.WriteText(IDC_INFODOT_OFFSET, "4x");
  dialog.WriteText(IDC_VOLUME, "abc");
  dialog.SetCheck(IDC_CALC_CHECKSUM, 0);
  // The two dot boxes share one key, so this pair is stored as DOT_SIZE=1. IDC_DRAW_NUMBER is left
  // alone and keeps its loaded 1, the only other flag still on in the expected text.
  dialog.SetCheck(IDC_DOT_1X1, 1);
  dialog.SetCheck(IDC_DOT_2X2, 0);
  dialog.SetCheck(IDC_DRAW_FRAME, 0);
  dialog.SetCheck(IDC_NAME_BY_AUDIO, 0);
  // Grows in whole characters to within 3 bytes of kMaxPathBytes, so the path is nearly the
  // longest allowed and never ends inside a UTF-8 sequence.
  std::string soundRoot = "/music";
  while (soundRoot.size() + 4 <= kMaxPathBytes) soundRoot += "/音";  // 4 bytes each
  session.config.soundRoot = soundRoot;
  // No control shows this flag and Fields leaves it out, so it is checked apart from the rest
  // after reading back.
  session.config.verifyAfterWrite = true;
  ASSERT_TRUE(SaveSettings(dialog, session.config));
  EXPECT_EQ(File(), "[SOUND]\nROOT_PATH=" + soundRoot +
                        "\n"
                        "[OUTPUT]\nFOLDER_PATH=" +
                        folderPath +
                        "\nRESOULUTION=1234567\nLINE=0\nTEXT=1\nFILE_NO=0\nVERIFY_AFTER_WRITE=1\n"
                        "[GRID]\nGRD_SIZE=-3\nKEYDOT_OFFSET=\nINFODOT_OFFSET=4x\nCALC_SUM=0\nDOT_SIZE=1\n"
                        "[SOUD]\nVOLUME=abc\n");

  // A new dialog and session hold nothing of the first ones, so what they show can only come from
  // the file or the defaults.
  FakeDialog next;
  Session nextSession;
  nextSession.config.settingsPath = session.config.settingsPath;
  EXPECT_EQ(LoadSettings(next, nextSession.config), ProfileLoad::kRead);
  EXPECT_EQ(Fields(next, nextSession), folderPath + "|-3|1234567|0|4|0|0 1 0 0 1 0|" + soundRoot);
  EXPECT_TRUE(nextSession.config.verifyAfterWrite);
}

// Section and key names match in any letter case: were [grid] and calc_sum missed, the checksum
// box would show its default 1. The save writes any nonzero check state as 1, so LINE goes from 5
// to 1, and it writes DOT_SIZE=1 when neither dot box is checked.
TEST_F(SettingsTest, OddValuesShowAsTheyAreAndAreWrittenBackAsFlags) {
  // DOT_SIZE 3 selects neither button; a flag of 5 is handed to its box.
  WriteFileBytes(session.config.settingsPath,
                 "[grid]\nDot_Size=3\ncalc_sum=0\n[OUTPUT]\nLINE=5\n[SOUND]\nROOT_PATH=\n");
  ASSERT_EQ(LoadSettings(dialog, session.config), ProfileLoad::kRead);
  EXPECT_EQ(dialog.GetCheck(IDC_DOT_1X1), 0);
  EXPECT_EQ(dialog.GetCheck(IDC_DOT_2X2), 0);
  EXPECT_EQ(dialog.GetCheck(IDC_CALC_CHECKSUM), 0);
  EXPECT_EQ(dialog.GetCheck(IDC_DRAW_FRAME), 5);
  EXPECT_EQ(dialog.ReadText(IDC_OUTPUT_FOLDER), ".");
  EXPECT_EQ(session.config.soundRoot, "");

  ASSERT_TRUE(SaveSettings(dialog, session.config));
  IniProfile saved(File());
  EXPECT_EQ(saved.ReadString("GRID", "DOT_SIZE", ""), "1");
  EXPECT_EQ(saved.ReadString("GRID", "CALC_SUM", ""), "0");
  EXPECT_EQ(saved.ReadString("OUTPUT", "LINE", ""), "1");
  // The fallback "missing" tells a stored empty value from a key that is not there.
  EXPECT_EQ(saved.ReadString("SOUND", "ROOT_PATH", "missing"), "");
}

// A save edits the text in place instead of writing it anew. A known key keeps its spelling and
// the blanks around "="; new keys of an existing section go after its last filled line, before the
// blank one; absent sections are added at the end. Added lines take the file's CRLF ends.
TEST_F(SettingsTest, SaveKeepsTheFilesOtherLines) {
  const std::string before =
      "; Dotsmith settings\r\n"
      "[OUTPUT]\r\n"
      "folder_path = /old/out\r\n"
      "COMMENT=kept\r\n"
      "\r\n"
      "[OTHER]\r\n"
      "X=1\r\n";
  WriteFileBytes(session.config.settingsPath, before);
  LoadSettings(dialog, session.config);
  EXPECT_EQ(dialog.ReadText(IDC_OUTPUT_FOLDER), "/old/out");
  dialog.WriteText(IDC_OUTPUT_FOLDER, "/new/out");
  ASSERT_TRUE(SaveSettings(dialog, session.config));
  EXPECT_EQ(File(),
            "; Dotsmith settings\r\n"
            "[OUTPUT]\r\n"
            "folder_path = /new/out\r\n"
            "COMMENT=kept\r\n"
            "RESOULUTION=500\r\nLINE=1\r\nTEXT=1\r\nFILE_NO=1\r\nVERIFY_AFTER_WRITE=0\r\n"
            "\r\n"
            "[OTHER]\r\n"
            "X=1\r\n"
            "[SOUND]\r\nROOT_PATH=\r\n"
            "[GRID]\r\nGRD_SIZE=16\r\nKEYDOT_OFFSET=2\r\nINFODOT_OFFSET=2\r\nCALC_SUM=1\r\nDOT_SIZE=2\r\n"
            "[SOUD]\r\nVOLUME=100\r\n");
}

// False from SaveSettings does not mean that nothing was written: a value with a line break is
// refused by itself, and the rest still goes to the file.
TEST_F(SettingsTest, ALineBreakInAPathCannotAddKeys) {
  WriteFileBytes(session.config.settingsPath, "[SOUND]\nROOT_PATH=/old\n");
  LoadSettings(dialog, session.config);
  session.config.soundRoot = "/x\n[GRID]\nGRD_SIZE=999";
  dialog.WriteText(IDC_OUTPUT_FOLDER, "/y\r\nVOLUME=0");
  EXPECT_FALSE(SaveSettings(dialog, session.config));
  // The two paths keep their old values (none for the output folder); every
  // other key is stored.
  const IniProfile saved(File());
  EXPECT_EQ(saved.ReadString("SOUND", "ROOT_PATH", ""), "/old");
  EXPECT_EQ(saved.ReadString("OUTPUT", "FOLDER_PATH", "missing"), "missing");
  EXPECT_EQ(saved.ReadInt("GRID", "GRD_SIZE", -1), 16);
  EXPECT_EQ(saved.ReadInt("SOUD", "VOLUME", -1), 100);
  // Here the second half of the folder's text would have landed, as a key of [OUTPUT], had it been
  // written raw.
  EXPECT_EQ(saved.ReadInt("OUTPUT", "VOLUME", -1), -1);
}

// The cases share one folder and one settings path, so each clears away its file or directory
// before the next starts.
TEST_F(SettingsTest, AFailedSaveLeavesNothingBehind) {
  LoadSettings(dialog, session.config);

  // A folder that does not exist.
  Session missingFolder;
  missingFolder.config.settingsPath = folder / "gone/Dotsmith.ini";
  EXPECT_FALSE(SaveSettings(dialog, missingFolder.config));
  EXPECT_TRUE(folder.Entries().empty());

  // A folder where the file should be: it is not replaced.
  std::filesystem::create_directory(session.config.settingsPath);
  EXPECT_FALSE(SaveSettings(dialog, session.config));
  EXPECT_TRUE(std::filesystem::is_directory(session.config.settingsPath));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Dotsmith.ini"});
  std::filesystem::remove(session.config.settingsPath);

  // A file too large to be read is not replaced by our keys alone.
  WriteFileBytes(session.config.settingsPath, "; not ours\n");
  // One byte past the limit is enough. The growth is all zero bytes, so the size is compared below
  // rather than the content.
  std::filesystem::resize_file(session.config.settingsPath, kMaxProfileFileSize + 1);
  EXPECT_FALSE(SaveSettings(dialog, session.config));
  EXPECT_EQ(std::filesystem::file_size(session.config.settingsPath), kMaxProfileFileSize + 1);
  std::filesystem::remove(session.config.settingsPath);

  // A disk that fills up halfway: the old file keeps its bytes.
  WriteFileBytes(session.config.settingsPath, "; old\n");
  // The new text is longer than 20 bytes, so the write breaks off partway. The limit is set by a
  // static call and outlives this fixture, which is why the result is kept in a variable and the
  // limit lifted with -1 before anything is checked.
  AtomicFile::FailAfterBytesForTesting(20);
  const bool saved = SaveSettings(dialog, session.config);
  AtomicFile::FailAfterBytesForTesting(-1);
  EXPECT_FALSE(saved);
  EXPECT_EQ(File(), "; old\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Dotsmith.ini"});
}

// Files as other programs and people leave them: each loads as the values it
// holds, and the next save keeps them so.
TEST_F(SettingsTest, FilesOfOtherWritersLoadAsTheirValuesAndSaveAsUtf8) {
  struct Case {
    const char* what;
    std::string file;
    std::string folder;  // as the output folder shows it
    std::string soundRoot;
    const char* resolution;
  };
  // Only the first case sets a resolution; the others expect the default 500. The outer double
  // quotes are dropped on loading, while blanks and single quotes inside them belong to the value.
  const Case cases[] = {
      {"a byte-order mark before the first section", "\xEF\xBB\xBF[OUTPUT]\r\nFOLDER_PATH=/bom\r\nRESOULUTION=600\r\n",
       "/bom", "", "600"},
      // "/データ/出力" and "/音声" as Windows writes them.
      {"CP932 values",
       "[OUTPUT]\nFOLDER_PATH=/\x83\x66\x81\x5B\x83\x5E/\x8F\x6F\x97\xCD\n[SOUND]\nROOT_PATH=/\x89\xB9\x90\xBA\n",
       "/データ/出力", "/音声", "500"},
      // Bytes that CP932 cannot read either keep a character each.
      {"bytes of no code page", "[SOUND]\nROOT_PATH=/a\x80\xFF\x81\n", ".", "/a\u0080\u00FF\u0081", "500"},
      {"blanks and quotes inside quotes", "[OUTPUT]\nFOLDER_PATH=\" sp \"\n[SOUND]\nROOT_PATH=\"'q'\"\n", " sp ", "'q'",
       "500"},
  };
  // The dialog and session are reused on purpose of the checks: the second case must show 500
  // again after the first case's 600, so a load has to reset what its file lacks.
  for (const Case& c : cases) {
    WriteFileBytes(session.config.settingsPath, c.file);
    ASSERT_EQ(LoadSettings(dialog, session.config), ProfileLoad::kRead) << c.what;
    EXPECT_EQ(dialog.ReadText(IDC_OUTPUT_FOLDER), c.folder) << c.what;
    EXPECT_EQ(session.config.soundRoot, c.soundRoot) << c.what;
    EXPECT_EQ(dialog.ReadText(IDC_RESOLUTION), c.resolution) << c.what;

    ASSERT_TRUE(SaveSettings(dialog, session.config)) << c.what;
    const std::string saved = File();
    EXPECT_EQ(saved.find("\xEF\xBF\xBD"), std::string::npos) << c.what << ": a replacement character";
    // Equal positions mean that the header occurs at most once. A save that missed the header
    // behind the byte-order mark would add another.
    EXPECT_EQ(saved.find("[OUTPUT]"), saved.rfind("[OUTPUT]")) << c.what << ": a second section";
    FakeDialog next;
    Session nextSession;
    nextSession.config.settingsPath = session.config.settingsPath;
    LoadSettings(next, nextSession.config);
    EXPECT_EQ(Fields(next, nextSession), Fields(dialog, session)) << c.what;
  }
  // Folders that end or begin in blanks come back as they were typed.
  for (const std::string typed : {"sp ", " sp", "\tsp", "\"q\"", "'", "\""}) {
    dialog.WriteText(IDC_OUTPUT_FOLDER, typed);
    session.config.soundRoot = typed + " ";
    ASSERT_TRUE(SaveSettings(dialog, session.config)) << typed;
    FakeDialog next;
    Session nextSession;
    nextSession.config.settingsPath = session.config.settingsPath;
    LoadSettings(next, nextSession.config);
    EXPECT_EQ(next.ReadText(IDC_OUTPUT_FOLDER), typed);
    EXPECT_EQ(nextSession.config.soundRoot, typed + " ");
  }
}

TEST_F(SettingsTest, SaveWritesThroughALinkAndKeepsTheFilesMode) {
  std::filesystem::create_directory(folder / "kept");
  const std::string real = folder / "kept/Dotsmith.ini";
  WriteFileBytes(real, "; mine\n[GRID]\nGRD_SIZE=3\n");
  ::chmod(real.c_str(), 0640);
  // The link's target is relative to the link's own folder, not to the working directory. A save
  // that renamed its new file onto the link's path would replace the link and leave the real file
  // with its old 3.
  std::filesystem::create_symlink("kept/Dotsmith.ini", session.config.settingsPath);
  LoadSettings(dialog, session.config);
  EXPECT_EQ(dialog.ReadText(IDC_CODE_COUNT), "3");
  dialog.WriteText(IDC_CODE_COUNT, "5");
  ASSERT_TRUE(SaveSettings(dialog, session.config));
  EXPECT_TRUE(std::filesystem::is_symlink(session.config.settingsPath));
  EXPECT_TRUE(File().starts_with("; mine\n[GRID]\nGRD_SIZE=5\n"));
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Dotsmith.ini", "kept"}));
  // A new file written beside the real one must be gone again, so this folder is counted as well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "kept"), {}), 1);
}

// A save compares each control with what its own instance last loaded or stored and leaves
// unchanged keys as the file has them. The second still shows 500, its loaded value, so the
// first's 600 stays; its offset went from 2 to 3 and is written. Where both changed a key, the
// later save wins.
TEST_F(SettingsTest, TwoInstancesKeepWhatTheOtherSavedUnlessTheyChangedItToo) {
  WriteFileBytes(session.config.settingsPath, kFirstStartFile);
  FakeDialog other;
  Session otherSession;
  otherSession.config.settingsPath = session.config.settingsPath;
  LoadSettings(dialog, session.config);
  LoadSettings(other, otherSession.config);
  // The first saves a new resolution; the second, still showing the old one,
  // then saves a new key-dot offset and the output folder both changed.
  dialog.WriteText(IDC_RESOLUTION, "600");
  dialog.WriteText(IDC_OUTPUT_FOLDER, "/first");
  ASSERT_TRUE(SaveSettings(dialog, session.config));
  other.WriteText(IDC_KEYDOT_OFFSET, "3");
  other.WriteText(IDC_OUTPUT_FOLDER, "/second");
  ASSERT_TRUE(SaveSettings(other, otherSession.config));
  IniProfile saved(File());
  EXPECT_EQ(saved.ReadString("OUTPUT", "RESOULUTION", ""), "600");
  EXPECT_EQ(saved.ReadString("GRID", "KEYDOT_OFFSET", ""), "3");
  EXPECT_EQ(saved.ReadString("OUTPUT", "FOLDER_PATH", ""), "/second");
  // Saved once, the second's later saves compare with what it stored: the
  // first's next change of the resolution stays too.
  dialog.WriteText(IDC_RESOLUTION, "1200");
  ASSERT_TRUE(SaveSettings(dialog, session.config));
  ASSERT_TRUE(SaveSettings(other, otherSession.config));
  EXPECT_EQ(IniProfile(File()).ReadString("OUTPUT", "RESOULUTION", ""), "1200");
  EXPECT_EQ(IniProfile(File()).ReadString("GRID", "KEYDOT_OFFSET", ""), "3");
}

// The failed load sets settingsUnreadable, and the close then neither writes nor reports a
// failure.
TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverWrittenAndCloseSaysNothingMore) {
  std::filesystem::create_directory(session.config.settingsPath);
  ASSERT_EQ(LoadSettings(dialog, session.config), ProfileLoad::kUnreadable);
  EXPECT_TRUE(session.config.settingsUnreadable);
  SaveSettingsOnClose(dialog, session.config);
  EXPECT_TRUE(dialog.messages.empty());
  EXPECT_TRUE(std::filesystem::is_directory(session.config.settingsPath));
  EXPECT_TRUE(std::filesystem::is_empty(session.config.settingsPath));
}

TEST_F(SettingsTest, AFailedSaveIsShownAtClose) {
  // The load has to come before the directory is made: it finds no file, which is no failure, so
  // the close still tries to save and has something to report.
  LoadSettings(dialog, session.config);
  struct Case {
    const char* what;
    std::string settingsPath;
    std::string detail;
  };
  std::filesystem::create_directory(folder / "Dotsmith.ini");
  const Case cases[] = {
      {"a folder that does not exist", folder / "gone/Dotsmith.ini",
       (folder / "gone/Dotsmith.ini") + ": No such file or directory"},
      {"a folder in the file's place", folder / "Dotsmith.ini",
       (folder / "Dotsmith.ini") + ": the file there cannot be read (a folder, no permission, or too large)"},
      {"no place for the file", "", "no place for the settings file is known"},
  };
  for (const Case& c : cases) {
    // The fake dialog collects messages, so without this the second case would see two.
    dialog.messages.clear();
    session.config.settingsPath = c.settingsPath;
    SaveSettingsOnClose(dialog, session.config);
    ASSERT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_SETTINGS_NOT_SAVED}) << c.what;
    EXPECT_EQ(dialog.messages[0].style, MessageStyle::kError) << c.what;
    EXPECT_EQ(dialog.messages[0].detail, c.detail) << c.what;
  }
  // A refused value is named; the rest is stored.
  dialog.messages.clear();
  // With the directory gone the file can be created, which leaves the line break as the only cause
  // of failure.
  std::filesystem::remove(folder / "Dotsmith.ini");
  session.config.settingsPath = folder / "Dotsmith.ini";
  session.config.soundRoot = "/a\nb";
  SaveSettingsOnClose(dialog, session.config);
  ASSERT_EQ(dialog.MessageIds(), std::vector<int>{IDS_ERR_SETTINGS_NOT_SAVED});
  EXPECT_EQ(dialog.messages[0].detail, "ROOT_PATH: a line break cannot be stored");
  // A save that succeeds says nothing.
  dialog.messages.clear();
  session.config.soundRoot = "/a";
  SaveSettingsOnClose(dialog, session.config);
  EXPECT_TRUE(dialog.messages.empty());
}

}  // namespace
}  // namespace dotsmith
