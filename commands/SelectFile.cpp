#include "commands/SelectFile.h"

#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "audio/AudioTags.h"
#include "code/AudioNumber.h"
#include "commands/AudioDigits.h"
#include "commands/AudioFileRequest.h"
#include "commands/CreateImage.h"
#include "commands/LongPath.h"
#include "commands/NameList.h"
#include "commands/NameScheme.h"
#include "commands/Progress.h"
#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

struct ChosenAudioFile {
  std::string soundRoot;   // the folder that holds the audio folder
  std::string folderName;  // the audio folder's bare name
  std::string fileName;    // the audio file's bare name
};

// Splits the chosen path twice at its last separator.
ChosenAudioFile SplitChosenPath(std::string_view path) {
  SplitPath file = SplitAtLastSeparator(path);
  SplitPath folder = SplitAtLastSeparator(file.folder);
  return {std::move(folder.folder), std::move(folder.name), std::move(file.name)};
}

void ReplaceSoundRoot(DialogServices& dialog, Session& session, std::string root) {
  session.config.soundRoot = std::move(root);
  dialog.Report(ReportItem::kSoundRoot, session.config.soundRoot);
}

// Writes the chosen file's code into the dialog without making an image. A
// file number the code cannot carry is refused and nothing changes.
bool SelectSingleFile(DialogServices& dialog, Session& session, ChosenAudioFile chosen) {
  const EncodedAudioNumber encoded = EncodeAudioNumber(chosen.folderName, chosen.fileName);
  if (!encoded.fileNumberFits) {
    dialog.ShowMessage(IDS_ERR_FILE_NUMBER_RANGE, MessageStyle::kOk, chosen.fileName);
    return false;
  }
  const std::string audioFileText = chosen.folderName + kPathSeparator + chosen.fileName;
  const TitleRead title = ReadTitle(JoinPath(JoinPath(chosen.soundRoot, chosen.folderName), chosen.fileName));
  ReplaceSoundRoot(dialog, session, std::move(chosen.soundRoot));
  dialog.WriteText(IDC_BLE_CODE, SelectionBleCodeText(encoded.bleCode));
  dialog.WriteText(IDC_AUDIO_FILE, audioFileText);
  if (!title.title.empty()) dialog.Report(ReportItem::kTitle, title.title);
  WriteAudioDigits(dialog, encoded);
  return true;
}

// The paths of the images a batch over `entries` would write over that hold
// another code than the one it would write there: an existing file whose
// bytes differ from the new image's. Images named by their code string never
// hold another code. Empty too when image creation would refuse the fields,
// since the batch then writes nothing.
std::vector<std::string> ImagesOfOtherCodes(DialogServices& dialog, const Session& session, std::int32_t folderNumber,
                                            const std::vector<DirectoryEntry>& entries, ProgressScope& progress) {
  std::vector<std::string> others;
  if (!dialog.IsChecked(IDC_NAME_BY_AUDIO)) return others;
  // Names such as "DS1.MP3" and "DS001.MP3" share an image; it is looked at once.
  std::set<std::string> seen;
  for (const DirectoryEntry& entry : entries) {
    if (!progress.KeepGoing()) return {};
    const EncodedAudioNumber encoded = EncodeAudioNumber(folderNumber, FileNumberOfName(entry.name));
    if (!encoded.fileNumberFits) continue;
    const DataCellDigits cells = DataCellDigitsOf(encoded);
    const std::variant<ImagePlan, ImageRefusal> planned = PlanImage(dialog, *session.config.imageFormat, &cells);
    const auto* plan = std::get_if<ImagePlan>(&planned);
    if (plan == nullptr) return {};
    if (!seen.insert(plan->path).second) continue;
    if (!PathExists(plan->path)) continue;
    try {
      const PatternImage image = RenderPattern(plan->settings, FontOfPlan(*plan, session.services));
      if (!plan->format->holds(plan->path, image, plan->resolution)) {
        others.push_back(plan->path);
      }
    } catch (const std::bad_alloc&) {
      // The batch meets the same shortage at its first image and stops there.
      return {};
    }
  }
  return others;
}

