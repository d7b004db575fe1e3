# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for Windows x86_64 with Debian's MinGW-w64 (posix threads) and a Qt kit built
# for it (scripts/build-windows.sh makes or unpacks one). The kit's folder comes from
# FENWO_QT_MINGW (cache or environment); by default the one in the user's cache folder.
# Host tools (moc, rcc, uic) are the system's own Qt of the same version.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT FENWO_QT_MINGW)
  if(DEFINED ENV{FENWO_QT_MINGW})
    set(FENWO_QT_MINGW "$ENV{FENWO_QT_MINGW}")
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(FENWO_QT_MINGW "$ENV{XDG_CACHE_HOME}/fenwopaint/qt-mingw")
  else()
    set(FENWO_QT_MINGW "$ENV{HOME}/.cache/fenwopaint/qt-mingw")
  endif()
endif()
set(FENWO_QT_MINGW "${FENWO_QT_MINGW}" CACHE PATH "The Qt kit built for MinGW-w64")
if(NOT EXISTS "${FENWO_QT_MINGW}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR "No Qt kit for MinGW-w64 in ${FENWO_QT_MINGW}: run scripts/build-windows.sh, "
    "which makes one, or set FENWO_QT_MINGW to the folder of one")
endif()
# The compiler checks that CMake runs in scratch projects read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FENWO_QT_MINGW)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${FENWO_QT_MINGW}")
set(CMAKE_PREFIX_PATH "${FENWO_QT_MINGW}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr CACHE PATH "Where the host's Qt tools are")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake files")
