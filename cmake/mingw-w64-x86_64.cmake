# Cross-builds the Windows program on Linux with MinGW-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRVKAU_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TRVKAU_MINGW_PREFIX}-gcc-posix ${TRVKAU_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${TRVKAU_MINGW_PREFIX}-g++-posix ${TRVKAU_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${TRVKAU_MINGW_PREFIX}-windres windres)
if(NOT CMAKE_C_COMPILER OR NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER)
    include(${CMAKE_CURRENT_LIST_DIR}/Prerequisites.cmake)
    trvkau_fail_for_missing("The MinGW-w64 cross compiler (${TRVKAU_MINGW_PREFIX}-g++-posix) is")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${TRVKAU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# libgcc, libstdc++ and winpthread are linked in: programs need nothing but Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
