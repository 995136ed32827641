// gyrel-render's command run in the test's own process, with what it said on each stream.
#pragma once

#include <QStringList>
#include <sstream>
#include <string>

#include "render/render_command.h"

struct InProcessRender {
  int status;
  std::string out;
  std::string err;
};

// `arguments` without the program's name; stderr counts as no terminal.
inline InProcessRender RenderInProcess(const QStringList& arguments) {
  std::ostringstream out, err;
  const int status = RunGyrelRender(QStringList{"gyrel-render"} + arguments, out, err, false);
  return {status, out.str(), err.str()};
}
