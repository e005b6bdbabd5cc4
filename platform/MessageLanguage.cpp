#include "platform/MessageLanguage.h"

#include <cstdlib>

namespace dotsmith {

std::string MessageLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool UsesBuiltInTexts(const std::string& locale) {
  // "ja", "ja_JP.UTF-8", "C.UTF-8", "POSIX": the part before the character
  // set and the modifier names the language.
  const std::string language = locale.substr(0, locale.find_first_of(".@"));
  return language == "C" || language == "POSIX" || language == "ja" || language.starts_with("ja_");
}

}  // namespace dotsmith
