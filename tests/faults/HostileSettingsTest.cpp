// Settings files that no one wrote by hand: every one loads, as defaults or as
// the values it holds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "commands/Settings.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::TempDir;
using testing::WriteFileBytes;

// Damaged content is not a failed load: each case expects kRead, with defaults for whatever cannot
// be found in the bytes.
TEST(HostileSettingsFile, LoadsAsDefaultsOrValues) {
  // The fixed seed yields the same noise in every run, so a failure can be repeated.
  std::mt19937 random(11);
  std::string noise(64 * 1024, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() % 256);
  struct Case {
    const char* name;
    std::string bytes;
    const char* codeCount;
    std::string folder;
  };
  // The 7 shows that reading goes on after the overlong line, and the long folder must arrive
  // uncut. A key that its file lacks shows its default, such as 16.
  const Case cases[] = {
      {"random bytes", noise, "16", "."},
      {"a 100 KB line", "[GRID]\n" + std::string(100000, 'x') + "\nGRD_SIZE=7\n", "7", "."},
      {"a 100 KB value", "[OUTPUT]\r\nFOLDER_PATH=" + std::string(100000, 'y') + "\r\n", "16",
       std::string(100000, 'y')},
  };
  for (const Case& c : cases) {
    // A new folder, session and dialog for each case keep one file's values from passing as the
    // next one's.
    TempDir dir;
    Session session;
    session.config.settingsPath = dir / "Dotsmith.ini";
    WriteFileBytes(session.config.settingsPath, c.bytes);
    FakeDialog dialog;
    EXPECT_EQ(LoadSettings(dialog, session.config), ProfileLoad::kRead) << c.name;
    EXPECT_EQ(dialog.ReadText(IDC_CODE_COUNT), c.codeCount) << c.name;
    EXPECT_EQ(dialog.ReadText(IDC_RESOLUTION), "500") << c.name;
    EXPECT_EQ(dialog.ReadText(IDC_OUTPUT_FOLDER), c.folder) << c.name;
    EXPECT_EQ(session.config.soundRoot, "") << c.name;
  }
}

}  // namespace
}  // namespace dotsmith
