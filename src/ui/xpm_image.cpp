/*
 * Turns XPM lines into an indexed image. ReadXpm() first tries ReadOwnFormXpm(), which parses the
 * values line, then the colour lines into a table, then the pixel rows. Whatever it cannot read
 * gives a null image, and ReadXpm() then has Qt read the same lines from the start.
 */
#include "ui/xpm_image.h"

#include <QColor>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace ui {
namespace {

// The values line: "<width> <height> <colours> <characters per pixel>".
struct XpmValues {
  int width = 0;
  int height = 0;
  int colours = 0;
  int charsPerPixel = 0;
};

std::optional<XpmValues> ParseValues(std::string_view line) {
  XpmValues values;
  int* const fields[] = {&values.width, &values.height, &values.colours, &values.charsPerPixel};
  const char* at = line.data();
  const char* const end = line.data() + line.size();
  for (int* field : fields) {
    while (at != end && *at == ' ') ++at;
    // from_chars does not skip blanks itself, hence the loop before it.
    const auto [next, error] = std::from_chars(at, end, *field);
    if (error != std::errc() || *field <= 0) return std::nullopt;
    at = next;
  }
  // Hot-spot or extension values after the four are not ours to read.
  while (at != end && *at == ' ') ++at;
  if (at != end) return std::nullopt;
  return values;
}

// A colour line of one character per pixel: "<char> c #RRGGBB" or "<char> c None".
std::optional<QRgb> ParseColour(std::string_view line) {
  constexpr std::string_view kColourKey = " c ";
  if (line.size() < 1 + kColourKey.size() || line.substr(1, kColourKey.size()) != kColourKey) {
    return std::nullopt;
  }
  const std::string_view colour = line.substr(1 + kColourKey.size());
  if (colour == "None") return qRgba(0, 0, 0, 0);
  if (colour.size() != 7 || colour[0] != '#') return std::nullopt;
  unsigned int rgb = 0;
  const auto [end, error] = std::from_chars(colour.data() + 1, colour.data() + 7, rgb, 16);
  // Parsing stops at the first character that is no hex digit, so "#12G456" would pass as 0x12
  // without the check of the end.
  if (error != std::errc() || end != colour.data() + 7) return std::nullopt;
  // Adds full opacity: "#FF8000" becomes 0xFFFF8000.
  return 0xFF000000u | rgb;
}

}  // namespace

QImage ReadOwnFormXpm(const char* const* xpm) {
  const std::optional<XpmValues> values = ParseValues(xpm[0]);
  // Pixels are stored as one byte each, so an index must not exceed 255.
  if (!values || values->charsPerPixel != 1 || values->colours > 256) return QImage();

  constexpr int kUnused = -1;
  std::array<int, 256> indexOf;
  indexOf.fill(kUnused);
  QList<QRgb> table;
  table.reserve(values->colours);
  for (int i = 0; i < values->colours; ++i) {
    const std::string_view line = xpm[1 + i];
    const std::optional<QRgb> colour = ParseColour(line);
    if (!colour) return QImage();
    // The cast keeps characters above 127 from becoming negative indexes. If a character is
    // defined twice, the later colour wins.
    indexOf[static_cast<unsigned char>(line[0])] = i;
    table.push_back(*colour);
  }

  QImage image(values->width, values->height, QImage::Format_Indexed8);
  if (image.isNull()) return QImage();
  image.setColorTable(table);
  const char* const* rows = xpm + 1 + values->colours;
  for (int y = 0; y < values->height; ++y) {
    const char* row = rows[y];
    // A longer row is accepted and its surplus ignored.
    if (std::strlen(row) < static_cast<std::size_t>(values->width)) return QImage();
    uchar* pixels = image.scanLine(y);
    for (int x = 0; x < values->width; ++x) {
      const int index = indexOf[static_cast<unsigned char>(row[x])];
      // The character has no colour line.
      if (index == kUnused) return QImage();
      pixels[x] = static_cast<uchar>(index);
    }
  }
  return image;
}

QImage ReadXpm(const char* const* xpm) {
  QImage image = ReadOwnFormXpm(xpm);
  return image.isNull() ? QImage(xpm) : image;
}

}  // namespace ui
