#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

// The font configuration and text rendering functions the program calls,
// loaded from the shared libraries when first needed. A run that finds the
// code number's font match and glyphs remembered calls neither, and so starts
// without both libraries and the three they pull in.
namespace dotsmith {

struct FreeTypeLibrary {
  decltype(&FT_Init_FreeType) Init_FreeType;
  decltype(&FT_Done_FreeType) Done_FreeType;
  decltype(&FT_New_Face) New_Face;
  decltype(&FT_Done_Face) Done_Face;
  decltype(&FT_Get_Sfnt_Table) Get_Sfnt_Table;
  decltype(&FT_Request_Size) Request_Size;
  decltype(&FT_Set_Pixel_Sizes) Set_Pixel_Sizes;
  decltype(&FT_Get_Char_Index) Get_Char_Index;
  decltype(&FT_Load_Glyph) Load_Glyph;
  decltype(&FT_Load_Char) Load_Char;
  decltype(&FT_Render_Glyph) Render_Glyph;

  // The process-wide table, loaded on first use and kept until the process
  // ends; nullptr when the library or one of its functions cannot be found.
  static const FreeTypeLibrary* Get();
};

struct FontconfigLibrary {
  decltype(&FcConfigCreate) ConfigCreate;
  decltype(&FcConfigDestroy) ConfigDestroy;
  decltype(&FcConfigParseAndLoad) ConfigParseAndLoad;
  decltype(&FcConfigGetConfigFiles) ConfigGetConfigFiles;
  decltype(&FcConfigBuildFonts) ConfigBuildFonts;
  decltype(&FcConfigSubstitute) ConfigSubstitute;
  decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts;
  decltype(&FcStrListNext) StrListNext;
  decltype(&FcStrListDone) StrListDone;
  decltype(&FcPatternCreate) PatternCreate;
  decltype(&FcPatternDestroy) PatternDestroy;
  decltype(&FcPatternAddString) PatternAddString;
  decltype(&FcPatternAddInteger) PatternAddInteger;
  decltype(&FcPatternAddBool) PatternAddBool;
  decltype(&FcPatternGetString) PatternGetString;
  decltype(&FcPatternGetInteger) PatternGetInteger;
  decltype(&FcPatternGetBool) PatternGetBool;
  decltype(&FcDefaultSubstitute) DefaultSubstitute;
  decltype(&FcFontMatch) FontMatch;

  // As FreeTypeLibrary::Get.
  static const FontconfigLibrary* Get();
};

}  // namespace dotsmith
