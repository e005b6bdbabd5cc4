#include "commands/MakeCsv.h"

#include <optional>

#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "commands/AudioFileRequest.h"
#include "commands/NameList.h"
#include "commands/NameScheme.h"
#include "commands/PageOutput.h"
#include "platform/AtomicFile.h"
#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

constexpr std::string_view kHeaderLine = "フォルダー,ファイル番号,BLEコード,ドットコード\r\n";
constexpr std::string_view kAudioFolderPattern = "D*";
constexpr std::string_view kLineEnd = "\r\n";
// The lines are handed to the file in blocks of about this size.
constexpr std::size_t kFlushBytes = 1 << 16;

// A field as it stands, or quoted with its quotes doubled when it holds a
// separator, a quote or a line break.
void AppendField(std::string& line, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += field;
    return;
  }
  line += '"';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

void AppendLine(std::string& lines, std::string_view folderName, const AudioFileCode& file) {
  AppendField(lines, folderName);
  lines += ',';
  AppendField(lines, file.fileName);
  lines += ',';
  if (!file.encoded.fileNumberFits) {
    // The code cannot carry this file number; any code shown would be another file's.
    lines += "N/A,N/A";
  } else {
    lines += FormatBleCode(file.encoded.bleCode);
    lines += ',';
    lines += FormatCodeString(CellValuesOfEncoded(file.encoded));
  }
  lines += kLineEnd;
}

bool Flush(AtomicFile& file, std::string& lines) {
  const bool ok = file.Write(lines);
  lines.clear();
  return ok;
}

// The codes of the entries of `listing` of the folder named `folderName`,
// those matching kAudioFilePattern when `pick` says so; nullopt when the
// folder could not be listed.
std::optional<std::vector<AudioFileCode>> CodesOfListing(const DirectoryListing& listing, std::string_view folderName,
                                                         bool pick) {
  if (listing.error != 0) return std::nullopt;
  // Every file of the folder carries the same folder number: read it once.
  const std::int32_t folderNumber = FolderNumberOfName(folderName);
  std::vector<AudioFileCode> files;
  for (const DirectoryEntry& entry : listing.entries) {
    if (pick && !MatchesWildcard(entry.name, kAudioFilePattern)) continue;
    const EncodedAudioNumber encoded = EncodeAudioNumber(folderNumber, FileNumberOfName(entry.name));
    files.push_back({entry.name, encoded});
  }
  return files;
}

}  // namespace

std::optional<std::vector<AudioFileCode>> ListAudioFileCodes(const std::string& folder, std::string_view folderName) {
  return CodesOfListing(ListDirectoryChecked(folder, kAudioFilePattern), folderName, false);
}

FolderLines WriteFolderLines(std::string_view folderName, std::string& lines, std::string_view parentFolder,
                             const DirectoryListing* mp3Files) {
  const std::string folder = JoinPath(parentFolder, folderName);
  if (JoinPath(folder, kAudioFilePattern).size() > kMaxPathBytes) return FolderLines::kTooLong;
  const std::optional<std::vector<AudioFileCode>> files =
      mp3Files != nullptr ? CodesOfListing(*mp3Files, folderName, true) : ListAudioFileCodes(folder, folderName);
  if (!files) return FolderLines::kUnreadable;
  for (const AudioFileCode& file : *files) AppendLine(lines, folderName, file);
  return FolderLines::kWritten;
}

void OnMakeCsv(DialogServices& dialog, Session& session) {
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = "csv";
  request.filterDescription = LoadString(IDS_FILTER_CSV);
  request.filterPattern = "*.csv";
  const std::optional<FileDialogResult> answer = dialog.RunFileDialog(request);
  if (!answer) return;

  const std::string path = MakeAbsolute(answer->path);
  const std::string csvFolder = SplitAtLastSeparator(path).folder;
  if (path.size() > kMaxPathBytes || JoinPath(csvFolder, kAudioFolderPattern).size() > kMaxPathBytes) {
    dialog.ShowMessage(IDS_ERR_PATH_TOO_LONG, MessageStyle::kOk, path);
    return;
  }

  // The list goes to a new file beside the chosen one, which replaces it only
  // once it is complete; on any failure the old file keeps its bytes.
  AtomicFile file;
  if (!file.Open(path)) {
    dialog.ShowMessage(IDS_ERR_CSV_OUTPUT, MessageStyle::kOk, OutputFailureDetail(path, file.ErrorNumber()));
    return;
  }
  std::string lines(kHeaderLine);
  bool ok = true;
  // Folders that cannot be listed are left out of the list, which holds what
  // could be read, and are named once it is written.
  std::vector<std::string> leftOut;
  std::vector<std::string> folderNames;
  std::vector<std::string> nameNotes;
  const DirectoryListing audioFolders = ListDirectoryChecked(csvFolder, kAudioFolderPattern);
  if (audioFolders.error != 0) leftOut.push_back(csvFolder);
  int audioFolderCount = 0;
  for (const DirectoryEntry& entry : audioFolders.entries) {
    if (!entry.isDirectory) continue;
    ++audioFolderCount;
    folderNames.push_back(entry.name);
    // One listing of the folder serves its notes and its lines.
    const std::string folder = JoinPath(csvFolder, entry.name);
    const DirectoryListing mp3Files = ListDirectoryChecked(folder, kMp3FilePattern);
    for (std::string& note : AudioFileNameNotes(folder, mp3Files)) {
      nameNotes.push_back(entry.name + kPathSeparator + note);
    }
    const FolderLines written = WriteFolderLines(entry.name, lines, csvFolder, &mp3Files);
    if (written == FolderLines::kTooLong) {
      dialog.ShowMessage(IDS_ERR_PATH_TOO_LONG, MessageStyle::kOk, JoinPath(csvFolder, entry.name));
      return;
    }
    if (written == FolderLines::kUnreadable) leftOut.push_back(JoinPath(csvFolder, entry.name));
    if (lines.size() >= kFlushBytes && !Flush(file, lines)) {
      ok = false;
      break;
    }
  }
  if (!ok || !Flush(file, lines) || file.Commit() != WriteOutcome::kOk) {
    dialog.ShowMessage(IDS_ERR_CSV_OUTPUT, MessageStyle::kOk, OutputFailureDetail(path, file.ErrorNumber()));
    return;
  }
  // A folder without audio folders is not taken for the sound root: its list
  // holds the header alone, and the notice names the folder.
  if (audioFolderCount == 0 && leftOut.empty()) {
    dialog.ShowMessage(IDS_CSV_NO_AUDIO_FOLDER, MessageStyle::kWarning, csvFolder);
  } else {
    session.config.soundRoot = csvFolder;
    dialog.Report(ReportItem::kSoundRoot, session.config.soundRoot);
  }
  if (!leftOut.empty()) dialog.ShowMessage(IDS_CSV_FOLDERS_LEFT_OUT, MessageStyle::kWarning, ListNames(leftOut));
  std::vector<std::string> notes = AudioFolderNameNotes(folderNames);
  notes.insert(notes.end(), nameNotes.begin(), nameNotes.end());
  ShowNameNotes(dialog, notes);
  dialog.ShowMessage(IDS_CSV_DONE, MessageStyle::kSuccess);
}

}  // namespace dotsmith
