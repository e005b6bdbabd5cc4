#include "platform/IniProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>

#include "code/Numbers.h"
#include "platform/BufferCut.h"

namespace dotsmith {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f' || ch == '\r'; }

char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// The range [begin, end) of `text` without blanks at either end.
void Trim(std::string_view text, std::size_t& begin, std::size_t& end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
}

// A UTF-8 byte-order mark that a file may begin with; it belongs to no line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t TextStart(std::string_view text) { return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; }

// A value that would not read back as written: blanks at either end, which
// reading trims, or a matching pair of quotes around it, which reading takes
// off. Such a value is written inside one more pair of double quotes.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return true;
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// One line of the text: its bytes without the line break, and where the next
// line starts.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

Line LineAt(std::string_view text, std::size_t begin) {
  const std::size_t newline = text.find('\n', begin);
  Line line{begin, newline == std::string_view::npos ? text.size() : newline, 0};
  line.next = newline == std::string_view::npos ? text.size() : newline + 1;
  if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
  return line;
}

// The name of a "[name]" line; false when the line opens no section.
bool SectionName(std::string_view text, const Line& line, std::string_view& name) {
  std::size_t begin = line.begin;
  std::size_t end = line.end;
  Trim(text, begin, end);
  if (begin == end || text[begin] != '[') return false;
  const std::size_t close = text.substr(begin, end - begin).rfind(']');
  if (close == std::string_view::npos || close == 0) return false;
  std::size_t nameBegin = begin + 1;
  std::size_t nameEnd = begin + close;
  Trim(text, nameBegin, nameEnd);
  name = text.substr(nameBegin, nameEnd - nameBegin);
  return true;
}

// Closes a file descriptor on every path.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

struct IniProfile::Lookup {
  bool sectionFound = false;
  bool keyFound = false;
  // With keyFound: the value's bytes in the text, blanks around it excluded.
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
  // With sectionFound and no key: where a new key line goes, after the last
  // line of the section that is not blank.
  std::size_t insertAt = 0;
};

ProfileLoad IniProfile::Load(const std::string& path) {
  text_.clear();
  // Non-blocking, so that a FIFO given as the file cannot hang the open.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    return errno == ENOENT || errno == ENOTDIR ? ProfileLoad::kMissing : ProfileLoad::kUnreadable;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<unsigned long long>(info.st_size) > kMaxProfileFileSize) {
    return ProfileLoad::kUnreadable;
  }
  std::string bytes;
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ProfileLoad::kUnreadable;
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (bytes.size() > kMaxProfileFileSize) return ProfileLoad::kUnreadable;
  }
  text_ = std::move(bytes);
  return ProfileLoad::kRead;
}

IniProfile::Lookup IniProfile::Find(std::string_view section, std::string_view key) const {
  const std::string_view text = text_;
  Lookup found;
  for (std::size_t pos = TextStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    std::string_view name;
    if (SectionName(text, line, name)) {
      // Only the first section of the name counts.
      if (found.sectionFound) break;
      if (SameIniName(name, section)) {
        found.sectionFound = true;
        found.insertAt = line.next;
      }
      continue;
    }
    if (!found.sectionFound) continue;
    std::size_t begin = line.begin;
    std::size_t end = line.end;
    Trim(text, begin, end);
    if (begin == end) continue;
    found.insertAt = line.next;
    const std::size_t equals = text.substr(begin, end - begin).find('=');
    if (equals == std::string_view::npos) continue;
    std::size_t nameEnd = begin + equals;
    Trim(text, begin, nameEnd);
    if (!SameIniName(text.substr(begin, nameEnd - begin), key)) continue;
    found.keyFound = true;
    found.valueBegin = begin + equals + 1;
    found.valueEnd = end;
    Trim(text, found.valueBegin, found.valueEnd);
    return found;
  }
  return found;
}

