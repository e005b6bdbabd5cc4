#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/DialogServices.h"
#include "print/PageDocument.h"

namespace dotsmith {

// Opens a document with `open`, draws it with `draw` and writes it; true when
// it was written. When memory cannot be had, or the document cannot be
// written, shows the memory or output message as an error, the output message
// with the reason of the failure (the system's, the library's or the module
// loader's) on its detail line; nothing is left behind then.
bool WriteDocument(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                   const std::function<void(PageDocument&)>& draw);

// Whether every output file's path fits what the system takes; a longer one
// is refused with the output-path message, never cut.
bool OutputPathsFit(const std::vector<std::string>& files);

// The file dialog that chooses where printable pages go: every page format,
// a PDF by default.
FileDialogRequest PageFileRequest();

// WriteDocument, then message 104 on success. When `check` is given it runs
// once the file is written, and when it returns false (having shown its own
// message) that message takes the success message's place.
bool WritePages(DialogServices& dialog, const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw, const std::function<bool()>& check = {});

}  // namespace dotsmith
