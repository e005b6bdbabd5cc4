#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Cli;
using testing::CliRun;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string Message(int id) { return std::string(LoadString(id)) + '\n'; }

using VerifyCommandTest = testing::InFreshFolder;

constexpr char kDefaultFields[] =
    "dot code: 4165-1616-0361-7252\n"
    "checksum: ok\n"
    "audio file: D231300525447/DS106.MP3\n"
    "BLE code: 0x01EB\n";

TEST_F(VerifyCommandTest, ReadsTheDefaultImageBackWithEveryField) {
  ASSERT_EQ(Cli({"create", "--no-number"}).status, 0);
  CliRun run = Cli({"verify", "DS106.bmp"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kDefaultFields) + "tiles: 256\n");
  EXPECT_EQ(run.err, "");

  // The whole-image listing: the code and the centre of the area it was read
  // from, near the middle of the 640-pixel image.
  run = Cli({"verify", "DS106.bmp", "--all"});
  EXPECT_EQ(run.status, 0) << run.err;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "code: 4165-1616-0361-7252 page 1 at %d,%d\n", &x, &y), 2) << run.out;
  EXPECT_NEAR(x, 320, 40);
  EXPECT_NEAR(y, 320, 40);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

TEST_F(VerifyCommandTest, AWrongChecksumPrintsTheFieldsThenTheMessage) {
  ASSERT_EQ(Cli({"create", "--no-checksum", "--cells", "2003-0311-3032-2302"}).status, 0);
  const CliRun run = Cli({"verify", "DS106.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(0, run.out.find("audio file")),
            "dot code: 4165-1616-0361-7254\n"
            "checksum: expected 1, found 2\n");
  EXPECT_EQ(run.err, Message(IDS_ERR_READ_CHECKSUM) + "4165-1616-0361-7254: checksum expected 1, found 2\n");
}

TEST_F(VerifyCommandTest, BadFilesAndBlankPagesExitWithAMessage) {
  WriteFileBytes("notes.txt", "not an image\n");
  WriteFileBytes("empty.png", "");
  ASSERT_EQ(std::system("convert -size 300x200 xc:white blank.png"), 0);
  ASSERT_EQ(std::system("convert -size 300x200 xc:gray +noise Random -threshold 50% noise.png"), 0);
  ASSERT_EQ(Cli({"create"}).status, 0);
  const std::string image = ReadFileBytes("DS106.bmp");
  WriteFileBytes("cut.bmp", image.substr(0, image.size() / 3));
  struct BadCase {
    const char* file;
    int messageId;
  };
  const BadCase cases[] = {
      {"notes.txt", IDS_ERR_IMAGE_UNREADABLE}, {"empty.png", IDS_ERR_IMAGE_UNREADABLE},
      {"cut.bmp", IDS_ERR_IMAGE_UNREADABLE},   {"missing.png", IDS_ERR_IMAGE_UNREADABLE},
      {"blank.png", IDS_ERR_NO_CODE},          {"noise.png", IDS_ERR_NO_CODE},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* all : {"", "--all"}) {
      std::vector<std::string> args = {"verify", c.file};
      if (*all) args.push_back(all);
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.substr(0, Message(c.messageId).size()), Message(c.messageId)) << run.err;
      // A detail line in English follows the message.
      EXPECT_GT(run.err.size(), Message(c.messageId).size() + 1);
    }
  }
  EXPECT_EQ(Cli({"verify"}).status, 2);
}

TEST_F(VerifyCommandTest, CreateVerifyReportsAnImageThatDoesNotReadAsWritten) {
  CliRun run = Cli({"create", "--verify"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.rfind("output:")), "output: ./DS106.bmp\n" + Message(IDS_OUTPUT_DONE));

  // A single tile is too little to read with certainty: the image is written,
  // the check fails and says what it found.
  run = Cli({"create", "--verify", "--count", "1", "--name-by-code"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find(Message(IDS_OUTPUT_DONE)), std::string::npos);
  EXPECT_EQ(run.err.substr(0, Message(IDS_ERR_VERIFY_MISMATCH).size()), Message(IDS_ERR_VERIFY_MISMATCH));
  EXPECT_NE(run.err.find("written 4165-1616-0361-7252; "), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::exists("4165-1616-0361-7252.bmp"));
}

}  // namespace
}  // namespace dotsmith
