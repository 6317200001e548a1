# The documents' font, Liberation Sans (four faces), copied next to the
# executable as <build>/src/assets/fonts so the program ships it. Installed
# by scripts/install_deps.sh (Debian fonts-liberation2).
set(PELVOR_FONT_SOURCE /usr/share/fonts/truetype/liberation2)
set(PELVOR_FONTS_DIR ${CMAKE_BINARY_DIR}/src/assets/fonts)
foreach(face Regular Bold Italic BoldItalic)
  set(ttf ${PELVOR_FONT_SOURCE}/LiberationSans-${face}.ttf)
  if(EXISTS ${ttf})
    configure_file(${ttf} ${PELVOR_FONTS_DIR}/LiberationSans-${face}.ttf COPYONLY)
  else()
    message(WARNING "Font missing: ${ttf} (run scripts/install_deps.sh)")
  endif()
endforeach()
