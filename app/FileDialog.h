#pragma once

#include <functional>
#include <optional>

#include "commands/DialogServices.h"

class QWidget;

namespace dotsmith {

// Runs the application's file dialog for `request` modally over `parent`;
// nullopt when it is cancelled.
std::optional<FileDialogResult> RunFileDialogQt(QWidget* parent, const FileDialogRequest& request);

// Asks for a folder, starting at the one edit `field` names, and writes the
// chosen folder into that edit; a cancelled dialog changes nothing.
void BrowseFolder(DialogServices& dialog, int field);

// For tests: while an answerer is set, RunFileDialogQt returns what it gives
// for the request, without a window. An empty function shows dialogs again.
using FileDialogAnswerer = std::function<std::optional<FileDialogResult>(const FileDialogRequest&)>;
void SetFileDialogAnswerer(FileDialogAnswerer answerer);

}  // namespace dotsmith
