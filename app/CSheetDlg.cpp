#include "app/CSheetDlg.h"

#include "app/CPrintDlg.h"
#include "app/FileDialog.h"

#include "commands/MakeSheet.h"
#include "commands/PageOutput.h"
#include "res/ResourceIds.h"

namespace dotsmith {

CSheetDlg::CSheetDlg(DialogServices& mainDialog, Session& session, QWidget* parent)
    : TemplateDialog(SheetTemplate(), parent), main_(mainDialog), session_(session) {
  setWindowIcon(Icon());
  FillSheetDefaults(*this);
  OnClick(IDOK, [this] {
    // Only a PDF sheet prints exactly; PNG pages are offered no printing.
    const std::string output = ReadText(IDC_SHEET_OUTPUT);
    MakeSheetResult result = MakeSheetResult::kRefused;
    RunCommand([&] { result = OnMakeSheet(*this, session_); });
    if (result != MakeSheetResult::kWritten) return;
    const bool pdf = PageFormatOfPath(output) == &PdfPageFormat();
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

std::string CSheetDlg::ReadText(int id) { return Holds(id) ? TemplateDialog::ReadText(id) : main_.ReadText(id); }

void CSheetDlg::WriteText(int id, std::string_view text) {
  Holds(id) ? TemplateDialog::WriteText(id, text) : main_.WriteText(id, text);
}

int CSheetDlg::GetCheck(int id) { return Holds(id) ? TemplateDialog::GetCheck(id) : main_.GetCheck(id); }

void CSheetDlg::SetCheck(int id, int state) {
  Holds(id) ? TemplateDialog::SetCheck(id, state) : main_.SetCheck(id, state);
}

void CSheetDlg::Enable(int id, bool enabled) {
  Holds(id) ? TemplateDialog::Enable(id, enabled) : main_.Enable(id, enabled);
}

bool CSheetDlg::IsEnabled(int id) { return Holds(id) ? TemplateDialog::IsEnabled(id) : main_.IsEnabled(id); }

void CSheetDlg::SetFocus(int id) { Holds(id) ? TemplateDialog::SetFocus(id) : main_.SetFocus(id); }

void CSheetDlg::OnBrowse() {
  if (const std::optional<FileDialogResult> answer = RunFileDialog(PageFileRequest()))
    WriteText(IDC_SHEET_OUTPUT, answer->path);
}

}  // namespace dotsmith
