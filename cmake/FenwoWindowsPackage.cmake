# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as it is shipped: its resources (icon, manifest, version), its folder
# with what it loads, the installer (NSIS) and the portable zip.
#   cmake --build <dir> --target windows-packages
if(NOT TARGET fenwopaint)
  return()
endif()
set(win ${PROJECT_BINARY_DIR}/windows)
file(MAKE_DIRECTORY ${win})

# The icon, drawn from the SVG picture at configure time (again when the picture changes).
set(FENWO_ICO ${win}/fenwopaint.ico)
set(icon_svg ${PROJECT_SOURCE_DIR}/data/icon.svg)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_svg}
  ${PROJECT_SOURCE_DIR}/cmake/make-ico.sh)
if(NOT EXISTS ${FENWO_ICO} OR ${icon_svg} IS_NEWER_THAN ${FENWO_ICO})
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/make-ico.sh ${icon_svg} ${FENWO_ICO}
      16 20 24 32 40 48 64 256
    RESULT_VARIABLE ico_result)
  if(NOT ico_result EQUAL 0)
    message(FATAL_ERROR "The Windows icon could not be made from ${icon_svg} (rsvg-convert, package librsvg2-bin)")
  endif()
endif()

set(FENWO_MANIFEST ${win}/fenwopaint.manifest)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/fenwopaint.manifest.in ${FENWO_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/windows/fenwopaint.rc.in ${win}/fenwopaint.rc @ONLY)
target_sources(fenwopaint PRIVATE ${win}/fenwopaint.rc)
set_source_files_properties(${win}/fenwopaint.rc DIRECTORY ${PROJECT_SOURCE_DIR}/src/app
  PROPERTIES OBJECT_DEPENDS "${FENWO_ICO};${FENWO_MANIFEST}")
# A window program: no console of its own (the command-line answers go to the console
# it was started from).
set_target_properties(fenwopaint PROPERTIES WIN32_EXECUTABLE ON)

# The program's folder: the .exe, the DLLs it links (Qt's, MinGW's runtime), the plug-ins
# Qt loads for it (the window system, the style, the log's SQLite driver, JPEG for saved
# pictures) and their DLLs; nothing else.
find_program(FENWO_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
find_program(FENWO_STRIP NAMES x86_64-w64-mingw32-strip REQUIRED)
set(FENWO_WINDOWS_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll
  sqldrivers/qsqlite.dll imageformats/qjpeg.dll)
set(folder_name FenwoPaint-${PROJECT_VERSION})
set(deployed ${win}/${folder_name})
set(nsis_lists ${win}/nsis)
list(JOIN FENWO_WINDOWS_DLL_DIRS ":" dll_search)
add_custom_target(windows-deploy
  COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/deploy-windows.sh ${FENWO_OBJDUMP} ${FENWO_STRIP} ${deployed}
    ${nsis_lists} ${dll_search} ${FENWO_QT_MINGW}/plugins $<TARGET_FILE:fenwopaint>
    ${FENWO_WINDOWS_PLUGINS}
  DEPENDS fenwopaint ${PROJECT_SOURCE_DIR}/cmake/deploy-windows.sh
  COMMENT "The Windows program's folder: ${deployed}" VERBATIM)

# The portable zip: that folder.
set(FENWO_ZIP ${PROJECT_BINARY_DIR}/${folder_name}-win64.zip)
find_program(FENWO_ZIP_TOOL zip REQUIRED)
add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND} -E rm -f ${FENWO_ZIP}
  COMMAND ${FENWO_ZIP_TOOL} -q -r -9 -X ${FENWO_ZIP} ${folder_name}
  WORKING_DIRECTORY ${win}
  COMMENT "The portable zip: ${FENWO_ZIP}" VERBATIM)
add_dependencies(windows-zip windows-deploy)

# The installer.
set(FENWO_INSTALLER ${PROJECT_BINARY_DIR}/${folder_name}-setup.exe)
set(FENWO_NSIS_LISTS ${nsis_lists})
configure_file(${PROJECT_SOURCE_DIR}/data/windows/installer.nsi.in ${win}/installer.nsi @ONLY)
find_program(FENWO_MAKENSIS makensis REQUIRED)
add_custom_target(windows-installer
  COMMAND ${FENWO_MAKENSIS} -V2 -WX -NOCD ${win}/installer.nsi
  WORKING_DIRECTORY ${win}
  COMMENT "The installer: ${FENWO_INSTALLER}" VERBATIM)
add_dependencies(windows-installer windows-deploy)

add_custom_target(windows-packages)
add_dependencies(windows-packages windows-zip windows-installer)
