#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "res/DialogTemplates.h"

// The program's texts that a translation replaces, each under a key made of
// its numbers, never of its words, so that a translation finds it whatever
// language the built-in text is in.
namespace dotsmith {

// "string.101": string-table entry 101.
std::string StringKey(int id);
// "dialog.102": the caption of dialog 102.
std::string CaptionKey(const DialogTemplate& dialog);
// "dialog.102.1000": the text of control 1000 of dialog 102; a control without
// a number of its own is named by its place, "dialog.102.at.7.59".
std::string ControlKey(const DialogTemplate& dialog, const ControlTemplate& control);

// Whether `text` reads differently in another language: it holds a character
// beyond ASCII. Texts such as "DPI", "mm" and "OK" stay as they are.
bool NeedsTranslation(std::string_view text);

struct SourceText {
  std::string key;
  std::string_view text;  // the built-in text
  int stringId = 0;       // the entry's number; 0 for a dialog's text
};

// Every text of the string table and of the dialog templates that needs a
// translation: the entries by number, then each dialog's caption and controls
// in template order.
std::vector<SourceText> TranslatableTexts();

// Looks a translation up by key; nothing when the translation has none.
using TranslationLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The translations of the string-table entries that `lookup` has, by number,
// for UseTranslatedStrings.
std::map<int, std::string> TranslatedStrings(const TranslationLookup& lookup);

}  // namespace dotsmith
