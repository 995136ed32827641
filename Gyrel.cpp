// The main block: application object and title, the main window, the event loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/fonts.h"
#include "platform/widgets/application.h"
#include "ui/window/Unit1.h"

namespace {

// While the application object is made, the only failure is a session with no display, which Qt
// reports over several lines before it aborts. One line and status 1 say it better.
void RefuseWithoutDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  std::fputs(
      "Gyrel: the window needs a display, and none could be opened; gyrel-render draws the same "
      "pictures without one\n",
      stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char* argv[]) {
  const QtMessageHandler previous = qInstallMessageHandler(RefuseWithoutDisplay);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  SetUpFonts();
  // The only title the program has is the one made from its file's name.
  SetApplicationTitle(ApplicationTitle(QCoreApplication::applicationFilePath()));
  // FormCreate runs inside the constructor, before the first show.
  TForm1 form;
  form.show();
  return app.exec();
}
