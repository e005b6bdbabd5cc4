#pragma once

#include <string_view>

#include "commands/DialogServices.h"

namespace dotsmith {

// A path longer than the commands build is refused rather than cut, which
// would name some other file: true, once the path-too-long message has been
// shown in `style` with the path below it, when `path` is too long.
bool RefusedForLength(DialogServices& dialog, std::string_view path, MessageStyle style);

}  // namespace dotsmith
