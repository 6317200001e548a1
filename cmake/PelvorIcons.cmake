# Brings the program's assets next to the executable (<build>/src/assets):
# the images shipped in assets/, and the icon sets installed from npm as
# assets/icons/<prefix>/<name>.svg with the prefixes the code uses
# (fa5s, fa5r, fa5b, fa6s, fa6r, fa6b, mdi6). Copied once per build folder.
set(PELVOR_NODE_MODULES ${CMAKE_SOURCE_DIR}/node_modules)
set(PELVOR_ASSETS_DIR ${CMAKE_BINARY_DIR}/src/assets)
set(PELVOR_ICONS_DIR ${PELVOR_ASSETS_DIR}/icons)

file(GLOB pelvor_images ${CMAKE_SOURCE_DIR}/assets/*.png)
foreach(img ${pelvor_images})
  get_filename_component(img_name ${img} NAME)
  configure_file(${img} ${PELVOR_ASSETS_DIR}/${img_name} COPYONLY)
endforeach()

function(pelvor_copy_icon_set src prefix)
  if(EXISTS ${src} AND NOT EXISTS ${PELVOR_ICONS_DIR}/${prefix}/.copied)
    file(GLOB svgs ${src}/*.svg)
    file(COPY ${svgs} DESTINATION ${PELVOR_ICONS_DIR}/${prefix})
    file(TOUCH ${PELVOR_ICONS_DIR}/${prefix}/.copied)
  elseif(NOT EXISTS ${src})
    message(WARNING "Icon set missing: ${src} (run scripts/install_deps.sh)")
  endif()
endfunction()

pelvor_copy_icon_set(${PELVOR_NODE_MODULES}/fa5/svgs/solid fa5s)
pelvor_copy_icon_set(${PELVOR_NODE_MODULES}/fa5/svgs/regular fa5r)
pelvor_copy_icon_set(${PELVOR_NODE_MODULES}/fa5/svgs/brands fa5b)
pelvor_copy_icon_set(${PELVOR_NODE_MODULES}/fa6/svgs/solid fa6s)
pelvor_copy_icon_set(${PELVOR_NODE_MODULES}/fa6/svgs/regular fa6r)
pelvor_copy_icon_set(${PELVOR_NODE_MODULES}/fa6/svgs/brands fa6b)
pelvor_copy_icon_set(${PELVOR_NODE_MODULES}/@mdi/svg/svg mdi6)
