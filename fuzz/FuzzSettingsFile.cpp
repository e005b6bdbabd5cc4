// The settings file: the input is the file's text, read into the dialog's
// fields as loading does, then edited as saving does.
#include <array>
#include <string>
#include <vector>

#include "commands/Settings.h"
#include "fuzz/FuzzCheck.h"
#include "platform/TextEncoding.h"
#include "res/ResourceIds.h"
#include "tests/commands/FakeDialog.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

namespace {

constexpr std::array<int, 6> kEdits = {IDC_OUTPUT_FOLDER, IDC_CODE_COUNT,     IDC_RESOLUTION,
                                       IDC_KEYDOT_OFFSET, IDC_INFODOT_OFFSET, IDC_VOLUME};
constexpr std::array<int, 6> kBoxes = {IDC_CALC_CHECKSUM, IDC_DOT_1X1,     IDC_DOT_2X2,
                                       IDC_DRAW_FRAME,    IDC_DRAW_NUMBER, IDC_NAME_BY_AUDIO};

// Everything loading fills: the edits' texts, the boxes' states, the sound root.
std::vector<std::string> Fields(const IniProfile& profile) {
  testing::FakeDialog dialog;
  std::string soundRoot;
  ReadSettings(profile, dialog, soundRoot);
  // Paths are read whole, as UTF-8 text whatever bytes the file holds.
  Check(IsUtf8(soundRoot), "sound root is UTF-8 text");
  Check(IsUtf8(dialog.ReadText(IDC_OUTPUT_FOLDER)), "output folder is UTF-8 text");
  std::vector<std::string> fields;
  for (const int id : kEdits) fields.push_back(dialog.ReadText(id));
  for (const int id : kBoxes) fields.push_back(std::to_string(dialog.GetCheck(id)));
  fields.push_back(soundRoot);
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniProfile profile{std::string(fuzz::AsText(data, size))};
  std::vector<std::string> fields = Fields(profile);

  // A write changes its own key and nothing else the settings read.
  Check(profile.WriteString("GRID", "GRD_SIZE", "33"), "a plain value is stored");
  fields[1] = "33";  // IDC_CODE_COUNT
  Check(Fields(profile) == fields, "a write changes its key alone");

  // A value that would break the line is refused and changes nothing.
  const std::string text = profile.Text();
  Check(!profile.WriteString("OUTPUT", "FOLDER_PATH", "a\nb") && profile.Text() == text, "a line break is refused");
  return 0;
}
