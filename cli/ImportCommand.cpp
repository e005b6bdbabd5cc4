/*
 * Gathers the sound root, folder number, recordings and encoding choices into one ImportRequest
 * and passes it to ImportRecordings. It needs no Session; the dialog is there for the output and
 * the exit status. Numbers stay text until the handler runs.
 */
#include <memory>

#include "cli/CliDialog.h"
#include "cli/Subcommands.h"
#include "commands/DialogServices.h"
#include "commands/ImportAudio.h"

namespace dotsmith {

Subcommand AddImportCommand(CLI::App& app, CliContext& context) {
  struct Values {
    std::string soundRoot;
    std::string folder;
    std::vector<std::string> inputs;
    bool normalize = false;
    bool mono = false;
    // Optional, so that ImportRequest keeps its own default bit rate when --bitrate is not given.
    std::optional<std::string> kbps;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand(
      "import", "Turn recordings of any common format into the audio files DS<nnn>.MP3 of one audio folder");
  command->add_option("SOUND_ROOT", values->soundRoot, "The folder that holds the audio folders")->required();
  // Bound to a vector, so it takes one or more arguments. SOUND_ROOT is registered before it and
  // therefore gets the first one.
  command->add_option("FILE_OR_FOLDER", values->inputs, "Recordings, or folders whose recordings are taken by name")
      ->required();
  command->add_option("--folder", values->folder, "The audio folder's number N: D231300N")->required();
  command->add_flag("--normalize", values->normalize,
                    "Even the loudness out to -16 LUFS, true peak at most -1 dBTP (re-encodes MP3 input)");
  command->add_option("--bitrate", values->kbps, "Constant bit rate in kbit/s (default 128; re-encodes MP3 input)");
  command->add_flag("--mono", values->mono, "Mix down to one channel (re-encodes MP3 input)");
  return {command, [values, &context]() {
            CliDialog dialog(context.out, context.err);
            dialog.StartPrinting();
            ImportRequest request;
            request.soundRoot = values->soundRoot;
            // The parser accepts any text for --folder; it becomes a number only here, by the same
            // reading as --bitrate.
            request.folderNumber = ParseDialogInt(values->folder);
            request.inputs = values->inputs;
            request.normalize = values->normalize;
            request.mono = values->mono;
            if (values->kbps) request.kbps = ParseDialogInt(*values->kbps);
            ImportRecordings(dialog, request);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
