/*
 * Selects an audio file as if it had been picked in the file dialog, and with --all makes the
 * images of its whole folder. The handler checks the path, applies the layout options, stores the
 * path and check box as the file dialog's answer, and runs OnSelectFile. The digits are printed
 * only for a single file.
 */
#include <filesystem>
#include <memory>

#include "cli/CliDialog.h"
#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "commands/SelectFile.h"

namespace dotsmith {

Subcommand AddSelectCommand(CLI::App& app, CliContext& context) {
  struct Values {
    LayoutOptions layout;
    std::string path;
    bool all = false;
    bool overwrite = false;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand("select", "Select an audio file, as the \"ファイル指定\" button does");
  command->add_option("AUDIO_FILE_PATH", values->path, "The chosen MP3 file, e.g. Sounds/D23130042/DS007.MP3")
      ->required();
  // The option pointer is kept for needs() below, which makes the parser refuse --overwrite
  // without --all.
  CLI::Option* all = command->add_flag("--all", values->all,
                                       "Make the images of every audio file of its folder (the dialog's check box)");
  command
      ->add_flag("--overwrite", values->overwrite,
                 "Replace images that hold another code; without it such a batch is refused and writes nothing")
      ->needs(all);
  AddLayoutOptions(*command, values->layout);
  return {command, [values, &context]() {
            // The file dialog this path stands in for only ever gives a file that is there.
            std::error_code ignored;
            // The error_code overload does not throw; a missing file, a folder or a path that
            // cannot be examined all end in the same usage error.
            if (!std::filesystem::is_regular_file(values->path, ignored)) {
              throw UsageError{"no such audio file: " + values->path};
            }
            CliDialog dialog(context.out, context.err, context.progressOnTerminal);
            Session session;
            if (const std::string error = ApplyLayoutOptions(values->layout, dialog, session); !error.empty()) {
              throw UsageError{error};
            }
            // Path and check box travel together, and must be set before OnSelectFile, which
            // receives neither directly.
            dialog.SetFileDialogAnswer({values->path, values->all});
            dialog.AnswerYes(values->overwrite);
            dialog.StartPrinting();
            dialog.PrintDigits(!values->all);
            OnSelectFile(dialog, session);
            // Must follow OnSelectFile, since the digits to be flushed come from that call.
            dialog.FlushDigits();
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
