// Draws the program's pictures and writes them into a folder (normally
// resources/pictures):
//   background.xpm  632 x 449, 16 colours: the shared background of the main
//                   menu and the archive windows
//   about_logo.xpm  147 x 28: the product logo of the About box
//   icon.xpm        32 x 32, 16 colours: the program icon of the windows
//   icon.png        the same icon for the desktop entry
//   icon.ico        the same icon as a Windows icon file
//   icon-48.png, icon-64.png, icon-128.png, icon-256.png
//                   the same artwork drawn again at 48, 64, 128 and 256
//                   pixels for the desktop's icon themes
// The XPM files are C source: the program compiles them in and reads them
// without an image reader, which keeps image plug-ins and PNG decoding out
// of its start-up. The outputs are committed, so the build never runs this
// program; run it after changing the artwork:  quorvel-artwork resources/pictures
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>

namespace {

// The sixteen colours of the standard 16-colour palette.
const QColor kBlack(0, 0, 0), kMaroon(128, 0, 0), kGreen(0, 128, 0), kOlive(128, 128, 0),
    kNavy(0, 0, 128), kPurple(128, 0, 128), kTeal(0, 128, 128), kSilver(192, 192, 192),
    kGray(128, 128, 128), kRed(255, 0, 0), kLime(0, 255, 0), kYellow(255, 255, 0), kBlue(0, 0, 255),
    kFuchsia(255, 0, 255), kAqua(0, 255, 255), kWhite(255, 255, 255);

QList<QRgb> SixteenColours() {
  QList<QRgb> table;
  for (const QColor& c : {kBlack, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kSilver, kGray,
                          kRed, kLime, kYellow, kBlue, kFuchsia, kAqua, kWhite}) {
    table << c.rgb();
  }
  return table;
}

// Text is drawn without anti-aliasing so every pixel keeps a palette colour.
QFont PixelFont(int pixelSize, bool bold, bool italic) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

void DrawShadowText(QPainter& p, const QPoint& at, const QString& text, const QColor& face,
                    const QColor& shadow) {
  p.setPen(shadow);
  p.drawText(at + QPoint(1, 1), text);
  p.setPen(face);
  p.drawText(at, text);
}

// A compact disc seen from above: silver with a dark rim, a hole and a shine.
void DrawDisc(QPainter& p, const QPoint& centre, int radius) {
  p.setPen(kGray);
  p.setBrush(kSilver);
  p.drawEllipse(centre, radius, radius);
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawPie(QRect(centre - QPoint(radius - 2, radius - 2), QSize(2 * radius - 3, 2 * radius - 3)),
            100 * 16, 40 * 16);
  p.setPen(kGray);
  p.setBrush(kWhite);
  p.drawEllipse(centre, radius / 3, radius / 3);
  p.setBrush(kBlack);
  p.setPen(Qt::NoPen);
  p.drawEllipse(centre, radius / 8 + 1, radius / 8 + 1);
}

QImage ToSixteenColours(const QImage& image) {
  return image.convertToFormat(QImage::Format_Indexed8, SixteenColours(),
                               Qt::ThresholdDither | Qt::AvoidDither);
}

// A palette picture holding exactly the picture's own colours (at most 256).
QImage ToExactIndexed(const QImage& image) {
  QList<QRgb> table;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (!table.contains(pixel)) table << pixel;
    }
  }
  if (table.size() > 256) {
    std::fprintf(stderr, "a palette picture cannot hold %lld colours\n",
                 static_cast<long long>(table.size()));
    std::exit(1);
  }
  return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

