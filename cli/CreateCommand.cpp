/*
 * Makes one image, or one PDF page with the code over a picture, by running the dialog's command
 * code against a CliDialog. The handler fills the fields from the options, settles the format,
 * checks that the art options fit together, and then calls OnCreateArtPage or OnCreateImage. Usage
 * errors are thrown before either call. The exit status is taken from the dialog, which both calls
 * receive.
 */
#include <memory>
#include <string>
#include <vector>

#include "cli/CliDialog.h"
#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "commands/ArtPage.h"
#include "commands/CreateImage.h"

namespace dotsmith {

Subcommand AddCreateCommand(CLI::App& app, CliContext& context) {
  struct Values {
    LayoutOptions layout;
    std::optional<std::string> audio;
    std::optional<std::string> format;
    std::optional<std::string> art;
    std::optional<std::string> paper;
    bool fit = false;
    bool verify = false;
    bool overwrite = false;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand("create", "Create one dot-code image, as the \"画像作成\" button does");
  AddLayoutOptions(*command, values->layout);
  command->add_option("--audio", values->audio,
                      "Write this audio file's digits into cells 0-14 first (FOLDER_NAME/FILE_NAME)");
  command->add_flag("--verify", values->verify,
                    "Read the image back once written; a code that does not read as written is an error");
  // The accepted names come from the table of formats, so the check and the help follow that table
  // when it changes.
  std::vector<std::string> formatNames;
  for (const ImageFormat& format : ImageFormats()) formatNames.emplace_back(format.name);
  command->add_option("--format", values->format, "The image file format (default: the settings file's, else bmp)")
      ->check(CLI::IsMember(formatNames));
  command->add_option("--art", values->art,
                      "With --format pdf: print the code over this picture (PNG, JPEG or TIFF), on a page of its size");
  AddOverwriteOption(*command, values->overwrite);
  command->add_option("--paper", values->paper,
                      "With --art: the page's paper, " + NamedPaperList() + " or WxH in millimetres; the art centred");
  command->add_flag("--fit", values->fit,
                    "With --art: scale the art to the paper (A4 without --paper), its aspect kept, centred");
  return {command, [values, &context]() {
            CliDialog dialog(context.out, context.err, context.progressOnTerminal);
            // The dialog carries the --overwrite choice to the command code, so it is set before
            // that code runs.
            dialog.AnswerYes(values->overwrite);
            Session session;
            if (!ApplyFieldOptions(values->layout, values->audio, dialog, session)) return dialog.ExitStatus();
            // Must follow ApplyFieldOptions, which may load a settings file into the same config;
            // in this order --format wins. The parser let only listed names through.
            if (values->format) session.config.imageFormat = FindImageFormat(*values->format);
            // Tests the format in force and not the option, so a settings file that selects pdf is
            // enough for --art.
            if (values->art && session.config.imageFormat->name != "pdf") {
              throw UsageError{"--art makes a PDF page: give --format pdf"};
            }
            if ((values->paper || values->fit) && !values->art) throw UsageError{"--paper and --fit go with --art"};
            ArtPageOptions artOptions;
            artOptions.fit = values->fit;
            if (values->paper) {
              artOptions.paper = ParsePaper(*values->paper);
              // An empty result means the text was not understood. Without --paper this block is
              // skipped and artOptions.paper keeps its initial state.
              if (!artOptions.paper) {
                throw UsageError{"--paper takes " + NamedPaperList() + ", or WxH in millimetres, e.g. 100x148"};
              }
            }
            // The flag can only switch reading back on; when it is absent, a settings file's own
            // choice stays in force.
            if (values->verify) session.config.verifyAfterWrite = true;
            dialog.StartPrinting();
            if (values->art) {
              OnCreateArtPage(dialog, session, *values->art, artOptions);
            } else {
              OnCreateImage(dialog, session);
            }
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
