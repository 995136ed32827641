#include "platform/fonts.h"

#include <QFont>
#include <QString>

void InstallFontSubstitutes() {
  // The design's faces come from Windows; these are the closest fonts Debian packages.
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Century"), QStringLiteral("C059"));
}
