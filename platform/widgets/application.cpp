/*
 * Works out the program's title and shows errors under it. A title stored by SetApplicationTitle()
 * wins, even an empty one, because a separate flag records that it was set; otherwise each call
 * derives it from the program path.
 */
#include "platform/widgets/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace {

QString& StoredTitle() {
  static QString title;
  return title;
}

bool& TitleIsSet() {
  static bool set = false;
  return set;
}

}  // namespace

QString ApplicationTitle(const QString& programPath) {
  // Without a slash lastIndexOf gives -1, so the whole name stays; "/opt/DEMO.x.bin" ends up as
  // "Demo".
  QString name = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

void SetApplicationTitle(const QString& title) {
  StoredTitle() = title;
  TitleIsSet() = true;
}

QString CurrentApplicationTitle() {
  if (TitleIsSet()) return StoredTitle();
  const QStringList args = QCoreApplication::arguments();
  return args.isEmpty() ? QString() : ApplicationTitle(args.first());
}

std::string ErrorBoxText(const std::string& message) {
  // Compared unsigned, so a message ending in a UTF-8 byte of 0x80 or above still gets its full
  // stop.
  if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
  return message + ".";
}

void ShowErrorBox(const std::string& message) {
  // Becomes null if that window is destroyed while the box runs its event loop.
  QPointer<QWidget> previous = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, CurrentApplicationTitle(),
                  QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok, previous);
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  if (previous && previous->isVisible()) previous->activateWindow();
}
