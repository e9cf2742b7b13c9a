# Holds a folder's source files to the explicit source lists of its
# CMakeLists.txt: a file left out of the list would not be built, and a test
# file left out would pass by never running.
#   cmake -DFOLDER=<dir> -DPATTERN=<glob, e.g. *.cpp> [-DRECURSE=ON]
#         -DLISTED=<the targets' sources, separated by |> -DLIST_IN=<file>
#         -P check_listed.cmake
# RECURSE looks into FOLDER's subfolders too.
# A listed path is relative to FOLDER or absolute; only files PATTERN
# matches are compared.
cmake_minimum_required(VERSION 3.25)
if(RECURSE)
  file(GLOB_RECURSE present RELATIVE ${FOLDER} ${FOLDER}/${PATTERN})
else()
  file(GLOB present RELATIVE ${FOLDER} ${FOLDER}/${PATTERN})
endif()
string(REPLACE "|" ";" listed "${LISTED}")
set(known "")
foreach(path IN LISTS listed)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${FOLDER} NORMALIZE OUTPUT_VARIABLE full)
  cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${FOLDER} OUTPUT_VARIABLE relative)
  list(APPEND known ${relative})
endforeach()
set(missing "")
foreach(file IN LISTS present)
  if(NOT file IN_LIST known)
    list(APPEND missing ${file})
  endif()
endforeach()
list(LENGTH present count)
if(count EQUAL 0)
  message(FATAL_ERROR "no file matches ${FOLDER}/${PATTERN}")
endif()
if(missing)
  string(REPLACE ";" "\n  " text "${missing}")
  message(FATAL_ERROR "not in the source lists of ${LIST_IN}:\n  ${text}")
endif()
message(STATUS "${count} files of ${FOLDER} matching ${PATTERN}, every one listed in ${LIST_IN}")
