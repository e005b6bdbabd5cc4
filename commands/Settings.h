#pragma once

#include <string>

#include "commands/DialogServices.h"
#include "commands/Session.h"
#include "platform/IniProfile.h"

namespace dotsmith {

// The names of the layout keys, spelt as the file has them; printer profiles
// use them too.
inline constexpr char kResolutionKey[] = "RESOULUTION";
inline constexpr char kDotSizeKey[] = "DOT_SIZE";
inline constexpr char kKeyDotOffsetKey[] = "KEYDOT_OFFSET";
inline constexpr char kInfoDotOffsetKey[] = "INFODOT_OFFSET";

// Writes the settings that `profile` holds into the dialog's fields and the
// sound root, in the order the dialog loads them; a key the profile lacks
// gives that key's default, so an empty profile gives the first-start values.
void ReadSettings(const IniProfile& profile, DialogServices& dialog, std::string& soundRoot);

// The image file format a settings file names; a missing or unknown name
// gives the default, BMP.
const ImageFormat& ReadImageFormat(const IniProfile& profile);

// Finds config.settingsPath when it is empty (SettingsLocationOfProcess),
// then reads the settings file into the dialog's fields, the sound root and
// the image format. A missing file, section or key gives that key's default;
// nothing is created. The result says whether the file was there and could be
// read (the dialog does not care; the command-line tool does).
ProfileLoad LoadSettings(DialogServices& dialog, SessionConfig& config);

// Writes the dialog's fields and the sound root into config.settingsPath,
// keeping every other line of the file, with one whole-file write: through a
// symbolic link to the file it names, with the old file's permission bits;
// first makes the file's folder when config.createSettingsFolder says so.
// Only the keys whose values changed since the settings were loaded or last
// saved, and those the file lacks, are written: another instance's saved
// changes to the other keys stay.
// The two paths are stored whole, however long. False when the settings were
// not all stored: the file could not be read or written (a read-only folder,
// say; nothing is left behind then and an old file keeps its bytes), or a
// value holding a line break was refused (that key keeps its old value). With
// `failure`, the reason is stored there: the file and the system's reason, or
// the key that was refused.
bool SaveSettings(DialogServices& dialog, SessionConfig& config, std::string* failure = nullptr);

// Makes the settings file's folder when config.createSettingsFolder says so
// (the per-user folder on first use); false, with the folder and the system's
// reason in `failure`, when it cannot be made.
bool MakeSettingsFolder(const SessionConfig& config, std::string& failure);

// The close path's save: when the settings are not all stored, the user is
// told why, with an error message, before the dialog closes. A settings file
// that LoadSettings found but could not read is left alone, without a word:
// the user was told so when it was loaded.
void SaveSettingsOnClose(DialogServices& dialog, SessionConfig& config);

}  // namespace dotsmith
