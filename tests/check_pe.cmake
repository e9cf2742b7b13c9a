# Fails unless the Windows library's export table holds DispatchAPI at ordinal
# 1 and nothing else, and its import table names only system DLLs (the C, C++
# and thread runtimes are linked in).
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()

string(FIND "${out}" "[Ordinal/Name Pointer] Table" names_at)
if(names_at EQUAL -1)
  message(FATAL_ERROR "no export table in ${LIBRARY}")
endif()
if(NOT out MATCHES "Name[ \t]+[0-9a-fA-F]+ Codewren\\.fll\n")
  message(FATAL_ERROR "the export table does not name the library Codewren.fll")
endif()

# Export address table: one entry, ordinal 1.
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" ordinals "${out}")
if(NOT ordinals MATCHES "^\\+base\\[ *1\\]$")
  message(FATAL_ERROR "export ordinals are [${ordinals}], expected only 1")
endif()

# Name pointer table: one name, DispatchAPI.
string(SUBSTRING "${out}" ${names_at} -1 tail)
string(REGEX REPLACE "\n[ \t]*\n.*" "" tail "${tail}")
string(REGEX MATCHALL "\n[ \t]+\\[ *[0-9]+\\] [^\n]+" names "${tail}")
list(TRANSFORM names REPLACE "^\n[ \t]+\\[ *[0-9]+\\] " "")
if(NOT names STREQUAL "DispatchAPI")
  message(FATAL_ERROR "exported names are [${names}], expected only DispatchAPI")
endif()

# Imports: system DLLs only.
set(system_dlls kernel32.dll user32.dll msvcrt.dll ntdll.dll advapi32.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${out}")
list(TRANSFORM dlls REPLACE "^DLL Name: " "")
if(NOT dlls)
  message(FATAL_ERROR "no import table in ${LIBRARY}")
endif()
foreach(dll IN LISTS dlls)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    message(FATAL_ERROR "${LIBRARY} imports ${dll}, which is not a system DLL")
  endif()
endforeach()
message(STATUS "exports: DispatchAPI @1; imports: ${dlls}")
