/*
 * Replaces the built-in message texts with translated ones, by installing a lookup that asks a
 * text function loaded from a program module. Each early return leaves the built-in texts in use.
 */
#include "cli/CliLanguage.h"

#include "platform/ExecutablePath.h"
#include "platform/LoadableModule.h"
#include "platform/MessageLanguage.h"
#include "res/InstallDirs.h"
#include "res/StringTable.h"
#include "res/TextKeys.h"
#include "translations/EnglishModule.h"

namespace dotsmith {

void UseUserLanguage() {
  if (UsesBuiltInTexts(MessageLocale())) return;
  std::string failure;
  const auto english =
      reinterpret_cast<EnglishTextFunction>(LoadProgramModuleSymbol(kEnglishModule, kEnglishTextSymbol, failure));
  if (english == nullptr) return;
  const std::vector<std::string> paths =
      ProgramFilePaths(kTranslationsFromBindir, "translations", kEnglishTranslationFile);
  // The pointers borrow the characters held in paths, so paths must stay alive and unchanged while
  // pathTexts is used.
  std::vector<const char*> pathTexts;
  for (const std::string& path : paths) pathTexts.push_back(path.c_str());
  UseTranslatedStrings(TranslatedStrings([&](const std::string& key) -> std::optional<std::string> {
    const char* text = english(pathTexts.data(), pathTexts.size(), key.c_str());
    // A null result becomes nullopt, which keeps "no text for this key" apart from a translation
    // that is empty.
    if (text == nullptr) return std::nullopt;
    return std::string(text);
  }));
}

}  // namespace dotsmith
