/*
 * Derives the title from the path text alone; without a "/", -1 + 1 keeps the whole string.
 */
#include "toolkit/application_title.h"

namespace toolkit {

QString ApplicationTitle(const QString& executablePath) {
  QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace toolkit
