/*
 * Offers two printer commands, each a thin layer over a dialog command. One passes its file,
 * printer and copies through dialog fields to OnPrintFile; the other takes no input and calls
 * OnListPrinters. Neither needs a Session.
 */
#include <memory>

#include "cli/CliDialog.h"
#include "cli/Subcommands.h"
#include "commands/PrintFile.h"
#include "res/ResourceIds.h"

namespace dotsmith {

Subcommand AddPrintCommand(CLI::App& app, CliContext& context) {
  struct Values {
    std::string file;
    std::string printer;
    // Being an integer, it makes the parser refuse text that is not a number; the range named in
    // the help is not checked here.
    std::int32_t copies = 1;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand(
      "print", "Print a PDF that Dotsmith made at its own resolution, unscaled, in black only for codes");
  command->add_option("PDF_FILE", values->file, "An image, sheet, calibration sheet or art page as PDF")->required();
  command->add_option("--printer", values->printer, "The printer (default: the system's default printer)");
  command->add_option("--copies", values->copies, "Copies, 1 to 999 (default 1)");
  return {command, [values, &context]() {
            CliDialog dialog(context.out, context.err);
            dialog.WriteText(IDC_PRINT_FILE, values->file);
            // Without --printer this writes an empty name, which stands for the system's default
            // printer.
            dialog.WriteText(IDC_PRINT_PRINTER, values->printer);
            // All three fields are in place before OnPrintFile is called, because the dialog is
            // the only thing it is given.
            dialog.WriteInt(IDC_PRINT_COPIES, values->copies);
            dialog.StartPrinting();
            OnPrintFile(dialog);
            return dialog.ExitStatus();
          }};
}

Subcommand AddPrintersCommand(CLI::App& app, CliContext& context) {
  CLI::App* command = app.add_subcommand(
      "printers", "List the printers with the resolutions, colour modes and papers their drivers offer");
  // There are no option values to keep alive, so the handler captures only the context, which must
  // outlive it.
  return {command, [&context]() {
            CliDialog dialog(context.out, context.err);
            dialog.StartPrinting();
            OnListPrinters(dialog);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
