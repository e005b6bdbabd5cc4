#include "commands/PrinterProfiles.h"

#include <cstring>
#include <functional>
#include <optional>

#include "commands/Settings.h"
#include "platform/AsciiText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

constexpr std::string_view kSectionPrefix = "PRINTER:";

// The four keys in the order they are checked (that of LayoutField) and
// written, each with the field it holds.
struct ProfileKey {
  const char* name;
  std::int32_t PrinterProfile::*member;
};
constexpr ProfileKey kProfileKeys[] = {{kResolutionKey, &PrinterProfile::resolution},
                                       {kDotSizeKey, &PrinterProfile::dotSize},
                                       {kKeyDotOffsetKey, &PrinterProfile::keyDotOffset},
                                       {kInfoDotOffsetKey, &PrinterProfile::infoDotOffset}};

std::string_view TrimBlanks(std::string_view text) { return TrimmedOf(text, " \t"); }

bool HoldsControlByte(std::string_view text) {
  for (const char ch : text) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return true;
  }
  return false;
}

// "[PRINTER:NAME] KEY=VALUE", or without "=VALUE" for a missing key.
std::string Detail(std::string_view name, std::string_view key, std::optional<std::string_view> value) {
  std::string detail = "[";
  detail.append(kSectionPrefix).append(name).append("] ").append(key);
  if (value) detail.append("=").append(*value);
  return detail;
}

// The key that holds `field`.
constexpr const ProfileKey& KeyOf(LayoutField field) { return kProfileKeys[static_cast<std::size_t>(field)]; }
static_assert(KeyOf(LayoutField::kResolution).member == &PrinterProfile::resolution &&
              KeyOf(LayoutField::kDotSize).member == &PrinterProfile::dotSize &&
              KeyOf(LayoutField::kKeyDotOffset).member == &PrinterProfile::keyDotOffset &&
              KeyOf(LayoutField::kInfoDotOffset).member == &PrinterProfile::infoDotOffset);

}  // namespace

std::string PrinterProfileSection(std::string_view name) {
  std::string section(kSectionPrefix);
  return section.append(name);
}

std::vector<std::string> PrinterProfileNames(const IniProfile& settings) {
  std::vector<std::string> names;
  for (const std::string& section : settings.SectionNames()) {
    if (section.size() <= kSectionPrefix.size()) continue;
    if (!SameIniName(std::string_view(section).substr(0, kSectionPrefix.size()), kSectionPrefix)) continue;
    names.push_back(section.substr(kSectionPrefix.size()));
  }
  return names;
}

std::optional<ProfileRefusal> CheckPrinterProfile(std::string_view name, const PrinterProfile& profile) {
  const std::optional<LayoutField> field = FirstUnusableField(profile);
  if (!field) return std::nullopt;
  const ProfileKey& unusable = KeyOf(*field);
  return ProfileRefusal{IDS_ERR_PROFILE_VALUE, Detail(name, unusable.name, std::to_string(profile.*unusable.member))};
}

ProfileLookup FindPrinterProfile(const IniProfile& settings, std::string_view name) {
  const std::string section = PrinterProfileSection(name);
  bool sectionFound = false;
  for (const std::string& listed : PrinterProfileNames(settings))
    sectionFound = sectionFound || SameIniName(listed, name);
  if (!sectionFound || name.empty()) return {std::nullopt, {IDS_ERR_PROFILE_UNKNOWN, std::string(name)}};

  // A key that is there and holds no number reads as 0, as in the main
  // sections, and is then refused for its value; the refusal shows the text.
  constexpr std::string_view kMissing = "\n";
  PrinterProfile profile;
  for (const ProfileKey& key : kProfileKeys) {
    if (settings.ReadString(section, key.name, kMissing) == kMissing) {
      return {std::nullopt, {IDS_ERR_PROFILE_VALUE, Detail(name, key.name, std::nullopt)}};
    }
    profile.*key.member = settings.ReadInt(section, key.name, 0);
  }
  if (const std::optional<LayoutField> field = FirstUnusableField(profile)) {
    // The value as the file spells it, not as it was read.
    const char* keyName = KeyOf(*field).name;
    return {std::nullopt, {IDS_ERR_PROFILE_VALUE, Detail(name, keyName, settings.ReadString(section, keyName, ""))}};
  }
  return {profile, {}};
}

void WritePrinterProfileFields(DialogServices& dialog, const PrinterProfile& profile) {
  dialog.WriteInt(IDC_RESOLUTION, profile.resolution);
  dialog.SetCheck(IDC_DOT_1X1, profile.dotSize == 1 ? 1 : 0);
  dialog.SetCheck(IDC_DOT_2X2, profile.dotSize == 2 ? 1 : 0);
  dialog.WriteInt(IDC_KEYDOT_OFFSET, profile.keyDotOffset);
  dialog.WriteInt(IDC_INFODOT_OFFSET, profile.infoDotOffset);
}

