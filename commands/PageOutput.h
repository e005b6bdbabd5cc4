#pragma once

#include <functional>
#include <memory>

#include "commands/DialogServices.h"
#include "print/PageDocument.h"

namespace dotsmith {

// Opens a document with `open`, draws it with `draw` and writes it, then shows
// message 104 on success, or the memory or output message when it could not
// be had or written (nothing is left behind then). True on success. When
// `check` is given it runs once the file is written, and when it returns false
// (having shown its own message) that message takes the success message's place.
bool WritePages(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw, const std::function<bool()>& check = {});

}  // namespace dotsmith
