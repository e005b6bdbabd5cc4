// The installed shape of the program: dotsmith-cli run as its own process,
// as a user's script runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

struct ProgramRun {
  int status;
  std::string err;
};

// Runs `program` with `arguments` (a shell word list) in `folder` under the
// environment `variables`, standard output discarded.
ProgramRun RunProgram(const TempDir& folder, const std::string& variables, const std::string& program,
                      const std::string& arguments) {
  const std::string err = folder / "stderr.txt";
  const std::string command = "cd '" + folder.Path().string() + "' && " + variables + " '" + program + "' " +
                              arguments + " >/dev/null 2>'" + err + "'";
  const int status = std::system(command.c_str());
  const std::string text = ReadFileBytes(err);
  std::filesystem::remove(err);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The readers of PNG, JPEG, TIFF and PDF files, the PNG and PDF writers, the
// audio functions and the titles' reader are modules, and the font libraries
// are loaded when first called: a run that writes a bitmap, alone or a batch
// of them over a folder of audio files not yet recorded, starts without them
// and without the libraries they need. A batch over recordings reads their
// titles with the tag module alone, without the decoder's libraries.
TEST(ProgramTest, ABitmapRunLoadsNoReaderNorItsLibraries) {
  TempDir folder;
  for (const char* name : {"D23130042/DS000.MP3", "D23130042/DS001.MP3"}) {
    std::filesystem::create_directories(folder / "D23130042");
    WriteFileBytes(folder / name, "");
  }
  std::filesystem::create_directories(folder / "D23130043");
  for (const char* name : {"D23130043/DS000.MP3", "D23130043/DS001.MP3"}) {
    std::filesystem::copy_file(std::string(DOTSMITH_FIXTURES) + "/tone.mp3", folder / name);
  }
  // The first run remembers the font match and the glyphs; the next need
  // neither the font configuration nor the text library.
  const std::string cache = "XDG_CACHE_HOME='" + (folder / "cache") + "'";
  ASSERT_EQ(RunProgram(folder, cache, DOTSMITH_CLI, "create").status, 0);
  std::filesystem::remove(folder / "DS106.bmp");
  const struct {
    const char* arguments;
    const char* written;
    std::vector<std::string> loaded;  // of the libraries below, those this run loads
  } runs[] = {
      {"create", "DS106.bmp", {}},
      {"select D23130042/DS000.MP3 --all --output-folder .", "DS001.bmp", {}},
      {"select D23130043/DS000.MP3 --all --output-folder o", "o/DS001.bmp", {"dotsmith-tags", "libtag", "libz."}},
  };
  std::filesystem::create_directories(folder / "o");
  for (const auto& r : runs) {
    SCOPED_TRACE(r.arguments);
    const ProgramRun run = RunProgram(folder, cache + " LD_DEBUG=files", DOTSMITH_CLI, r.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / r.written));
    ASSERT_NE(run.err.find("libc.so"), std::string::npos) << "the loader reported no files:\n" << run.err;
    for (const std::string library : {"libfreetype",
                                      "libfontconfig",
                                      "libpng",
                                      "libz.",
                                      "libjpeg",
                                      "libtiff",
                                      "libpoppler",
                                      "libcairo",
                                      "libavcodec",
                                      "libtag",
                                      "libgio",
                                      "libebur128",
                                      "dotsmith-png-",
                                      "dotsmith-jpeg-read",
                                      "dotsmith-tiff-read",
                                      "dotsmith-pdf-read",
                                      "dotsmith-pdf.",
                                      "dotsmith-audio",
                                      "dotsmith-tags",
                                      "libcups",
                                      "dotsmith-print",
                                      "dotsmith-drives"}) {
      const bool expected = std::find(r.loaded.begin(), r.loaded.end(), library) != r.loaded.end();
      EXPECT_EQ(run.err.find(library) != std::string::npos, expected) << library << ":\n" << run.err;
    }
  }
}

// The program carries its own copy of the C++ runtime; its modules use the
// system's. Both meet in one process when a module is loaded: each module
// reads (or writes) a page through the program as it is installed.
TEST(ProgramTest, EveryModuleWorksInsideTheProgram) {
  TempDir folder;
  ASSERT_EQ(RunProgram(folder, "", DOTSMITH_CLI, "create --format pdf").status, 0);
  ASSERT_EQ(RunProgram(folder, "", DOTSMITH_CLI, "create --format png").status, 0);
  ASSERT_EQ(RunProgram(folder, "", DOTSMITH_CLI, "create").status, 0);
  // Our header's colour count, which ImageMagick takes for a palette, cleared.
  std::string bytes = ReadFileBytes(folder / "DS106.bmp");
  bytes.replace(46, 8, std::string(8, '\0'));
  WriteFileBytes(folder / "plain.bmp", bytes);
  const std::string convert = "cd '" + folder.Path().string() + "' && convert plain.bmp ";
  ASSERT_EQ(std::system((convert + "-quality 90 DS106.jpg").c_str()), 0);
  ASSERT_EQ(std::system((convert + "-compress Group4 -type Bilevel DS106.tif").c_str()), 0);
  for (const char* file : {"DS106.pdf", "DS106.png", "DS106.jpg", "DS106.tif"}) {
    SCOPED_TRACE(file);
    const ProgramRun run = RunProgram(folder, "", DOTSMITH_CLI, std::string("verify ") + file);
    EXPECT_EQ(run.status, 0) << run.err;
  }
  // A recording imported, evened out in loudness and titled.
  ASSERT_EQ(
      std::system(("cd '" + folder.Path().string() + "' && sox -n -r 44100 -c 1 tone.wav synth 1 sine 440").c_str()),
      0);
  const ProgramRun imported = RunProgram(folder, "", DOTSMITH_CLI, "import . --folder 5 --normalize tone.wav");
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "D2313005/DS000.MP3"));
}

// A program whose modules are not beside it still starts, and reading or
// writing a file of a format whose module is missing says so and fails.
TEST(ProgramTest, AMissingReaderModuleIsAClearFailureOfThatFormatOnly) {
  TempDir folder;
  std::filesystem::create_directory(folder / "bin");
  const std::string lone = folder / "bin/dotsmith-cli";
  std::filesystem::copy_file(DOTSMITH_CLI, lone);
  const struct {
    const char* file;
    const char* start;
    const char* message;
  } cases[] = {
      {"a.png", "\x89PNG\r\n\x1A\n", "PNG files cannot be read here: "},
      {"a.jpg", "\xFF\xD8\xFF\xE0 JFIF", "JPEG files cannot be read here: "},
      {"a.tif", "II*\x08 TIFF", "TIFF files cannot be read here: "},
      {"a.pdf", "%PDF-1.4\n", "PDF files cannot be read here: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFileBytes(folder / c.file, c.start);
    const ProgramRun run = RunProgram(folder, "", lone, std::string("verify ") + c.file);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const ProgramRun create = RunProgram(folder, "", lone, "create");
  EXPECT_EQ(create.status, 0) << create.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "DS106.bmp"));
  // Writing a PNG, an image or a sheet of pages, fails the same way and leaves no file.
  for (const char* arguments : {"create --format png", "sheet --codes 4165-1616-0361-7252 sheet.png"}) {
    SCOPED_TRACE(arguments);
    const ProgramRun png = RunProgram(folder, "", lone, arguments);
    EXPECT_EQ(png.status, 1) << png.err;
    EXPECT_NE(png.err.find("PNG files cannot be written here: "), std::string::npos) << png.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "DS106.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "sheet-1.png"));
}

}  // namespace
}  // namespace dotsmith
