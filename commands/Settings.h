#pragma once

#include <string>

#include "commands/DialogServices.h"
#include "commands/Session.h"

namespace dotsmith {

// The settings file "Dotsmith.ini" in the folder of the running executable.
std::string SettingsPathOfExecutable();

// Builds session.settingsPath when it is empty, then reads the settings file
// into the dialog's fields and the sound root. A missing file, section or key
// gives that key's default; nothing is created.
void LoadSettings(DialogServices& dialog, Session& session);

// Writes the dialog's fields and the sound root into session.settingsPath.
void SaveSettings(DialogServices& dialog, Session& session);

}  // namespace dotsmith
