// Resolutions and code counts at and past the edges of 32-bit arithmetic and
// of the bitmap format: each ends with a message, never a signal, and an image
// is only rendered when it fits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CreateImage.h"
#include "platform/AtomicFile.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::FakeDialog;
using testing::ReadFileBytes;
using testing::TempDir;

TEST(SizeLimits, EdgesEndWithAMessage) {
  struct Case {
    const char* resolution;
    const char* count;
    const char* keyDot;
    CreateImageResult result;
    int message;
    int focus;  // 0: not moved
  };
  constexpr auto kRefused = CreateImageResult::kRefused;
  constexpr auto kWritten = CreateImageResult::kWritten;
  constexpr auto kNotWritten = CreateImageResult::kNotWritten;
  const Case cases[] = {
      // T = 8R/100 is 4294967 for both: R * 40 fits 32 bits, then no longer.
      {"53687091", "1", "2", kRefused, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION},
      {"53687092", "1", "2", kRefused, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION},
      // No codes: the header alone, whatever the tile side.
      {"53687091", "0", "2", kWritten, IDS_OUTPUT_DONE, 0},
      {"2147483647", "0", "2", kWritten, IDS_OUTPUT_DONE, 0},
      {"2147483647", "2147483647", "2", kRefused, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION},
      {"-2147483648", "16", "2", kRefused, IDS_ERR_KEYDOT_RANGE, IDC_KEYDOT_OFFSET},
      {"500", "-2147483648", "2", kRefused, IDS_ERR_CODE_COUNT_NEGATIVE, IDC_CODE_COUNT},
      {"500", "2147483647", "2", kRefused, IDS_ERR_IMAGE_TOO_LARGE, IDC_CODE_COUNT},
      // A tile side of 26755 is past the limit on its own.
      {"334438", "1", "2", kRefused, IDS_ERR_IMAGE_TOO_LARGE, IDC_RESOLUTION},
      // T = 13: 2058 codes give F = 26754, the largest side whose 80264-byte
      // rows fit the header's sizes; 2059 codes give 26767. The accepted image
      // is rendered and meets a disk that fills after 1 MiB.
      {"163", "2058", "1", kNotWritten, IDS_ERR_OPEN_OUTPUT, 0},
      {"163", "2059", "1", kRefused, IDS_ERR_IMAGE_TOO_LARGE, IDC_CODE_COUNT},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("R=") + c.resolution + " N=" + c.count;
    TempDir dir;
    FakeDialog dialog;
    dialog.WriteText(IDC_OUTPUT_FOLDER, dir.Path().string());
    dialog.WriteText(IDC_RESOLUTION, c.resolution);
    dialog.WriteText(IDC_CODE_COUNT, c.count);
    dialog.WriteText(IDC_KEYDOT_OFFSET, c.keyDot);
    Session session;
    AtomicFile::FailAfterBytesForTesting(1 << 20);
    const CreateImageResult result = OnCreateImage(dialog, session);
    AtomicFile::FailAfterBytesForTesting(-1);
    EXPECT_EQ(result, c.result) << name;
    EXPECT_EQ(dialog.MessageIds().back(), c.message) << name;
    EXPECT_EQ(dialog.focusMoves, c.focus ? std::vector<int>{c.focus} : std::vector<int>{}) << name;
    const auto entries = dir.Entries();
    if (c.result == kWritten) {
      ASSERT_EQ(entries, std::vector<std::string>{"DS106.bmp"}) << name;
      EXPECT_EQ(ReadFileBytes(dir / "DS106.bmp").size(), 54u) << name;
    } else {
      EXPECT_TRUE(entries.empty()) << name;
    }
  }
}

}  // namespace
}  // namespace dotsmith
