#pragma once

#include <string>

// What the system tells about the user's own folders, the process's
// environment and the file system, for finding where per-user files belong.
namespace dotsmith {

// Whether anything (a file, a folder, a link that leads somewhere) is at `path`.
bool PathExists(const std::string& path);

// Whether a folder (or a link that leads to one) is at `path`.
bool IsFolder(const std::string& path);

// The value of the environment variable `name`; empty when it is unset.
std::string EnvironmentValue(const char* name);

// The user's home folder: $HOME, or the password database's entry when HOME
// is unset or empty; empty when neither tells.
std::string HomeFolder();

// Creates `folder` and any of its parents that are missing, each new one
// open to the user alone (mode 0700, as per-user configuration folders are
// made). True when `folder` is a folder afterwards; false, with the folders
// made so far left in place, when one cannot be made.
bool CreatePrivateFolders(const std::string& folder);

}  // namespace dotsmith
