#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RemovableDrives.h"

// What the drives module offers the program: the functions of
// platform/RemovableDrives.h, built with GIO into a module of their own. The
// program loads it when it first asks for a drive, so that every other run
// starts without GIO, GLib and the libraries they need.
namespace dotsmith {

struct DrivesFunctions {
  std::vector<RemovableDrive> (*listRemovableDrives)();
  std::vector<RemovableDrive> (*removableMountsOf)(std::string_view mountInfo,
                                                   const std::function<bool(const std::string&)>& isRemovable);
  bool (*ejectDriveOf)(const std::string& path, std::string& error);
};

using DrivesFunctionsGetter = const DrivesFunctions* (*)();
inline constexpr char kDrivesModule[] = "dotsmith-drives.so";
inline constexpr char kDrivesFunctionsSymbol[] = "dotsmith_drives_functions";

}  // namespace dotsmith
