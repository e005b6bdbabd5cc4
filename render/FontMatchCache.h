#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/FontMatch.h"

// Font matches remembered across runs. Loading the font configuration takes
// as long as everything else a small image needs, and its answer changes only
// when the configuration, the font caches or the matched file change; so the
// answer is kept in a small file, keyed by the state of the configuration and
// checked against the font file's time and size before it is used.
namespace dotsmith {

// $XDG_CACHE_HOME/dotsmith, else $HOME/.cache/dotsmith: where the program
// keeps what it remembers of the fonts; empty when neither variable is set.
std::string FontCacheFolder();

// FontCacheFolder()/font-match; empty when that folder is.
std::string FontMatchCachePath();

// The state of the font configuration that a match depends on: the variables
// that steer the library and the times and sizes of its configuration files,
// font folders and cache folders, as one line of text.
std::string FontConfigurationState();

// MatchFontFile(family), taken from the cache file at `cachePath` when it
// holds an entry for this family and configuration state whose font file
// still has its recorded time and size; otherwise matched afresh and stored
// there. A cache file that is missing, unreadable, garbled or unwritable only
// costs the fresh match. An empty `cachePath` always matches afresh.
std::optional<MatchedFont> RememberedFontMatch(std::string_view family, const std::string& cachePath);
// The same with the cache file at FontMatchCachePath().
std::optional<MatchedFont> RememberedFontMatch(std::string_view family);

}  // namespace dotsmith
