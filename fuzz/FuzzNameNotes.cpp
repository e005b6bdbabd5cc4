// Audio folder names outside the naming scheme. The input is a list of
// folder names, one a line, as a sound root's listing gives them.
#include <map>
#include <string>
#include <vector>

#include "code/AudioNumber.h"
#include "commands/NameScheme.h"
#include "fuzz/FuzzCheck.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    names.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::vector<std::string> notes = AudioFolderNameNotes(names);
  // One note for each name read otherwise than it says, one for each name
  // that shares its code with an earlier one.
  std::map<std::int32_t, int> seen;
  std::size_t expected = 0;
  for (const std::string& name : names) {
    const std::int32_t read = FolderNumberOfName(name);
    const std::int32_t carried = ((read % kFolderModulus) + kFolderModulus) % kFolderModulus;
    if (!FollowsFolderScheme(name) || carried != read) ++expected;
    if (seen[carried]++ > 0) ++expected;
    Check(!FollowsFolderScheme(name) || name.starts_with("D231300"), "a scheme name begins with the prefix");
  }
  Check(notes.size() == expected, "one note per name read otherwise and per shared code");
  for (const std::string& note : notes) Check(!note.empty(), "no empty note");
  return 0;
}
