#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

// An INI file held in memory, read and edited the way the Windows profile
// calls treat one:
// - "[name]" lines open sections, "key=value" lines hold keys; section and key
//   names match without regard to ASCII letter case, and white space around
//   names and values does not count;
// - only the first section of a name is consulted, and in it the first key of
//   a name;
// - a missing file, section or key reads as the default given;
// - a write replaces the value of the key where it stands and keeps every
//   other byte of the file; a missing key is added after the last line of its
//   section, a missing section at the end of the file;
// - a UTF-8 byte-order mark at the start of the file is kept and belongs to
//   no line.
// The file is read whole once and written whole once, so any number of reads
// and writes cost one read and one write of the file.
namespace dotsmith {

// The buffer a profile string is read into: at most 259 bytes of value.
inline constexpr std::size_t kProfileBufferSize = 260;

// A buffer size that holds any value whole.
inline constexpr std::size_t kWholeValue = static_cast<std::size_t>(-1);

// Files larger than this are not settings files; they are not read, and so
// never rewritten from a part of their content.
inline constexpr std::size_t kMaxProfileFileSize = 16 * 1024 * 1024;

enum class ProfileLoad {
  kRead,        // the file was read
  kMissing,     // there is no file of that name: the profile is empty
  kUnreadable,  // the file exists but could not be read whole (a folder, no permission, too large)
};

// Whether two section or key names are the same name: ASCII letter case does
// not count.
bool SameIniName(std::string_view a, std::string_view b);

class IniProfile {
 public:
  IniProfile() = default;
  explicit IniProfile(std::string text) : text_(std::move(text)) {}

  // Replaces the held text by the file at `path`; empty unless kRead.
  ProfileLoad Load(const std::string& path);

  // The key's value, with white space around it removed and one pair of
  // matching surrounding quotes (" or ') taken off, cut to a buffer of
  // `bufferSize` bytes without splitting a UTF-8 sequence (kWholeValue: not
  // cut); `fallback` when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                         std::size_t bufferSize = kProfileBufferSize) const;

  // The value's leading decimal number (an optional sign, then digits): 0 when
  // the value holds no number, the nearest 32-bit value when it holds a
  // larger one; `fallback` only when the key is missing.
  std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t fallback) const;

  // Sets the key's value, adding the key and its section as needed. A value
  // that reading would change (blanks at either end, surrounding quotes) is
  // written inside double quotes, so that it reads back as it was. A value
  // holding a line break or a NUL byte would end the line early and could add
  // keys or sections of its own: it is refused, the key keeps its old value
  // and the result is false.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // The names of the sections, as spelt in their first header, in file order;
  // a name that opens a section again, in any letter case, is listed once.
  std::vector<std::string> SectionNames() const;

  // Removes every section of this name, in any letter case: its header and
  // its lines up to the next header. False when there was none.
  bool RemoveSection(std::string_view section);
  // Gives every section of the name `from`, in any letter case, the header
  // "[to]"; its lines stay. False, changing nothing, when there is none or
  // `to` is empty or holds a line break, a NUL byte or a bracket.
  bool RenameSection(std::string_view from, std::string_view to);

  const std::string& Text() const { return text_; }

  // Writes the held text to `path` whole, flushed to disk, as
  // WriteFileAtomically: through a symbolic link to the file it names, and
  // with the old file's permission bits. With `error`, the system's error
  // number of a failure is stored there.
  WriteOutcome Save(const std::string& path, int* error = nullptr) const;

 private:
  struct Lookup;
  Lookup Find(std::string_view section, std::string_view key) const;
  // The value text of a key, unquoted; false when the key is missing.
  bool FindValue(std::string_view section, std::string_view key, std::string_view& value) const;
  std::string_view LineBreak() const;

  std::string text_;
};

}  // namespace dotsmith
