# The libFuzzer targets of tests/fuzz (scripts/fuzz.sh). -DGYREL_FUZZ=ON, with clang++ as the
# compiler, builds every library with libFuzzer's coverage hooks, AddressSanitizer and
# UndefinedBehaviorSanitizer, and leaves out the window, the suites and the benchmarks.
option(GYREL_FUZZ "Build the libFuzzer targets of tests/fuzz (needs clang++)" OFF)

if(GYREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GYREL_FUZZ needs clang++: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Directory-wide, so that every target made after this point is instrumented the same way;
  # any undefined behaviour stops the run, as a finding.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# gyrel_fuzz_target(name LIBS ...): tests/fuzz/<name>.cpp linked with libFuzzer's main, and
# built by the target gyrel_fuzz_targets, which scripts/fuzz.sh builds.
function(gyrel_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  gyrel_program(${name} SOURCES ${name}.cpp LIBS ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET gyrel_fuzz_targets)
    add_custom_target(gyrel_fuzz_targets)
  endif()
  add_dependencies(gyrel_fuzz_targets ${name})
endfunction()
