#include <memory>
#include <string>
#include <vector>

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
    std::optional<std::string> format;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand("create", "Create one dot-code image, as the \"画像作成\" button does");
  AddLayoutOptions(*command, values->layout);
  command->add_option("--audio", values->audio,
                      "Write this audio file's digits into cells 0-14 first (FOLDER_NAME/FILE_NAME)");
  std::vector<std::string> formatNames;
  for (const ImageFormat& format : ImageFormats()) formatNames.emplace_back(format.name);
  command->add_option("--format", values->format, "The image file format (default: the settings file's, else bmp)")
      ->check(CLI::IsMember(formatNames));
  return {command, [values, &context]() {
            CliDialog dialog(context.out, context.err);
            Session session;
            if (const std::string error = ApplyLayoutOptions(values->layout, dialog, session); !error.empty()) {
              throw UsageError{error};
            }
            if (values->format) session.imageFormat = FindImageFormat(*values->format);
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
