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
  const std::vector<Subcommand> subcommands = {
      AddCreateCommand(app, context),    AddEncodeCommand(app, context), AddDecodeCommand(app, context),
      AddSelectCommand(app, context),    AddCsvCommand(app, context),    AddPlayCommand(app, context),
      AddCalibrateCommand(app, context), AddSheetCommand(app, context),  AddVerifyCommand(app, context),
      AddImportCommand(app, context),    AddSyncCommand(app, context),   AddPrintCommand(app, context),
      AddPrintersCommand(app, context),
  };
  std::string names;
  for (const Subcommand& subcommand : subcommands) {
    names += (names.empty() ? "" : "|") + subcommand.command->get_name();
  }
  const std::string usage = "Usage: dotsmith-cli {" + names + "} [OPTIONS]; see dotsmith-cli --help\n";
  const bool known = argc > 1 && std::any_of(subcommands.begin(), subcommands.end(),
                                             [&](const Subcommand& c) { return c.command->get_name() == argv[1]; });
  if (argc > 1 && argv[1][0] != '-' && !known) {
    err << "dotsmith-cli: unknown subcommand '" << argv[1] << "'\n" << usage;
    return 2;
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
