#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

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

// The sixteen cell edit texts of a --cells list: sixteen digit characters
// (spaces and "-" between them ignored) or sixteen comma-separated texts.
std::optional<std::array<std::string, 16>> ParseCellsList(std::string_view text);

// Fills the dialog's fields: first-start defaults or the settings file, then
// the printer profile, then the other options given. Returns an error text for a usage error, empty otherwise.
std::string ApplyLayoutOptions(const LayoutOptions& options, DialogServices& dialog, Session& session);

// Thrown by a subcommand for a usage error found after parsing; RunCli prints
// it with the usage text and exits with status 2.
struct UsageError {
  std::string message;
};

}  // namespace dotsmith
