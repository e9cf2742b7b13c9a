# The project's warnings, as errors, on every target the project itself
# defines: each library and program added in a folder of this source tree,
# whichever CMakeLists.txt adds it. Code built from outside the tree (the
# GoogleTest sources of the fallback) keeps its own flags. The errors are the
# targets' COMPILE_WARNING_AS_ERROR property, so a build with a compiler that
# warns anew can still be made with `cmake --compile-no-warning-as-error`.
#   codewren_warnings_on_own_targets(): called once, after every folder is added.
set(CODEWREN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# GCC 12 warns falsely about std::string concatenation when optimizing
# (-Wrestrict inside libstdc++, GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND CODEWREN_WARNINGS -Wno-restrict)
endif()

function(codewren_own_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${sub}" NORMALIZE ours)
    if(ours)
      codewren_own_targets(${sub} below)
      list(APPEND targets ${below})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(codewren_warnings_on_own_targets)
  codewren_own_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      # BEFORE: a target's own -Wno-... exceptions come after, and hold.
      target_compile_options(${target} BEFORE PRIVATE ${CODEWREN_WARNINGS})
      set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
    endif()
  endforeach()
endfunction()
