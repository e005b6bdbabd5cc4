/*
 * Registers the calibrate subcommand and hands back the closure that runs it. Parsing fills a
 * shared block of values. The closure then turns these into calibration options, sets up a dialog
 * and session from the layout options, and makes the sheet, with the dialog's exit status as its
 * result.
 */
#include <memory>

#include "cli/CliDialog.h"
#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "commands/Calibrate.h"

namespace dotsmith {

Subcommand AddCalibrateCommand(CLI::App& app, CliContext& context) {
  struct Values {
    LayoutOptions layout;
    std::string output;
    std::optional<std::string> paper;
    std::optional<std::string> side;
    std::optional<std::string> audio;
    bool overwrite = false;
  };
  // Shared ownership keeps the values alive: the parser writes into them, and the closure reads
  // them, after this function has returned.
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand(
      "calibrate", "Make a calibration sheet: one code in every dot size and offset, to find what the pen reads");
  command->add_option("OUTPUT_FILE", values->output, "The sheet: NAME.pdf, or NAME.png for NAME-1.png, NAME-2.png, ...")
      ->required();
  command->add_option("--paper", values->paper,
                      "a3 a4 a5 b4 b5 (JIS) letter legal postcard, or WxH in millimetres (default a4)");
  command->add_option("--side", values->side, "Patch side in millimetres, rounded down to whole tiles (default 15)");
  command->add_option("--audio", values->audio, "Use this audio file's code (FOLDER_NAME/FILE_NAME)");
  AddCalibrationOptions(*command, values->layout);
  AddOverwriteOption(*command, values->overwrite);
  return {command, [values, &context]() {
            CalibrationOptions options;
            options.outputPath = values->output;
            // Without --paper or --side, the defaults of CalibrationOptions stand. Text that does
            // not parse throws before a dialog exists, and RunCli turns that into exit status 2.
            if (values->paper) {
              const std::optional<PaperSize> paper = ParsePaper(*values->paper);
              if (!paper)
                throw UsageError{"--paper takes " + NamedPaperList() + ", or WxH in millimetres, e.g. 100x148"};
              options.paper = *paper;
            }
            if (values->side) {
              const std::optional<std::int64_t> side = ParseMillimetres(*values->side);
              if (!side) throw UsageError{"--side takes a length in millimetres, e.g. 15 or 12.5"};
              options.side = *side;
            }
            if (values->audio && values->layout.cells) throw UsageError{"--audio and --cells exclude each other"};
            CliDialog dialog(context.out, context.err, context.progressOnTerminal);
            dialog.AnswerYes(values->overwrite);
            Session session;
            // This must come before StartPrinting, or the fields filled from the options would be
            // printed as results.
            if (!ApplyFieldOptions(values->layout, values->audio, dialog, session)) return dialog.ExitStatus();
            dialog.StartPrinting();
            OnMakeCalibrationSheet(dialog, options);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
