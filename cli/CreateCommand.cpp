#include <memory>

#include "cli/CliDialog.h"
#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "code/AudioNumber.h"
#include "commands/AudioDigits.h"
#include "commands/CreateImage.h"
#include "res/ResourceIds.h"

namespace dotsmith {

Subcommand AddCreateCommand(CLI::App& app, CliContext& context) {
  struct Values {
    LayoutOptions layout;
    std::optional<std::string> audio;
    bool verify = false;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand("create", "Create one dot-code image, as the \"画像作成\" button does");
  AddLayoutOptions(*command, values->layout);
  command->add_option("--audio", values->audio,
                      "Write this audio file's digits into cells 0-14 first (FOLDER_NAME/FILE_NAME)");
  command->add_flag("--verify", values->verify,
                    "Read the image back once written; a code that does not read as written is an error");
  return {command, [values, &context]() {
            CliDialog dialog(context.out, context.err);
            Session session;
            if (const std::string error = ApplyLayoutOptions(values->layout, dialog, session); !error.empty()) {
              throw UsageError{error};
            }
            if (values->verify) session.verifyAfterWrite = true;
            if (values->audio) {
              if (values->audio->find(kPathSeparator) == std::string::npos) {
                throw UsageError{"--audio takes FOLDER_NAME/FILE_NAME"};
              }
              const SplitPath names = SplitAtLastSeparator(*values->audio);
              const EncodedAudioNumber encoded = EncodeAudioNumber(names.folder, names.name);
              if (!encoded.fileNumberFits) {
                dialog.ShowMessage(IDS_ERR_FILE_NUMBER_RANGE, MessageStyle::kOk, *values->audio);
                return dialog.ExitStatus();
              }
              WriteAudioDigits(dialog, encoded);
            }
            dialog.StartPrinting();
            OnCreateImage(dialog, session);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
