# Coverage instrumentation of the library (codewren_instrument in
# src/CMakeLists.txt): the tests, the simulated host and the tools are not
# measured.
#   CODEWREN_COVERAGE: gcc's --coverage, read by gcovr (coverage preset); the
#     interpreter is measured too (hostlang/CMakeLists.txt);
#   CODEWREN_SOURCE_COVERAGE: clang's source-based coverage, read by llvm-cov
#     (coverage-clang and fuzz-reach presets). Each process that loads the
#     library writes a raw profile named by $LLVM_PROFILE_FILE.
option(CODEWREN_COVERAGE "Build the library with gcc's --coverage (gcov)" OFF)
option(CODEWREN_SOURCE_COVERAGE "Build the library with clang's source-based coverage" OFF)

if(CODEWREN_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "CODEWREN_COVERAGE needs gcc (use the coverage preset)")
  endif()
  codewren_instrument(COMPILE --coverage LINK --coverage)
endif()

if(CODEWREN_SOURCE_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CODEWREN_SOURCE_COVERAGE needs clang (use the coverage-clang or fuzz-reach preset)")
  endif()
  codewren_instrument(COMPILE -fprofile-instr-generate -fcoverage-mapping LINK -fprofile-instr-generate)
endif()
