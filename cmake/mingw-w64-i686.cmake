# Cross-builds for 32-bit Windows with MinGW-w64: the programs run on old
# 32-bit Windows machines as on 64-bit ones.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QM_MINGW_PREFIX i686-w64-mingw32)
set(QM_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
