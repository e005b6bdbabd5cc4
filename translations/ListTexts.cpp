// Writes the program's translatable texts as a C++ file for the toolkit's
// lupdate, which reads each key from a qtTrId call and the built-in text from
// the "//%" comment above it:
//   dotsmith-list-texts OUTPUT
#include <fstream>
#include <iostream>
#include <string>

#include "res/TextKeys.h"

namespace {

// `text` as the inside of a C string literal.
std::string Quoted(std::string_view text) {
  std::string quoted;
  for (char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      default: quoted += c; break;
    }
  }
  return quoted;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dotsmith-list-texts OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << "// Made by dotsmith-list-texts from the string table and the dialog templates.\n"
         "void DotsmithTexts() {\n";
  for (const dotsmith::SourceText& text : dotsmith::TranslatableTexts()) {
    out << "  //% \"" << Quoted(text.text) << "\"\n  qtTrId(\"" << text.key << "\");\n";
  }
  out << "}\n";
  out.close();
  if (!out) {
    std::cerr << "dotsmith-list-texts: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
