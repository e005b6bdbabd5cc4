/*
 * Collects the built-in texts that hold non-ASCII characters, keyed by number or place, and
 * fetches translations for the string-table ones. TranslatedStrings walks that same list, so an
 * entry left out of it is never looked up.
 */
#include "res/TextKeys.h"

#include <algorithm>

#include "res/StringTable.h"

namespace dotsmith {

std::string StringKey(int id) { return "string." + std::to_string(id); }

std::string CaptionKey(const DialogTemplate& dialog) { return "dialog." + std::to_string(dialog.id); }

std::string ControlKey(const DialogTemplate& dialog, const ControlTemplate& control) {
  if (control.id != kNoControlId) return CaptionKey(dialog) + "." + std::to_string(control.id);
  // Moving such a control changes its key.
  return CaptionKey(dialog) + ".at." + std::to_string(control.x) + "." + std::to_string(control.y);
}

bool NeedsTranslation(std::string_view text) {
  // Where char is signed, bytes from 0x80 up are negative and would fail this comparison without
  // the cast.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::vector<SourceText> TranslatableTexts() {
  std::vector<SourceText> texts;
  for (int id = 1; id <= kLastStringId; ++id) {
    // Reading the built-in text keeps the list the same after UseTranslatedStrings; an empty text
    // fails the test below.
    const std::string_view text = LoadBuiltInString(id);
    if (NeedsTranslation(text)) texts.push_back({StringKey(id), text, id});
  }
  for (const DialogTemplate* dialog : DialogTemplates()) {
    if (NeedsTranslation(dialog->caption)) texts.push_back({CaptionKey(*dialog), dialog->caption});
    for (const ControlTemplate& control : dialog->controls) {
      if (NeedsTranslation(control.text)) texts.push_back({ControlKey(*dialog, control), control.text});
    }
  }
  return texts;
}

std::map<int, std::string> TranslatedStrings(const TranslationLookup& lookup) {
  std::map<int, std::string> translated;
  for (const SourceText& text : TranslatableTexts()) {
    if (text.stringId == 0) continue;
    // An entry without a translation stays out of the map, so LoadString falls back to its
    // built-in text.
    if (std::optional<std::string> found = lookup(text.key)) translated.emplace(text.stringId, std::move(*found));
  }
  return translated;
}

}  // namespace dotsmith
