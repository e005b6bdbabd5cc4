/*
 * Brings the sound root's audio folders to the destination in two passes: the first compares both
 * sides and fills a Plan, the second carries the plan out. A failure in the first pass, too little
 * room included, returns before anything at the destination has changed. In the second pass the
 * deletions come first, because the room check counts their space as free, then the new folders,
 * because the copies go into them. A failure there stops the run, reports the counts so far and
 * leaves the finished work in place.
 */
#include "commands/SyncSoundRoot.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "commands/AudioFileRequest.h"
#include "commands/NameList.h"
#include "commands/NameScheme.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/DirectoryListing.h"
#include "platform/FileCompare.h"
#include "platform/FileSpace.h"
#include "platform/Paths.h"
#include "platform/RemovableDrives.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

constexpr std::string_view kAudioFolderPattern = "D*";
// A pen's file is seconds of sound; one far larger than this is not copied
// whole through memory.
constexpr std::size_t kMaxCopyBytes = std::size_t{256} << 20;

// The entries of `folder` matching `pattern`, by their names folded to one case.
std::map<std::string, DirectoryEntry> EntriesByFoldedName(const std::string& folder, std::string_view pattern) {
  std::map<std::string, DirectoryEntry> entries;
  // When two names differ only in case, as a case-sensitive file system allows, emplace keeps the
  // first one listed and drops the other.
  for (DirectoryEntry& entry : ListDirectory(folder, pattern))
    entries.emplace(AsciiLowerOf(entry.name), std::move(entry));
  return entries;
}

// Rounds a size up to whole clusters: with clusters of 4096, 1 and 4096 bytes both give 4096, 4097
// gives 8192 and 0 stays 0. The cluster size must not be zero.
std::uint64_t Clusters(std::uint64_t bytes, std::uint64_t cluster) { return (bytes + cluster - 1) / cluster * cluster; }

struct Copy {
  std::string source;
  std::string target;
  std::uint64_t size = 0;
};

// The work found by comparing, none of it done yet. Paths are whole and use the spelling the
// destination already has where a name exists there; deletions stays empty unless deleteOthers is
// set.
struct Plan {
  std::vector<std::string> newFolders;
  std::vector<Copy> copies;
  std::vector<std::string> deletions;
  std::uint64_t deletedBytes = 0;
  int unchanged = 0;
};

void ReportCounts(DialogServices& dialog, std::size_t copied, int unchanged, std::size_t deleted, std::uint64_t bytes) {
  dialog.Report(ReportItem::kCopied, std::to_string(copied));
  dialog.Report(ReportItem::kUnchanged, std::to_string(unchanged));
  dialog.Report(ReportItem::kDeleted, std::to_string(deleted));
  dialog.Report(ReportItem::kBytes, std::to_string(bytes));
}

}  // namespace

