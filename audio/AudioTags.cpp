#include "audio/AudioTags.h"

#include "platform/FileSpace.h"

#include <taglib/fileref.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>

#include <mutex>

namespace dotsmith {
namespace {

// TagLib reports a damaged tag on standard error; the callers report it
// as a notice of their own instead.
class SilentListener : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void QuietTagLib() {
  static SilentListener listener;
  static std::once_flag once;
  std::call_once(once, [] { TagLib::setDebugListener(&listener); });
}

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

}  // namespace

TitleRead ReadTitle(const std::string& path) {
  QuietTagLib();
  // Regular files only: a pipe or a device named like a recording would
  // hold the reader for ever.
  if (!FileSizeOf(path)) return {};
  TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
  // A format the tag library does not know has no title it could read.
  if (file.file() == nullptr) return {};
  if (!file.file()->isValid() || file.tag() == nullptr) return {{}, true};
  // The tag library takes an ID3v2 tag whose header it cannot read for an
  // empty one, or passes over it: a file that begins with such a tag has a
  // broken one.
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file()); mpeg != nullptr) {
    const bool tagged = mpeg->hasID3v2Tag() && mpeg->ID3v2Tag()->header()->tagSize() > 0;
    mpeg->seek(0);
    if (!tagged && mpeg->readBlock(3) == TagLib::ByteVector("ID3", 3)) return {{}, true};
  }
  return {Utf8(file.tag()->title()), false};
}

std::optional<std::string> ReadMp3Title(const std::string& mp3Bytes) {
  QuietTagLib();
  TagLib::ByteVector data(mp3Bytes.data(), static_cast<unsigned>(mp3Bytes.size()));
  TagLib::ByteVectorStream stream(data);
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  if (!file.isValid()) return std::nullopt;
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(false);
  if (tag == nullptr) return std::string();
  return Utf8(tag->title());
}

bool SetMp3Title(std::string& mp3Bytes, const std::string& title) {
  QuietTagLib();
  TagLib::ByteVector data(mp3Bytes.data(), static_cast<unsigned>(mp3Bytes.size()));
  TagLib::ByteVectorStream stream(data);
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  if (!file.isValid()) return false;
  // An ID3v2 tag whose header claims more bytes than the file holds after it
  // would be replaced past the end of the bytes, which the tag library's
  // memory stream does not survive; such a file holds no audio after its tag
  // anyway. The library takes the first tag it meets from the start.
  if (file.hasID3v2Tag()) {
    const std::size_t at = mp3Bytes.find("ID3");
    if (at == std::string::npos || file.ID3v2Tag()->header()->completeTagSize() > mp3Bytes.size() - at) return false;
  }
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
  tag->removeFrames("TIT2");
  // A frame of its own in UTF-8: the tag's default text encoding is Latin-1.
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame("TIT2", TagLib::String::UTF8);
  frame->setText(TagLib::String(title, TagLib::String::UTF8));
  tag->addFrame(frame);
  if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate)) {
    return false;
  }
  const TagLib::ByteVector* saved = stream.data();
  mp3Bytes.assign(saved->data(), saved->size());
  return true;
}

}  // namespace dotsmith
