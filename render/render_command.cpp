#include "render/render_command.h"

#include "output/design_file.h"
#include "render/interrupt_signal.h"
#include "render/render_animation.h"
#include "render/render_budget.h"
#include "render/render_options.h"
#include "render/render_run.h"

int RunGyrelRender(const QStringList& arguments, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
  const auto parsed = ParseRenderOptions(arguments, ReadDesignFile);
  if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) {
    (exit->status == 0 ? out : err) << exit->text << std::endl;
    return exit->status;
  }
  RenderOptions options = std::get<RenderOptions>(parsed);
  const RenderEstimate estimate = EstimateRenders(options);
  if (!estimate.refusal.empty()) {
    err << estimate.refusal << std::endl;
    return kUsageExitStatus;
  }
  if (options.animation) {
    const InterruptSignal interrupt;
    return RunAnimation(options, out, err, !options.quiet && errIsTerminal, interrupt);
  }
  const auto plan = PlanRenders(options, estimate, MeasureRoom(options));
  if (const auto* refused = std::get_if<std::string>(&plan)) {
    err << *refused << std::endl;
    return kWriteFailedExitStatus;
  }
  const RenderPlan& planned = std::get<RenderPlan>(plan);
  if (!planned.note.empty()) err << planned.note << std::endl;
  options.jobs = planned.jobs;
  const InterruptSignal interrupt;
  return RunRenders(options, out, err, options.sweep && !options.quiet && errIsTerminal, interrupt);
}
