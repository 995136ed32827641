# One place for the flags every target gets: the language standard, the warning set and the
# optional sanitizer switch (-DGYREL_SANITIZE=ON builds everything with ASan and UBSan).
option(GYREL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

function(gyrel_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(GYREL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                             -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()
