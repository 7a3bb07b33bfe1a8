#include "toolkit/desktop/window_icon.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QResource>

#include "toolkit/desktop/x11_window_hints.h"
#include "toolkit/desktop/x11_window_manager.h"

namespace toolkit {

void SetApplicationIcon() {
  if (x11::OnX11()) return;
  QIcon icon;
  QDirIterator files(QStringLiteral(":/window-icon"), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) icon.addFile(files.next());
  if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
}

void SetMainWindowIcon(const QWindow* window) {
  // Stored uncompressed, so that its data is read where it lies.
  const QResource prepared(QStringLiteral(":/window-icon-x11/keyindex.argb"));
  if (!prepared.isValid() || prepared.compressionAlgorithm() != QResource::NoCompression) return;
  x11::SetIcon(window, QByteArrayView(reinterpret_cast<const char*>(prepared.data()),
                                      static_cast<qsizetype>(prepared.size())));
}

}  // namespace toolkit
