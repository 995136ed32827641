// The main block: application object, main window, event loop.
#include <QApplication>

#include "platform/fonts.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallFontSubstitutes();
  TForm1 form;
  form.show();
  return app.exec();
}
