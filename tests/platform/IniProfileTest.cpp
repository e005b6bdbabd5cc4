#include "platform/IniProfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using namespace std::string_literals;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A file as people leave them: comments, odd spacing and letter case, a CRLF
// line, quotes, keys without a value, a second section of the same name.
const std::string kMixedFile =
    "; written by hand\n"
    "TOP=before any section\n"
    "[Output]\n"
    "  folder_path =  /data/out  \r\n"
    "RESOULUTION=12abc\n"
    "quoted=\"  spaced  \"\n"
    "single='x'\n"
    "half=\"x\n"
    "empty=\n"
    "noequals\n"
    " [ GRID ] trailing\n"
    "GRD_SIZE=abc\n"
    "KEYDOT_OFFSET=-7\n"
    "INFODOT_OFFSET=+3\n"
    "VOLUME= 42 dB\n"
    "big=99999999999\n"
    "small=-99999999999\n"
    "[grid]\n"
    "DOT_SIZE=1\n";

TEST(IniProfileTest, ReadsIntegersAsTheirLeadingDigits) {
  const IniProfile profile(kMixedFile);
  struct Case {
    const char* section;
    const char* key;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"OUTPUT", "RESOULUTION", 12},   // digits up to the first other byte
      {"grid", "grd_size", 0},         // present but no number: 0, not the default
      {"Grid", "KEYDOT_OFFSET", -7},   // names match whatever their letter case
      {"GRID", "INFODOT_OFFSET", 3},   // a plus sign
      {"GRID", "VOLUME", 42},          // blanks around the value do not count
      {"GRID", "big", INT_MAX},        // beyond 32 bits: the nearest value
      {"GRID", "small", INT_MIN},      //
      {"OUTPUT", "empty", 0},          // an empty value is present
      {"OUTPUT", "missing", -5},       // a missing key: the default
      {"NOWHERE", "RESOULUTION", -5},  // a missing section: the default
      {"GRID", "DOT_SIZE", -5},        // only the first section of a name counts
      {"OUTPUT", "noequals", -5},      // a line without "=" holds no key
      {"", "TOP", -5},                 // lines before the first section belong to none
      {"OUTPUT", "GRD_SIZE", -5},      // keys of another section
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile.ReadInt(c.section, c.key, -5), c.expected) << c.section << "/" << c.key;
  }
}

TEST(IniProfileTest, ReadsStringsTrimmedAndUnquoted) {
  const IniProfile profile(kMixedFile);
  struct Case {
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"FOLDER_PATH", "/data/out"},  // blanks and the CR of a CRLF line removed
      {"quoted", "  spaced  "},      // one pair of quotes taken off, blanks inside kept
      {"single", "x"},               //
      {"half", "\"x"},               // an unmatched quote stays
      {"empty", ""},                 // present and empty: not the default
      {"missing", "fallback"},
  };
  for (const Case& c : cases) EXPECT_EQ(profile.ReadString("output", c.key, "fallback"), c.expected) << c.key;
}

TEST(IniProfileTest, CutsStringsToTheBufferWithoutSplittingACharacter) {
  const std::string ascii(300, 'a');
  // 258 bytes, then a three-byte character that would end at byte 261.
  const std::string japanese = std::string(258, 'b') + "音";
  const IniProfile profile("[S]\nASCII=" + ascii + "\nJAPANESE=" + japanese + "\nNUMBER=" + std::string(300, '7') +
                           "\n");
  EXPECT_EQ(profile.ReadString("S", "ASCII", ""), ascii.substr(0, 259));
  EXPECT_EQ(profile.ReadString("S", "JAPANESE", ""), japanese.substr(0, 258));
  EXPECT_EQ(profile.ReadString("S", "MISSING", ascii), ascii.substr(0, 259));
  EXPECT_EQ(profile.ReadInt("S", "NUMBER", 0), INT_MAX);
}

