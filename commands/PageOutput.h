#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/DialogServices.h"
#include "print/PageDocument.h"

namespace dotsmith {

// The detail line of an output that could not be written: its path, and on
// the next line the reason when there is one.
std::string OutputFailureDetail(const std::string& path, std::string_view reason);
// The same with the system's error number as the reason (0: none).
std::string OutputFailureDetail(const std::string& path, int error);

// Whether the file at `path`, which is there and whose bytes differ from the
// new ones, may be replaced: ConfirmReplace with it as ours or another's.
bool MayReplaceFile(DialogServices& dialog, const std::string& path);

// Opens a document with `open`, draws it with `draw` and writes it; true when
// it was written. When memory cannot be had, or the document cannot be
// written, shows the memory or output message in `style`, the output message
// with the first of `files` and the reason of the failure (the system's, the
// library's or the module loader's) on its detail lines; nothing is left
// behind then. When the user asks to stop while it draws, nothing is written
// and no message is shown. Files that are there and would change are
// replaced only as ConfirmReplace answers (nothing is written otherwise);
// pages that an earlier, longer run left after the new last page go when we
// wrote them, others stay, named in a notice, unless MayRemoveOthers.
bool WriteDocument(DialogServices& dialog, const std::vector<std::string>& files,
                   const std::function<std::unique_ptr<PageDocument>()>& open, MessageStyle style,
                   const std::function<void(PageDocument&)>& draw);

// Whether every output file's path fits what the system takes; a longer one
// is refused with the output-path message, never cut.
bool OutputPathsFit(const std::vector<std::string>& files);

// The file dialog that chooses where printable pages go: every page format,
// a PDF by default.
FileDialogRequest PageFileRequest();

// Whether the pages written to `path` are one PDF file, which the print
// window prints exactly; PNG pages are offered no printing.
bool PrintsAsOnePdf(std::string_view path);

// WriteDocument with error messages; on success reports each of `files` as
// output, now that they are in place, and shows message 104 naming them. When
// `check` is given it runs once the files are written, and when it returns
// false (having shown its own message) that message takes the success
// message's place.
bool WritePages(DialogServices& dialog, const std::vector<std::string>& files,
                const std::function<std::unique_ptr<PageDocument>()>& open,
                const std::function<void(PageDocument&)>& draw, const std::function<bool()>& check = {});

}  // namespace dotsmith
