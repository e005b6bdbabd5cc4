#include "render/FontMatch.h"

#include <memory>

#include "platform/FontLibraries.h"

namespace dotsmith {
namespace {

// The library's functions (platform/FontLibraries.h); a handle exists only
// once they were loaded.
const FontconfigLibrary& Fc() { return *FontconfigLibrary::Get(); }

struct ConfigDeleter {
  void operator()(FcConfig* config) const { Fc().ConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { Fc().PatternDestroy(pattern); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

std::optional<std::string> StringOf(const FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (Fc().PatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(value));
}

// A configuration of our own rather than the library's process-wide one, so
// that everything it loads is released once the file is known. It is built
// from the system and user configuration files and the font caches only: the
// library's own initialisation also parses the configuration templates, which
// only describe optional settings and take as long again. When the
// configuration files cannot be read, that initialisation is used after all,
// for its built-in fallback and its message about the fault.
bool HasConfigFiles(FcConfig* config) {
  FcStrList* files = Fc().ConfigGetConfigFiles(config);
  if (files == nullptr) return false;
  const bool any = Fc().StrListNext(files) != nullptr;
  Fc().StrListDone(files);
  return any;
}

ConfigPtr LoadConfig() {
  ConfigPtr config(Fc().ConfigCreate());
  if (config && Fc().ConfigParseAndLoad(config.get(), nullptr, FcFalse) && HasConfigFiles(config.get()) &&
      Fc().ConfigBuildFonts(config.get())) {
    return config;
  }
  return ConfigPtr(Fc().InitLoadConfigAndFonts());
}

}  // namespace

std::optional<MatchedFont> MatchFontFile(std::string_view family) {
  if (FontconfigLibrary::Get() == nullptr) return std::nullopt;
  const ConfigPtr config = LoadConfig();
  if (!config) return std::nullopt;

  const PatternPtr pattern(Fc().PatternCreate());
  if (!pattern) return std::nullopt;
  const std::string name(family);
  if (!Fc().PatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str())) ||
      !Fc().PatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR) ||
      !Fc().PatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN) ||
      !Fc().PatternAddBool(pattern.get(), FC_SCALABLE, FcTrue)) {
    return std::nullopt;
  }
  if (!Fc().ConfigSubstitute(config.get(), pattern.get(), FcMatchPattern)) return std::nullopt;
  Fc().DefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  const PatternPtr match(Fc().FontMatch(config.get(), pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;

  FcBool scalable = FcFalse;
  if (Fc().PatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return std::nullopt;
  std::optional<std::string> path = StringOf(match.get(), FC_FILE);
  if (!path || path->empty()) return std::nullopt;
  int index = 0;
  if (Fc().PatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return MatchedFont{std::move(*path), index, StringOf(match.get(), FC_FAMILY).value_or(std::string())};
}

}  // namespace dotsmith
