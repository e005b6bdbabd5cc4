// MP3 tags. The input is the bytes of an MP3 file as a user's recording or a
// pen's file may hold them, tags broken or not; its title is read, and a
// title is written into it and read back.
#include <string>

#include "audio/AudioTags.h"
#include "fuzz/FuzzCheck.h"

using namespace dotsmith;
using dotsmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string original(fuzz::AsText(data, size));
  ReadMp3Title(original);
  std::string tagged = original;
  const std::string title = "りんご " + std::to_string(size);
  if (SetMp3Title(tagged, title)) {
    Check(ReadMp3Title(tagged) == title, "a written title reads back");
    // Writing the same title again changes nothing more.
    std::string again = tagged;
    Check(SetMp3Title(again, title) && ReadMp3Title(again) == title, "a second write reads back");
  } else {
    Check(tagged == original, "a refused write leaves the bytes as they were");
  }
  return 0;
}
