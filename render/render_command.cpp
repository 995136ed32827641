#include "render/render_command.h"

#include "output/design_file.h"
#include "render/interrupt_signal.h"
#include "render/render_options.h"
#include "render/render_run.h"

int RunGyrelRender(const QStringList& arguments, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
  const auto parsed = ParseRenderOptions(arguments, ReadDesignFile);
  if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) {
    (exit->status == 0 ? out : err) << exit->text << std::endl;
    return exit->status;
  }
  const RenderOptions& options = std::get<RenderOptions>(parsed);
  const InterruptSignal interrupt;
  return RunRenders(options, out, err, options.sweep && !options.quiet && errIsTerminal, interrupt);
}
