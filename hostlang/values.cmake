# The host language's values, operators, number display and value built-ins.
# Included by hostlang/CMakeLists.txt; paths are absolute from this folder.
set(HOSTLANG_VALUE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/text_case.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/strings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/strconv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtins/dates.cpp
)
set(HOSTLANG_VALUE_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/builtins_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/calendar_test.cpp
)

# MSXML2.ServerXMLHTTP's HTTP through libcurl: Linux only (the Windows cross
# build has no libcurl). Where libcurl is found, the interpreter's library
# adds these sources, definition and libraries; the HTTP tests (empty without
# CODEWREN_HOSTLANG_HTTP) join the value tests.
if(NOT WIN32)
  find_package(CURL QUIET)
endif()
set(HOSTLANG_HTTP_SOURCES)
set(HOSTLANG_HTTP_TESTS)
set(HOSTLANG_HTTP_DEFINITIONS)
set(HOSTLANG_HTTP_LIBRARIES)
if(CURL_FOUND AND NOT WIN32)
  set(HOSTLANG_HTTP_SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_request.cpp ${CMAKE_CURRENT_LIST_DIR}/http_transfers.cpp)
  set(HOSTLANG_HTTP_TESTS ${CMAKE_CURRENT_LIST_DIR}/tests/http_test.cpp)
  set(HOSTLANG_HTTP_DEFINITIONS CODEWREN_HOSTLANG_HTTP=1)
  set(HOSTLANG_HTTP_LIBRARIES CURL::libcurl)
  list(APPEND HOSTLANG_VALUE_TESTS ${HOSTLANG_HTTP_TESTS})
endif()

# The values and their tests alone, without the interpreter around them
# (a check while the rest of the room is being built).
option(HOSTLANG_VALUES_PRIVATE_TEST "Build hostlang_values_test from the value sources alone" OFF)
if(HOSTLANG_VALUES_PRIVATE_TEST)
  add_executable(hostlang_values_test ${HOSTLANG_VALUE_SOURCES} ${HOSTLANG_VALUE_TESTS})
  target_link_libraries(hostlang_values_test PRIVATE GTest::gtest_main)
  if(HOSTLANG_HTTP_SOURCES)
    target_sources(hostlang_values_test PRIVATE ${HOSTLANG_HTTP_SOURCES})
    target_compile_definitions(hostlang_values_test PRIVATE ${HOSTLANG_HTTP_DEFINITIONS})
    target_link_libraries(hostlang_values_test PRIVATE ${HOSTLANG_HTTP_LIBRARIES})
  endif()
endif()
