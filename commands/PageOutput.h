#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/DialogServices.h"
#include "print/PageDocument.h"

namespace dotsmith {

// Writes the PDF document that `draw` draws to `path` at `resolution`, then
// shows message 104 on success, or the memory or output message when it could
// not be had or written (nothing is left behind then). True on success.
bool WritePdfPages(DialogServices& dialog, const std::string& path, std::int32_t resolution,
                   const std::function<void(PageDocument&)>& draw);

}  // namespace dotsmith
