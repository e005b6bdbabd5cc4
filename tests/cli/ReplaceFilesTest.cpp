/*
 * Runs both front ends, the command line and the dialog handlers, over an output that is already
 * there and checks whether it is written, asked about or refused. A table gives each kind of
 * output a pair of closures, so one loop can drive either front end, and one small function states
 * the expected rule. The bytes of a first run in an empty folder serve as the reference for an
 * identical file and for the result. Two further tests cover the marks by which a file is known as
 * ours and the pages left by a longer sheet run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/CreateImage.h"
#include "commands/MakeSheet.h"
#include "print/OwnFiles.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/cli/CliRun.h"
#include "tests/commands/FakeDialog.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Cli;
using testing::CliRun;
using testing::FakeDialog;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Serves both as the file put in the way and, after a refusal, as the content that must still be
// there.
constexpr char kForeign[] = "a file of the user's own";

// One kind of output: the file it makes in a folder, how the command line
// and the dialog make it there, and how either makes another code's file of
// the same name (the key-dot offset 3 in place of 2).
struct Output {
  // Used only to name the row in failure messages.
  const char* what;
  // The file on disk, which may differ from the name asked for: a sheet sent to cards.png arrives
  // as cards-1.png.
  const char* file;
  // Only builds the argument list, so the caller can still append --overwrite before running it.
  std::function<std::vector<std::string>(const std::string& folder, bool other)> args;
  // The dialog and session belong to the caller, which queues replies before the call and reads
  // the questions and messages after it.
  std::function<void(FakeDialog&, Session&, const std::string& folder, bool other)> run;
};

// The offset changes the drawn dots but not the file name, so the second file lands exactly where
// the first would.
std::vector<std::string> WithOther(std::vector<std::string> args, bool other) {
  if (other) args.insert(args.end(), {"--keydot-offset", "3"});
  return args;
}

void CreateIn(FakeDialog& dialog, Session& session, const std::string& folder, bool other, const char* format) {
  dialog.WriteText(IDC_OUTPUT_FOLDER, folder);
  // Matches the --no-number in the command line's arguments.
  dialog.SetCheck(IDC_DRAW_NUMBER, 0);
  dialog.WriteText(IDC_KEYDOT_OFFSET, other ? "3" : "2");
  session.config.imageFormat = FindImageFormat(format);
  OnCreateImage(dialog, session);
}

void SheetIn(FakeDialog& dialog, Session& session, const std::string& folder, bool other, const char* name) {
  // The defaults go in first, so that the values set below are the ones in force.
  FillSheetDefaults(dialog);
  dialog.WriteText(IDC_SHEET_OUTPUT, folder + "/" + name);
  dialog.SetCheck(IDC_SHEET_FROM_FOLDER, 0);
  dialog.SetCheck(IDC_SHEET_FROM_CODES, 1);
  dialog.WriteText(IDC_SHEET_CODES, "4165-1616-0361-7252");
  // One code fills a single page, so cards-1.png is the whole output of the PNG sheet.
  dialog.WriteText(IDC_SHEET_PAPER, "30x30");
  dialog.WriteText(IDC_SHEET_MARGIN, "2");
  dialog.WriteText(IDC_SHEET_SIDE, "10");
  dialog.WriteText(IDC_KEYDOT_OFFSET, other ? "3" : "2");
  OnMakeSheet(dialog, session);
}

std::vector<std::string> SheetArgs(const std::string& folder, bool other, const char* name) {
  return WithOther({"sheet", folder + "/" + name, "--codes", "4165-1616-0361-7252", "--paper", "30x30", "--margin", "2",
                    "--side", "10"},
                   other);
}

// Both closures of a row must produce the row's file name directly in the folder they are given,
// since the test looks for it there whichever front end ran.
const Output kOutputs[] = {
    {"BMP image", "DS106.bmp",
     [](const std::string& folder, bool other) {
       return WithOther({"create", "--output-folder", folder, "--no-number"}, other);
     },
     [](FakeDialog& d, Session& s, const std::string& folder, bool other) { CreateIn(d, s, folder, other, "bmp"); }},
    {"PNG image", "DS106.png",
     [](const std::string& folder, bool other) {
       return WithOther({"create", "--output-folder", folder, "--no-number", "--format", "png"}, other);
     },
     [](FakeDialog& d, Session& s, const std::string& folder, bool other) { CreateIn(d, s, folder, other, "png"); }},
    {"PDF sheet", "cards.pdf",
     [](const std::string& folder, bool other) { return SheetArgs(folder, other, "cards.pdf"); },
     [](FakeDialog& d, Session& s, const std::string& folder, bool other) {
       SheetIn(d, s, folder, other, "cards.pdf");
     }},
    {"PNG sheet page", "cards-1.png",
     [](const std::string& folder, bool other) { return SheetArgs(folder, other, "cards.png"); },
     [](FakeDialog& d, Session& s, const std::string& folder, bool other) {
       SheetIn(d, s, folder, other, "cards.png");
     }},
};

// Failure traces print these as numbers counted from 0: "existing 2 front 1" is kOursOtherCode met
// by kCli.
enum class Existing { kNone, kSameBytes, kOursOtherCode, kNotOurs };
enum class Front { kDialog, kCli, kCliOverwrite };
enum class Outcome { kWrite, kAsk, kRefuse };

// What happens to a file that is there, by what it holds and who writes over it.
Outcome Expected(Existing existing, Front front) {
  // Nothing is lost in either case, so this comes before any look at the front end and holds for
  // all three.
  if (existing == Existing::kNone || existing == Existing::kSameBytes) return Outcome::kWrite;
  // The dialog asks even about our own file when its bytes differ; the command line replaces such
  // a file without a word.
  if (front == Front::kDialog) return Outcome::kAsk;
  if (existing == Existing::kNotOurs && front == Front::kCli) return Outcome::kRefuse;
  return Outcome::kWrite;
}

TEST(ReplaceFiles, WhatIsThereDecidesBetweenWritingAskingAndRefusing) {
  for (const Output& output : kOutputs) {
    // The bytes each front end writes, made in a folder of their own (the
    // sheet window's labels are not the command line's).
    TempDir cliReference, dialogReference;
    // The arguments carry no --overwrite; the folder is new, so there is nothing to replace.
    ASSERT_EQ(Cli(output.args(cliReference.Path().string(), false)).status, 0) << output.what;
    {
      FakeDialog dialog;
      Session session;
      output.run(dialog, session, dialogReference.Path().string(), false);
    }
    const std::string cliBytes = ReadFileBytes(cliReference / output.file);
    const std::string dialogBytes = ReadFileBytes(dialogReference / output.file);
    // If our own output were not recognised, the rows for existing files of ours would be testing
    // the foreign case.
    ASSERT_TRUE(WrittenByDotsmith(cliReference / output.file)) << output.what;
    ASSERT_TRUE(WrittenByDotsmith(dialogReference / output.file)) << output.what;

    for (const Existing existing :
         {Existing::kNone, Existing::kSameBytes, Existing::kOursOtherCode, Existing::kNotOurs}) {
      for (const Front front : {Front::kDialog, Front::kCli, Front::kCliOverwrite}) {
        SCOPED_TRACE(std::string(output.what) + " existing " + std::to_string(static_cast<int>(existing)) + " front " +
                     std::to_string(static_cast<int>(front)));
        TempDir dir;
        const std::string folder = dir.Path().string();
        // The result is compared with the output of the same front end, never with the other's.
        const std::string& bytes = front == Front::kDialog ? dialogBytes : cliBytes;
        const std::string file = dir / output.file;
        if (existing == Existing::kSameBytes) WriteFileBytes(file, bytes);
        if (existing == Existing::kOursOtherCode) {
          // The command line makes this file even when the dialog is under test; it only has to be
          // ours and hold different bytes.
          ASSERT_EQ(Cli(output.args(folder, true)).status, 0);
        }
        if (existing == Existing::kNotOurs) WriteFileBytes(file, kForeign);
        // Confirms the set-up before the run. With kNone the file is missing, which must count as
        // not ours.
        ASSERT_EQ(WrittenByDotsmith(file), existing == Existing::kSameBytes || existing == Existing::kOursOtherCode);
        const std::string before = existing == Existing::kNone ? "" : ReadFileBytes(file);

        const Outcome expected = Expected(existing, front);
        if (front == Front::kDialog) {
          // Asked, the first answer is no and changes nothing; the second is yes.
          for (const bool yes : {false, true}) {
            // A new dialog for each answer keeps the question count below at one per attempt.
            FakeDialog dialog;
            Session session;
            dialog.replies.push_back(yes);
            output.run(dialog, session, folder, false);
            // Without a question the queued reply is never used, so a second round would add
            // nothing and the loop ends.
            if (expected == Outcome::kWrite) {
              EXPECT_TRUE(dialog.questions.empty());
              EXPECT_TRUE(ReadFileBytes(file) == bytes);
              break;
            }
            ASSERT_EQ(dialog.questions.size(), 1u);
            EXPECT_EQ(dialog.questions[0].id, IDS_ASK_REPLACE_FILES);
            EXPECT_EQ(dialog.questions[0].detail, file);
            // After "no" the old bytes remain; after "yes" the file holds what a run in an empty
            // folder gives.
            EXPECT_TRUE(ReadFileBytes(file) == (yes ? bytes : before));
            // Declining is the user's choice and not an error, so no message may follow it.
            if (!yes) {
              EXPECT_TRUE(dialog.messages.empty());
            }
          }
          continue;
        }
        std::vector<std::string> args = output.args(folder, false);
        if (front == Front::kCliOverwrite) args.push_back("--overwrite");
        const CliRun run = Cli(args);
        if (expected == Outcome::kRefuse) {
          EXPECT_EQ(run.status, 1);
          // The whole error text is compared: the message, the path of the file in the way, and
          // the hint, each on its own line.
          EXPECT_EQ(run.err, std::string(LoadString(IDS_ERR_FILES_NOT_REPLACED)) + "\n" + file + "\n" +
                                 std::string(LoadString(IDS_OVERWRITE_HINT)) + "\n");
          EXPECT_EQ(run.out.find("output:"), std::string::npos);
          EXPECT_TRUE(ReadFileBytes(file) == kForeign);
        } else {
          EXPECT_EQ(run.status, 0) << run.err;
          EXPECT_TRUE(ReadFileBytes(file) == bytes);
        }
      }
    }
  }
}

// Our files are told by what we put in them; the same kind of file with one
// of those marks changed is another program's.
TEST(ReplaceFiles, OurFilesAreToldByTheMarksWePutInThem) {
  const struct {
    const char* format;
    const char* file;
    std::string mark, other;
  } cases[] = {
      // The colour counts our BMP header states.
      {"bmp", "DS106.bmp", std::string("\x00\x00\x00\x01\x00\x00\x00\x01", 8),
       std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8)},
      {"png", "DS106.png", "Software\0Dotsmith", std::string("Software\0Otherapp", 17)},
      {"pdf", "DS106.pdf", "/Producer(Dotsmith)", "/Producer(Otherapp)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_EQ(Cli({"create", "--output-folder", dir.Path().string(), "--format", c.format}).status, 0);
    const std::string file = dir / c.file;
    // Recognised before the change, so the verdict after it comes from the altered bytes.
    EXPECT_TRUE(WrittenByDotsmith(file)) << c.format;
    std::string bytes = ReadFileBytes(file);
    const std::size_t at = bytes.find(c.mark);
    // Must stop the test here, since replace() throws when given npos as its position.
    ASSERT_NE(at, std::string::npos) << c.format;
    bytes.replace(at, c.mark.size(), c.other);
    WriteFileBytes(file, bytes);
    EXPECT_FALSE(WrittenByDotsmith(file)) << c.format;
  }
  TempDir dir;
  // A missing path and a folder both get a plain "no" instead of an error.
  EXPECT_FALSE(WrittenByDotsmith(dir / "missing.bmp"));
  EXPECT_FALSE(WrittenByDotsmith(dir.Path().string()));
}

// PNG pages are one output: the pages of an earlier run with more pages go
// when we wrote them; others stay, named in a notice, unless --overwrite.
TEST(ReplaceFiles, NoPageOfALongerEarlierRunStaysBesideTheNewOnes) {
  // A page 20 mm high with margins of 2 mm has room for one row of 10 mm patches, and its 26 mm of
  // width for two at most. Three codes therefore need a second page, while one code needs only the
  // first.
  const std::string twoCodes = "4165-1616-0361-7252,2527-5034-4361-7052";
  const auto sheet = [](const std::string& folder, const std::string& codes) {
    return std::vector<std::string>{
        "sheet", folder + "/cards.png", "--codes", codes, "--paper", "30x20", "--margin", "2", "--side", "10"};
  };
  const std::string oneCode = "4165-1616-0361-7252";
  for (const bool foreign : {false, true}) {
    for (const bool overwrite : {false, true}) {
      SCOPED_TRACE(std::string(foreign ? "foreign" : "ours") + (overwrite ? " --overwrite" : ""));
      TempDir dir;
      const std::string folder = dir.Path().string();
      ASSERT_EQ(Cli(sheet(folder, twoCodes + ",6727-5034-4361-7050")).status, 0);
      ASSERT_TRUE(std::filesystem::exists(dir / "cards-2.png"));
      // Replaces page 2 after the longer run, so the later run finds a foreign file under a page
      // name of its own series.
      if (foreign) WriteFileBytes(dir / "cards-2.png", kForeign);
      std::vector<std::string> args = sheet(folder, oneCode);
      if (overwrite) args.push_back("--overwrite");
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, 0) << run.err;
      // Of the four combinations only a foreign page without --overwrite survives; the run
      // succeeds in all four.
      const bool kept = foreign && !overwrite;
      EXPECT_EQ(std::filesystem::exists(dir / "cards-2.png"), kept);
      // An empty text is expected when the old page goes, so removing it must be silent.
      EXPECT_EQ(run.err,
                kept ? std::string(LoadString(IDS_WARN_OLD_PAGES_KEPT)) + "\n" + (dir / "cards-2.png") + "\n" : "");
      EXPECT_TRUE(std::filesystem::exists(dir / "cards-1.png"));
    }
  }
}

}  // namespace
}  // namespace dotsmith
