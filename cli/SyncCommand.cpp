/*
 * Registers the sync subcommand and ties its options to one SyncRequest, which the returned runner
 * later hands to SyncSoundRoot before taking the exit status from the dialog.
 */
#include <memory>

#include "cli/CliDialog.h"
#include "cli/Subcommands.h"
#include "commands/SyncSoundRoot.h"

namespace dotsmith {

Subcommand AddSyncCommand(CLI::App& app, CliContext& context) {
  // CLI11 writes into this object during parsing, after this function has returned. The runner's
  // copy of the pointer keeps it alive, so the Subcommand must be kept until then.
  auto request = std::make_shared<SyncRequest>();
  CLI::App* command = app.add_subcommand(
      "sync", "Copy the audio folders and their DS<nnn>.MP3 files to the pen, as \"ペンにコピー...\" does");
  command->add_option("SOUND_ROOT", request->soundRoot, "The folder that holds the audio folders")->required();
  command->add_option("DEST", request->destination, "The pen's drive, or a folder on it")->required();
  command->add_flag("--delete", request->deleteOthers,
                    "Remove DS<nnn>.MP3 files in DEST's audio folders that the sound root does not hold");
  command->add_flag("--eject", request->eject, "Unmount and power off the drive afterwards (UDisks2)");
  return {command, [request, &context]() {
            CliDialog dialog(context.out, context.err);
            dialog.StartPrinting();
            SyncSoundRoot(dialog, *request);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
