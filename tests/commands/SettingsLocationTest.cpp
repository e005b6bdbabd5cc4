/*
 * Checks which path the settings file gets and how loading and saving treat that path. The table
 * test calls ChooseSettingsLocation directly, with invented places and a set of file names instead
 * of a disk. The other tests go through LoadSettings, SaveSettings and SavePrinterProfile, with a
 * real environment variable and temporary folders. What ties these calls together is the session's
 * config: loading fills in settingsPath unless it is already set, and saving makes missing folders
 * only if createSettingsFolder is true.
 */
#include "commands/SettingsLocation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "commands/PrinterProfiles.h"
#include "commands/Settings.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// One row of the table. An empty path expects that no location can be chosen, and createFolder is
// then false too.
struct LocationCase {
  const char* what;
  SettingsPlaces places;
  std::set<std::string> files;  // what is on the fake disk
  std::string path;
  bool createFolder;
};

// The bindir lies outside /usr, so the rows that count as installed there depend on the comparison
// with the bindir and not on the /usr rule.
const std::string kHome = "/home/kim";
const std::string kConfig = "/home/kim/.cfg";
const std::string kBindir = "/opt/ds/bin";

SettingsPlaces Places(std::string executable, std::string configHome = kConfig, std::string home = kHome,
                      std::string override = {}, std::string bindir = kBindir) {
  // The parameters come in the order the rows vary them, not in the order of the fields. All five
  // are strings, so a swapped pair here would still compile.
  return {std::move(executable), std::move(bindir), std::move(override), std::move(configHome), std::move(home)};
}

// The rows fix the precedence: the override first, then a file already beside the executable
// except under /usr, then the per-user folder for an installed executable, and otherwise the
// executable's own folder. Folders are compared after normalising and by whole components:
// /opt/ds/./sub/../bin equals /opt/ds/bin, while /opt/ds/bin2 does not. A relative XDG_CONFIG_HOME
// falls back to the home folder, and if that is relative or empty too, the path stays empty.
TEST(SettingsLocationTest, FollowsTheFirstRuleThatApplies) {
  const LocationCase cases[] = {
      {"a build folder", Places("/home/kim/src/build/bin/dotsmith"), {}, "/home/kim/src/build/bin/Dotsmith.ini", false},
      {"a renamed copy keeps the file's name", Places("/home/kim/copy/ds-2"), {}, "/home/kim/copy/Dotsmith.ini", false},
      {"the root folder", Places("/dotsmith"), {}, "/Dotsmith.ini", false},
      {"installed", Places("/opt/ds/bin/dotsmith"), {}, kConfig + "/dotsmith/Dotsmith.ini", true},
      {"installed, no XDG_CONFIG_HOME",
       Places("/opt/ds/bin/dotsmith", ""),
       {},
       kHome + "/.config/dotsmith/Dotsmith.ini",
       true},
      {"installed, a relative XDG_CONFIG_HOME is not valid",
       Places("/opt/ds/bin/dotsmith", "cfg"),
       {},
       kHome + "/.config/dotsmith/Dotsmith.ini",
       true},
      {"installed, neither folder known", Places("/opt/ds/bin/dotsmith", "", ""), {}, "", false},
      {"installed, both folders relative", Places("/opt/ds/bin/dotsmith", "cfg", "kim"), {}, "", false},
      {"installed, spelt another way",
       Places("/opt/ds/./sub/../bin/dotsmith"),
       {},
       kConfig + "/dotsmith/Dotsmith.ini",
       true},
      {"installed, the bindir spelt with separators to spare",
       Places("/opt/ds/bin/dotsmith", kConfig, kHome, "", "/opt//ds/bin/"),
       {},
       kConfig + "/dotsmith/Dotsmith.ini",
       true},
      {"a folder whose name only begins like the bindir",
       Places("/opt/ds/bin2/dotsmith"),
       {},
       "/opt/ds/bin2/Dotsmith.ini",
       false},
      {"a portable file beside an installed executable",
       Places("/opt/ds/bin/dotsmith"),
       {"/opt/ds/bin/Dotsmith.ini"},
       "/opt/ds/bin/Dotsmith.ini",
       false},
      {"a portable file beside a copy",
       Places("/media/stick/dotsmith"),
       {"/media/stick/Dotsmith.ini"},
       "/media/stick/Dotsmith.ini",
       false},
      {"under /usr, even with an ini there and another bindir",
       Places("/usr/bin/dotsmith"),
       {"/usr/bin/Dotsmith.ini"},
       kConfig + "/dotsmith/Dotsmith.ini",
       true},
      {"under /usr/local", Places("/usr/local/bin/dotsmith"), {}, kConfig + "/dotsmith/Dotsmith.ini", true},
      {"a folder that only begins like /usr", Places("/usrx/bin/dotsmith"), {}, "/usrx/bin/Dotsmith.ini", false},
      {"the override wins over everything",
       Places("/opt/ds/bin/dotsmith", kConfig, kHome, "/tmp/other.ini"),
       {"/opt/ds/bin/Dotsmith.ini"},
       "/tmp/other.ini",
       false},
      {"the override without a known executable",
       Places("", kConfig, kHome, "rel/other.ini"),
       {},
       "rel/other.ini",
       false},
      {"no executable path known", Places(""), {}, "", false},
  };
  for (const LocationCase& c : cases) {
    // Records each path the lambda is asked about, so the loop at the end can check the file
    // names. A row that asks for nothing passes that loop.
    std::set<std::string> asked;
    const SettingsLocation location = ChooseSettingsLocation(c.places, [&](const std::string& path) {
      asked.insert(path);
      return c.files.count(path) > 0;
    });
    EXPECT_EQ(location.path, c.path) << c.what;
    EXPECT_EQ(location.createFolder, c.createFolder) << c.what;
    // Nothing but the portable file is ever looked for.
    for (const std::string& path : asked) EXPECT_EQ(path.substr(path.rfind('/') + 1), "Dotsmith.ini") << c.what;
  }
}

