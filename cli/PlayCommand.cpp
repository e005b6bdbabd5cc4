/*
 * Plays one audio file and returns only when it has ended. The handler checks its arguments, puts
 * the file and volume into the dialog fields that OnPlayAudio works with, starts playback and then
 * blocks on the session's player. The wait must come before ReleasePlayer, as the command would
 * otherwise give up the player while it is still playing.
 */
#include <memory>

#include "cli/CliDialog.h"
#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "commands/PlayAudio.h"
#include "platform/StandardErrorCapture.h"
#include "res/ResourceIds.h"

namespace dotsmith {

Subcommand AddPlayCommand(CLI::App& app, CliContext& context) {
  struct Values {
    std::string soundRoot;
    std::string audioFile;
    std::string volume = "100";
  };
  auto values = std::make_shared<Values>();
  CLI::App* command =
      app.add_subcommand("play", "Play an audio file as the \"音声再生\" button does, and wait until it has ended");
  command->add_option("SOUND_ROOT", values->soundRoot, "Folder that holds the audio folders")->required();
  command->add_option("AUDIO_FILE_TEXT", values->audioFile, "Audio file relative to it, e.g. D23130042/DS007.MP3")
      ->required();
  // Bound as text and shown in the help with its default. By the rule in the help text, 50 is
  // played as 50 * 50 / 100 = 25.
  command->add_option("--volume", values->volume, "Volume as typed in the dialog; its square over 100 is played")
      ->capture_default_str();
  return {command, [values, &context]() {
            // An empty sound root would make the command ask for a file instead.
            if (values->soundRoot.empty()) throw UsageError{"SOUND_ROOT must not be empty"};
            // The dialog reads any text as a number; here only 0 to 100 is one.
            const std::string& volume = values->volume;
            // The order matters: std::stoi runs only on one to three digits, so it cannot throw
            // and sees at most 999. "007" passes as 7, while "101", "-5", "1000" and an empty text
            // are refused.
            if (volume.empty() || volume.size() > 3 || volume.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(volume) > 100) {
              throw UsageError{"--volume must be a whole number from 0 to 100, not \"" + volume + "\""};
            }
            CliDialog dialog(context.out, context.err, context.progressOnTerminal);
            Session session;
            session.config.soundRoot = values->soundRoot;
            dialog.WriteText(IDC_AUDIO_FILE, values->audioFile);
            dialog.WriteText(IDC_VOLUME, values->volume);
            OnPlayAudio(dialog, session);
            // Without a player in the session there is nothing to wait for, and the dialog's exit
            // status tells the outcome. The capture lasts only for this block, so standard error
            // is back before the player is released.
            if (session.services.player) {
              // The decoder's own lines while it plays are not ours to print.
              const StandardErrorCapture decoderLines;
              session.services.player->WaitUntilFinished();
            }
            ReleasePlayer(session);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
