# Sources generated at build time into ${CMAKE_BINARY_DIR}/generated and
# compiled into the platform's screen library.

# The 8 x 8 screen font in the PC character set, taken from the VGA console
# font of Debian's console-setup-linux package.
set(TALVERIN_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH
    "PSF 1 console font (8 x 8 glyphs with a Unicode table) for the screen font")
if(NOT EXISTS ${TALVERIN_CONSOLE_FONT})
  message(FATAL_ERROR "The console font ${TALVERIN_CONSOLE_FONT} is missing "
                      "(install the Debian package console-setup-linux, or run scripts/deps.sh)")
endif()

add_executable(mkfont8x8 ${CMAKE_SOURCE_DIR}/cmake/mkfont8x8.cpp)
target_link_libraries(mkfont8x8 PRIVATE ZLIB::ZLIB)

set(TALVERIN_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/font8x8.cpp)
add_custom_command(
  OUTPUT ${TALVERIN_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND mkfont8x8 ${TALVERIN_CONSOLE_FONT} ${TALVERIN_FONT_SOURCE}
  DEPENDS mkfont8x8 ${TALVERIN_CONSOLE_FONT}
  COMMENT "Generating the 8 x 8 screen font"
  VERBATIM)
target_sources(talverin_platform_screen PRIVATE ${TALVERIN_FONT_SOURCE})
