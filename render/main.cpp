// gyrel-render: Gyrel's figures written to picture files from the command line.
#include <signal.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QHashSeed>
#include <cstdio>
#include <iostream>

#include "platform/fonts.h"
#include "render/options/argument_bytes.h"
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
  // Qt's PDF writer lists a page's fonts in hash order: a fixed seed gives the same file for the
  // same command, run after run.
  QHashSeed::setDeterministicGlobalSeed();
  // Text needs a GUI application, but never a display: whatever platform the session names
  // (wayland with no compositor, xcb with no X server), none would be used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The arguments as given, byte for byte, and all of them ours: Qt sees only the program name,
  // so it takes none of them (-platform, -display...) for itself.
  const QStringList arguments = ArgumentsFromBytes(argc, argv);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  SetUpFonts();
  return RunGyrelRender(arguments, std::cout, std::cerr, ::isatty(2) == 1);
}
