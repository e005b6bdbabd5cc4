// The drives module's side of platform/DrivesModule.h.
#include "platform/DrivesModule.h"

namespace dotsmith {
namespace {

const DrivesFunctions kFunctions = {ListRemovableDrives, RemovableMountsOf, EjectDriveOf};

}  // namespace
}  // namespace dotsmith

extern "C" __attribute__((visibility("default"))) const dotsmith::DrivesFunctions* dotsmith_drives_functions() {
  return &dotsmith::kFunctions;
}
