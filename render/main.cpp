// gyrel-render: Gyrel's figures written to picture files from the command line.
#include <signal.h>
#include <unistd.h>
#include <QGuiApplication>
#include <cstdio>
#include <iostream>

#include "platform/fonts.h"
#include "render/render_command.h"

namespace {

// Qt's warnings (a session without a runtime directory, say) are not the program's words and
// would break its one-line messages; only critical and fatal ones reach stderr.
void KeepSeriousQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "gyrel-render: %s\n", qPrintable(message));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // A reader of stdout that goes away (| head) must not kill a sweep in the middle of a file.
  ::signal(SIGPIPE, SIG_IGN);
  qInstallMessageHandler(KeepSeriousQtMessages);
  // Text needs a GUI application; without a display it still runs, on no screen at all.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  SetUpFonts();
  return RunGyrelRender(QCoreApplication::arguments(), std::cout, std::cerr, ::isatty(2) == 1);
}
