// Draws the application icons at build time: one tile of the dot pattern of
// the dialog's initial code, each printer dot a block of pixels. Writes the
// 128 x 128 window icon as a 24-bit bitmap and, with --hicolor, the desktop
// icons of every size as PNG files in the icon theme's folder layout.
#include <QImage>
#include <QString>
#include <algorithm>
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
// Dark blue dots on a pale paper tone, as red, green, blue.
constexpr std::uint8_t kDot[3] = {0x10, 0x30, 0x70};
constexpr std::uint8_t kPaper[3] = {0xFA, 0xF4, 0xE8};

struct Icon {
  std::int32_t side = 0;
  std::vector<std::uint8_t> rgb;  // side x side pixels, row by row from the top
};

// A side that is a multiple of 32 shows the 32-dot tile scaled up; any other
// side shows a tile printed at the resolution whose tile is exactly that many
// dots (T = R * 40 / 500), with offsets and dots scaled down to match.
Icon DrawIcon(std::int32_t side) {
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

  Icon icon{side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 3)};
  for (std::int32_t y = 0; y < side; ++y) {
    for (std::int32_t x = 0; x < side; ++x) {
      const bool dot = tile[static_cast<std::size_t>(y / scale * settings.tileSide + x / scale)] != 0;
      std::copy_n(dot ? kDot : kPaper, 3, icon.rgb.data() + (static_cast<std::size_t>(y) * side + x) * 3);
    }
  }
  return icon;
}

bool WriteWindowIcon(const char* path) {
  const Icon icon = DrawIcon(kWindowIconSide);
  PatternImage image(icon.side);
  for (std::int32_t y = 0; y < icon.side; ++y) {
    const std::size_t row = image.AddRow();
    image.AssignRow(y, row);
    std::uint8_t* pixels = image.MutableRowData(row);
    const std::uint8_t* rgb = icon.rgb.data() + static_cast<std::size_t>(y) * icon.side * 3;
    // The bitmap keeps its pixels as blue, green, red.
    for (std::int32_t x = 0; x < icon.side; ++x) std::reverse_copy(rgb + x * 3, rgb + x * 3 + 3, pixels + x * 3);
  }
  return WriteBitmapFile(path, image, kTileResolution) == WriteOutcome::kOk;
}

// Writes FOLDER/SxS/apps/dotsmith.png for every desktop icon side.
bool WriteDesktopIcons(const std::filesystem::path& folder) {
  for (const std::int32_t side : kDesktopIconSides) {
    const Icon icon = DrawIcon(side);
    const QImage image(icon.rgb.data(), side, side, side * 3, QImage::Format_RGB888);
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
  if (!WriteWindowIcon(argv[1])) {
    std::cerr << "dotsmith-make-icon: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
