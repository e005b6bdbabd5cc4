#include "app/CPrintDlg.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <variant>

#include "app/QtText.h"
#include "commands/PrintFile.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

CPrintDlg::CPrintDlg(const std::string& file, QWidget* parent) : TemplateDialog(PrintTemplate(), parent) {
  setWindowIcon(Icon());
  WriteText(IDC_PRINT_FILE, file);
  WriteText(IDC_PRINT_COPIES, "1");
  OnClick(IDC_PRINT_CHECK, [this] { Refresh(); });
  // Another printer, file or number of copies: the plan again, without
  // asking the print server again.
  for (const int field : {IDC_PRINT_PRINTER, IDC_PRINT_FILE, IDC_PRINT_COPIES}) {
    OnEdit(field, [this] { ShowPlan(); });
  }
  OnClick(IDC_PRINT_SEND, [this] { OnSend(); });
  OnClick(IDCANCEL, [this] { reject(); });
  Refresh();
}

void CPrintDlg::Refresh() {
  printers_ = ListPrinters();
  std::string names;
  for (const PrinterDescription& printer : printers_.printers) {
    names += (names.empty() ? "" : ", ") + printer.name + (printer.isDefault ? " (default)" : "");
  }
  WriteText(IDC_PRINT_PRINTERS, printers_.serverFailure ? *printers_.serverFailure : "printers: " + names);
  // The list holds the printers there are now; a name typed or chosen before stays.
  std::string chosen = ReadText(IDC_PRINT_PRINTER);
  if (chosen.empty()) chosen = ChosenPrinter(printers_, "");
  {
    auto* list = Controls().Get<QComboBox>(IDC_PRINT_PRINTER);
    const QSignalBlocker quiet(list);
    list->clear();
    for (const PrinterDescription& printer : printers_.printers) list->addItem(ToQString(printer.name));
    WriteText(IDC_PRINT_PRINTER, chosen);
  }
  ShowPlan();
}

void CPrintDlg::ShowPlan() {
  const std::string file = ReadText(IDC_PRINT_FILE);
  const std::string chosen = ReadText(IDC_PRINT_PRINTER);
  // What the printer offers, but for its papers: only the default one is named.
  std::vector<std::string> offers;
  for (const PrinterDescription& printer : printers_.printers) {
    if (printer.name != chosen) continue;
    for (const std::string& line : DescribePrinter(printer)) {
      if (!line.starts_with("paper: ") || line.find(" default, ") != std::string::npos) offers.push_back(line);
    }
  }
  WriteText(IDC_PRINT_OFFERS, Joined(offers));
  const std::string copiesText = ReadText(IDC_PRINT_COPIES);
  const std::int32_t copies = copiesText.empty() ? 1 : ReadInt(IDC_PRINT_COPIES);
  const std::variant<PrintPlan, PrintRefusal> planned = PlanPrint(file, chosen, copies, printers_);
  if (const auto* refusal = std::get_if<PrintRefusal>(&planned)) {
    std::string text(LoadString(refusal->stringId));
    if (!refusal->detail.empty()) text += "\n" + refusal->detail;
    WriteText(IDC_PRINT_OPTIONS, text);
    Enable(IDC_PRINT_SEND, false);
    return;
  }
  WriteText(IDC_PRINT_OPTIONS, Joined(std::get<PrintPlan>(planned).lines));
  Enable(IDC_PRINT_SEND, true);
}

void CPrintDlg::OnSend() {
  // Following the job may take as long as the printer does: off the
  // user-interface thread, with the progress window over this one.
  PrintResult result = PrintResult::kRefused;
  RunCommand([&] { result = OnPrintFile(*this); });
  if (result == PrintResult::kPrinted) accept();
}

}  // namespace dotsmith
