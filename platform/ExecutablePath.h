#pragma once

#include <string>

namespace dotsmith {

// The full path of the running executable, as the system names it (links
// resolved); empty when the system does not tell.
std::string ExecutablePath();

}  // namespace dotsmith
