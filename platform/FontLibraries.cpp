/*
 * Fills tables of function pointers from shared libraries at run time. Each Get runs a chain of
 * lookups through one Resolver on its first call, and hands out the table only if the whole chain
 * succeeded. The outcome, nullptr included, is held in a static, so a failed load is not tried
 * again.
 */
#include "platform/FontLibraries.h"

#include <dlfcn.h>

namespace dotsmith {
namespace {

constexpr const char* kFreeTypeLibrary = "libfreetype.so.6";
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

// Resolves each named function into its slot; false at the first that is
// missing.
class Resolver {
 public:
  // A null handle makes ok_ false; library_ must stay declared before ok_, which is initialised
  // from it.
  explicit Resolver(const char* library) : library_(::dlopen(library, RTLD_NOW | RTLD_LOCAL)), ok_(library_) {}

  template <typename Function>
  Resolver& operator()(const char* name, Function& target) {
    // After one failure the remaining slots become null without a dlsym call, which also keeps a
    // null handle from reaching it.
    target = ok_ ? reinterpret_cast<Function>(::dlsym(library_, name)) : nullptr;
    ok_ = target != nullptr;
    return *this;
  }
  bool Ok() const { return ok_; }

 private:
  void* library_;  // never closed: the tables live as long as the process
  bool ok_;
};

}  // namespace

const FreeTypeLibrary* FreeTypeLibrary::Get() {
  static const FreeTypeLibrary* const table = [] {
    static FreeTypeLibrary t{};
    Resolver r(kFreeTypeLibrary);
    // The cast takes its type from the slot, so the compiler cannot catch a name paired with the
    // wrong slot.
    r("FT_Init_FreeType", t.Init_FreeType)("FT_Done_FreeType", t.Done_FreeType)("FT_New_Face", t.New_Face)(
        "FT_Done_Face", t.Done_Face)("FT_Get_Sfnt_Table", t.Get_Sfnt_Table)("FT_Request_Size", t.Request_Size)(
        "FT_Set_Pixel_Sizes", t.Set_Pixel_Sizes)("FT_Get_Char_Index", t.Get_Char_Index)("FT_Load_Glyph", t.Load_Glyph)(
        "FT_Load_Char", t.Load_Char)("FT_Render_Glyph", t.Render_Glyph);
    return r.Ok() ? &t : nullptr;
  }();
  return table;
}

const FontconfigLibrary* FontconfigLibrary::Get() {
  static const FontconfigLibrary* const table = [] {
    static FontconfigLibrary t{};
    Resolver r(kFontconfigLibrary);
    r("FcConfigCreate", t.ConfigCreate)("FcConfigDestroy", t.ConfigDestroy)(
        "FcConfigParseAndLoad", t.ConfigParseAndLoad)("FcConfigGetConfigFiles", t.ConfigGetConfigFiles)(
        "FcConfigBuildFonts", t.ConfigBuildFonts)("FcConfigSubstitute", t.ConfigSubstitute)(
        "FcInitLoadConfigAndFonts", t.InitLoadConfigAndFonts)("FcStrListNext", t.StrListNext)(
        "FcStrListDone", t.StrListDone)("FcPatternCreate", t.PatternCreate)("FcPatternDestroy", t.PatternDestroy)(
        "FcPatternAddString", t.PatternAddString)("FcPatternAddInteger", t.PatternAddInteger)(
        "FcPatternAddBool", t.PatternAddBool)("FcPatternGetString", t.PatternGetString)(
        "FcPatternGetInteger", t.PatternGetInteger)("FcPatternGetBool", t.PatternGetBool)(
        "FcDefaultSubstitute", t.DefaultSubstitute)("FcFontMatch", t.FontMatch);
    // A single missing function withholds the table, so callers need no check of separate slots.
    return r.Ok() ? &t : nullptr;
  }();
  return table;
}

}  // namespace dotsmith
