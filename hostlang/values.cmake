# The host language's values, operators, number display and value built-ins.
# Included by hostlang/CMakeLists.txt; paths are relative to this folder.
set(HOSTLANG_VALUE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_format.cpp
)
set(HOSTLANG_VALUE_TESTS
)
