/*
 * Serves the program's icon from Qt resources by two independent routes, one gathering image files
 * into a QIcon, one exposing raw bytes uncopied.
 */
#include "toolkit/desktop/window_icon.h"

#include <QDir>
#include <QDirIterator>
#include <QResource>

namespace toolkit {

QIcon IconFromImages() {
  QIcon icon;
  QDirIterator files(QStringLiteral(":/window-icon"), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) icon.addFile(files.next());
  return icon;
}

QByteArrayView PreparedX11Icon() {
  // Stored uncompressed, so that its data is read where it lies.
  const QResource prepared(QStringLiteral(":/window-icon-x11/keyindex.argb"));
  // A compressed resource counts as missing, since data() would give its packed bytes and not the
  // pixels.
  if (!prepared.isValid() || prepared.compressionAlgorithm() != QResource::NoCompression) return {};
  return QByteArrayView(reinterpret_cast<const char*>(prepared.data()),
                        static_cast<qsizetype>(prepared.size()));
}

}  // namespace toolkit
