#include <memory>

#include "cli/CliDialog.h"
#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "commands/CreateImage.h"

namespace dotsmith {

Subcommand AddCreateCommand(CLI::App& app, CliContext& context) {
  struct Values {
    LayoutOptions layout;
    std::optional<std::string> audio;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand("create", "Create one dot-code image, as the \"画像作成\" button does");
  AddLayoutOptions(*command, values->layout);
  command->add_option("--audio", values->audio,
                      "Write this audio file's digits into cells 0-14 first (FOLDER_NAME/FILE_NAME)");
  return {command, [values, &context]() {
            CliDialog dialog(context.out, context.err);
            Session session;
            if (!ApplyFieldOptions(values->layout, values->audio, dialog, session)) return dialog.ExitStatus();
            dialog.StartPrinting();
            OnCreateImage(dialog, session);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
