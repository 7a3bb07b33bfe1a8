// icon_argb: writes the window icon in the form an X11 window manager reads it from
// _NET_WM_ICON, so that the program sets it without decoding an image at start:
//
//   icon_argb OUTPUT PNG...
//
// For each PNG in turn: its width, its height, then its pixels row by row as non-premultiplied
// ARGB, every item 32 bits in the byte order of the machine that builds (and runs) the program.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: icon_argb OUTPUT PNG...\n");
    return 2;
  }
  std::vector<std::uint32_t> items;
  for (int i = 2; i < argc; ++i) {
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
      std::fprintf(stderr, "icon_argb: cannot read %s\n", argv[i]);
      return 1;
    }
    items.push_back(static_cast<std::uint32_t>(image.width()));
    items.push_back(static_cast<std::uint32_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      items.insert(items.end(), row, row + image.width());
    }
  }
  QFile output(QString::fromLocal8Bit(argv[1]));
  const auto bytes = static_cast<qint64>(items.size() * sizeof(std::uint32_t));
  if (!output.open(QIODevice::WriteOnly) ||
      output.write(reinterpret_cast<const char*>(items.data()), bytes) != bytes) {
    std::fprintf(stderr, "icon_argb: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