bool SyncSoundRoot(DialogServices& dialog, const SyncRequest& request) {
  if (!IsFolder(request.soundRoot)) {
    dialog.ShowMessage(IDS_ERR_IMPORT_SOUND_ROOT, MessageStyle::kError, request.soundRoot);
    return false;
  }
  if (!IsFolder(request.destination)) {
    dialog.ShowMessage(IDS_ERR_SYNC_DESTINATION, MessageStyle::kError, request.destination);
    return false;
  }
  // The listing's error has to be told apart from an empty folder: taken as empty, an unreadable
  // sound root would, with deleteOthers, put every audio file at the destination on the deletion
  // list.
  const DirectoryListing sourceFolders = ListDirectoryChecked(request.soundRoot, kAudioFolderPattern);
  if (sourceFolders.error != 0) {
    dialog.ShowMessage(IDS_ERR_LIST_FOLDER, MessageStyle::kError, request.soundRoot);
    return false;
  }
  const std::map<std::string, DirectoryEntry> targetFolders =
      EntriesByFoldedName(request.destination, kAudioFolderPattern);

  Plan plan;
  std::vector<std::string> folderNames;
  std::vector<std::string> notes;
  std::vector<std::string> copiedFolders;
  for (const DirectoryEntry& folder : sourceFolders.entries) {
    if (!folder.isDirectory) continue;
    folderNames.push_back(folder.name);
    const std::string source = JoinPath(request.soundRoot, folder.name);
    for (std::string& note : AudioFileNameNotes(source)) notes.push_back(folder.name + kPathSeparator + note);
    // An error stops the run here for the same reason: with no source names, all the audio files
    // in the matching target folder would count as others.
    const DirectoryListing files = ListDirectoryChecked(source, kAudioFilePattern);
    if (files.error != 0) {
      dialog.ShowMessage(IDS_ERR_LIST_FOLDER, MessageStyle::kError, source);
      return false;
    }
    // An existing folder of the same name in another case is the same folder.
    const auto existing = targetFolders.find(AsciiLowerOf(folder.name));
    const bool folderThere = existing != targetFolders.end() && existing->second.isDirectory;
    const std::string target = JoinPath(request.destination, folderThere ? existing->second.name : folder.name);
    if (!folderThere) plan.newFolders.push_back(target);
    // Kept folded because the later search for leftover folders compares it with the folded keys
    // of targetFolders.
    copiedFolders.push_back(AsciiLowerOf(folder.name));
    std::map<std::string, DirectoryEntry> targetFiles;
    if (folderThere) targetFiles = EntriesByFoldedName(target, kAudioFilePattern);
    std::vector<std::string> sourceNames;
    for (const DirectoryEntry& file : files.entries) {
      if (file.isDirectory) continue;
      sourceNames.push_back(AsciiLowerOf(file.name));
      const std::string from = JoinPath(source, file.name);
      const auto there = targetFiles.find(AsciiLowerOf(file.name));
      // An existing file's own spelling is used, so that the copy replaces it even where the file
      // system tells case apart, instead of adding a second file beside it.
      const std::string to = JoinPath(target, there != targetFiles.end() ? there->second.name : file.name);
      if (there != targetFiles.end() && FilesHoldSameBytes(from, to)) {
        ++plan.unchanged;
        continue;
      }
      // A size that cannot be read counts as 0 in the room check only; the copy reads the file
      // anew.
      plan.copies.push_back({from, to, FileSizeOf(from).value_or(0)});
    }
    if (request.deleteOthers) {
      for (const auto& [folded, entry] : targetFiles) {
        if (entry.isDirectory || std::find(sourceNames.begin(), sourceNames.end(), folded) != sourceNames.end())
          continue;
        // targetFiles was listed through the audio file pattern, so files with other names in the
        // folder are not touched.
        plan.deletions.push_back(JoinPath(target, entry.name));
      }
    }
  }
  if (request.deleteOthers) {
    // The scheme's files of the audio folders that the sound root does not hold.
    for (const auto& [folded, folder] : targetFolders) {
      // Folders that the sound root also has were dealt with file by file above. From the
      // remaining ones only the audio files are removed; the folders themselves stay.
      if (!folder.isDirectory || std::find(copiedFolders.begin(), copiedFolders.end(), folded) != copiedFolders.end()) {
        continue;
      }
      const std::string target = JoinPath(request.destination, folder.name);
      for (const DirectoryEntry& file : ListDirectory(target, kAudioFilePattern)) {
        if (!file.isDirectory) plan.deletions.push_back(JoinPath(target, file.name));
      }
    }
  }
  std::vector<std::string> allNotes = AudioFolderNameNotes(folderNames);
  allNotes.insert(allNotes.end(), notes.begin(), notes.end());
  // Notes about names are shown before the first change, but they do not stop the run.
  ShowNameNotes(dialog, allNotes);

  // Every new file, and every replacing one while the old is still there,
  // takes its whole size in clusters; a new folder takes one.
  if (const std::optional<FileSystemSpace> space = SpaceOf(request.destination)) {
    std::uint64_t needed = plan.newFolders.size() * space->clusterBytes;
    for (const Copy& copy : plan.copies) needed += Clusters(copy.size, space->clusterBytes);
    std::uint64_t freed = 0;
    for (const std::string& path : plan.deletions) freed += Clusters(FileSizeOf(path).value_or(0), space->clusterBytes);
    // With clusters of 4096, a copy of 5000 bytes needs 8192; deleting a file of 3000 bytes frees
    // 4096, so 4096 free bytes are just enough. When the space cannot be found out, this check is
    // skipped and a full drive shows up as a failed write.
    if (needed > space->freeBytes + freed) {
      dialog.ShowMessage(
          IDS_ERR_SYNC_NO_ROOM, MessageStyle::kError,
          FormatString(IDS_SYNC_ROOM_DETAIL, {std::to_string(needed), std::to_string(space->freeBytes)}));
      return false;
    }
  }

  std::size_t deleted = 0;
  for (const std::string& path : plan.deletions) {
    if (!RemoveFile(path)) {
      // No copy has started yet, so copied files and bytes are reported as 0.
      ReportCounts(dialog, 0, plan.unchanged, deleted, 0);
      dialog.ShowMessage(IDS_ERR_SYNC_DELETE, MessageStyle::kError, path);
      return false;
    }
    ++deleted;
  }
  for (const std::string& folder : plan.newFolders) {
    if (!CreateFolder(folder)) {
      ReportCounts(dialog, 0, plan.unchanged, deleted, 0);
      dialog.ShowMessage(IDS_ERR_SYNC_WRITE, MessageStyle::kError, folder);
      return false;
    }
  }
  std::size_t copied = 0;
  std::uint64_t bytes = 0;
  for (const Copy& copy : plan.copies) {
    const std::optional<std::string> data = ReadWholeFile(copy.source, kMaxCopyBytes);
    WriteOptions options;
    options.durable = true;
    const bool written = data && WriteFileAtomically(copy.target, *data, options) == WriteOutcome::kOk;
    // A source that could not be read leaves data empty and written false; the || then skips the
    // right side, where *data must not be used while empty.
    if (!written || !FileHolds(copy.target, *data)) {
      ReportCounts(dialog, copied, plan.unchanged, deleted, bytes);
      // Here written tells the two failures apart: true means the file was stored but did not read
      // back as the same bytes.
      dialog.ShowMessage(written ? IDS_ERR_SYNC_READ_BACK : IDS_ERR_SYNC_WRITE, MessageStyle::kError,
                         copy.source + " -> " + copy.target);
      return false;
    }
    ++copied;
    bytes += data->size();
  }
  ReportCounts(dialog, copied, plan.unchanged, deleted, bytes);
  // Ejecting comes last, when no more access to the drive is needed. If it fails the result is
  // false, although the files are in place and the counts are already reported.
  if (request.eject) {
    std::string why;
    if (!EjectDriveOf(request.destination, why)) {
      dialog.ShowMessage(IDS_ERR_EJECT, MessageStyle::kError, why);
      return false;
    }
  }
  dialog.ShowMessage(IDS_SYNC_DONE, MessageStyle::kSuccess);
  return true;
}

}  // namespace dotsmith
