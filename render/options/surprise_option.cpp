/*
 * Turns a typed seed into the request's whole design or a refusal; o is changed only after every
 * check has passed.
 */
#include "render/options/surprise_option.h"

#include <charconv>

#include "engine/design/surprise_design.h"
#include "render/options/argument_bytes.h"

std::optional<CommandLineExit> ParseSurprise(const RenderArguments& typed, RenderOptions& o) {
  if (!typed.Has("surprise")) return std::nullopt;
  for (const char* other : {"like", "layer"}) {
    if (typed.Has(other)) {
      return RefuseOption("--surprise",
                          std::string("chooses the whole design; leave out --") + other);
    }
  }
  const std::string text = ArgumentBytes(typed.Value("surprise"));
  uint64_t seed = 0;
  // from_chars skips no spaces and takes no sign here, and it stops at the first other character:
  // "12x" reads 12 with end on the x, so end must be compared too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return RefuseOption("--surprise", QuotedArgument(typed.Value("surprise")) +
                                          " is not a whole number from 0 to " +
                                          std::to_string(UINT64_MAX));
  }
  o.design = SurpriseDesign(seed);
  o.design.surpriseSeed = seed;
  return std::nullopt;
}
