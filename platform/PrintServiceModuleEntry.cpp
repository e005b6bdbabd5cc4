// The print module's side of platform/PrintServiceModule.h.
#include "platform/PrintServiceModule.h"

namespace dotsmith {
namespace {

const PrintServiceFunctions kFunctions = {ListPrinters, PrintAndFollow};

}  // namespace
}  // namespace dotsmith

extern "C" __attribute__((visibility("default"))) const dotsmith::PrintServiceFunctions* dotsmith_print_functions() {
  return &dotsmith::kFunctions;
}
