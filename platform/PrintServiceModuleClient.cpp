// The program's side of platform/PrintServiceModule.h: the functions of
// platform/PrintService.h, passed on to the print module, loaded on the first
// call. Without the module no printer is found and nothing is printed; the
// failure says why.
#include "platform/LoadableModule.h"
#include "platform/PrintServiceModule.h"

namespace dotsmith {
namespace {

std::string& LoadFailure() {
  static std::string failure;
  return failure;
}

const PrintServiceFunctions* Functions() {
  static const PrintServiceFunctions* const functions = [] {
    const auto get = reinterpret_cast<PrintServiceFunctionsGetter>(
        LoadProgramModuleSymbol(kPrintServiceModule, kPrintServiceFunctionsSymbol, LoadFailure()));
    return get != nullptr ? get() : nullptr;
  }();
  return functions;
}

}  // namespace

PrinterList ListPrinters() {
  if (const PrintServiceFunctions* f = Functions()) return f->listPrinters();
  PrinterList list;
  list.serverFailure = "printing is not available here: " + LoadFailure();
  return list;
}

JobOutcome PrintAndFollow(const JobRequest& request, const std::function<void(int job)>& created) {
  if (const PrintServiceFunctions* f = Functions()) return f->printAndFollow(request, created);
  JobOutcome outcome;
  outcome.end = JobEnd::kNotSent;
  outcome.detail = "printing is not available here: " + LoadFailure();
  return outcome;
}

}  // namespace dotsmith
