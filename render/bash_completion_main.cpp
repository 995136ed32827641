// Writes gyrel-render's bash completion script to stdout; the build installs what it writes.
#include <iostream>

#include "render/bash_completion.h"

int main() {
  std::cout << BashCompletionScript();
  return std::cout.good() ? 0 : 1;
}
