#include "commands/Settings.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "commands/SettingsLocation.h"
#include "platform/BufferCut.h"
#include "platform/Paths.h"
#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"
#include "res/ResourceIds.h"

namespace dotsmith {
namespace {

// Edits are read into an 8-byte buffer when saved: at most 7 bytes are kept.
constexpr std::size_t kEditBufferSize = 8;

// A key whose value is an integer shown by one control.
struct IntSetting {
  const char* section;
  const char* key;
  int control;
  std::int32_t fallback;
};

// The number edits, in the order they are loaded and saved. VOLUME lives in
// section "SOUD", not "SOUND"; the key names are spelt as the file has them.
constexpr IntSetting kNumberSettings[] = {
    {"GRID", "GRD_SIZE", IDC_CODE_COUNT, 16},
    {"OUTPUT", kResolutionKey, IDC_RESOLUTION, 500},
    {"GRID", kKeyDotOffsetKey, IDC_KEYDOT_OFFSET, 2},
    {"GRID", kInfoDotOffsetKey, IDC_INFODOT_OFFSET, 2},
    {"SOUD", "VOLUME", IDC_VOLUME, 100},
};
constexpr IntSetting kChecksumSetting = {"GRID", "CALC_SUM", IDC_CALC_CHECKSUM, 1};
// Loaded and saved after DOT_SIZE.
constexpr IntSetting kLayoutFlags[] = {
    {"OUTPUT", "LINE", IDC_DRAW_FRAME, 1},
    {"OUTPUT", "TEXT", IDC_DRAW_NUMBER, 1},
    {"OUTPUT", "FILE_NO", IDC_NAME_BY_AUDIO, 1},
};

constexpr char kDotSizeSection[] = "GRID";
constexpr std::int32_t kDotSizeDefault = 2;
constexpr char kFolderSection[] = "OUTPUT";
constexpr char kFolderKey[] = "FOLDER_PATH";
constexpr char kFolderDefault[] = ".";
constexpr char kSoundRootSection[] = "SOUND";
constexpr char kSoundRootKey[] = "ROOT_PATH";
constexpr char kVerifySection[] = "OUTPUT";
constexpr char kVerifyKey[] = "VERIFY_AFTER_WRITE";
// The image file format has a section of its own: "bmp", "png" or "pdf".
constexpr char kImageSection[] = "IMAGE";
constexpr char kImageFormatKey[] = "FORMAT";

// A path key's value: whole, however long (a path the commands cannot use is
// refused where it is used, never cut into another one), and as UTF-8 text.
std::string ReadPath(const IniProfile& profile, const char* section, const char* key, const char* fallback) {
  return SettingsTextAsUtf8(profile.ReadString(section, key, fallback, kWholeValue));
}

// The value is handed to the check box unchanged, whatever it is.
void ReadFlag(const IniProfile& profile, DialogServices& dialog, const IntSetting& flag) {
  dialog.SetCheck(flag.control, profile.ReadInt(flag.section, flag.key, flag.fallback));
}

// The key's value as the file holds it; none when it lacks the key.
std::optional<std::string> ValueInFile(const IniProfile& profile, const std::string& section, const std::string& key) {
  // A missing key reads as either fallback; a present one as its value.
  std::string value = profile.ReadString(section, key, "0", kWholeValue);
  if (value == "0" && profile.ReadString(section, key, "1", kWholeValue) == "1") return std::nullopt;
  return value;
}

// Every key the settings file holds for the dialog, with the value this
// instance would store now; a value that cannot be stored (a line break)
// is still listed, and refused when written.
std::vector<SettingValue> CurrentSettings(DialogServices& dialog, const SessionConfig& config, const IniProfile& file) {
  std::vector<SettingValue> values;
  const auto add = [&](const char* section, const char* key, std::string value) {
    values.push_back({section, key, std::move(value), ValueInFile(file, section, key)});
  };
  // The two paths are stored whole; only the number edits are cut.
  add(kSoundRootSection, kSoundRootKey, config.soundRoot);
  add(kFolderSection, kFolderKey, dialog.ReadText(IDC_OUTPUT_FOLDER));
  // The number edits are stored as typed, not as checked numbers.
  for (const IntSetting& number : kNumberSettings) {
    add(number.section, number.key, CutToBuffer(dialog.ReadText(number.control), kEditBufferSize));
  }
  add(kChecksumSetting.section, kChecksumSetting.key, dialog.IsChecked(kChecksumSetting.control) ? "1" : "0");
  // Only the 2 × 2 button is consulted, as image creation does.
  add(kDotSizeSection, kDotSizeKey, dialog.IsChecked(IDC_DOT_2X2) ? "2" : "1");
  for (const IntSetting& flag : kLayoutFlags) add(flag.section, flag.key, dialog.IsChecked(flag.control) ? "1" : "0");
  add(kVerifySection, kVerifyKey, config.verifyAfterWrite ? "1" : "0");
  // A file that never named a format and keeps the default stays as it was.
  if (config.imageFormat != &DefaultImageFormat() || !file.ReadString(kImageSection, kImageFormatKey, "").empty()) {
    add(kImageSection, kImageFormatKey, std::string(config.imageFormat->name));
  }
  return values;
}

// Whether the save is to leave the key as the file has it: this instance has
// not changed the value since it loaded (or last saved) the settings, and
// another one has stored a new value meanwhile.
bool ChangedElsewhereOnly(const SessionConfig& config, const SettingValue& now, const IniProfile& file) {
  for (const SettingValue& loaded : config.loadedSettings) {
    if (loaded.section != now.section || loaded.key != now.key) continue;
    return loaded.value == now.value && ValueInFile(file, now.section, now.key) != loaded.inFile;
  }
  return false;
}

}  // namespace

bool MakeSettingsFolder(const SessionConfig& config, std::string& failure) {
  if (!config.createSettingsFolder || config.settingsPath.empty()) return true;
  const std::string folder = SplitAtLastSeparator(config.settingsPath).folder;
  if (CreatePrivateFolders(folder)) return true;
  failure = folder + ": " + std::strerror(errno);
  return false;
}

namespace {

// SaveSettings; `failure` says why not, for the user.
bool SaveSettingsFile(DialogServices& dialog, SessionConfig& config, std::string& failure) {
  if (config.settingsPath.empty()) {
    failure = "no place for the settings file is known";
    return false;
  }
  if (!MakeSettingsFolder(config, failure)) return false;
  // The file's other lines are kept; a file that is there but cannot be read
  // is left alone rather than replaced by our keys alone.
  IniProfile profile;
  if (profile.Load(config.settingsPath) == ProfileLoad::kUnreadable) {
    failure = config.settingsPath + ": the file there cannot be read (a folder, no permission, or too large)";
    return false;
  }
  // What another instance saved meanwhile stays, unless this one changed it too.
  bool stored = true;
  for (const SettingValue& value : CurrentSettings(dialog, config, profile)) {
    if (ChangedElsewhereOnly(config, value, profile)) continue;
    if (profile.WriteString(value.section, value.key, value.value)) continue;
    stored = false;
    if (failure.empty()) failure = value.key + ": a line break cannot be stored";
  }
  int error = 0;
  if (profile.Save(config.settingsPath, &error) != WriteOutcome::kOk) {
    failure = config.settingsPath + ": " + std::strerror(error);
    return false;
  }
  if (!stored && failure.empty()) failure = "a value holding a line break was not stored";
  // What is stored now is what a later save compares with.
  config.loadedSettings = CurrentSettings(dialog, config, profile);
  return stored;
}

}  // namespace

void ReadSettings(const IniProfile& profile, DialogServices& dialog, std::string& soundRoot) {
  // The output folder passes through the sound-root buffer, which ROOT_PATH
  // then replaces.
  soundRoot = ReadPath(profile, kFolderSection, kFolderKey, kFolderDefault);
  dialog.WriteText(IDC_OUTPUT_FOLDER, soundRoot);
  for (const IntSetting& number : kNumberSettings) {
    dialog.WriteInt(number.control, profile.ReadInt(number.section, number.key, number.fallback));
  }
  ReadFlag(profile, dialog, kChecksumSetting);
  const std::int32_t dotSize = profile.ReadInt(kDotSizeSection, kDotSizeKey, kDotSizeDefault);
  dialog.SetCheck(IDC_DOT_1X1, dotSize == 1 ? 1 : 0);
  dialog.SetCheck(IDC_DOT_2X2, dotSize == 2 ? 1 : 0);
  for (const IntSetting& flag : kLayoutFlags) ReadFlag(profile, dialog, flag);
  soundRoot = ReadPath(profile, kSoundRootSection, kSoundRootKey, "");
}

const ImageFormat& ReadImageFormat(const IniProfile& profile) {
  const ImageFormat* format = FindImageFormat(profile.ReadString(kImageSection, kImageFormatKey, ""));
  return format != nullptr ? *format : DefaultImageFormat();
}

ProfileLoad LoadSettings(DialogServices& dialog, SessionConfig& config) {
  if (config.settingsPath.empty()) {
    const SettingsLocation location = SettingsLocationOfProcess();
    config.settingsPath = location.path;
    config.createSettingsFolder = location.createFolder;
  }
  IniProfile profile;
  const ProfileLoad loaded = config.settingsPath.empty() ? ProfileLoad::kMissing : profile.Load(config.settingsPath);
  ReadSettings(profile, dialog, config.soundRoot);
  config.verifyAfterWrite = profile.ReadInt(kVerifySection, kVerifyKey, 0) != 0;
  config.imageFormat = &ReadImageFormat(profile);
  config.loadedSettings = CurrentSettings(dialog, config, profile);
  config.settingsUnreadable = loaded == ProfileLoad::kUnreadable;
  return loaded;
}

bool SaveSettings(DialogServices& dialog, SessionConfig& config, std::string* failure) {
  std::string reason;
  const bool saved = SaveSettingsFile(dialog, config, reason);
  if (failure != nullptr) *failure = reason;
  return saved;
}

void SaveSettingsOnClose(DialogServices& dialog, SessionConfig& config) {
  // A file that could not be read was named at start as one that is left alone.
  if (config.settingsUnreadable) return;
  std::string failure;
  if (!SaveSettings(dialog, config, &failure)) {
    dialog.ShowMessage(IDS_ERR_SETTINGS_NOT_SAVED, MessageStyle::kError, failure);
  }
}

}  // namespace dotsmith
