// The program's side of platform/DrivesModule.h: the functions of
// platform/RemovableDrives.h, passed on to the drives module, loaded on the
// first call. Without the module no drive is found and none is ejected.
#include "platform/DrivesModule.h"
#include "platform/LoadableModule.h"

namespace dotsmith {
namespace {

std::string& LoadFailure() {
  static std::string failure;
  return failure;
}

const DrivesFunctions* Functions() {
  static const DrivesFunctions* const functions = [] {
    const auto get = reinterpret_cast<DrivesFunctionsGetter>(
        LoadProgramModuleSymbol(kDrivesModule, kDrivesFunctionsSymbol, LoadFailure()));
    return get != nullptr ? get() : nullptr;
  }();
  return functions;
}

}  // namespace

std::vector<RemovableDrive> ListRemovableDrives() {
  const DrivesFunctions* f = Functions();
  return f != nullptr ? f->listRemovableDrives() : std::vector<RemovableDrive>();
}

std::vector<RemovableDrive> RemovableMountsOf(std::string_view mountInfo,
                                              const std::function<bool(const std::string&)>& isRemovable) {
  const DrivesFunctions* f = Functions();
  return f != nullptr ? f->removableMountsOf(mountInfo, isRemovable) : std::vector<RemovableDrive>();
}

bool EjectDriveOf(const std::string& path, std::string& error) {
  const DrivesFunctions* f = Functions();
  if (f == nullptr) {
    error = "drives cannot be ejected here: " + LoadFailure();
    return false;
  }
  return f->ejectDriveOf(path, error);
}

}  // namespace dotsmith