// Makes the image of every audio file of the chosen file's folder. Before it
// writes anything, it asks whether images of other codes may be replaced; no
// changes nothing. The batch stops where image creation says it is to stop
// (a refusal of the fields, an image not written or not read back as
// written). Files whose numbers the code cannot carry are skipped and named
// at the end.
bool SelectWholeFolder(DialogServices& dialog, Session& session, ChosenAudioFile chosen) {
  const std::string audioFolder = JoinPath(chosen.soundRoot, chosen.folderName);
  if (RefusedForLength(dialog, JoinPath(audioFolder, kAudioFilePattern), MessageStyle::kOk)) return false;
  const DirectoryListing listing = ListDirectoryChecked(audioFolder, kAudioFilePattern);
  if (listing.error != 0) {
    dialog.ShowMessage(IDS_ERR_LIST_FOLDER, MessageStyle::kOk, audioFolder + "\n" + std::strerror(listing.error));
    return false;
  }
  const std::vector<DirectoryEntry>& entries = listing.entries;
  const std::int32_t folderNumber = FolderNumberOfName(chosen.folderName);
  std::vector<std::string> others;
  {
    ProgressScope checking(dialog, LoadString(IDS_PROGRESS_BATCH));
    others = ImagesOfOtherCodes(dialog, session, folderNumber, entries, checking);
    if (checking.Cancelled()) return false;
  }
  if (!others.empty() && !dialog.Ask(IDS_ASK_REPLACE_IMAGES, ListNames(others))) return false;

  ReplaceSoundRoot(dialog, session, std::move(chosen.soundRoot));
  if (entries.empty()) {
    dialog.ShowMessage(IDS_BATCH_NO_AUDIO, MessageStyle::kWarning, audioFolder);
    return true;
  }

  BatchRun batch;
  bool stopped = false;
  int written = 0;
  std::vector<std::string> skipped;
  // A cancelled batch keeps the images it has made, each one whole, and
  // stops before the next.
  {
    ProgressScope progress(dialog, LoadString(IDS_PROGRESS_BATCH));
    const auto total = static_cast<std::int64_t>(entries.size());
    for (std::int64_t done = 0; done < total; ++done) {
      const DirectoryEntry& entry = entries[static_cast<std::size_t>(done)];
      if (!progress.Advance(done, total)) {
        stopped = true;
        break;
      }
      const EncodedAudioNumber encoded = EncodeAudioNumber(folderNumber, FileNumberOfName(entry.name));
      if (!encoded.fileNumberFits) {
        skipped.push_back(entry.name);
        continue;
      }
      WriteAudioDigits(dialog, encoded);
      const BatchImageResult result = CreateBatchImage(dialog, session, batch);
      if (const TitleRead title = ReadTitle(JoinPath(audioFolder, entry.name)); !title.title.empty()) {
        dialog.Report(ReportItem::kTitle, title.title);
      }
      if (result.image == CreateImageResult::kWritten) ++written;
      if (result.next == BatchStep::kStop) {
        stopped = true;
        break;
      }
    }
  }
  // The skipped files are a notice beside the images that were made; when
  // none was made, they are the batch's only outcome.
  if (!skipped.empty()) {
    dialog.ShowMessage(IDS_BATCH_SKIPPED, written > 0 ? MessageStyle::kWarning : MessageStyle::kOk, ListNames(skipped));
  }
  std::vector<std::string> notes = AudioFolderNameNotes({chosen.folderName});
  const std::vector<std::string> fileNotes = AudioFileNameNotes(audioFolder);
  notes.insert(notes.end(), fileNotes.begin(), fileNotes.end());
  ShowNameNotes(dialog, notes);
  if (!stopped && written > 0) dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return true;
}

}  // namespace

void OnSelectFile(DialogServices& dialog, Session& session) {
  FileDialogRequest request = AudioFileRequest();
  request.optionCaption = LoadString(IDS_ALL_IN_FOLDER);
  const std::optional<FileDialogResult> answer = dialog.RunFileDialog(request);
  if (!answer) return;

  const std::string path = MakeAbsolute(answer->path);
  if (RefusedForLength(dialog, path, MessageStyle::kOk)) return;
  ChosenAudioFile chosen = SplitChosenPath(path);
  const bool completed = answer->optionChecked ? SelectWholeFolder(dialog, session, std::move(chosen))
                                               : SelectSingleFile(dialog, session, std::move(chosen));
  if (completed) dialog.Enable(IDC_PLAY_AUDIO, true);
}

}  // namespace dotsmith
