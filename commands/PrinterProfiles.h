#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/DialogServices.h"
#include "commands/DotLayout.h"
#include "commands/Session.h"
#include "platform/IniProfile.h"

// Printer profiles: the four layout values that one printer and paper print a
// readable code with, kept in the settings file as a section "[PRINTER:NAME]"
// with the keys RESOULUTION, DOT_SIZE, KEYDOT_OFFSET and INFODOT_OFFSET, spelt
// and read as the main sections spell and read them.
namespace dotsmith {

using PrinterProfile = DotLayout;

// "PRINTER:" followed by the name.
std::string PrinterProfileSection(std::string_view name);

// The names of the profiles that `settings` holds, in file order, each once.
std::vector<std::string> PrinterProfileNames(const IniProfile& settings);

// Why a profile cannot be used: a string number and the detail shown below it.
struct ProfileRefusal {
  int stringId = 0;
  std::string detail;
};

// A profile is found when its section holds all four keys and their values,
// read as integers are read everywhere in the file, are ones image creation
// accepts: a resolution whose grid leaves room for a key dot, dot size 1 or
// 2, a key-dot offset from 1 to half the grid pitch, an information-dot offset
// of 1 or more. Otherwise the refusal names the section and the first key that
// is missing or holds a value no image could be made with.
struct ProfileLookup {
  std::optional<PrinterProfile> profile;
  ProfileRefusal refusal;
};
ProfileLookup FindPrinterProfile(const IniProfile& settings, std::string_view name);

// The first key of `profile` whose value image creation refuses, as the
// refusal FindPrinterProfile gives; nullopt when every value is usable.
std::optional<ProfileRefusal> CheckPrinterProfile(std::string_view name, const PrinterProfile& profile);

// Writes the profile's values into the resolution, dot-size and offset fields.
void WritePrinterProfileFields(DialogServices& dialog, const PrinterProfile& profile);

// Applies profile `name` of the settings file at config.settingsPath to the
// fields. False when the file does not hold a usable profile of that name: its
// message was shown and no field changed.
bool ApplyPrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view name);

// Sets `profile` as `name` (blanks around it taken off) in `settings`,
// replacing the values of a profile of that name (in any letter case, whose
// header stays) and keeping every other byte. A name that is empty or holds a
// control character, and values image creation refuses, are refused and
// change nothing.
std::optional<ProfileRefusal> StorePrinterProfile(IniProfile& settings, std::string_view name,
                                                  const PrinterProfile& profile);

// Stores `profile` as `name` (blanks around it taken off) in the settings file
// at config.settingsPath, replacing the values of a profile of that name and
// keeping every other byte of the file, and shows whether that worked. A name
// that is empty or holds a control character, values image creation refuses,
// and a file that cannot be read or written are refused with a message and
// leave the file as it was.
bool SavePrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view name,
                        const PrinterProfile& profile);

// Gives profile `from` the name `to` (blanks around it taken off) in the
// settings file, its values and every other byte kept, and says so. A name
// that is empty or holds a control character or a bracket, one that another
// profile has, a profile the file does not hold and a file that cannot be
// read or written are refused with a message and change nothing.
bool RenamePrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view from,
                          std::string_view to);

// Asks whether profile `name` may go; on yes removes its section from the
// settings file, every other byte kept, and says so. A profile the file does
// not hold and a file that cannot be read or written are refused with a
// message and change nothing.
bool DeletePrinterProfile(DialogServices& dialog, const SessionConfig& config, std::string_view name);

}  // namespace dotsmith
