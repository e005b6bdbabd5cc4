#pragma once

#include <cstddef>

// The command-line tool's English texts come from a module of their own, which
// reads the translation file with the toolkit's translator, so that the tool
// starts without the toolkit when it shows its built-in texts.
namespace dotsmith {

// The English text under `key`, UTF-8, kept until the process ends; nullptr
// when there is none. The first call loads the first of the `count` translation
// files at `paths` that loads; nullptr for every key when none does.
using EnglishTextFunction = const char* (*)(const char* const* paths, std::size_t count, const char* key);
inline constexpr char kEnglishTextSymbol[] = "DotsmithEnglishText";
inline constexpr char kEnglishModule[] = "dotsmith-english.so";

}  // namespace dotsmith
