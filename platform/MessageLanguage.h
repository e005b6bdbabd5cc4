#pragma once

#include <string>

// The language the user reads messages in, as the environment names it.
namespace dotsmith {

// The locale of messages: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, as the C library chooses it; "C" when none is.
std::string MessageLocale();

// Whether the program shows its built-in Japanese texts under `locale`: a
// Japanese locale, and C or POSIX (with or without a character set), where
// nobody has chosen a language. Any other language gets the English texts.
bool UsesBuiltInTexts(const std::string& locale);

}  // namespace dotsmith
