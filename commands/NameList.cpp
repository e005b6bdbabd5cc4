/*
 * Joins the given names into one message text, a name to a line, and ends with a count of the rest
 * when the cap leaves some out.
 */
#include "commands/NameList.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {

std::string ListNames(const std::vector<std::string>& names, std::size_t cap) {
  std::string text;
  const std::size_t listed = names.size() <= cap ? names.size() : cap;
  for (std::size_t i = 0; i < listed; ++i) {
    if (i > 0) text += '\n';
    text += names[i];
  }
  if (listed < names.size()) {
    text += '\n';
    text += FormatString(IDS_MORE_NAMES, {std::to_string(names.size() - listed)});
  }
  return text;
}

}  // namespace dotsmith
