#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/DialogServices.h"
#include "platform/DirectoryListing.h"

// Names of audio folders and files outside the naming scheme
// (D231300<number>/DS<number>.MP3) are still read as the scheme reads them;
// these notes say what was made of them, one line each.
namespace dotsmith {

// Whether `name` is "DS" followed by digits and ".MP3", letters of any case.
bool FollowsFileScheme(std::string_view name);
// Whether `name` is "D231300" followed by digits.
bool FollowsFolderScheme(std::string_view name);

// The notes on the entries of the audio folder `folder`: MP3 files left out
// because their names do not begin with "DS", files whose names are read as
// a number, and files that give the same code as another, each named file
// followed by a "title: …" line when it has a title.
std::vector<std::string> AudioFileNameNotes(const std::string& folder);
// The same from a listing of the folder's "*.MP3" entries (kMp3FilePattern)
// already made, for a caller that needs the listing itself too.
inline constexpr std::string_view kMp3FilePattern = "*.MP3";
std::vector<std::string> AudioFileNameNotes(const std::string& folder, const DirectoryListing& mp3Files);

// The notes on audio folder names: those read as a folder number, and those
// that give the same folder number as another.
std::vector<std::string> AudioFolderNameNotes(const std::vector<std::string>& folderNames);

// The title tag of the audio file `audioFileText` ("D231300N/DSnnn.MP3") of
// the sound root, its names matched without regard to letter case; empty
// when the file is not there or has no title.
std::string TitleOfAudioFile(const std::string& soundRoot, std::string_view audioFileText);

// Shows `notes`, when there are any, as one notice.
void ShowNameNotes(DialogServices& dialog, const std::vector<std::string>& notes);

}  // namespace dotsmith
