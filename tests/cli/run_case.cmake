# Runs codewren-host once and checks how it ended: the exit code (a number,
# so never a crash), the texts its output must and must not hold, and for a
# bad input a message of exactly one line.
#
#   cmake -DHOST=codewren-host -DARGS="run|x.cws" [-DCASE=x.cws] [-DEXIT=N]
#         [-DOUTPUT=text] [-DEMULATOR="wine-run.sh|prefix"] -P run_case.cmake
#
# ARGS (and EMULATOR, the command that runs a cross-built program) separate
# the arguments with |. Windows line ends in the output count as plain ones. A CASE script carries its own
# expectations in comment lines:
#   # expect-exit: N             the exit code (default 0)
#   # expect-output: TEXT        TEXT appears in the output (stdout and stderr)
#   # expect-output+: MORE       ... followed by a line end and MORE
#   # expect-no-output: TEXT     TEXT does not appear
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" args "${ARGS}")
set(must "")
set(mustNot "")
if(DEFINED OUTPUT)
  list(APPEND must "${OUTPUT}")
endif()
if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()

if(DEFINED CASE)
  file(STRINGS "${CASE}" lines REGEX "^# expect-")
  foreach(line IN LISTS lines)
    if(line MATCHES "^# expect-exit: ([0-9]+)$")
      set(EXIT ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# expect-output: (.*)$")
      list(APPEND must "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^# expect-output\\+: (.*)$" AND must)
      list(POP_BACK must previous)
      list(APPEND must "${previous}\n${CMAKE_MATCH_1}")
    elseif(line MATCHES "^# expect-no-output: (.*)$")
      list(APPEND mustNot "${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${CASE}: cannot read the expectation line: ${line}")
    endif()
  endforeach()
endif()

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${HOST} ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
set(all "${out}${err}")
message("${all}")

if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "codewren-host did not exit normally: ${rc}")
endif()
if(NOT rc EQUAL EXIT)
  message(FATAL_ERROR "codewren-host exited with ${rc}, expected ${EXIT}")
endif()
foreach(text IN LISTS must)
  string(FIND "${all}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output does not hold: ${text}")
  endif()
endforeach()
foreach(text IN LISTS mustNot)
  string(FIND "${all}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the output holds what it should not: ${text}")
  endif()
endforeach()
# Exit 2 is a bad input: one line on stderr says what is wrong.
if(rc EQUAL 2)
  string(REGEX MATCHALL "\n" ends "${err}")
  list(LENGTH ends count)
  if(NOT count EQUAL 1 OR NOT err MATCHES "\n$")
    message(FATAL_ERROR "expected a one-line error message, found:\n${err}")
  endif()
endif()
