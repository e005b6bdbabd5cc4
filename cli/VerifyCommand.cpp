/*
 * Registers the verify subcommand, whose runner reads dot codes from an image and prints them.
 * Parsing fills a shared Values object, and the runner passes its path and flag to ReadImageFile.
 * It then reports the notices, the codes, a message if there is one and, without --all, how many
 * further codes the image holds. The dialog supplies the exit status.
 */
#include <cmath>
#include <memory>

#include "cli/CliDialog.h"
#include "cli/Subcommands.h"
#include "code/DotCode.h"
#include "commands/ReadImage.h"
#include "commands/ScanReader.h"
#include "res/ResourceIds.h"

namespace dotsmith {

Subcommand AddVerifyCommand(CLI::App& app, CliContext& context) {
  struct Values {
    std::string image;
    bool all = false;
  };
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand("verify", "Read the dot code back from an image (BMP, PNG, JPEG, TIFF, PDF)");
  command->add_option("IMAGE_FILE", values->image, "The image, a scan or a photo of a print")->required();
  command->add_flag("--all", values->all,
                    "List every code of the image (a sheet) with its page and place; a PDF of ours must hold every "
                    "code it records at its place, else the missing ones are named");
  // The context is held by reference and must outlive the runner, while the option values are kept
  // alive by the shared pointer.
  return {command, [values, &context]() {
            CliDialog dialog(context.out, context.err, context.progressOnTerminal);
            const ImageReading read = ReadImageFile(values->image, values->all, ScanCodeReader());
            for (const std::string& notice : read.notices) {
              dialog.ShowMessage(IDS_IMAGE_PAGES_LEFT_OUT, MessageStyle::kWarning, notice);
            }
            for (const PageCode& code : read.codes) {
              if (values->all) {
                context.out << "code: " << FormatCodeString(code.reading.cells) << " page " << code.page << " at "
                            << std::lround(code.reading.centreX) << ',' << std::lround(code.reading.centreY) << '\n';
              } else {
                for (const auto& [name, value] : ReadingFields(code.reading)) {
                  context.out << name << ": " << value << '\n';
                }
              }
            }
            if (read.messageId != 0) dialog.ShowMessage(read.messageId, MessageStyle::kOk, read.detail);
            // One code shown of several: say how many more the image holds.
            // A file of one page has told that already; others are read whole.
            if (!values->all && read.messageId == 0 && !read.codes.empty()) {
              // A negative otherCodes means the first read gave no count, so the file is read
              // again with all codes requested. Otherwise the code already shown is added:
              // otherCodes 2 gives found 3 and the text "2 more codes". The hint goes to err,
              // which keeps it out of the field lines on out.
              const std::size_t found = read.otherCodes >= 0
                                            ? static_cast<std::size_t>(read.otherCodes) + 1
                                            : ReadImageFile(values->image, true, ScanCodeReader()).codes.size();
              if (found > 1) {
                context.err << found - 1 << (found == 2 ? " more code" : " more codes")
                            << " in the image; --all lists every code with its page and place\n";
              }
            }
            return dialog.ExitStatus();
          }};
}

}  // namespace dotsmith
