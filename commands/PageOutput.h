#pragma once

#include <functional>
#include <memory>

#include "commands/DialogServices.h"
#include "print/PageDocument.h"

namespace dotsmith {

// Opens a document with `open`, draws it with `draw` and writes it, then shows
// message 104 on success, or the memory or output message when it could not
// be had or written (nothing is left behind then). When the user asks to stop
// while it draws, nothing is written and no message is shown. True on success.
bool WritePages(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw);

}  // namespace dotsmith
