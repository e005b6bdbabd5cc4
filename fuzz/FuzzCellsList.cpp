// --cells lists of dotsmith-cli.
#include <algorithm>

#include "cli/CliOptions.h"
#include "fuzz/FuzzCheck.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const auto cells = ParseCellsList(text);
  const bool commaList = text.find(',') != std::string_view::npos;
  if (commaList) {
    // The number of commas alone decides, so empty or non-numeric pieces are accepted too: fifteen
    // commas with nothing between them give sixteen empty texts.
    Check(cells.has_value() == (std::count(text.begin(), text.end(), ',') == 15), "sixteen comma-separated texts");
    if (!cells) return 0;
    // Joining the pieces again shows any character that was trimmed, dropped or moved.
    std::string joined = (*cells)[0];
    for (std::size_t i = 1; i < cells->size(); ++i) joined += "," + (*cells)[i];
    Check(joined == text, "the texts are the list's pieces");
    return 0;
  }
  std::string digits;
  bool other = false;
  for (const char ch : text) {
    if (ch >= '0' && ch <= '9')
      digits.push_back(ch);
    else if (ch != ' ' && ch != '-')
      other = true;
  }
  // "0123-0123 0123-0123" has sixteen digits and must be accepted; a seventeenth digit or a single
  // letter must make the parser refuse the list.
  Check(cells.has_value() == (!other && digits.size() == 16), "sixteen digits, spaces and dashes between");
  if (!cells) return 0;
  for (std::size_t i = 0; i < cells->size(); ++i) Check((*cells)[i] == digits.substr(i, 1), "one digit a cell");
  return 0;
}
