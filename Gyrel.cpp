// The main block: application object and title, the main window, the event loop.
#include <QApplication>

#include "platform/application.h"
#include "platform/fonts.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  SetUpFonts();
  // The only title the program has is the one made from its file's name.
  SetApplicationTitle(ApplicationTitle(QCoreApplication::applicationFilePath()));
  // FormCreate runs inside the constructor, before the first show.
  TForm1 form;
  form.show();
  return app.exec();
}
