# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build: where the DLLs that the programs load are found, and Wine as the
# emulator through which CTest runs the test executables.

# MinGW's own runtime, which the kit's DLLs and ours link to.
set(FENWO_MINGW_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    # The compiler names its own runtime; the threads library sits with the target's files.
    find_file(found_${dll} ${dll} PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH)
    set(found "${found_${dll}}")
  endif()
  if(NOT EXISTS "${found}")
    message(FATAL_ERROR "MinGW's ${dll} was not found (package g++-mingw-w64-x86-64-posix)")
  endif()
  list(APPEND FENWO_MINGW_RUNTIME_DLLS "${found}")
endforeach()

# The kit's folder (the toolchain file sets it), and the folders that hold the DLLs.
get_filename_component(FENWO_QT_MINGW "${Qt6_DIR}/../../.." ABSOLUTE)
set(FENWO_WINDOWS_DLL_DIRS "${FENWO_QT_MINGW}/bin")
foreach(dll ${FENWO_MINGW_RUNTIME_DLLS})
  get_filename_component(dir "${dll}" DIRECTORY)
  get_filename_component(dir "${dir}" REALPATH)
  list(APPEND FENWO_WINDOWS_DLL_DIRS "${dir}")
endforeach()
list(REMOVE_DUPLICATES FENWO_WINDOWS_DLL_DIRS)

# Wine: wine64 itself where it is installed alone, else the wine launcher.
find_program(FENWO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(FENWO_WINE)
  # Wine sees the whole Unix tree as drive Z:.
  set(FENWO_WINEPATH "")
  foreach(dir ${FENWO_WINDOWS_DLL_DIRS})
    string(REPLACE "/" "\\" windir "Z:${dir}")
    list(APPEND FENWO_WINEPATH "${windir}")
  endforeach()
  list(JOIN FENWO_WINEPATH ";" FENWO_WINEPATH)
  set(FENWO_WINE_PLUGIN_PATH "Z:${FENWO_QT_MINGW}/plugins")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
else()
  message(STATUS "Wine not found: the Windows tests are built but cannot run here")
endif()
