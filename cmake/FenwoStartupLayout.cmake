# SPDX-License-Identifier: GPL-3.0-or-later
# The functions that run from the program's start to its window shown, laid out together
# in its file (ELF systems). The kernel maps a program's code in blocks around each page
# it first runs (64 kB), so start-up code spread over the whole file makes all of it
# resident; together it takes a few blocks. cmake/startup-functions.txt lists those
# functions by their symbol names (scripts/startup-functions.sh writes it from a profile
# of a start); a function missing from it, or a name that no longer exists, changes only
# where code lies, never what it does.
#
# Each function gets a section of its own (-ffunction-sections, set for every target,
# so that the libraries' objects have them too), gold places the listed ones together
# (--section-ordering-file), and --gc-sections drops the sections nothing calls. Gold
# keeps the read-only data out of the executable segment only when asked (--rosegment;
# the default linker does it by itself). Where gold or its ordering is missing, the
# program links as before.
option(FENWO_STARTUP_LAYOUT "Lay the program's start-up code out together (gold)" ON)

set(FENWO_STARTUP_LAYOUT_USABLE OFF)
if(FENWO_STARTUP_LAYOUT AND NOT WIN32 AND NOT APPLE
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(list_file ${PROJECT_SOURCE_DIR}/cmake/startup-functions.txt)
  set(FENWO_STARTUP_SECTIONS ${PROJECT_BINARY_DIR}/startup-sections.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} names REGEX "^[^#]")
  # A function's code sits in .text.NAME, in .text.startup.NAME when the compiler knows it
  # runs once at start (main, static constructors), in .text.hot.NAME when marked hot; the
  # rarely run part of a function that the compiler split off (NAME.cold) in
  # .text.unlikely.NAME, and only that part where the profile saw it run.
  set(sections "")
  foreach(name IN LISTS names)
    if(name MATCHES "^(.+)\\.cold$")
      string(APPEND sections ".text.unlikely.${CMAKE_MATCH_1}\n")
    else()
      string(APPEND sections ".text.${name}\n.text.startup.${name}\n.text.hot.${name}\n")
    endif()
  endforeach()
  # Written only when it changes, so that a new configure relinks nothing.
  file(CONFIGURE OUTPUT ${FENWO_STARTUP_SECTIONS} CONTENT "${sections}")

  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -ffunction-sections)
  set(FENWO_STARTUP_LINK_OPTIONS -fuse-ld=gold -Wl,--rosegment
    -Wl,--section-ordering-file=${FENWO_STARTUP_SECTIONS} -Wl,--gc-sections)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${FENWO_STARTUP_LINK_OPTIONS})
  check_cxx_source_compiles("int main() { return 0; }" FENWO_GOLD_LAYS_OUT_STARTUP)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(FENWO_GOLD_LAYS_OUT_STARTUP)
    set(FENWO_STARTUP_LAYOUT_USABLE ON)
    add_compile_options(-ffunction-sections)
  else()
    message(STATUS "gold with --section-ordering-file not usable: start-up code not laid out")
  endif()
endif()

# Links TARGET with its start-up functions first, when the layout is usable.
function(fenwo_startup_layout target)
  if(FENWO_STARTUP_LAYOUT_USABLE)
    target_link_options(${target} PRIVATE ${FENWO_STARTUP_LINK_OPTIONS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${FENWO_STARTUP_SECTIONS})
  endif()
endfunction()
