// The main dialog's numeric field texts, read by ParseDialogInt and checked by
// the image command. The input's first byte sets the check boxes; the rest is
// split at newlines into the texts of resolution, code count, key-dot offset,
// information-dot offset and cells 0-15, in that order. Each run writes into a
// new temporary folder, removed afterwards. Inputs that would render a large
// image are skipped so that a run stays fast; the size checks before rendering
// are still reached.
#include <stdlib.h>

#include <array>
#include <filesystem>

#include "commands/CreateImage.h"
#include "fuzz/FuzzCheck.h"
#include "render/BitmapWriter.h"
#include "render/PatternImage.h"
#include "render/PatternRenderer.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kLargestRenderedSide = 256;

constexpr std::array<int, 20> kFields = {IDC_RESOLUTION,  IDC_CODE_COUNT,  IDC_KEYDOT_OFFSET, IDC_INFODOT_OFFSET,
                                         IDC_CELL_0,      IDC_CELL_0 + 1,  IDC_CELL_0 + 2,    IDC_CELL_0 + 3,
                                         IDC_CELL_0 + 4,  IDC_CELL_0 + 5,  IDC_CELL_0 + 6,    IDC_CELL_0 + 7,
                                         IDC_CELL_0 + 8,  IDC_CELL_0 + 9,  IDC_CELL_0 + 10,   IDC_CELL_0 + 11,
                                         IDC_CELL_0 + 12, IDC_CELL_0 + 13, IDC_CELL_0 + 14,   IDC_CELL_15};

constexpr std::array<int, 5> kChecks = {IDC_CALC_CHECKSUM, IDC_DOT_2X2, IDC_DRAW_FRAME, IDC_DRAW_NUMBER,
                                        IDC_NAME_BY_AUDIO};

// A new empty folder for one run's output.
fs::path MakeOutputFolder() {
  std::string pattern = (fs::temp_directory_path() / "dotsmith-fuzz-XXXXXX").string();
  Check(::mkdtemp(pattern.data()) != nullptr, "temporary folder");
  return pattern;
}

// Removes the folder; returns the length of each file the run left in it.
std::vector<std::uintmax_t> TakeOutput(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::vector<std::uintmax_t> lengths;
  for (const auto& file : files) lengths.push_back(fs::file_size(file));
  fs::remove_all(folder);
  return lengths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  testing::FakeDialog dialog;
  for (std::size_t i = 0; i < kChecks.size(); ++i) dialog.SetCheck(kChecks[i], (data[0] >> i) & 1);

  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  std::size_t start = 0;
  for (std::size_t f = 0; f < kFields.size() && start <= text.size(); ++f) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view field = text.substr(start, end - start);
    Check(ParseDialogInt(field) == fuzz::ReferenceDialogInt(field), "a field reads as strtol does, 0 past 32 bits");
    dialog.WriteText(kFields[f], field);
    start = end + 1;
  }

  const std::int32_t resolution = dialog.ReadInt(IDC_RESOLUTION);
  const std::int32_t codeCount = dialog.ReadInt(IDC_CODE_COUNT);
  const std::int64_t tileSide = TileGeometryOf(resolution).tileSide;
  if (codeCount > 0 && tileSide * codeCount <= kMaxBitmapSide && tileSide * codeCount > kLargestRenderedSide) return 0;

  const fs::path folder = MakeOutputFolder();
  dialog.WriteText(IDC_OUTPUT_FOLDER, folder.string());
  const std::string codeBefore = dialog.ReadText(IDC_DOT_CODE);
  Session session;
  const CreateImageResult result = OnCreateImage(dialog, session);
  const std::vector<std::uintmax_t> files = TakeOutput(folder);
  const std::vector<int> ids = dialog.MessageIds();
  Check(!ids.empty(), "every run ends with a message");
  switch (result) {
    case CreateImageResult::kRefused:
      Check(files.empty() && dialog.focusMoves.size() == 1, "a refusal moves the focus and writes nothing");
      Check(dialog.ReadText(IDC_DOT_CODE) == codeBefore, "a refusal changes no field");
      break;
    case CreateImageResult::kNotWritten:
      Check(files.empty() && (ids.back() == IDS_ERR_OPEN_OUTPUT || ids.back() == IDS_ERR_IMAGE_MEMORY),
            "a failed write leaves nothing");
      break;
    case CreateImageResult::kWritten: {
      Check(ids.back() == IDS_OUTPUT_DONE && files.size() == 1, "one file written");
      const auto side = static_cast<std::uint64_t>(tileSide * codeCount);
      Check(files[0] == kBitmapHeaderSize + RowStride(side) * side, "file length");
      break;
    }
  }
  return 0;
}
