/*
 * Hands out English texts by key through one C function, loading the translation on the first call
 * and keeping each text it returns.
 */
#include "translations/EnglishModule.h"

#include <QTranslator>
#include <map>
#include <mutex>
#include <string>

#include "translations/Translation.h"

namespace {

struct EnglishTexts {
  QTranslator translator;
  bool tried = false;
  bool loaded = false;
  std::map<std::string, std::string> texts;  // the texts handed out, by key
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* DotsmithEnglishText(const char* const* paths,
                                                                                  std::size_t count, const char* key) {
  static EnglishTexts english;
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  if (!english.tried) {
    // Set before loading, so a failed load is not tried again, even if later calls pass other
    // paths.
    english.tried = true;
    english.loaded = dotsmith::LoadTranslation(english.translator, {paths, paths + count});
  }
  if (!english.loaded) return nullptr;
  const auto kept = english.texts.find(key);
  if (kept != english.texts.end()) return kept->second.c_str();
  const std::optional<QString> text = dotsmith::TranslatedText(english.translator, key);
  if (!text) return nullptr;
  // Later insertions do not move a map's entries and none is erased, so the returned pointer stays
  // valid.
  return english.texts.emplace(key, text->toStdString()).first->second.c_str();
}
