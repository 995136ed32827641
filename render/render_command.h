// gyrel-render from its arguments to its exit status, once the application object exists.
#pragma once

#include <QStringList>
#include <ostream>

// `arguments` program name first. The progress line goes to `err` only when `errIsTerminal`.
int RunGyrelRender(const QStringList& arguments, std::ostream& out, std::ostream& err,
                   bool errIsTerminal);