TEST(IniProfileTest, HostileContentReadsAsValuesOrDefaults) {
  // A 100 KB line in the middle of a section.
  IniProfile longLine("[GRID]\nJUNK=" + std::string(100000, 'x') +
                      "\nGRD_SIZE=5\n[OUTPUT]\nFOLDER_PATH=" + std::string(100000, 'y') + "\n");
  EXPECT_EQ(longLine.ReadInt("GRID", "GRD_SIZE", 16), 5);
  EXPECT_EQ(longLine.ReadString("OUTPUT", "FOLDER_PATH", "."), std::string(259, 'y'));

  // Random bytes, NUL and stray CR included: every read ends, and a value
  // written into them reads back as written.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(4096, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 256);
    if (round % 2 == 1) bytes.insert(bytes.size() / 2, "\n[GRID]\r\nGRD_SIZE=\xff\xfe\n");
    IniProfile profile(bytes);
    (void)profile.ReadInt("GRID", "GRD_SIZE", 16);
    (void)profile.ReadString("OUTPUT", "FOLDER_PATH", ".");
    ASSERT_TRUE(profile.WriteString("GRID", "GRD_SIZE", "33"));
    ASSERT_TRUE(profile.WriteString("OUTPUT", "FOLDER_PATH", "/out"));
    EXPECT_EQ(profile.ReadInt("GRID", "GRD_SIZE", 16), 33) << "round " << round;
    EXPECT_EQ(profile.ReadString("OUTPUT", "FOLDER_PATH", "."), "/out") << "round " << round;
  }
}