QImage Background() {
  QImage image(632, 449, QImage::Format_RGB32);
  image.fill(kRed);
  QPainter p(&image);
  // The red frame's outer edge.
  p.setPen(kMaroon);
  p.drawRect(0, 0, image.width() - 1, image.height() - 1);
  // The top band (rows 0..18) carries the window's heading on its right;
  // a black stripe runs under it across most of the width.
  p.fillRect(96, 19, 528, 4, kBlack);
  p.fillRect(96, 23, 528, 1, kMaroon);
  // The white content area from x = 96 and y = 33 to the right and bottom edges.
  p.fillRect(96, 33, image.width() - 96, image.height() - 33, kWhite);
  p.fillRect(96, 32, image.width() - 96, 1, kMaroon);
  p.fillRect(95, 32, 1, image.height() - 32, kMaroon);
  // The side bar: black, x 0..79, y 56..394, with a shadow on its right.
  p.fillRect(0, 56, 80, 339, kBlack);
  p.fillRect(80, 58, 2, 339, kMaroon);
  p.fillRect(2, 395, 80, 2, kMaroon);
  // The product logo at the top left, in the frame.
  DrawDisc(p, QPoint(14, 17), 11);
  p.setFont(PixelFont(19, true, true));
  DrawShadowText(p, QPoint(27, 25), QStringLiteral("QRV"), kWhite, kMaroon);
  p.setFont(PixelFont(12, true, false));
  DrawShadowText(p, QPoint(8, 46), QStringLiteral("QUORVEL"), kYellow, kMaroon);
  p.fillRect(8, 49, 72, 1, kYellow);
  // The small logo at the bottom left.
  DrawDisc(p, QPoint(16, 422), 9);
  p.setFont(PixelFont(13, true, true));
  DrawShadowText(p, QPoint(30, 427), QStringLiteral("DISC"), kWhite, kMaroon);
  p.end();
  return ToSixteenColours(image);
}

QImage AboutLogo() {
  // A 143 x 27 picture in a 147 x 28 frame, transparent around it.
  QImage image(147, 28, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  const QRect art(2, 0, 143, 27);
  // A band from maroon to red in 16 steps.
  constexpr int kSteps = 16;
  for (int step = 0; step < kSteps; ++step) {
    const int left = art.left() + art.width() * step / kSteps;
    const int right = art.left() + art.width() * (step + 1) / kSteps;
    p.fillRect(left, art.top(), right - left, art.height(),
               QColor(128 + 127 * step / (kSteps - 1), 0, 0));
  }
  p.fillRect(art.left(), art.bottom() - 2, art.width(), 3, kBlack);
  DrawDisc(p, QPoint(art.left() + 13, art.top() + 12), 10);
  p.setFont(PixelFont(21, true, true));
  p.setPen(kBlack);
  p.drawText(QPoint(art.left() + 30, art.top() + 21), QStringLiteral("QUORVEL"));
  p.setPen(kYellow);
  p.drawText(QPoint(art.left() + 29, art.top() + 20), QStringLiteral("QUORVEL"));
  p.end();
  return ToExactIndexed(image);
}

// The icon's drawing on a 32 x 32 grid; a larger picture scales the grid.
void DrawIcon(QPainter& p, bool smooth) {
  p.setPen(kMaroon);
  p.drawRect(0, 0, 31, 31);
  p.setRenderHint(QPainter::Antialiasing, smooth);
  DrawDisc(p, QPoint(13, 13), 11);
  QFont font = PixelFont(16, true, false);
  if (smooth) font.setStyleStrategy(QFont::PreferAntialias);
  p.setFont(font);
  DrawShadowText(p, QPoint(18, 29), QStringLiteral("Q"), kWhite, kBlack);
}

QImage Icon() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(kRed);
  QPainter p(&image);
  DrawIcon(p, false);
  p.end();
  return ToSixteenColours(image);
}

// The same icon drawn again at `size` pixels, smoothed, for the desktop's
// icon themes (menus and software centres want 48 to 256 pixels).
QImage LargeIcon(int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(kRed);
  QPainter p(&image);
  p.scale(size / 32.0, size / 32.0);
  DrawIcon(p, true);
  p.end();
  return image;
}

