// Draws the application icons at build time: one tile of the dot pattern of
// the dialog's initial code, each printer dot a block of pixels. Writes the
// 128 x 128 window icon as a 24-bit bitmap and, with --hicolor, the desktop
// icons of every size as PNG files in the icon theme's folder layout.
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "code/DotCode.h"
#include "render/BitmapWriter.h"
#include "render/PatternRenderer.h"

namespace {

using namespace dotsmith;

constexpr std::int32_t kWindowIconSide = 128;
constexpr std::int32_t kDesktopIconSides[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The window icon's tile: 32 dots wide, each dot 2 x 2 with offsets of 2, as
// the dialog prints by default.
constexpr std::int32_t kTileDots = 32;
constexpr std::int32_t kTileResolution = 400;
// Dark blue dots on a pale paper tone, as blue, green, red.
constexpr std::array<std::uint8_t, 3> kDot = {0x70, 0x30, 0x10};
constexpr std::array<std::uint8_t, 3> kPaper = {0xE8, 0xF4, 0xFA};

// A side that is a multiple of 32 shows the 32-dot tile scaled up; any other
// side shows a tile printed at the resolution whose tile is exactly that many
// dots (T = R * 40 / 500), with offsets and dots scaled down to match.
PatternImage DrawIcon(std::int32_t side) {
  const bool scaled = side % kTileDots == 0;
  const std::int32_t resolution = scaled ? kTileResolution : side * 500 / 40;
  PatternSettings settings = PatternSettingsFor(TileGeometryOf(resolution), 1);
  settings.keyDotOffset = std::max(1, resolution / 200);
  settings.infoDotOffset = settings.keyDotOffset;
  settings.dotSize = resolution >= kTileResolution ? 2 : 1;
  CellValues values{};
  for (int i = 0; i < kCellCount; ++i)
    values[static_cast<std::size_t>(i)] = CellValue(i, kInitialDigits[static_cast<std::size_t>(i)]);
  settings.cellValues = values;
  const std::vector<std::uint8_t> tile = RenderTile(settings);
  const std::int32_t scale = side / settings.tileSide;

  return ImageOfPixels(side, [&](std::int32_t x, std::int32_t y) {
    const bool dot = tile[static_cast<std::size_t>(y / scale * settings.tileSide + x / scale)] != 0;
    return dot ? kBlack : kWhite;
  });
}

BitmapColours IconColours() {
  BitmapColours colours = GrayBitmapColours();
  colours[kBlack] = kDot;
  colours[kWhite] = kPaper;
  return colours;
}

// Writes FOLDER/SxS/apps/dotsmith.png for every desktop icon side.
bool WriteDesktopIcons(const std::filesystem::path& folder) {
  const BitmapColours colours = IconColours();
  for (const std::int32_t side : kDesktopIconSides) {
    const PatternImage icon = DrawIcon(side);
    QImage image(side, side, QImage::Format_RGB888);
    for (std::int32_t y = 0; y < side; ++y) {
      uchar* line = image.scanLine(y);
      for (std::int32_t x = 0; x < side; ++x) {
        const std::array<std::uint8_t, 3>& bgr = colours[icon.Row(y)[x]];
        line[x * 3] = bgr[2];
        line[x * 3 + 1] = bgr[1];
        line[x * 3 + 2] = bgr[0];
      }
    }
    const std::string size = std::to_string(side);
    const std::filesystem::path apps = folder / (size + "x" + size) / "apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    const std::filesystem::path file = apps / "dotsmith.png";
    if (error || !image.save(QString::fromStdString(file.string()), "PNG")) {
      std::cerr << "dotsmith-make-icon: cannot write " << file.string() << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--hicolor") == 0) return WriteDesktopIcons(argv[2]) ? 0 : 1;
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << "usage: dotsmith-make-icon FILE.bmp | --hicolor FOLDER\n";
    return 2;
  }
  if (WriteBitmapFile(argv[1], DrawIcon(kWindowIconSide), kTileResolution, IconColours()) != WriteOutcome::kOk) {
    std::cerr << "dotsmith-make-icon: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
