#include "commands/Settings.h"

#include "commands/ControlTable.h"

namespace dotsmith {

// Placeholder until the settings file lands: first-start defaults, no file.
std::string SettingsPathOfExecutable() { return "Dotsmith.ini"; }

void LoadSettings(DialogServices& dialog, Session&) { FillFirstStartDefaults(dialog); }

void SaveSettings(DialogServices&, Session&) {}

}  // namespace dotsmith
