# SPDX-License-Identifier: GPL-3.0-or-later
# fenwo_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [DISPLAY offscreen|xvfb] [WINE])
#
# offscreen (the default): widgets render into memory, no X server needed.
# xvfb: the test talks to a real X server; scripts/test.sh starts Xvfb (with a window
# manager) and exports its DISPLAY. Without a display the test exits 77 and CTest
# reports it as skipped rather than failing obscurely. Such tests share one display,
# so they never run at the same time.
#
# WINE: the test needs nothing of a Linux desktop, so the Windows build makes it too and
# CTest runs it under Wine (labelled "wine"). The Windows build makes no other test.
# The labels of a test that renders offscreen, for tests registered without this function.
set(FENWO_OFFSCREEN_LABELS offscreen)
if(WIN32)
  list(APPEND FENWO_OFFSCREEN_LABELS wine)
endif()

function(fenwo_add_test)
  cmake_parse_arguments(T "WINE" "NAME;DISPLAY" "SOURCES;LIBS" ${ARGN})
  if(WIN32 AND NOT T_WINE)
    return()
  endif()
  if(NOT T_DISPLAY)
    set(T_DISPLAY offscreen)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test fenwo_test_support ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # Under Wine the Windows platform plug-in draws through Wine's X11 driver.
  if(WIN32)
    set(x_platform windows)
  else()
    set(x_platform xcb)
  endif()
  if(T_DISPLAY STREQUAL "xvfb")
    set(labels x11)
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=${x_platform}"
      SKIP_RETURN_CODE 77
      RESOURCE_LOCK x_display)
  else()
    set(labels offscreen)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(WIN32)
    list(APPEND labels wine)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}")
endfunction()
