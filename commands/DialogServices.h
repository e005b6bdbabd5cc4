#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the commands need of a dialog: controls read and written by their
// numeric ID, message boxes by string number, focus and the file dialogs. The
// Qt main dialog, the command-line tool and the tests' fake dialog each
// provide it, so every command runs the same code under all three.
namespace dotsmith {

enum class MessageStyle {
  kOk,       // an OK button and no icon
  kSuccess,  // looks as kOk does; says that the command did what was asked
  kError,    // the error icon
  kWarning,  // a notice that does not end the command
};

struct FileDialogRequest {
  bool save = false;
  std::string defaultExtension;   // "mp3", "csv"
  std::string filterDescription;  // "MP3ファイル"
  std::string filterPattern;      // "*.mp3"; matched without regard to letter case
  // Caption of the extra check box below the standard controls; none if empty.
  std::string optionCaption;
  // A folder is chosen, not a file (the filter fields are not used then),
  // starting at `start` (the current folder when empty).
  bool folder = false;
  std::string start = {};
  bool operator==(const FileDialogRequest&) const = default;
};

struct FileDialogResult {
  std::string path;            // the chosen file's full path
  bool optionChecked = false;  // state of the extra check box when it closed
};

// Things a command changes outside the dialog's controls, which a front end
// may want to show.
enum class ReportItem {
  kSoundRoot,   // the process-wide sound root was replaced
  kOutputPath,  // the path an image is about to be written to, or a sheet's file once written
  // A patch of the calibration sheet: "NAME page P at X,Y size S".
  kCalibrationPatch,
  // A patch of a sheet: "CODE_STRING page P at X,Y size S".
  kSheetPatch,
  // A recording imported: "SOURCE -> D231300N/DSnnn.MP3", followed by its
  // title, its length in seconds, its loudness and its dot code.
  kImportedFile,
  kTitle,
  kDuration,
  kLoudness,
  kDotCode,
  // A line about printing, "name: value": a chosen job option, a printer's
  // offer, or the number of the job sent.
  kPrintLine,
  // The counts of a copy to the pen: files copied, unchanged and deleted,
  // and the bytes written.
  kCopied,
  kUnchanged,
  kDeleted,
  kBytes,
};

// Reads a number as a dialog edit's text is read: leading white space, an
// optional sign, decimal digits up to the first other byte; text with no
// number, or a number beyond 32 bits, reads as 0.
std::int32_t ParseDialogInt(std::string_view text);

class DialogServices {
 public:
  virtual ~DialogServices() = default;

  virtual std::string ReadText(int id) = 0;
  virtual void WriteText(int id, std::string_view text) = 0;
  virtual int GetCheck(int id) = 0;
  virtual void SetCheck(int id, int state) = 0;
  virtual void Enable(int id, bool enabled) = 0;
  virtual bool IsEnabled(int id) = 0;
  // Shows string `stringId` and returns when it is dismissed. `detail`, when
  // not empty, is shown below the string's text.
  virtual void ShowMessage(int stringId, MessageStyle style, std::string_view detail = {}) = 0;
  // Shows success message `stringId` for the files a command made, named
  // below its text; the dialog offers to open their folder in the desktop's
  // file manager. The command line names its files as output already, so
  // it shows the message alone.
  virtual void ShowFilesMade(int stringId, const std::vector<std::string>& files);
  // Asks the yes/no question `stringId`, with `detail` below its text, and
  // returns true for yes. No is the answer that changes nothing.
  virtual bool Ask(int stringId, std::string_view detail) = 0;
  virtual void SetFocus(int id) = 0;
  // Runs a modal file dialog; nullopt when it is cancelled.
  virtual std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& request) = 0;
  virtual void Report(ReportItem, std::string_view) {}

  // Asks whether files that are there, and whose bytes differ from what a
  // run would write, may be replaced: `ours`, which this program wrote, and
  // `others`. The dialog asks one question naming them all; the command-line
  // tool replaces ours and refuses others (with the message naming them)
  // unless told to replace them. True to replace them all.
  virtual bool ConfirmReplace(const std::vector<std::string>& ours, const std::vector<std::string>& others);
  // Whether files this program did not write may go without a question:
  // pages that an earlier, longer run left beside the new ones. Only where
  // the user has said so beforehand (the command line's --overwrite).
  virtual bool MayRemoveOthers() { return false; }

  // Long work. A command that may take more than a moment begins a step with
  // a text saying what it does, tells how far it has come and asks now and
  // then whether the user wants it stopped; a front end shows the step (a
  // progress window, a line on a terminal) until it ends. Steps do not nest:
  // a new one replaces the one before. Use ProgressScope rather than these.
  virtual void BeginProgress(std::string_view /*text*/) {}
  // `fraction` of the step is done, 0 to 1; below 0 when it is not known.
  virtual void SetProgress(double /*fraction*/) {}
  // Whether the user asked to stop. A command that sees it stops as soon as
  // it can, so that every file it writes is whole or absent.
  virtual bool CancelRequested() { return false; }
  virtual void EndProgress() {}

  // Signed integer read and write, in terms of the control's text.
  std::int32_t ReadInt(int id) { return ParseDialogInt(ReadText(id)); }
  void WriteInt(int id, std::int32_t value) { WriteText(id, std::to_string(value)); }
  bool IsChecked(int id) { return GetCheck(id) != 0; }
};

}  // namespace dotsmith
