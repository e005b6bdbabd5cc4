#pragma once

#include <string>

// Short texts that change when a file or a folder changes, for caches that
// must notice when what they were made from is no longer the same.
namespace dotsmith {

// The modification time (in nanoseconds) and the size of the file at `path`,
// a symbolic link followed, as "time/size" (a folder's size is given as 0);
// "-" when there is nothing there.
std::string FileStamp(const std::string& path);

// The folder's own stamp, then the name and stamp of every entry directly
// inside it in byte order of the names, so that a file changed in place shows
// as well as one added or removed; "-" when there is no folder there. One
// system call an entry.
std::string FolderStamp(const std::string& folder);

}  // namespace dotsmith
