# One place for what every target gets: the language standard, the warning set, the include root
# (includes start at the repository's top: "engine/paint/figure.h") and the optional sanitizer switch
# (-DGYREL_SANITIZE=ON builds everything with ASan and UBSan).
option(GYREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The tree's root, wherever the build starts (the engine also builds as a project of its own).
get_filename_component(GYREL_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

function(gyrel_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_include_directories(${target} PUBLIC ${GYREL_SOURCE_ROOT})
  if(GYREL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                             -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# gyrel_library(name [OBJECT] SOURCES ... [LIBS ...]): one folder's static library (OBJECT for
# code that must be linked whether or not anything refers to it).
function(gyrel_library name)
  cmake_parse_arguments(ARG "OBJECT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  gyrel_target_options(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# gyrel_program(name SOURCES ... [LIBS ...]): a program, a benchmark or a test's executable.
function(gyrel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  gyrel_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
