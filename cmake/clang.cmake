# The clang the fuzzer's and the source-based coverage's presets build with,
# found on the machine rather than named by version: Debian's default
# clang++, else the newest clang++-N there is. With none, the configuration
# stops and says what to install. The fuzzer also needs that clang's own
# libFuzzer runtime, which fuzz/CMakeLists.txt checks for.
set(names clang++)
foreach(version RANGE 40 14 -1)
  list(APPEND names clang++-${version})
endforeach()
find_program(CODEWREN_CLANGXX NAMES ${names} DOC "The clang++ of the fuzz and coverage-clang presets")
if(NOT CODEWREN_CLANGXX)
  message(FATAL_ERROR "These presets build with clang, and no clang++ is on this machine: install it "
                      "(Debian: apt-get install clang libclang-rt-dev llvm)")
endif()
set(CMAKE_CXX_COMPILER ${CODEWREN_CLANGXX})
