# What the Windows cross-builds share; the toolchain file of each target
# sets CMAKE_SYSTEM_PROCESSOR, QM_MINGW_PREFIX and QM_WINE_LOADER first.
# MinGW-w64's POSIX-threads flavour serves, which the C++ standard
# library's threads and clocks need. Everything is linked statically: the
# programs run on a bare Windows, or under Wine, without the compiler's
# DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# GCC 12 warns falsely of overlapping copies inside std::string's operator+
# when optimising; the warning says nothing about this code.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# CTest runs the test programs under Wine (WINEPREFIX from the environment).
set(CMAKE_CROSSCOMPILING_EMULATOR ${QM_WINE_LOADER})
