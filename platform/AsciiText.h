#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text compared and cut the way names and numbers in settings and on the
// command line are: letters A-Z without regard to case, every other byte as
// it is, so that the result does not depend on the locale.
namespace dotsmith {

constexpr char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }
constexpr char AsciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// `text` with its letters A-Z in lower case.
inline std::string AsciiLowerOf(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = AsciiLower(ch);
  return lower;
}

// Whether `a` and `b` are the same but for the case of letters A-Z.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// `text` without the bytes of `blanks` at either end; an empty view at the
// end of `text` when it holds nothing else.
constexpr std::string_view TrimmedOf(std::string_view text, std::string_view blanks) {
  const std::size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return text.substr(text.size());
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

}  // namespace dotsmith
