# Resources compiled into the Qt layers: the bundled fonts (quorvel_ui) and
# the pictures (quorvel_shell). Included from src/CMakeLists.txt, where those
# targets exist.

# Fonts: Liberation Sans (metric-compatible with Arial) from Debian's
# fonts-liberation2, copied from the system at configure time and bundled, so
# text widths do not depend on the fonts of the machine the program runs on.
set(QUORVEL_LIBERATION_DIR "/usr/share/fonts/truetype/liberation2" CACHE PATH
    "Folder holding the Liberation Sans TTF files (Debian: fonts-liberation2)")
set(QUORVEL_LIBERATION_LICENCE "/usr/share/doc/fonts-liberation2/copyright" CACHE FILEPATH
    "Licence of the bundled Liberation fonts")
# The faces the layouts use; plain italic is not among them.
set(quorvel_font_files
    LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSans-BoldItalic.ttf)
set(quorvel_font_dir ${CMAKE_CURRENT_BINARY_DIR}/bundled-fonts)
set(quorvel_font_copies)
foreach(font ${quorvel_font_files})
  if(NOT EXISTS ${QUORVEL_LIBERATION_DIR}/${font})
    message(FATAL_ERROR "${QUORVEL_LIBERATION_DIR}/${font} is missing: install the "
                        "fonts-liberation2 package (scripts/setup.sh does) or set QUORVEL_LIBERATION_DIR")
  endif()
  configure_file(${QUORVEL_LIBERATION_DIR}/${font} ${quorvel_font_dir}/${font} COPYONLY)
  list(APPEND quorvel_font_copies ${quorvel_font_dir}/${font})
endforeach()
# Stored uncompressed: the font database reads them in place, with no copy.
qt_add_resources(quorvel_ui quorvel_fonts
  PREFIX /fonts
  OPTIONS --no-compress
  BASE ${quorvel_font_dir}
  FILES ${quorvel_font_copies})

# Pictures, drawn by tools/artwork (see below) and committed: XPM files,
# which are C source compiled into the program (src/shell/pictures.cpp).
set(quorvel_picture_dir ${PROJECT_SOURCE_DIR}/resources/pictures)
target_include_directories(quorvel_shell PRIVATE ${PROJECT_SOURCE_DIR}/resources)

# The program that draws the pictures. Built with the rest so it keeps
# compiling; `cmake --build <dir> --target artwork` redraws the committed files.
add_executable(quorvel-artwork ${PROJECT_SOURCE_DIR}/tools/artwork/artwork.cpp)
target_link_libraries(quorvel-artwork PRIVATE Qt6::Gui)
# A build tool: out of bin/, which holds what a user runs.
set_target_properties(quorvel-artwork PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_custom_target(artwork
  COMMAND quorvel-artwork ${quorvel_picture_dir}
  COMMENT "Drawing the pictures into resources/pictures"
  VERBATIM)
