// Printer profiles: the input is a settings file's text. Every profile it
// lists is looked up; then one is stored under a name taken from the input.
#include <string>
#include <vector>

#include "commands/PrinterProfiles.h"
#include "commands/Settings.h"
#include "fuzz/FuzzCheck.h"
#include "tests/commands/FakeDialog.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

namespace {

// What loading the main sections gives, fields and sound root.
std::string MainFields(const IniProfile& settings) {
  testing::FakeDialog dialog;
  std::string soundRoot;
  ReadSettings(settings, dialog, soundRoot);
  std::string fields = soundRoot;
  for (const auto& [id, text] : dialog.Take().texts) fields += "|" + text;
  for (const auto& [id, check] : dialog.Take().checks) fields += "|" + std::to_string(check);
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::AsText(data, size));
  IniProfile settings{text};
  const std::vector<std::string> names = PrinterProfileNames(settings);
  for (const std::string& name : names) {
    const ProfileLookup found = FindPrinterProfile(settings, name);
    // A profile that is found is one image creation takes.
    if (found.profile) Check(!CheckPrinterProfile(name, *found.profile), "a found profile is usable");
    if (!found.profile) Check(found.refusal.stringId != 0, "a refused profile says why");
  }

  // The last line of the input names a profile to store.
  const std::string name = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  const std::string mainBefore = MainFields(settings);
  const PrinterProfile profile{600, 1, 3, 2};
  if (StorePrinterProfile(settings, name, profile)) {
    Check(settings.Text() == text, "a refused profile changes nothing");
    return 0;
  }
  Check(MainFields(settings) == mainBefore, "storing a profile leaves the main sections alone");
  const std::size_t first = name.find_first_not_of(" \t");
  const std::string trimmed = name.substr(first, name.find_last_not_of(" \t") - first + 1);
  const ProfileLookup stored = FindPrinterProfile(settings, trimmed);
  Check(stored.profile && *stored.profile == profile, "a stored profile reads back");
  return 0;
}
