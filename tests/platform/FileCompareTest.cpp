#include "platform/FileCompare.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// The blocks are compared as one run of bytes, however they are cut, and the
// file must end where they end.
TEST(FileCompare, FileHoldsExactlyTheBlocks) {
  TempDir dir;
  std::string head = "BM header";
  std::string row(70000, 'r');  // longer than one read
  const ByteBlock blocks[] = {BlockOf(head), {nullptr, 0}, BlockOf(row)};
  const std::string whole = head + row;
  struct Case {
    const char* name;
    std::string bytes;
    bool holds;
  };
  std::string lastByte = whole;
  lastByte.back() = 'x';
  const Case cases[] = {
      {"same", whole, true},
      {"one byte more", whole + "x", false},
      {"one byte less", whole.substr(0, whole.size() - 1), false},
      {"last byte differs", lastByte, false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir / "f", c.bytes);
    EXPECT_EQ(FileHolds(dir / "f", blocks), c.holds) << c.name;
  }
  EXPECT_FALSE(FileHolds(dir / "missing", blocks));
  // A folder or a FIFO is no file that holds them, and the FIFO does not block.
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const char* name : {"folder", "fifo"}) {
    EXPECT_FALSE(FileHolds(dir / name, blocks)) << name;
  }
}

}  // namespace
}  // namespace dotsmith