// Sets an environment variable, or removes it when value is null, until the end of the scope. The
// change affects the whole process, so nested objects for the same name must end in reverse order,
// as scopes do.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = ::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable did not exist and is removed again; one that was set to
  // an empty string gets that back.
  ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  // A copy would restore the old value a second time, possibly after a later change.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsLocationTest, TheProcessFindsItsPathOnceAndHonoursTheOverride) {
  FakeDialog dialog;
  {
    // A value inherited from the caller's environment would otherwise win over the folder of the
    // executable.
    ScopedEnvironment unset("DOTSMITH_SETTINGS", nullptr);
    // The test runs from a build folder: the file beside it (unless the
    // build folder lies under /usr, where nothing is written).
    const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe");
    Session session;
    LoadSettings(dialog, session.config);
    if (!executable.string().starts_with("/usr/")) {
      EXPECT_EQ(session.config.settingsPath, (executable.parent_path() / "Dotsmith.ini").string());
      EXPECT_FALSE(session.config.createSettingsFolder);
    }
  }
  TempDir folder;
  // setenv copies the value, so the string behind c_str() need not outlive this statement.
  ScopedEnvironment set("DOTSMITH_SETTINGS", (folder / "named.ini").c_str());
  WriteFileBytes(folder / "named.ini", "[GRID]\nGRD_SIZE=7\n");
  Session session;
  EXPECT_EQ(LoadSettings(dialog, session.config), ProfileLoad::kRead);
  EXPECT_EQ(session.config.settingsPath, folder / "named.ini");
  EXPECT_EQ(dialog.ReadText(IDC_CODE_COUNT), "7");
  // A path already known is kept.
  Session given;
  // The variable still names the readable file from above, so kMissing shows that the preset path
  // was used instead.
  given.config.settingsPath = "/no/such/folder/Dotsmith.ini";
  EXPECT_EQ(LoadSettings(dialog, given.config), ProfileLoad::kMissing);
  EXPECT_EQ(given.config.settingsPath, "/no/such/folder/Dotsmith.ini");
}

TEST(SettingsLocationTest, SavingMakesThePerUserFolderOnlyWhenAsked) {
  TempDir home;
  FakeDialog dialog;
  Session session;
  session.config.settingsPath = home / "cfg/dotsmith/Dotsmith.ini";
  LoadSettings(dialog, session.config);
  EXPECT_TRUE(home.Entries().empty()) << "loading made a folder";

  // Other folders are never made.
  EXPECT_FALSE(SaveSettings(dialog, session.config));
  EXPECT_TRUE(home.Entries().empty());

  // Two levels are missing, cfg and cfg/dotsmith, and one save has to make both.
  session.config.createSettingsFolder = true;
  ASSERT_TRUE(SaveSettings(dialog, session.config));
  EXPECT_NE(ReadFileBytes(session.config.settingsPath).find("GRD_SIZE=16"), std::string::npos);
  for (const std::string& folder : {home / "cfg", home / "cfg/dotsmith"}) {
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0) << folder;
    // The mask drops the file type bits and leaves the permissions. A folder made with 0777 under
    // the common umask 022 would show 0755 here, so owner-only access has to be requested.
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  // A second save finds the folder there.
  EXPECT_TRUE(SaveSettings(dialog, session.config));

  // A printer profile saved before the dialog ever closed makes it too.
  TempDir fresh;
  Session first;
  first.config.settingsPath = fresh / "cfg/dotsmith/Dotsmith.ini";
  first.config.createSettingsFolder = true;
  // Nothing was loaded or saved in this session, so this call has to make the folders itself.
  ASSERT_TRUE(SavePrinterProfile(dialog, first.config, "laser", {600, 1, 3, 2}));
  EXPECT_NE(ReadFileBytes(first.config.settingsPath).find("[PRINTER:laser]"), std::string::npos);
  struct stat made {};
  ASSERT_EQ(::stat((fresh / "cfg/dotsmith").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);

  // A file where the folder should be: nothing is saved and the file stays.
  TempDir blocked;
  WriteFileBytes(blocked / "cfg", "not a folder");
  Session inTheWay;
  inTheWay.config.settingsPath = blocked / "cfg/dotsmith/Dotsmith.ini";
  // With the flag set, the refusal can only come from the file that occupies the folder's name.
  inTheWay.config.createSettingsFolder = true;
  EXPECT_FALSE(SaveSettings(dialog, inTheWay.config));
  EXPECT_EQ(blocked.Entries(), std::vector<std::string>{"cfg"});
  EXPECT_EQ(ReadFileBytes(blocked / "cfg"), "not a folder");
}

}  // namespace
}  // namespace dotsmith