std::vector<std::string> IniProfile::SectionNames() const {
  const std::string_view text = text_;
  std::vector<std::string> names;
  // Names seen so far in one letter case, so that a file of many sections
  // is listed in time proportional to its size.
  std::unordered_set<std::string> seen;
  for (std::size_t pos = TextStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    std::string_view name;
    if (!SectionName(text, line, name)) continue;
    std::string folded(name);
    for (char& ch : folded) ch = AsciiLower(ch);
    if (seen.insert(std::move(folded)).second) names.emplace_back(name);
  }
  return names;
}

bool IniProfile::RemoveSection(std::string_view section) {
  std::string kept;
  bool removing = false;
  bool removed = false;
  const std::string_view text = text_;
  kept.append(text.substr(0, TextStart(text)));
  for (std::size_t pos = TextStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    std::string_view name;
    if (SectionName(text, line, name)) removing = SameIniName(name, section);
    removed = removed || removing;
    if (!removing) kept.append(text.substr(pos, line.next - pos));
    pos = line.next;
  }
  if (removed) text_ = std::move(kept);
  return removed;
}

bool IniProfile::RenameSection(std::string_view from, std::string_view to) {
  if (to.empty() || to.find_first_of(std::string_view("\r\n\0[]", 5)) != std::string_view::npos) return false;
  std::string renamed;
  bool found = false;
  const std::string_view text = text_;
  renamed.append(text.substr(0, TextStart(text)));
  for (std::size_t pos = TextStart(text); pos < text.size();) {
    const Line line = LineAt(text, pos);
    std::string_view name;
    if (SectionName(text, line, name) && SameIniName(name, from)) {
      found = true;
      renamed.append("[").append(to).append("]").append(text.substr(line.end, line.next - line.end));
    } else {
      renamed.append(text.substr(pos, line.next - pos));
    }
    pos = line.next;
  }
  if (found) text_ = std::move(renamed);
  return found;
}

bool IniProfile::FindValue(std::string_view section, std::string_view key, std::string_view& value) const {
  const Lookup found = Find(section, key);
  if (!found.keyFound) return false;
  value = std::string_view(text_).substr(found.valueBegin, found.valueEnd - found.valueBegin);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return true;
}

std::string IniProfile::ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                                   std::size_t bufferSize) const {
  std::string_view value;
  if (!FindValue(section, key, value)) value = fallback;
  return CutToBuffer(value, bufferSize);
}

std::int32_t IniProfile::ReadInt(std::string_view section, std::string_view key, std::int32_t fallback) const {
  std::string_view value;
  if (!FindValue(section, key, value)) return fallback;
  return ParseLeadingInt(CutToBuffer(value, kProfileBufferSize));
}

std::string_view IniProfile::LineBreak() const {
  // New lines follow the file's first line; a new file gets LF.
  const std::size_t newline = text_.find('\n');
  return newline != std::string::npos && newline > 0 && text_[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool IniProfile::WriteString(std::string_view section, std::string_view key, std::string_view text) {
  if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
  std::string quoted;
  if (NeedsQuotes(text)) quoted.append(1, '"').append(text).append(1, '"');
  const std::string_view value = quoted.empty() ? text : std::string_view(quoted);
  const Lookup found = Find(section, key);
  if (found.keyFound) {
    text_.replace(found.valueBegin, found.valueEnd - found.valueBegin, value);
    return true;
  }
  const std::string_view lineBreak = LineBreak();
  std::string lines;
  const std::size_t at = found.sectionFound ? found.insertAt : text_.size();
  // The last line of a file may lack its line break.
  if (at > TextStart(text_) && text_[at - 1] != '\n') lines += lineBreak;
  if (!found.sectionFound) {
    lines.append("[").append(section).append("]").append(lineBreak);
  }
  lines.append(key).append("=").append(value).append(lineBreak);
  text_.insert(at, lines);
  return true;
}

WriteOutcome IniProfile::Save(const std::string& path, int* error) const {
  return WriteFileAtomically(path, text_, {.durable = true, .throughLinks = true, .keepMode = true}, error);
}

}  // namespace dotsmith
