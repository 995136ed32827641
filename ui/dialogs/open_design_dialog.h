// Open design…'s dialog: Qt's own file dialog, which takes a typed path of a file that is there
// as it was typed.
//
// Qt's dialog reads the name box through its folder model, which lists the folder in the
// background and follows the typing by selecting the rows it matches: while the model lags the
// disk (right after a file was written there) or the selection lags the text (keys that came
// before the box had the focus), the dialog reads rows in place of the path typed, and refuses a
// file that is there ("File not found") or goes into a folder the user did not ask for.
#pragma once

#include <QFileDialog>
#include <QString>

class OpenDesignDialog : public QFileDialog {
 public:
  OpenDesignDialog(QWidget* parent, const QString& caption, const QString& directory,
                   const QString& filter);

  // The file chosen once the dialog was accepted.
  QString ChosenFile() const;

  void accept() override;

 private:
  // The name box's text as a path, relative names taken in the folder shown and "~" as the home
  // folder; empty when the box is empty or holds a quoted list.
  QString TypedPath() const;

  QString typed_;
};
