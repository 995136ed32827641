/*
 * Takes a typed path on the word of the disk and leaves other choices to QFileDialog. accept()
 * keeps such a path in typed_, which ChosenFile() prefers to the dialog's own selection.
 */
#include "ui/dialogs/open_design_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

OpenDesignDialog::OpenDesignDialog(QWidget* parent, const QString& caption,
                                   const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter) {
  // Qt's own dialog, as Export's.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
}

QString OpenDesignDialog::ChosenFile() const {
  if (!typed_.isEmpty()) return typed_;
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

void OpenDesignDialog::accept() {
  const QString typed = TypedPath();
  if (!typed.isEmpty() && QFileInfo(typed).isFile()) {
    typed_ = typed;
    // Past Qt's checks, which read the folder model rather than the disk.
    QDialog::accept();
    return;
  }
  // A path kept by an earlier accept would otherwise hide the file selected now.
  typed_.clear();
  QFileDialog::accept();
}

QString OpenDesignDialog::TypedPath() const {
  // Found by the name Qt gives its box; without it the path is empty and QFileDialog decides.
  const auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (box == nullptr) return {};
  QString text = box->text();
  if (text.isEmpty() || text.startsWith(u'"')) return {};
  // For "~/art/a" mid(1) leaves "/art/a" to follow the home folder.
  if (text == u'~' || text.startsWith(QStringLiteral("~/"))) text = QDir::homePath() + text.mid(1);
  return QDir::cleanPath(directory().absoluteFilePath(text));
}
