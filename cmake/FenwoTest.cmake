# SPDX-License-Identifier: GPL-3.0-or-later
# fenwo_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [DISPLAY offscreen|xvfb])
#
# offscreen (the default): widgets render into memory, no X server needed.
# xvfb: the test talks to a real X server; scripts/test.sh starts Xvfb (with a window
# manager) and exports its DISPLAY. Without a display the test exits 77 and CTest
# reports it as skipped rather than failing obscurely. Such tests share one display,
# so they never run at the same time.
function(fenwo_add_test)
  cmake_parse_arguments(T "" "NAME;DISPLAY" "SOURCES;LIBS" ${ARGN})
  if(NOT T_DISPLAY)
    set(T_DISPLAY offscreen)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test fenwo_test_support ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(T_DISPLAY STREQUAL "xvfb")
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb"
      SKIP_RETURN_CODE 77
      LABELS "x11"
      RESOURCE_LOCK x_display)
  else()
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      LABELS "offscreen")
  endif()
endfunction()
