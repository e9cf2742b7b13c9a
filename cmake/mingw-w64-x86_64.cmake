# Cross-builds for 64-bit Windows with the Debian mingw-w64 toolchain (posix
# threads variant) and runs the built programs under Wine. The Wine prefix
# lives inside the build folder so that runs never touch the user's home.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CODEWREN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CODEWREN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CODEWREN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${CODEWREN_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${CODEWREN_MINGW_PREFIX}-objdump CACHE FILEPATH "objdump for PE files")

set(CMAKE_FIND_ROOT_PATH /usr/${CODEWREN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program, the test runner included, runs through this wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)

# The C, C++ and thread runtimes go into each program and library, so that
# nothing needs a DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
