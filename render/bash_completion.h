// gyrel-render's bash completion script, made from its options at build time so that it offers
// exactly the options --help lists, and the values the settings table gives them.
#pragma once

#include <string>

std::string BashCompletionScript();
