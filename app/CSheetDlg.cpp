/*
 * Makes a sheet from the window's fields and offers to print it when the output is a single PDF.
 * `sheetPath_` links the two steps: a successful run sets it, and the print button hands it to
 * CPrintDlg.
 */
#include "app/CSheetDlg.h"

#include "app/CPrintDlg.h"
#include "app/FileDialog.h"

#include "commands/MakeSheet.h"
#include "commands/PageOutput.h"
#include "res/ResourceIds.h"

namespace dotsmith {

CSheetDlg::CSheetDlg(DialogServices& mainDialog, Session& session, QWidget* parent)
    : TemplateDialog(SheetTemplate(), parent), withLayout_(*this, mainDialog), session_(session) {
  setWindowIcon(Icon());
  FillSheetDefaults(*this);
  OnClick(IDOK, [this] {
    // Read before the command runs, so the path kept is the one the field held at the click.
    const std::string output = ReadText(IDC_SHEET_OUTPUT);
    MakeSheetResult result = MakeSheetResult::kRefused;
    RunCommand([&] { result = OnMakeSheet(withLayout_, session_); });
    // Without a new sheet, the earlier path and the state of the print button stay as they were.
    if (result != MakeSheetResult::kWritten) return;
    const bool pdf = PrintsAsOnePdf(output);
    sheetPath_ = pdf ? output : std::string();
    Enable(IDC_SHEET_PRINT, pdf);
  });
  OnClick(IDC_SHEET_PRINT, [this] {
    CPrintDlg print(sheetPath_, this);
    print.exec();
  });
  OnClick(IDCANCEL, [this] { reject(); });
  OnClick(IDC_SHEET_BROWSE, [this] { OnBrowse(); });
  OnClick(IDC_SHEET_AUDIO_BROWSE, [this] { BrowseFolder(*this, IDC_SHEET_AUDIO_FOLDER); });
}

void CSheetDlg::OnBrowse() {
  if (const std::optional<FileDialogResult> answer = RunFileDialog(PageFileRequest()))
    WriteText(IDC_SHEET_OUTPUT, answer->path);
}

}  // namespace dotsmith
