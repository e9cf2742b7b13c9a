# Wine's own call log as a witness: runs the key-polling case of the suite with
# Wine's relay log on and fails unless the log shows the library's trace lines
# passing through KERNEL32.OutputDebugStringA and the polled keys through
# user32.GetAsyncKeyState, pressed with user32.SendInput, with bit 15 set in
# an answer while Tab was down.
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
# Relay only the calls looked at: a full relay log takes a minute.
execute_process(
  COMMAND ${emulator} reg add "HKCU\\Software\\Wine\\Debug" /v RelayInclude /t REG_SZ
          /d "KERNEL32.OutputDebugStringA;user32.GetAsyncKeyState;user32.SendInput" /f
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot set Wine's relay filter")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env CODEWREN_WINEDEBUG=-all,+relay
          ${emulator} ${PROGRAM} --gtest_filter=SystemCallsTest.KeyPollingReadsThePlatformKeyState
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the key-polling case failed:\n${out}")
endif()
set(checks
  "Call KERNEL32.OutputDebugStringA\\([0-9a-f]+ \"Codewren: Initializing Codewren system...\\\\n\"\\)"
  "Call KERNEL32.OutputDebugStringA\\([0-9a-f]+ \"Codewren: Codewren initialized successfully\\\\n\"\\)"
  "Call user32.SendInput\\(00000001,"
  "Call user32.GetAsyncKeyState\\(00000009\\)"
  "Ret  user32.GetAsyncKeyState\\(\\) retval=0000800[01]"
  "Call user32.GetAsyncKeyState\\(0000000d\\)"
  "Call user32.GetAsyncKeyState\\(0000001b\\)")
foreach(check IN LISTS checks)
  if(NOT log MATCHES "${check}")
    message(FATAL_ERROR "Wine's relay log does not show: ${check}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*(OutputDebugStringA|GetAsyncKeyState)[^\n]*" seen "${log}")
list(JOIN seen "\n" seen)
message(STATUS "Wine saw:\n${seen}")
