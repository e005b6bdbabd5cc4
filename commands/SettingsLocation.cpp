/*
 * Picks the settings file's path from text alone, apart from one existence question put to the
 * caller. SettingsLocationOfProcess gathers the process's paths and environment into a
 * SettingsPlaces, and ChooseSettingsLocation tests its rules from top to bottom, so the order of
 * its returns is their precedence. Nothing is created here: createFolder only tells the code that
 * saves that the folder may still have to be made.
 */
#include "commands/SettingsLocation.h"

#include <filesystem>

#include "platform/ExecutablePath.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "res/InstallDirs.h"

namespace dotsmith {
namespace {

constexpr char kSettingsFileName[] = "Dotsmith.ini";
constexpr char kSettingsFolderName[] = "dotsmith";
constexpr char kSystemFolder[] = "/usr";

// lexically_normal keeps one trailing separator, which would make equal folders differ as text, so
// it is cut off here: "/usr/./bin//" becomes "/usr/bin/" and then "/usr/bin". The root "/" has no
// relative part and stays as it is.
std::string NormalFolder(const std::string& folder) {
  std::filesystem::path normal = std::filesystem::path(folder).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal.string();
}

// The character after the prefix must be a separator or the end: "/usr" and "/usr/bin" match,
// "/usrlocal" does not.
bool IsUnderSystemFolder(const std::string& normalFolder) {
  const std::string_view system = kSystemFolder;
  return normalFolder.starts_with(system) &&
         (normalFolder.size() == system.size() || normalFolder[system.size()] == kPathSeparator);
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == kPathSeparator; }

// A relative folder would put the file wherever the program was started.
SettingsLocation PerUserLocation(const SettingsPlaces& places) {
  std::string base;
  if (IsAbsolute(places.configHome)) {
    base = places.configHome;
  } else if (IsAbsolute(places.home)) {
    base = JoinPath(places.home, ".config");
  } else {
    return {};
  }
  return {JoinPath(JoinPath(base, kSettingsFolderName), kSettingsFileName), true};
}

}  // namespace

SettingsLocation ChooseSettingsLocation(const SettingsPlaces& places,
                                        const std::function<bool(const std::string&)>& fileExists) {
  if (!places.settingsOverride.empty()) return {places.settingsOverride, false};
  const std::string folder = SplitAtLastSeparator(places.executable).folder;
  if (folder.empty()) return {};
  const std::string normalFolder = NormalFolder(folder);
  if (IsUnderSystemFolder(normalFolder)) return PerUserLocation(places);
  const std::string beside = JoinPath(folder, kSettingsFileName);
  if (fileExists(beside)) return {beside, false};
  if (!places.installBindir.empty() && normalFolder == NormalFolder(places.installBindir)) {
    return PerUserLocation(places);
  }
  return {beside, false};
}

SettingsLocation SettingsLocationOfProcess() {
  SettingsPlaces places;
  places.executable = ExecutablePath();
  places.installBindir = kInstallBindir;
  places.settingsOverride = EnvironmentValue("DOTSMITH_SETTINGS");
  places.configHome = EnvironmentValue("XDG_CONFIG_HOME");
  places.home = HomeFolder();
  return ChooseSettingsLocation(places, PathExists);
}

}  // namespace dotsmith
