#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include <CLI/CLI.hpp>

namespace dotsmith {

struct CliContext {
  std::ostream& out;
  std::ostream& err;
  // Whether long work shows its progress on a line of `err` (a terminal).
  bool progressOnTerminal = false;
};

// A subcommand: its parser node and what runs it once parsing succeeded.
struct Subcommand {
  CLI::App* command;
  std::function<int()> run;  // returns the exit status
};

// Each adds one subcommand to `app`; the returned runner reads the values that
// parsing stored.
Subcommand AddCreateCommand(CLI::App& app, CliContext& context);
Subcommand AddEncodeCommand(CLI::App& app, CliContext& context);
Subcommand AddDecodeCommand(CLI::App& app, CliContext& context);
Subcommand AddSelectCommand(CLI::App& app, CliContext& context);
Subcommand AddCsvCommand(CLI::App& app, CliContext& context);
Subcommand AddPlayCommand(CLI::App& app, CliContext& context);
Subcommand AddSheetCommand(CLI::App& app, CliContext& context);
Subcommand AddCalibrateCommand(CLI::App& app, CliContext& context);
Subcommand AddVerifyCommand(CLI::App& app, CliContext& context);
Subcommand AddImportCommand(CLI::App& app, CliContext& context);
Subcommand AddPrintCommand(CLI::App& app, CliContext& context);
Subcommand AddPrintersCommand(CLI::App& app, CliContext& context);
Subcommand AddSyncCommand(CLI::App& app, CliContext& context);

}  // namespace dotsmith