void PutLittleEndian(QByteArray& out, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A Windows icon file holding one 32 x 32 picture with 4 bits per pixel.
QByteArray IcoFile(const QImage& indexed) {
  const int size = 32;
  const int xorRowBytes = size / 2;                // 4 bits per pixel
  const int andRowBytes = ((size + 31) / 32) * 4;  // 1 bit per pixel, rows of whole 32-bit words
  const int imageBytes = 40 + 16 * 4 + size * xorRowBytes + size * andRowBytes;
  QByteArray out;
  PutLittleEndian(out, 0, 2);  // reserved
  PutLittleEndian(out, 1, 2);  // type: icon
  PutLittleEndian(out, 1, 2);  // one picture
  out.append(static_cast<char>(size)).append(static_cast<char>(size));
  out.append(static_cast<char>(16)).append('\0');  // colours, reserved
  PutLittleEndian(out, 1, 2);                      // planes
  PutLittleEndian(out, 4, 2);                      // bits per pixel
  PutLittleEndian(out, imageBytes, 4);
  PutLittleEndian(out, 6 + 16, 4);  // offset of the picture
  // The bitmap header; the height counts the colour rows and the mask rows.
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, size, 4);
  PutLittleEndian(out, 2 * size, 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 4, 2);
  PutLittleEndian(out, 0, 4);  // no compression
  PutLittleEndian(out, size * xorRowBytes + size * andRowBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 0, 4);
  for (const QRgb rgb : SixteenColours()) {
    out.append(static_cast<char>(qBlue(rgb))).append(static_cast<char>(qGreen(rgb)));
    out.append(static_cast<char>(qRed(rgb))).append('\0');
  }
  for (int y = size - 1; y >= 0; --y) {  // rows bottom-up
    for (int x = 0; x < size; x += 2) {
      out.append(static_cast<char>((indexed.pixelIndex(x, y) << 4) | indexed.pixelIndex(x + 1, y)));
    }
  }
  out.append(QByteArray(size * andRowBytes, '\0'));  // every pixel opaque
  return out;
}

// An XPM picture as C source: `static const char* const <name>_xpm[]`, one
// character per pixel, transparent pixels as the colour "None".
QByteArray XpmSource(const QImage& indexed, const char* name) {
  // Printable characters other than '"' and '\\'.
  static const char kCodes[] =
      " .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^/"
      "()_`'][{}|";
  const QList<QRgb> table = indexed.colorTable();
  if (table.size() > static_cast<qsizetype>(sizeof kCodes - 1)) {
    std::fprintf(stderr, "too many colours for one character per pixel\n");
    std::exit(1);
  }
  QByteArray out = "/* XPM */\n";
  out += "static const char* const " + QByteArray(name) + "_xpm[] = {\n";
  out += QStringLiteral("\"%1 %2 %3 1\",\n")
             .arg(indexed.width())
             .arg(indexed.height())
             .arg(table.size())
             .toLatin1();
  for (qsizetype i = 0; i < table.size(); ++i) {
    const QRgb rgb = table[i];
    const QByteArray colour = qAlpha(rgb) < 128
                                  ? QByteArray("None")
                                  : QColor(rgb).name(QColor::HexRgb).toUpper().toLatin1();
    out += "\"" + QByteArray(1, kCodes[i]) + " c " + colour + "\",\n";
  }
  for (int y = 0; y < indexed.height(); ++y) {
    out += '"';
    for (int x = 0; x < indexed.width(); ++x) out += kCodes[indexed.pixelIndex(x, y)];
    out += y + 1 < indexed.height() ? "\",\n" : "\"};\n";
  }
  return out;
}

bool WriteFile(const QDir& dir, const char* name, const QByteArray& bytes) {
  QFile file(dir.filePath(QString::fromLatin1(name)));
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
  return false;
}

bool Save(const QImage& image, const QDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvel-artwork OUTPUT_FOLDER\n");
    return 2;
  }
  for (const char* face : {"Regular", "Bold", "BoldItalic"}) {
    QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-%1.ttf")
            .arg(QLatin1String(face)));
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  const QImage icon = Icon();
  const bool ok =
      WriteFile(dir, "background.xpm", XpmSource(Background(), "background")) &&
      WriteFile(dir, "about_logo.xpm", XpmSource(AboutLogo(), "about_logo")) &&
      WriteFile(dir, "icon.xpm", XpmSource(icon, "icon")) && Save(icon, dir, "icon.png") &&
      WriteFile(dir, "icon.ico", IcoFile(icon)) && Save(LargeIcon(48), dir, "icon-48.png") &&
      Save(LargeIcon(64), dir, "icon-64.png") && Save(LargeIcon(128), dir, "icon-128.png") &&
      Save(LargeIcon(256), dir, "icon-256.png");
  if (!ok) return 1;
  std::printf("artwork written to %s\n", qPrintable(dir.absolutePath()));
  return 0;
}
