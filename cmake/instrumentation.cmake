# Instrumentation of the library's own code: coverage, and the fuzzer's
# feedback. The tests, the simulated host and the tools are not measured.
#   CODEWREN_COVERAGE: gcc's --coverage, read by gcovr (coverage preset); the
#     interpreter is measured too (hostlang/CMakeLists.txt);
#   CODEWREN_SOURCE_COVERAGE: clang's source-based coverage, read by llvm-cov
#     (coverage-clang and fuzz-reach presets). Each process that loads the
#     library writes a raw profile named by $LLVM_PROFILE_FILE.
# Included before any folder is added, so that the folders may be added in
# any order: a folder asks for instrumentation with codewren_instrument(),
# which only records it, and the top calls codewren_instrument_library()
# once, after every folder is added, which puts it on the library's targets.
#   codewren_instrument([COMPILE option...] [LINK option...])
#     COMPILE options for the library's common objects and Codewren.fll's
#     trim (the portable file's trim is left plain, as a test fixture), LINK
#     options for every library file, since each links the instrumented
#     objects.
option(CODEWREN_COVERAGE "Build the library with gcc's --coverage (gcov)" OFF)
option(CODEWREN_SOURCE_COVERAGE "Build the library with clang's source-based coverage" OFF)

function(codewren_instrument)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "COMPILE;LINK")
  set_property(GLOBAL APPEND PROPERTY CODEWREN_INSTRUMENT_COMPILE ${arg_COMPILE})
  set_property(GLOBAL APPEND PROPERTY CODEWREN_INSTRUMENT_LINK ${arg_LINK})
endfunction()

function(codewren_instrument_library)
  get_property(compile GLOBAL PROPERTY CODEWREN_INSTRUMENT_COMPILE)
  get_property(link GLOBAL PROPERTY CODEWREN_INSTRUMENT_LINK)
  target_compile_options(codewren_objects PRIVATE ${compile})
  target_compile_options(codewren PRIVATE ${compile})
  target_link_options(codewren_objects INTERFACE ${link})
endfunction()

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
