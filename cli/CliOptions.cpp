/*
 * Binds command-line options to a LayoutOptions and later turns it into dialog field contents. Its
 * members stay empty unless the option was given, so applying them can leave the other fields
 * alone. ApplyLayoutOptions works in layers, where a later one wins: first-start defaults,
 * settings file, printer profile, single options. ApplyFieldOptions runs those layers first and
 * then writes the audio digits over the cells. The bound objects must outlive the parse, because
 * CLI11 writes to them through references.
 */
#include "cli/CliOptions.h"

#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "commands/AudioDigits.h"
#include "commands/ControlTable.h"
#include "commands/PrinterProfiles.h"
#include "commands/ScanReader.h"
#include "commands/Settings.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {

void AddOverwriteOption(CLI::App& command, bool& overwrite) {
  command.add_flag("--overwrite", overwrite,
                   "Replace files that are there and were not written by Dotsmith; without it they are refused and "
                   "nothing is written");
}
namespace {

// Two flags share one optional<bool>. With neither given it stays empty, which is a third state:
// the field keeps what an earlier layer put there. The callbacks hold target by reference.
void AddSwitch(CLI::App& command, const std::string& on, const std::string& off, std::optional<bool>& target,
               const std::string& onDescription, const std::string& offDescription) {
  command.add_flag_callback(
      on, [&target] { target = true; }, onDescription);
  command.add_flag_callback(
      off, [&target] { target = false; }, offDescription);
}

}  // namespace

namespace {

void AddSettingsOptions(CLI::App& command, LayoutOptions& o) {
  command.add_option("--settings", o.settingsFile, "Start from the values of this settings file");
  command.add_option("--profile", o.profile,
                     "Then apply the printer profile [PRINTER:NAME] of the settings file (resolution, dot size, "
                     "offsets)");
}

void AddCodeOptions(CLI::App& command, LayoutOptions& o) {
  AddSwitch(command, "--checksum", "--no-checksum", o.checksum, "Calculate the checksum (default on)",
            "Keep cell 15 as given (--cells or the start value)");
  command.add_option("--cells", o.cells, "The sixteen cell edits, cell 0 first, row by row");
}

}  // namespace

// The defaults named in the help texts are only words; none is bound as a value. An option that is
// left out keeps its member empty, and the field then shows the first-start default or the
// settings file's value.
void AddLayoutOptions(CLI::App& command, LayoutOptions& o) {
  AddSettingsOptions(command, o);
  command.add_option("--output-folder", o.outputFolder, "Output folder (default \".\")");
  command.add_option("--resolution", o.resolution, "Resolution in DPI (default 500)");
  command.add_option("--count", o.codeCount, "Code count: tiles per side (default 16)");
  command.add_option("--keydot-offset", o.keyDotOffset, "Key-dot offset in pixels (default 2)");
  command.add_option("--infodot-offset", o.infoDotOffset, "Information-dot offset in pixels (default 2)");
  // The parser refuses other texts, so ApplyLayoutOptions can compare with "1" and "2" and needs
  // no error case.
  command.add_option("--dot-size", o.dotSize, "Dot size 1 or 2 (default 2)")->check(CLI::IsMember({"1", "2"}));
  AddSwitch(command, "--frame", "--no-frame", o.frame, "Draw the frame (default on)", "Draw no frame");
  AddSwitch(command, "--number", "--no-number", o.number, "Draw the code number (default on)", "Draw no code number");
  AddSwitch(command, "--name-by-audio", "--name-by-code", o.nameByAudio, "Name the file after the audio file (default)",
            "Name the file after the code string");
  AddCodeOptions(command, o);
}

// The other layout members stay empty for such a command, so ApplyLayoutOptions skips them and
// their fields keep the values of the earlier layers.
void AddCalibrationOptions(CLI::App& command, LayoutOptions& o) {
  AddSettingsOptions(command, o);
  command.add_option("--resolution", o.resolution, "Resolution in DPI (default 500)");
  AddCodeOptions(command, o);
}

bool ApplyFieldOptions(const LayoutOptions& options, const std::optional<std::string>& audio, DialogServices& dialog,
                       Session& session) {
  // A usage error leaves as an exception, so a false result has one meaning for the caller: the
  // message was already shown and only the exit status is left to return.
  if (const std::string error = ApplyLayoutOptions(options, dialog, session); !error.empty()) throw UsageError{error};
  if (!audio) return true;
  if (audio->find(kPathSeparator) == std::string::npos) throw UsageError{"--audio takes FOLDER_NAME/FILE_NAME"};
  const SplitPath names = SplitAtLastSeparator(*audio);
  const EncodedAudioNumber encoded = EncodeAudioNumber(names.folder, names.name);
  // Checked before any digit is written, so a refused number leaves the cells as
  // ApplyLayoutOptions set them.
  if (!encoded.fileNumberFits) {
    dialog.ShowMessage(IDS_ERR_FILE_NUMBER_RANGE, MessageStyle::kOk, *audio);
    return false;
  }
  WriteAudioDigits(dialog, encoded);
  return true;
}

