/*
 * Writes the CSV code list by running OnMakeCsv against a CliDialog, with the path argument
 * standing in for the file dialog's result.
 */
#include <memory>

#include "cli/CliDialog.h"
#include "cli/Subcommands.h"
#include "commands/MakeCsv.h"

namespace dotsmith {

Subcommand AddCsvCommand(CLI::App& app, CliContext& context) {
  auto path = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand("csv", "Write the CSV code list, as the \"CSV作成\" button does");
  command->add_option("CSV_PATH", *path, "The CSV file, saved into the folder that holds the audio folders")
      ->required();
  return {command, [path, &context]() {
            CliDialog dialog(context.out, context.err, context.progressOnTerminal);
            Session session;
            // Set before OnMakeCsv, which is passed no path of its own. The false is the dialog's
            // check box, which only the select command can turn on.
            dialog.SetFileDialogAnswer({*path, false});
            dialog.StartPrinting();
            OnMakeCsv(dialog, session);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
