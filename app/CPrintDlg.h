#pragma once

#include <string>

#include "app/TemplateDialog.h"
#include "platform/PrintService.h"

namespace dotsmith {

// The print window: prints a PDF through the print service at its own
// resolution, unscaled, on its paper. It lists the printers to choose from
// (a name may be typed too), shows what the chosen one offers and the options the job will ask for, or why the file
// would not print exactly, before anything is sent. The print dialog of the
// toolkit is not used: it renders the page itself at a resolution of its own.
class CPrintDlg : public TemplateDialog {
  Q_OBJECT

 public:
  CPrintDlg(const std::string& file, QWidget* parent);

  // Asks the print service again and shows the printers, the chosen one's
  // offers and the job's options or its refusal; printing is enabled only
  // for a job that would print exactly.
  void Refresh();
  // Shows the chosen printer's offers and the job's options or its refusal,
  // from the printers last asked for.
  void ShowPlan();
  // Sends the job and follows it to its end (the print command), off the
  // user-interface thread; the window closes once the job has completed.
  void OnSend();

 private:
  PrinterList printers_;
};

}  // namespace dotsmith
