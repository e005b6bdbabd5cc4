#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace dotsmith {

// The text of string-table entry `id`, in UTF-8; empty for an unknown number.
// The built-in text, unless a front end has put a translation of it in place
// (UseTranslatedStrings).
std::string_view LoadString(int id);

// The built-in (Japanese) text of entry `id`, whatever language is in use.
std::string_view LoadBuiltInString(int id);

// Entry numbers run from 1 to this.
inline constexpr int kLastStringId = 0xFFFF;

// From here on LoadString gives texts[id] for the entries the map holds and the
// built-in text for the others. Called once by a front end at start-up, before
// any other thread runs; the texts live until the process ends.
void UseTranslatedStrings(std::map<int, std::string> texts);

// The text of entry `id` with "%1", "%2" ... replaced by the arguments in
// order, as translations keep them wherever their language puts them.
std::string FormatString(int id, std::initializer_list<std::string_view> arguments);

// The application's name, used as the caption of every message box.
inline constexpr std::string_view kApplicationName = "Dotsmith";

}  // namespace dotsmith