bool ApplyPrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view name) {
  IniProfile settings;
  if (!config.settingsPath.empty()) settings.Load(config.settingsPath);
  const ProfileLookup found = FindPrinterProfile(settings, name);
  if (!found.profile) {
    dialog.ShowMessage(found.refusal.stringId, MessageStyle::kError, found.refusal.detail);
    return false;
  }
  WritePrinterProfileFields(dialog, *found.profile);
  return true;
}

std::optional<ProfileRefusal> StorePrinterProfile(IniProfile& settings, std::string_view name,
                                                  const PrinterProfile& profile) {
  name = TrimBlanks(name);
  if (name.empty() || HoldsControlByte(name)) return ProfileRefusal{IDS_ERR_PROFILE_NAME, {}};
  if (auto refusal = CheckPrinterProfile(name, profile)) return refusal;
  // An existing profile of the name, in any letter case, keeps its header.
  std::string section = PrinterProfileSection(name);
  for (const std::string& listed : PrinterProfileNames(settings)) {
    if (SameIniName(listed, name)) section = PrinterProfileSection(listed);
  }
  for (const ProfileKey& key : kProfileKeys)
    settings.WriteString(section, key.name, std::to_string(profile.*key.member));
  return std::nullopt;
}

namespace {

// Reads the settings file, lets `edit` change it and writes it back whole,
// keeping every other byte. `edit` gives the refusal that leaves the file as
// it was, if any; its message is shown then, and the save message when the
// file cannot be read or written (a file that is there but cannot be read is
// left alone rather than replaced by what `edit` wrote into an empty one). On
// first use the settings folder is made, as the close of the dialog makes it.
bool EditSettingsFile(DialogServices& dialog, const SessionConfig& config,
                      const std::function<std::optional<ProfileRefusal>(IniProfile&)>& edit) {
  IniProfile settings;
  const ProfileLoad loaded =
      config.settingsPath.empty() ? ProfileLoad::kUnreadable : settings.Load(config.settingsPath);
  if (const auto refusal = edit(settings)) {
    dialog.ShowMessage(refusal->stringId, MessageStyle::kError, refusal->detail);
    return false;
  }
  std::string failure;
  int error = 0;
  if (loaded == ProfileLoad::kUnreadable) {
    failure = config.settingsPath + "\n" + std::string(LoadString(IDS_ERR_SETTINGS_UNREADABLE));
  } else if (MakeSettingsFolder(config, failure) && settings.Save(config.settingsPath, &error) != WriteOutcome::kOk) {
    failure = config.settingsPath + "\n" + std::strerror(error);
  }
  if (!failure.empty()) {
    dialog.ShowMessage(IDS_ERR_PROFILE_SAVE, MessageStyle::kError, failure);
    return false;
  }
  return true;
}

// The name a profile is listed under in `settings` for `name` in any letter
// case; nullopt when there is none.
std::optional<std::string> ListedName(const IniProfile& settings, std::string_view name) {
  for (const std::string& listed : PrinterProfileNames(settings)) {
    if (SameIniName(listed, name)) return listed;
  }
  return std::nullopt;
}

}  // namespace

bool SavePrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view name,
                        const PrinterProfile& profile) {
  if (!EditSettingsFile(dialog, config,
                        [&](IniProfile& settings) { return StorePrinterProfile(settings, name, profile); })) {
    return false;
  }
  dialog.ShowMessage(IDS_PROFILE_SAVED, MessageStyle::kSuccess, TrimBlanks(name));
  return true;
}

bool RenamePrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view from,
                          std::string_view to) {
  to = TrimBlanks(to);
  const bool renamed = EditSettingsFile(dialog, config, [&](IniProfile& settings) -> std::optional<ProfileRefusal> {
    if (to.empty() || HoldsControlByte(to) || to.find_first_of("[]") != std::string_view::npos) {
      return ProfileRefusal{IDS_ERR_PROFILE_NAME, {}};
    }
    const std::optional<std::string> listed = ListedName(settings, from);
    if (!listed) return ProfileRefusal{IDS_ERR_PROFILE_UNKNOWN, std::string(from)};
    // Another profile of the new name would be hidden by this one; a new
    // letter case of the same name is a rename.
    if (!SameIniName(from, to) && ListedName(settings, to)) {
      return ProfileRefusal{IDS_ERR_PROFILE_NAME_TAKEN, std::string(to)};
    }
    settings.RenameSection(PrinterProfileSection(*listed), PrinterProfileSection(to));
    return std::nullopt;
  });
  if (renamed)
    dialog.ShowMessage(IDS_PROFILE_RENAMED, MessageStyle::kSuccess, std::string(from) + " → " + std::string(to));
  return renamed;
}

bool DeletePrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view name) {
  if (!dialog.Ask(IDS_ASK_DELETE_PROFILE, name)) return false;
  const bool deleted = EditSettingsFile(dialog, config, [&](IniProfile& settings) -> std::optional<ProfileRefusal> {
    if (!settings.RemoveSection(PrinterProfileSection(name))) {
      return ProfileRefusal{IDS_ERR_PROFILE_UNKNOWN, std::string(name)};
    }
    return std::nullopt;
  });
  if (deleted) dialog.ShowMessage(IDS_PROFILE_DELETED, MessageStyle::kSuccess, name);
  return deleted;
}

}  // namespace dotsmith
