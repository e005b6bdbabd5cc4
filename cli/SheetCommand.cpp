/*
 * Lays many codes out on printable pages by filling the sheet dialog's fields and running
 * OnMakeSheet. The command borrows the shared layout options, removes those that have no meaning
 * for a sheet, and adds its own for paper, spacing and labels. In the handler the order is layout
 * options, sheet defaults, then the sheet options given, so a later value replaces an earlier one.
 * The codes come from either an audio folder or a list, and that choice also decides the default
 * label.
 */
#include <memory>

#include "cli/CliDialog.h"
#include "cli/CliOptions.h"
#include "cli/Subcommands.h"
#include "commands/MakeSheet.h"
#include "res/ResourceIds.h"

namespace dotsmith {

Subcommand AddSheetCommand(CLI::App& app, CliContext& context) {
  struct Values {
    LayoutOptions layout;
    std::string output;
    std::optional<std::string> audioFolder;
    std::optional<std::string> codes;
    std::optional<std::string> paper;
    std::optional<std::string> margin;
    std::optional<std::string> labelSize;
    std::optional<std::string> side;
    std::optional<std::string> gap;
    std::optional<std::string> label;
    bool verify = false;
    bool overwrite = false;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand(
      "sheet", "Lay many codes out on printable pages, each with its label, as \"シート作成...\" does");
  command->add_option("OUTPUT_FILE", values->output, "The sheet: NAME.pdf, or NAME.png for NAME-1.png, NAME-2.png, ...")
      ->required();
  // Kept so that --codes can exclude it: the parser refuses both together, and the handler refuses
  // neither. After those two checks exactly one source is set.
  CLI::Option* folder = command->add_option("--audio-folder", values->audioFolder,
                                            "Every audio file of this folder, in the CSV list's order");
  command->add_option("--codes", values->codes, "Comma-separated code strings (\"4165-1616-0361-7252,...\")")
      ->excludes(folder);
  command->add_option("--paper", values->paper,
                      "a3 a4 a5 b4 b5 (JIS) letter legal postcard, or WxH in millimetres (default a4)");
  command->add_option("--margin", values->margin, "Margin in millimetres on every edge (default 10)");
  command->add_option("--label-size", values->labelSize,
                      "Label text height in millimetres (default 2.5), smaller where a line would not fit its patch");
  command->add_option("--side", values->side, "Patch side in millimetres, rounded down to whole tiles (default 15)");
  command->add_option("--gap", values->gap, "Gap between patches in millimetres (default 5)");
  // The parser admits only these four words, which the handler relies on when it ticks one label
  // box by comparing texts.
  command
      ->add_option("--label", values->label,
                   "Label under each patch: title (the MP3's title, else its file name, and the code), "
                   "audio (file name and code), code or none (default title for an audio folder, code otherwise)")
      ->check(CLI::IsMember({"title", "audio", "code", "none"}));
  command->add_flag("--verify", values->verify,
                    "Read the sheet back once written; a code that does not read as written is an error");
  // Registers the full set, so that the options a sheet shares with the other commands are defined
  // in one place; the loop below takes out the rest.
  AddLayoutOptions(*command, values->layout);
  // The patch side sets the tiles of a patch and OUTPUT_FILE names the
  // files; the codes come from the folder or the list, not from the cells.
  for (const char* name :
       {"--count", "--output-folder", "--name-by-audio", "--name-by-code", "--checksum", "--no-checksum", "--cells"}) {
    // get_option throws for an unknown name, so an option renamed in AddLayoutOptions must be
    // renamed in this list too. The members behind removed options stay empty, and
    // ApplyLayoutOptions skips them. Each half of a switch is an option of its own, which is why
    // both names of a pair are listed.
    command->remove_option(command->get_option(name));
  }
  // Only the help text changes here; the default "off" itself comes from value_or(false) in the
  // handler.
  command->get_option("--frame")->description("Draw a frame round each patch (default off)");
  command->get_option("--number")->description("Draw the code number into each patch (default off)");
  AddOverwriteOption(*command, values->overwrite);
  return {command, [values, &context]() {
            if (!values->audioFolder && !values->codes) throw UsageError{"give --audio-folder DIR or --codes LIST"};
            CliDialog dialog(context.out, context.err, context.progressOnTerminal);
            dialog.AnswerYes(values->overwrite);
            Session session;
            if (const std::string error = ApplyLayoutOptions(values->layout, dialog, session); !error.empty()) {
              throw UsageError{error};
            }
            if (values->verify) session.config.verifyAfterWrite = true;
            // Must come before the writes below, or the defaults would replace the values given on
            // the command line.
            FillSheetDefaults(dialog);
            dialog.WriteText(IDC_SHEET_OUTPUT, values->output);
            const bool fromCodes = values->codes.has_value();
            dialog.SetCheck(IDC_SHEET_FROM_FOLDER, fromCodes ? 0 : 1);
            dialog.SetCheck(IDC_SHEET_FROM_CODES, fromCodes ? 1 : 0);
            // Only the chosen source's field is written. The conditional picks the field and the
            // value by the same flag, so the optional it reads is always the one that is set.
            dialog.WriteText(fromCodes ? IDC_SHEET_CODES : IDC_SHEET_AUDIO_FOLDER,
                             fromCodes ? *values->codes : *values->audioFolder);
            if (values->paper) dialog.WriteText(IDC_SHEET_PAPER, *values->paper);
            if (values->margin) dialog.WriteText(IDC_SHEET_MARGIN, *values->margin);
            if (values->labelSize) dialog.WriteText(IDC_SHEET_LABEL_SIZE, *values->labelSize);
            if (values->side) dialog.WriteText(IDC_SHEET_SIDE, *values->side);
            if (values->gap) dialog.WriteText(IDC_SHEET_GAP, *values->gap);
            // A title needs an audio file, so a list of codes falls back to the code itself. With
            // --codes and no --label the text is "code", and only IDC_SHEET_LABEL_CODE gets 1.
            const std::string label = values->label.value_or(fromCodes ? "code" : "title");
            dialog.SetCheck(IDC_SHEET_LABEL_TITLE, label == "title" ? 1 : 0);
            dialog.SetCheck(IDC_SHEET_LABEL_AUDIO, label == "audio" ? 1 : 0);
            dialog.SetCheck(IDC_SHEET_LABEL_CODE, label == "code" ? 1 : 0);
            dialog.SetCheck(IDC_SHEET_LABEL_NONE, label == "none" ? 1 : 0);
            // The sheet has its own frame and number boxes, set from the command line alone:
            // without --frame or --number they are cleared, whatever a settings file says about
            // the main dialog's boxes.
            dialog.SetCheck(IDC_SHEET_FRAME, values->layout.frame.value_or(false) ? 1 : 0);
            dialog.SetCheck(IDC_SHEET_NUMBER, values->layout.number.value_or(false) ? 1 : 0);
            dialog.StartPrinting();
            OnMakeSheet(dialog, session);
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
