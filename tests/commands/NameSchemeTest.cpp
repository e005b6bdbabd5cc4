/*
 * Tests how names of audio files and their folders are judged against the naming scheme. The first
 * test checks the two predicates on plain strings. The second builds a real folder, compares the
 * notes made about its names, then runs the command line on the same folder, so its later steps
 * depend on the files made earlier.
 */
#include "commands/NameScheme.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/CliRun.h"
#include "tests/support/AudioTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Cli;
using testing::TempDir;

TEST(NameScheme, TellsSchemeNamesFromOthers) {
  struct Case {
    const char* name;
    bool file;
    bool folder;
  };
  // Letter case matters for folders but not for files: ds7.mp3 passes, d2313001 does not. A file
  // number needs no leading zeros, but it does need a digit and nothing after it.
  for (const Case& c :
       {Case{"DS001.MP3", true, false}, Case{"ds7.mp3", true, false}, Case{"DS.MP3", false, false},
        Case{"DS002 copy.MP3", false, false}, Case{"DS-1.MP3", false, false}, Case{"D2313001", false, true},
        Case{"D2313011", false, false}, Case{"d2313001", false, false}, Case{"D231300", false, false}}) {
    EXPECT_EQ(FollowsFileScheme(c.name), c.file) << c.name;
    EXPECT_EQ(FollowsFolderScheme(c.name), c.folder) << c.name;
  }
}

TEST(NameScheme, NotesNamesLeftOutReadAsNumbersAndSharingACode) {
  TempDir dir;
  const std::string folder = dir / "D2313001";
  std::filesystem::create_directory(folder);
  for (const char* name : {"DS002.MP3", "DS2.MP3", "notes.txt", "DS130.MP3"})
    testing::WriteFileBytes(folder + "/" + name, "");
  // An off-scheme name with a title names its title on a line of its own.
  ASSERT_TRUE(testing::Make("cd " + testing::Quoted(folder) +
                            " && ffmpeg -v error -f lavfi -i sine=d=0.2 -metadata title=りんご 'DS002 copy.MP3'"
                            " && cp 'DS002 copy.MP3' ねこ.MP3"));
  // Notes on single names come first, then the shared codes. DS2.MP3 follows the scheme, so it
  // appears only among the latter; DS130.MP3 clashes with nothing and gets no line.
  EXPECT_EQ(AudioFileNameNotes(folder), (std::vector<std::string>{
                                            "DS002 copy.MP3: ファイル番号 2 として読みました",
                                            "title: りんご",
                                            "ねこ.MP3: DSで始まらないため除外しました",
                                            "title: りんご",
                                            "DS002 copy.MP3 と DS002.MP3 は同じドットコードになります",
                                            "DS002 copy.MP3 と DS2.MP3 は同じドットコードになります",
                                        }));
  // 8388609 is 2^23 + 1 and reads as 1, so that folder clashes with D2313001.
  EXPECT_EQ(AudioFolderNameNotes({"D2313001", "D2313011", "D2313008388609", "Downloads"}),
            (std::vector<std::string>{
                "D2313011: フォルダー番号 1 として読みました",
                "D2313008388609: フォルダー番号 1 として読みました",
                "Downloads: フォルダー番号 0 として読みました",
                "D2313001 と D2313011 は同じドットコードになります",
                "D2313001 と D2313008388609 は同じドットコードになります",
            }));

  // Where a file is named, its title is too.
  const testing::CliRun decoded = Cli({"decode", "2523-3614-4361-7050", "--sound-root", dir.Path().string()});
  // No DS001.MP3 exists yet, so the BLE line follows with no title between.
  EXPECT_NE(decoded.out.find("audio file: D2313001/DS001.MP3\nBLE"), std::string::npos) << decoded.out;
  std::filesystem::copy_file(folder + "/ねこ.MP3", folder + "/ds001.mp3");
  const testing::CliRun titled = Cli({"decode", "2523-3614-4361-7050", "--sound-root", dir.Path().string()});
  EXPECT_NE(titled.out.find("audio file: D2313001/DS001.MP3\ntitle: りんご\n"), std::string::npos) << titled.out;
  // Selection prints the name as given, decoding the scheme's spelling.
  const testing::CliRun selected = Cli({"select", folder + "/ds001.mp3"});
  EXPECT_NE(selected.out.find("audio file: D2313001/ds001.mp3\ntitle: りんご\n"), std::string::npos) << selected.out;
}

}  // namespace
}  // namespace dotsmith
