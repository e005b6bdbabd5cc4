#pragma once

#include <functional>
#include <string>

namespace dotsmith {

// What decides where the settings file lives.
struct SettingsPlaces {
  std::string executable;        // full path of the running executable; empty when unknown
  std::string installBindir;     // the folder the build installs its executables into
  std::string settingsOverride;  // DOTSMITH_SETTINGS: a settings file named outright
  std::string configHome;        // XDG_CONFIG_HOME
  std::string home;              // the user's home folder
};

struct SettingsLocation {
  std::string path;           // the settings file; empty when no place is known
  bool createFolder = false;  // the per-user folder, made when the settings are first saved
};

// Where the settings file lives, first rule that applies:
//  1. a file named by settingsOverride;
//  2. for an executable under /usr, the per-user file (nothing is ever
//     written into /usr, and an ini lying there is not a portable copy);
//  3. a "Dotsmith.ini" beside the executable when `fileExists` says it is
//     there (a portable copy);
//  4. for an executable in installBindir, the per-user file
//     configHome/dotsmith/Dotsmith.ini, or home/.config/dotsmith/Dotsmith.ini
//     when configHome is unset or relative (a relative one is not valid);
//     no path at all when neither is known and absolute;
//  5. otherwise (a build folder, an unpacked copy) "Dotsmith.ini" beside the
//     executable, whatever its own name.
// Folders compare by their text, with "." and ".." parts and repeated or
// trailing separators taken out. Reads nothing itself but through `fileExists`.
SettingsLocation ChooseSettingsLocation(const SettingsPlaces& places,
                                        const std::function<bool(const std::string&)>& fileExists);

// ChooseSettingsLocation for this process: its executable, the configured
// install folder, its environment and home folder, and the file system.
SettingsLocation SettingsLocationOfProcess();

}  // namespace dotsmith
