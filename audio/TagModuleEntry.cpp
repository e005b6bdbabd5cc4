// The tag module's side of audio/TagModule.h: its table, over the tag reader
// and writer built into the module.
#include "audio/TagModule.h"

namespace dotsmith {
namespace {

const TagFunctions kFunctions = {ReadTitle, ReadMp3Title, SetMp3Title};

}  // namespace
}  // namespace dotsmith

extern "C" __attribute__((visibility("default"))) const dotsmith::TagFunctions* dotsmith_tag_functions() {
  return &dotsmith::kFunctions;
}