TEST(IniProfileTest, WritesChangeOnlyTheValueOrAddOneLine) {
  struct Case {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  const Case cases[] = {
      {"value replaced in place; spacing, letter case, comments, order and CRLF kept",
       "; c\r\n[grid]\r\nA=1\r\n\r\n  Grd_Size =  16  \r\nB=2\r\n[OUTPUT]\r\n", "GRID", "GRD_SIZE", "32",
       "; c\r\n[grid]\r\nA=1\r\n\r\n  Grd_Size =  32  \r\nB=2\r\n[OUTPUT]\r\n"},
      {"quotes are part of the replaced value", "[S]\nK=\"old\"\n", "S", "K", "new", "[S]\nK=new\n"},
      {"empty value written", "[S]\nK=old\n", "S", "K", "", "[S]\nK=\n"},
      {"new key after the section's last line, before the blank lines", "[GRID]\nA=1\n; note\n\n[OUTPUT]\nB=2\n",
       "GRID", "C", "3", "[GRID]\nA=1\n; note\nC=3\n\n[OUTPUT]\nB=2\n"},
      {"new key into the first section of the name", "[S]\nA=1\n[T]\n[S]\nB=2\n", "S", "B", "3",
       "[S]\nA=1\nB=3\n[T]\n[S]\nB=2\n"},
      {"new key in a CRLF file", "[GRID]\r\nA=1\r\n", "GRID", "B", "2", "[GRID]\r\nA=1\r\nB=2\r\n"},
      {"new key after a header without a line break", "[GRID]", "GRID", "A", "1", "[GRID]\nA=1\n"},
      {"new section at the end", "[GRID]\nA=1\n", "SOUND", "ROOT_PATH", "", "[GRID]\nA=1\n[SOUND]\nROOT_PATH=\n"},
      {"new section after a last line without a line break", "[GRID]\nA=1", "S", "K", "v", "[GRID]\nA=1\n[S]\nK=v\n"},
      {"new file", "", "S", "K", "v", "[S]\nK=v\n"},
      {"blanks at the ends kept inside quotes", "[S]\nK=old\n", "S", "K", " sp ", "[S]\nK=\" sp \"\n"},
      {"a quoted value quoted once more", "[S]\n", "S", "K", "'q'", "[S]\nK=\"'q'\"\n"},
      {"a byte-order mark opens no line", "\xEF\xBB\xBF[S]\nA=1\n", "S", "B", "2", "\xEF\xBB\xBF[S]\nA=1\nB=2\n"},
      {"a new section after a lone mark", "\xEF\xBB\xBF", "S", "K", "v", "\xEF\xBB\xBF[S]\nK=v\n"},
  };
  for (const Case& c : cases) {
    IniProfile profile(c.before);
    EXPECT_TRUE(profile.WriteString(c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(profile.Text(), c.after) << c.what;
    EXPECT_EQ(profile.ReadString(c.section, c.key, "default"), c.value) << c.what;
  }
}

TEST(IniProfileTest, ListsEachSectionOnceFromTheFirstLineOn) {
  // The first section stands right after a byte-order mark.
  const IniProfile profile("\xEF\xBB\xBF[PRINTER:a]\nK=1\n[GRID]\n[printer:A]\n x=[no]\n [ SOUND ] \n");
  EXPECT_EQ(profile.SectionNames(), (std::vector<std::string>{"PRINTER:a", "GRID", "SOUND"}));
  EXPECT_EQ(profile.ReadInt("printer:a", "K", 0), 1);
}

TEST(IniProfileTest, RefusesValuesThatWouldBreakTheLine) {
  const std::string before = "[SOUND]\nROOT_PATH=/old\n";
  const std::string values[] = {"/a\n[GRID]\nGRD_SIZE=999", "/a\r[GRID]", "/a\r\nX=1", "/a\0b"s};
  for (const std::string& value : values) {
    IniProfile profile(before);
    EXPECT_FALSE(profile.WriteString("SOUND", "ROOT_PATH", value));
    EXPECT_FALSE(profile.WriteString("NEW", "KEY", value));
    EXPECT_EQ(profile.Text(), before);
    EXPECT_EQ(profile.ReadInt("GRID", "GRD_SIZE", 16), 16);
  }
}

TEST(IniProfileTest, LoadTellsAMissingFileFromAnUnreadableOne) {
  TempDir folder;
  const std::string file = folder / "Dotsmith.ini";
  const std::string bytes = "[GRID]\r\nGRD_SIZE=4\r\n\xff\xfe binary \0 tail"s;
  WriteFileBytes(file, bytes);
  WriteFileBytes(folder / "plain", "x");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  // Sparse, so that it costs no disk.
  WriteFileBytes(folder / "huge", "[GRID]\nGRD_SIZE=4\n");
  std::filesystem::resize_file(folder / "huge", kMaxProfileFileSize + 1);

  IniProfile profile("[OLD]\nK=1\n");
  EXPECT_EQ(profile.Load(file), ProfileLoad::kRead);
  EXPECT_EQ(profile.Text(), bytes);
  EXPECT_EQ(profile.ReadInt("GRID", "GRD_SIZE", 16), 4);

  struct Case {
    std::string path;
    ProfileLoad expected;
  };
  const Case cases[] = {
      {folder / "missing.ini", ProfileLoad::kMissing},
      {(folder / "plain") + "/Dotsmith.ini", ProfileLoad::kMissing},  // a file where a folder should be
      {folder.Path().string(), ProfileLoad::kUnreadable},             // a folder
      {"/dev/null", ProfileLoad::kUnreadable},                        // not a regular file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile.Load(c.path), c.expected) << c.path;
    EXPECT_EQ(profile.Text(), "") << c.path;
  }
  // Reading never creates anything.
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Dotsmith.ini", "fifo", "huge", "plain"}));
}

TEST(IniProfileTest, SaveWritesTheWholeTextAtOnce) {
  TempDir folder;
  const std::string file = folder / "Dotsmith.ini";
  WriteFileBytes(file, "; keep\n[GRID]\nGRD_SIZE=16\n");
  IniProfile profile;
  ASSERT_EQ(profile.Load(file), ProfileLoad::kRead);
  ASSERT_TRUE(profile.WriteString("GRID", "GRD_SIZE", "8"));
  ASSERT_TRUE(profile.WriteString("SOUD", "VOLUME", "50"));
  ASSERT_EQ(profile.Save(file), WriteOutcome::kOk);
  EXPECT_EQ(ReadFileBytes(file), "; keep\n[GRID]\nGRD_SIZE=8\n[SOUD]\nVOLUME=50\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Dotsmith.ini"});
  EXPECT_EQ(profile.Save(folder / "no/such/folder.ini"), WriteOutcome::kOpenFailed);
}

}  // namespace
}  // namespace dotsmith