// A comma anywhere selects the list form, whose entries are copied as they stand, empty ones
// included. Otherwise each digit fills one cell: "2003-0311-3032-2301" gives "2", "0", "0", "3"
// for cells 0 to 3. Both forms must fill exactly sixteen cells.
std::optional<std::array<std::string, 16>> ParseCellsList(std::string_view text) {
  std::array<std::string, 16> cells;
  if (text.find(',') != std::string_view::npos) {
    std::size_t index = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = text.find(',', start);
      // Tested before the store, so a seventeenth entry is refused instead of written past the
      // array. Fifteen commas make sixteen entries, and a trailing comma adds an empty last one.
      if (index >= cells.size()) return std::nullopt;
      cells[index++] =
          std::string(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (index != cells.size()) return std::nullopt;
    return cells;
  }
  std::size_t index = 0;
  for (const char ch : text) {
    if (ch == ' ' || ch == '-') continue;
    // Only the character class and the count are checked, so 8 and 9 pass as cell texts too.
    if (ch < '0' || ch > '9' || index >= cells.size()) return std::nullopt;
    cells[index++] = std::string(1, ch);
  }
  if (index != cells.size()) return std::nullopt;
  return cells;
}

// Stops at the first problem and keeps the fields written so far, so a caller must not go on with
// the dialog after a non-empty result.
std::string ApplyLayoutOptions(const LayoutOptions& o, DialogServices& dialog, Session& session) {
  FillFirstStartDefaults(dialog);
  // A settings file may ask for every image to be read back once written.
  session.services.reader = &ScanCodeReader();
  if (o.settingsFile) {
    // An empty name would stand for the dialog's own settings file.
    if (o.settingsFile->empty()) return "--settings takes the name of a settings file";
    // LoadSettings is given only the dialog and the config, so the path has to be in the config
    // before the call.
    session.config.settingsPath = *o.settingsFile;
    switch (LoadSettings(dialog, session.config)) {
      case ProfileLoad::kRead: break;
      case ProfileLoad::kMissing: return "settings file not found: " + *o.settingsFile;
      case ProfileLoad::kUnreadable: return "cannot read settings file: " + *o.settingsFile;
    }
  }
  if (o.profile) {
    if (!o.settingsFile) return "--profile takes a profile of the settings file that --settings names";
    // The file is read again as an IniProfile, the form in which FindPrinterProfile searches it.
    IniProfile settings;
    settings.Load(*o.settingsFile);
    const ProfileLookup found = FindPrinterProfile(settings, *o.profile);
    if (!found.profile) {
      std::string error(LoadString(found.refusal.stringId));
      return error.append(": ").append(found.refusal.detail);
    }
    // Comes after the settings file and before the single options, so --resolution, --dot-size and
    // the offsets still override the profile.
    WritePrinterProfileFields(dialog, *found.profile);
  }
  if (o.outputFolder) dialog.WriteText(IDC_OUTPUT_FOLDER, *o.outputFolder);
  if (o.resolution) dialog.WriteText(IDC_RESOLUTION, *o.resolution);
  if (o.codeCount) dialog.WriteText(IDC_CODE_COUNT, *o.codeCount);
  if (o.keyDotOffset) dialog.WriteText(IDC_KEYDOT_OFFSET, *o.keyDotOffset);
  if (o.infoDotOffset) dialog.WriteText(IDC_INFODOT_OFFSET, *o.infoDotOffset);
  if (o.dotSize) {
    // Both boxes are written, so the one not chosen is cleared whatever an earlier layer set: "2"
    // gives 0 for 1x1 and 1 for 2x2.
    dialog.SetCheck(IDC_DOT_1X1, *o.dotSize == "1" ? 1 : 0);
    dialog.SetCheck(IDC_DOT_2X2, *o.dotSize == "2" ? 1 : 0);
  }
  if (o.frame) dialog.SetCheck(IDC_DRAW_FRAME, *o.frame ? 1 : 0);
  if (o.number) dialog.SetCheck(IDC_DRAW_NUMBER, *o.number ? 1 : 0);
  if (o.nameByAudio) dialog.SetCheck(IDC_NAME_BY_AUDIO, *o.nameByAudio ? 1 : 0);
  if (o.checksum) dialog.SetCheck(IDC_CALC_CHECKSUM, *o.checksum ? 1 : 0);
  if (o.cells) {
    // The whole list is parsed before the first cell is written, so a malformed list changes no
    // cell.
    const auto cells = ParseCellsList(*o.cells);
    if (!cells) {
      return "--cells takes sixteen digits (\"2003-0311-3032-2301\") or sixteen comma-separated values";
    }
    // Adding i to IDC_CELL_0 relies on the sixteen cell ids being consecutive and in cell order.
    for (int i = 0; i < kCellCount; ++i) dialog.WriteText(IDC_CELL_0 + i, (*cells)[static_cast<std::size_t>(i)]);
  }
  return {};
}

}  // namespace dotsmith
