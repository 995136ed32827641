/*
 * Takes one command line to its exit status through stages that can end the run early: reading the
 * arguments, checking them into RenderOptions, estimating the cost and planning against the
 * machine's room. A shape search leaves before the check. What remains becomes an animation, a
 * contact sheet or a set of renders, and the one that runs supplies the exit status.
 */
#include "render/render_command.h"

#include "output/read/design_file.h"
#include "output/read/embedded_settings.h"
#include "render/contact_sheet.h"
#include "render/find_shapes.h"
#include "render/interrupt_signal.h"
#include "render/options/render_options.h"
#include "render/render_animation.h"
#include "render/render_budget.h"
#include "render/render_run.h"
#include "render/sweep.h"

namespace {

// What --like reads: what the file carries, else, for a file that carries no text at all (a BMP),
// the design a sweep's file name gives.
std::variant<Design, DesignTextError> ReadLikeFile(const std::string& path) {
  auto read = ReadDesignFile(path);
  const auto* error = std::get_if<DesignTextError>(&read);
  // The name is tried only for a file that failed with no errorNumber, is not named as a design
  // file and has no embedded text. Otherwise the first result stands, so a faulty design is
  // reported instead of being replaced by what its name says.
  if (error == nullptr || error->errorNumber != 0 || IsDesignFileName(path) ||
      ReadEmbeddedSettingsText(path)) {
    return read;
  }
  if (std::optional<Design> named = DesignFromSweepName(path)) return *std::move(named);
  return read;
}

}  // namespace

int RunGyrelRender(const QStringList& arguments, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
  const auto typed = ReadRenderArguments(arguments);
  if (const auto* exit = std::get_if<CommandLineExit>(&typed)) {
    (exit->status == 0 ? out : err) << exit->text << std::endl;
    return exit->status;
  }
  if (std::get<RenderArguments>(typed).Has("find")) {
    return RunFindShapes(std::get<RenderArguments>(typed), out, err);
  }
  const auto parsed = CheckRenderRequest(std::get<RenderArguments>(typed), ReadLikeFile);
  if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) {
    (exit->status == 0 ? out : err) << exit->text << std::endl;
    return exit->status;
  }
  RenderOptions options = std::get<RenderOptions>(parsed);
  // A person at a terminal sees which seed drew the surprise; scripts read it from the text.
  if (options.design.surpriseSeed && errIsTerminal && !options.quiet) {
    err << "gyrel-render: surprise seed " << *options.design.surpriseSeed << std::endl;
  }
  // Done before the animation branch, so a picture too costly to paint is refused there as well.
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
  if (options.contactSheet) return RunContactSheet(options, out, err);
  const RenderPlan& planned = std::get<RenderPlan>(plan);
  if (!planned.note.empty()) err << planned.note << std::endl;
  // RunRenders gets its job count through options, so the planned figure replaces the one asked
  // for.
  options.jobs = planned.jobs;
  const InterruptSignal interrupt;
  return RunRenders(options, out, err, options.sweep && !options.quiet && errIsTerminal, interrupt);
}
