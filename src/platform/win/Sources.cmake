# SPDX-License-Identifier: GPL-3.0-or-later
# The platform library of the Windows build: the common files and the Windows back ends,
# over the Windows API itself (user32 input, advapi32 registry, shell32/ole32 jump list).
file(GLOB PLATFORM_WIN_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/win/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/win/*.h)
add_library(platform STATIC ${PLATFORM_COMMON_SOURCES} ${PLATFORM_WIN_SOURCES})
target_include_directories(platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/win ${CMAKE_CURRENT_BINARY_DIR}/generated)
# Unicode calls throughout; the Windows headers without their min/max macros.
target_compile_definitions(platform PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
target_link_libraries(platform PUBLIC core Qt6::Core Qt6::Gui Qt6::Network
  PRIVATE user32 advapi32 shell32 ole32 uuid wtsapi32)
