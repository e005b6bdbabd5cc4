#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dotsmith {

// The full path of the running executable, as the system names it (links
// resolved); empty when the system does not tell.
std::string ExecutablePath();

// The places where the program's own file `fileName` may lie, in the order to
// try them: `installedFolder` (relative to the executable's folder), where an
// installed program keeps it, then `buildFolder` of the build beside its bin/,
// tests/ and fuzz/. None when the system does not tell where the executable is.
// No absolute path is built in, so an installed program never falls back on a
// build folder that happens to exist.
std::vector<std::string> ProgramFilePaths(std::string_view installedFolder, std::string_view buildFolder,
                                          std::string_view fileName);

}  // namespace dotsmith
