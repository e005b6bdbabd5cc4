#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/DialogServices.h"
#include "print/PageDocument.h"

namespace dotsmith {

// The detail line of an output that could not be written: its path, and on
// the next line the system's reason when there is one (`error` 0: none).
std::string OutputFailureDetail(const std::string& path, int error);

// Opens a document with `open`, draws it with `draw` and writes it, then shows
// message 104 on success, or the memory or output message when it could not
// be had or written (nothing is left behind then). When the user asks to stop
// while it draws, nothing is written and no message is shown. True on success.
// `files` are the document's files, reported once they are in place; the
// first names the document in a failure's detail line.
bool WritePages(DialogServices& dialog, const std::vector<std::string>& files,
                const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw);

}  // namespace dotsmith
