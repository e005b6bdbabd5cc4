#include "cli/Cli.h"

#include <algorithm>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "res/Version.h"

namespace dotsmith {
namespace {

// Keeps two blanks or more between an option and its description, which the
// manual page made from this help needs to tell them apart: an option that
// ends one column short of the descriptions would otherwise get only one,
// and one that reaches their column has its description on the next line.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    return CLI::Formatter::make_option_opts(option) + " ";
  }
};

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  CLI::App app{"Makes printable dot-code images and lists, as the Dotsmith dialog does.", "dotsmith-cli"};
  app.set_version_flag("--version", std::string("dotsmith-cli ") + kVersion);
  app.formatter(std::make_shared<HelpFormatter>());
  app.require_subcommand(1);
  CliContext context{out, err, errIsTerminal};
  // A run names its subcommand first; only that one is built, since building
  // the options of every subcommand would take a good part of a small image's
  // time. Help, the version and faults in the first argument build them all.
  using AddCommand = Subcommand (*)(CLI::App&, CliContext&);
  static constexpr struct {
    std::string_view name;
    AddCommand add;
  } kCommands[] = {
      {"create", AddCreateCommand},       {"encode", AddEncodeCommand}, {"decode", AddDecodeCommand},
      {"select", AddSelectCommand},       {"csv", AddCsvCommand},       {"play", AddPlayCommand},
      {"calibrate", AddCalibrateCommand}, {"sheet", AddSheetCommand},   {"verify", AddVerifyCommand},
      {"import", AddImportCommand},       {"sync", AddSyncCommand},     {"print", AddPrintCommand},
      {"printers", AddPrintersCommand},
  };
  std::string names;
  for (const auto& command : kCommands) names += (names.empty() ? "" : "|") + std::string(command.name);
  const std::string usage = "Usage: dotsmith-cli {" + names + "} [OPTIONS]; see dotsmith-cli --help\n";
  const std::string_view first = argc > 1 ? argv[1] : "";
  const auto named = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const auto& command) { return command.name == first; });
  if (argc > 1 && !first.starts_with('-') && named == std::end(kCommands)) {
    err << "dotsmith-cli: unknown subcommand '" << first << "'\n" << usage;
    return 2;
  }
  std::vector<Subcommand> subcommands;
  for (const auto& command : kCommands) {
    if (named == std::end(kCommands) || &command == named) subcommands.push_back(command.add(app, context));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "dotsmith-cli: " << e.what() << '\n';
    err << usage;
    return 2;
  }
  for (const Subcommand& subcommand : subcommands) {
    if (!subcommand.command->parsed()) continue;
    try {
      return subcommand.run();
    } catch (const UsageError& e) {
      err << "dotsmith-cli " << subcommand.command->get_name() << ": " << e.message << '\n';
      err << "Usage: see dotsmith-cli " << subcommand.command->get_name() << " --help\n";
      return 2;
    }
  }
  return 2;
}

}  // namespace dotsmith
