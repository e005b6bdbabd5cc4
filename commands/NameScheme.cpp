/*
 * Holds audio file and folder names against the naming scheme and notes how those that stray from
 * it, or share a number, are read. Names are first taken one by one in the order given and filed
 * under the number they carry; numbers held by more than one name then become collision notes. The
 * notes are plain lines of text, shown together through the capped name list. A separate lookup
 * finds one audio file under the sound root and reads its title.
 */
#include "commands/NameScheme.h"

#include <map>

#include "audio/AudioTags.h"
#include "code/AudioNumber.h"
#include "commands/AudioFileRequest.h"
#include "commands/NameList.h"
#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

constexpr std::string_view kFolderPrefix = "D231300";

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The folder number a code carries for a folder name.
std::int32_t CarriedFolderNumber(std::string_view name) {
  // The C++ remainder takes the sign of its left side, so the modulus is added and the remainder
  // taken again: -1 becomes kFolderModulus - 1.
  const std::int32_t number = FolderNumberOfName(name);
  return ((number % kFolderModulus) + kFolderModulus) % kFolderModulus;
}

void AddTitleLine(std::vector<std::string>& notes, const std::string& path) {
  const TitleRead title = ReadTitle(path);
  if (!title.title.empty()) notes.push_back(FormatString(IDS_NAME_TITLE_LINE, {title.title}));
}

// A note naming every pair of names that share a key with the first of them.
template <typename Key>
void AddCollisions(std::vector<std::string>& notes, const std::map<Key, std::vector<std::string>>& groups) {
  // The map walks its keys in ascending order, so collisions come sorted by number. Names A, B and
  // C under one key give A with B and A with C.
  for (const auto& [key, names] : groups) {
    for (std::size_t i = 1; i < names.size(); ++i) {
      notes.push_back(FormatString(IDS_NAME_COLLISION, {names[0], names[i]}));
    }
  }
}

}  // namespace

bool FollowsFileScheme(std::string_view name) {
  // Seven characters are two letters, one digit and the extension. For DS12.MP3 the part tested is
  // 8 - 6 = 2 characters from index 2.
  if (name.size() < 7 || !MatchesWildcard(name, kAudioFilePattern)) return false;
  return AllDigits(name.substr(2, name.size() - 6));
}

bool FollowsFolderScheme(std::string_view name) {
  // The prefix test must come first: on a name shorter than the prefix the second substr would
  // throw.
  return name.substr(0, kFolderPrefix.size()) == kFolderPrefix && AllDigits(name.substr(kFolderPrefix.size()));
}

std::vector<std::string> AudioFileNameNotes(const std::string& folder) {
  return AudioFileNameNotes(folder, ListDirectoryChecked(folder, kMp3FilePattern));
}

std::vector<std::string> AudioFileNameNotes(const std::string& folder, const DirectoryListing& mp3Files) {
  std::vector<std::string> notes;
  // The file number of each entry that carries one (-1: none), and how many
  // entries carry each number: only numbers carried twice are grouped below,
  // since a folder of hundreds of files in the scheme has no collision.
  std::vector<std::int32_t> numbers(mp3Files.entries.size(), -1);
  std::vector<std::uint32_t> carriers(kMaxFileNumber + 1, 0);
  for (std::size_t i = 0; i < mp3Files.entries.size(); ++i) {
    const DirectoryEntry& entry = mp3Files.entries[i];
    if (entry.isDirectory) continue;
    if (!MatchesWildcard(entry.name, kAudioFilePattern)) {
      notes.push_back(FormatString(IDS_NAME_LEFT_OUT, {entry.name}));
      AddTitleLine(notes, JoinPath(folder, entry.name));
      continue;
    }
    const std::int32_t number = FileNumberOfName(entry.name);
    // A number out of range keeps -1 and stays out of the collision pass, which also keeps the
    // index into carriers within bounds.
    if (number >= 0 && number <= kMaxFileNumber) {
      numbers[i] = number;
      ++carriers[static_cast<std::size_t>(number)];
    }
    if (!FollowsFileScheme(entry.name)) {
      notes.push_back(FormatString(IDS_NAME_READ_AS_FILE, {entry.name, std::to_string(number)}));
      AddTitleLine(notes, JoinPath(folder, entry.name));
    }
  }
  std::map<std::int32_t, std::vector<std::string>> shared;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] >= 0 && carriers[static_cast<std::size_t>(numbers[i])] > 1) {
      shared[numbers[i]].push_back(mp3Files.entries[i].name);
    }
  }
  AddCollisions(notes, shared);
  return notes;
}

std::vector<std::string> AudioFolderNameNotes(const std::vector<std::string>& folderNames) {
  std::vector<std::string> notes;
  std::map<std::int32_t, std::vector<std::string>> byNumber;
  for (const std::string& name : folderNames) {
    const std::int32_t carried = CarriedFolderNumber(name);
    byNumber[carried].push_back(name);
    // A name in the scheme is noted too when its number had to be wrapped, since its code then
    // carries another number than the name shows.
    if (!FollowsFolderScheme(name) || carried != FolderNumberOfName(name)) {
      notes.push_back(FormatString(IDS_NAME_READ_AS_FOLDER, {name, std::to_string(carried)}));
    }
  }
  AddCollisions(notes, byNumber);
  return notes;
}

std::string TitleOfAudioFile(const std::string& soundRoot, std::string_view audioFileText) {
  const SplitPath parts = SplitAtLastSeparator(audioFileText);
  for (const DirectoryEntry& folder : ListDirectory(soundRoot, parts.folder)) {
    if (!folder.isDirectory) continue;
    const std::string path = JoinPath(soundRoot, folder.name);
    for (const DirectoryEntry& file : ListDirectory(path, parts.name)) {
      // The first match that is a file decides, even when its title is empty; a matching folder
      // without such a file lets the search go on.
      if (!file.isDirectory) return ReadTitle(JoinPath(path, file.name)).title;
    }
  }
  return {};
}

void ShowNameNotes(DialogServices& dialog, const std::vector<std::string>& notes) {
  if (!notes.empty()) dialog.ShowMessage(IDS_NAME_SCHEME_NOTICE, MessageStyle::kWarning, ListNames(notes));
}

}  // namespace dotsmith
