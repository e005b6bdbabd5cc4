#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

// The --overwrite flag of a command that writes files: files that are there,
// that this program did not write and whose bytes would change, are replaced
// only with it (and pages of an earlier run removed).
void AddOverwriteOption(CLI::App& command, bool& overwrite);

// The options that stand for the main dialog's layout fields.
struct LayoutOptions {
  std::optional<std::string> settingsFile;
  std::optional<std::string> profile;
  std::optional<std::string> outputFolder;
  std::optional<std::string> resolution;
  std::optional<std::string> codeCount;
  std::optional<std::string> keyDotOffset;
  std::optional<std::string> infoDotOffset;
  std::optional<std::string> dotSize;
  std::optional<bool> frame;
  std::optional<bool> number;
  std::optional<bool> nameByAudio;
  std::optional<bool> checksum;
  std::optional<std::string> cells;
};

void AddLayoutOptions(CLI::App& command, LayoutOptions& options);
// The options of a command that reads only the resolution and the code:
// --settings, --profile, --resolution, --checksum and --cells.
void AddCalibrationOptions(CLI::App& command, LayoutOptions& options);

// The sixteen cell edit texts of a --cells list: sixteen digit characters
// (spaces and "-" between them ignored) or sixteen comma-separated texts.
std::optional<std::array<std::string, 16>> ParseCellsList(std::string_view text);

// Fills the dialog's fields: first-start defaults or the settings file, then
// the printer profile, then the other options given. Returns an error text for a usage error, empty otherwise.
std::string ApplyLayoutOptions(const LayoutOptions& options, DialogServices& dialog, Session& session);

// ApplyLayoutOptions, then --audio FOLDER_NAME/FILE_NAME when given: its
// fifteen digits go into cells 0-14, as audio file selection in single mode
// writes them. False when the audio file number is out of range: its message
// was shown. Throws UsageError for a usage error.
bool ApplyFieldOptions(const LayoutOptions& options, const std::optional<std::string>& audio, DialogServices& dialog,
                       Session& session);

// Thrown by a subcommand for a usage error found after parsing; RunCli prints
// it with the usage text and exits with status 2.
struct UsageError {
  std::string message;
};

}  // namespace dotsmith
