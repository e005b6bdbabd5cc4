// Draws the application icon at build time: one tile of the dot pattern of the
// dialog's initial code, scaled up so that each printer dot is a block of
// pixels, as a 128 x 128 bitmap of 24 bits per pixel.
#include <array>
#include <cstdint>
#include <iostream>

#include "code/DotCode.h"
#include "render/BitmapWriter.h"
#include "render/PatternRenderer.h"

namespace {

constexpr std::int32_t kIconSide = 128;
// A resolution whose tile is 32 dots wide, so that the tile scales by 4.
constexpr std::int32_t kTileResolution = 400;
// Dark blue dots on a pale paper tone, as blue, green, red.
constexpr std::array<std::uint8_t, 3> kDot = {0x70, 0x30, 0x10};
constexpr std::array<std::uint8_t, 3> kPaper = {0xE8, 0xF4, 0xFA};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dotsmith-make-icon FILE.bmp\n";
    return 2;
  }
  using namespace dotsmith;
  PatternSettings settings = PatternSettingsFor(TileGeometryOf(kTileResolution), 1);
  settings.keyDotOffset = 2;
  settings.infoDotOffset = 2;
  settings.dotSize = 2;
  CellValues values{};
  for (int i = 0; i < kCellCount; ++i)
    values[static_cast<std::size_t>(i)] = CellValue(i, kInitialDigits[static_cast<std::size_t>(i)]);
  settings.cellValues = values;
  const std::vector<std::uint8_t> tile = RenderTile(settings);
  const std::int32_t scale = kIconSide / settings.tileSide;

  PatternImage icon(kIconSide);
  for (std::int32_t y = 0; y < kIconSide; ++y) {
    const std::size_t row = icon.AddRow();
    icon.AssignRow(y, row);
    std::uint8_t* pixels = icon.MutableRowData(row);
    for (std::int32_t x = 0; x < kIconSide; ++x) {
      const bool dot = tile[static_cast<std::size_t>(y / scale * settings.tileSide + x / scale)] != 0;
      pixels[x] = dot ? kBlack : kWhite;
    }
  }
  BitmapColours colours = GrayBitmapColours();
  colours[kBlack] = kDot;
  colours[kWhite] = kPaper;
  if (WriteBitmapFile(argv[1], icon, kTileResolution, colours) != WriteOutcome::kOk) {
    std::cerr << "dotsmith-make-icon: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
