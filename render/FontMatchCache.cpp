/*
 * Answers a family lookup from a small text file and falls back to MatchFontFile when no line
 * there still holds. A lookup first digests the environment variables and folder stamps, then
 * scans the file's lines: the first line of the family whose digest and font file stamp both agree
 * is returned and nothing is written. Otherwise the fresh match is stored by rewriting the whole
 * file from the other families' lines plus one new line.
 */
#include "render/FontMatchCache.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileStamp.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"

namespace dotsmith {
namespace {

namespace fs = std::filesystem;

// Compared as a whole line: under any other first line no entry is read, and the next stored match
// replaces the file. A change to the field layout needs a new text here, or old lines would be
// read by the new rules.
constexpr std::string_view kCacheHeader = "dotsmith font matches 1";
// Far more than any set of fonts fills; a larger file is not the cache.
constexpr std::size_t kCacheLimit = std::size_t{1} << 20;

std::string Variable(const char* name) { return EnvironmentValue(name); }

// An empty variable counts like an unset one. With HOME=/home/u and `fallback` ".cache" the result
// is /home/u/.cache, without a trailing slash.
std::string Home(const char* variable, const char* fallback) {
  const std::string set = Variable(variable);
  if (!set.empty()) return set;
  const std::string home = Variable("HOME");
  return home.empty() ? std::string() : home + "/" + fallback;
}

struct Entry {
  std::string family;
  std::string state;
  MatchedFont font;
  std::string fontStamp;
};

// One entry per line, tab-separated: family, state, path, face index,
// matched family, font file stamp.
std::optional<Entry> ParseEntry(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  // std::getline yields no field after a final tab, so a line whose stamp is empty has five fields
  // and is rejected. An empty matched family in the middle still counts as a field.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  if (fields.size() != 6) return std::nullopt;
  Entry entry{fields[0], fields[1], {fields[2], 0, fields[4]}, fields[5]};
  try {
    entry.font.faceIndex = std::stoi(fields[3]);
  } catch (...) {
    return std::nullopt;
  }
  return entry;
}

// These characters separate fields and lines; a text holding one would be split wrongly when read
// back.
bool Storable(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

}  // namespace

std::string FontCacheFolder() {
  const std::string cache = Home("XDG_CACHE_HOME", ".cache");
  return cache.empty() ? std::string() : cache + "/dotsmith";
}

std::string FontMatchCachePath() {
  const std::string folder = FontCacheFolder();
  return folder.empty() ? std::string() : folder + "/font-match";
}

std::string FontConfigurationState() {
  std::string state;
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
                           "XDG_CACHE_HOME", "XDG_DATA_HOME", "LANG", "LC_ALL", "LC_CTYPE"}) {
    state += std::string(name) + '=' + Variable(name) + ';';
  }
  const std::string config = Home("XDG_CONFIG_HOME", ".config");
  const std::string cache = Home("XDG_CACHE_HOME", ".cache");
  const std::string data = Home("XDG_DATA_HOME", ".local/share");
  const std::string home = Variable("HOME");
  const std::vector<std::string> folders = {"/etc/fonts",
                                            "/etc/fonts/conf.d",
                                            "/var/cache/fontconfig",
                                            "/usr/share/fonts",
                                            "/usr/local/share/fonts",
                                            config + "/fontconfig",
                                            config + "/fontconfig/conf.d",
                                            cache + "/fontconfig",
                                            data + "/fonts",
                                            home + "/.fonts"};
  for (const std::string& folder : folders) state += FolderStamp(folder) + ';';
  // The line holds the state as a short, fixed-size digest (FNV-1a).
  std::uint64_t hash = 14695981039346656037ull;
  // The unsigned char keeps bytes above 127 from being sign-extended into the upper bits. The
  // product wraps modulo 2^64, as the hash expects.
  for (unsigned char c : state) hash = (hash ^ c) * 1099511628211ull;
  std::ostringstream digest;
  digest << std::hex << hash;
  return digest.str();
}

std::optional<MatchedFont> RememberedFontMatch(std::string_view family, const std::string& cachePath) {
  if (cachePath.empty()) return MatchFontFile(family);
  // Taken before matching, so a change to these inputs while MatchFontFile runs leaves an entry
  // with the older digest, and the next lookup matches again.
  const std::string state = FontConfigurationState();
  std::vector<std::string> kept;
  {
    std::istringstream in(ReadWholeFile(cachePath, kCacheLimit).value_or(std::string()));
    std::string line;
    if (std::getline(in, line) && line == kCacheHeader) {
      while (std::getline(in, line)) {
        const std::optional<Entry> entry = ParseEntry(line);
        if (!entry) continue;
        // Other families' lines are kept unchecked; they are tested when their own family is asked
        // for. Stale lines of this family are not kept, so a rewrite leaves it one line.
        if (entry->family != family) {
          kept.push_back(line);
          continue;
        }
        if (entry->state == state && entry->fontStamp == FileStamp(entry->font.path)) return entry->font;
      }
    }
  }
  std::optional<MatchedFont> match = MatchFontFile(family);
  const std::string name(family);
  // A failed match is not remembered, so the next call tries again.
  if (!match || !Storable(name) || !Storable(match->path) || !Storable(match->family)) return match;
  std::ostringstream text;
  text << kCacheHeader << '\n';
  for (const std::string& line : kept) text << line << '\n';
  text << name << '\t' << state << '\t' << match->path << '\t' << match->faceIndex << '\t' << match->family << '\t'
       << FileStamp(match->path) << '\n';
  std::error_code ignored;
  fs::create_directories(fs::path(cachePath).parent_path(), ignored);
  WriteFileAtomically(cachePath, text.str());  // a cache that cannot be written costs the next run a fresh match
  return match;
}

std::optional<MatchedFont> RememberedFontMatch(std::string_view family) {
  return RememberedFontMatch(family, FontMatchCachePath());
}

}  // namespace dotsmith
