// Puts the messages of the translation source in the order of the program's
// texts (string-table entries by number, then each dialog's texts in template
// order), after lupdate has added the new ones at its end, so that texts added
// on different branches land in different places of the file:
//   dotsmith-order-translations SOURCE.ts
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "res/TextKeys.h"

namespace {

constexpr std::string_view kMessageStart = "    <message";
constexpr std::string_view kMessageEnd = "    </message>\n";

// The key of a message block: the value of its id attribute.
std::string KeyOf(const std::string& block) {
  const std::size_t start = block.find("id=\"");
  if (start == std::string::npos) return {};
  const std::size_t end = block.find('"', start + 4);
  return block.substr(start + 4, end - start - 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dotsmith-order-translations SOURCE.ts\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t first = text.find(kMessageStart);
  const std::size_t last = text.rfind(kMessageEnd);
  if (!in || first == std::string::npos || last == std::string::npos || last < first) {
    std::cerr << "dotsmith-order-translations: no messages in " << argv[1] << '\n';
    return 1;
  }
  std::vector<std::string> blocks;
  for (std::size_t at = first; at < last + kMessageEnd.size();) {
    const std::size_t end = text.find(kMessageEnd, at) + kMessageEnd.size();
    blocks.push_back(text.substr(at, end - at));
    at = end;
  }
  std::map<std::string, std::size_t> rank;
  for (const dotsmith::SourceText& source : dotsmith::TranslatableTexts()) rank.emplace(source.key, rank.size());
  const auto rankOf = [&](const std::string& block) {
    const auto found = rank.find(KeyOf(block));
    return found == rank.end() ? rank.size() : found->second;
  };
  std::stable_sort(blocks.begin(), blocks.end(),
                   [&](const std::string& a, const std::string& b) { return rankOf(a) < rankOf(b); });
  std::ostringstream ordered;
  ordered << text.substr(0, first);
  for (const std::string& block : blocks) ordered << block;
  ordered << text.substr(last + kMessageEnd.size());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << ordered.str();
  out.close();
  if (!out) {
    std::cerr << "dotsmith-order-translations: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
