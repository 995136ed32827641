#include "platform/fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

namespace {

// Every face the program draws text in, by the names it asks for them.
const char16_t* const kFaces[] = {u"ＭＳ Ｐゴシック", u"Arial", u"Century"};

// Qt (6.4) builds the gamma table that smoothed glyphs are blended with the first time any thread
// blends such a glyph, without a lock: two threads that both find it missing each build one and
// store it, and one of them goes on blending with the table the other has just replaced and
// freed. That shows as the first letter of the first text of a parallel render drawn slightly
// differently. Drawing a few letters in every face here, before any other thread exists, builds
// the table once; from then on threads only read it, however many there are. The table does not
// depend on the face, but whether a face's glyphs are blended through it does, hence every face.
void BuildSharedTextTables() {
  QImage image(64, 32, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setPen(Qt::white);
  QFont font;
  font.setPixelSize(16);
  painter.setFont(font);
  painter.drawText(2, 20, QStringLiteral("Gg"));
  for (const char16_t* face : kFaces) {
    font.setFamily(QString::fromUtf16(face));
    painter.setFont(font);
    painter.drawText(2, 20, QStringLiteral("Gg"));
  }
}

}  // namespace

void SetUpFonts() {
  // The design's faces come from Windows; these are the closest fonts Debian packages.
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Century"), QStringLiteral("C059"));
  // Whatever names no face of its own (message boxes, file dialogs, the layers panel) takes the
  // window's face at the platform's size, so that it looks the same on every machine rather than
  // like whatever the desktop's "sans-serif" happens to be (a face the package does not bring).
  QFont application = QGuiApplication::font();
  application.setFamilies({QStringLiteral("ＭＳ Ｐゴシック")});
  QGuiApplication::setFont(application);
  BuildSharedTextTables();
}
