# What `cmake --install` puts where (GNU folders below the prefix), and the Debian package that
# CPack makes of the same files.
set(FACET_HOMEPAGE "https://facetgame.org" CACHE STRING "The game's web page; the metainfo's screenshots are under its screenshots/")

install(TARGETS facet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The video module, found by the program in lib/facet beside its folder (engine/video/video_module.cpp).
install(TARGETS facet_video LIBRARY DESTINATION lib/facet)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/facet)
# The compiled translations (cmake/translations.cmake), found in locale/ beside the assets.
install(DIRECTORY ${CMAKE_BINARY_DIR}/locale/ DESTINATION ${CMAKE_INSTALL_DATADIR}/facet/locale)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/dist/screenshots/ DESTINATION ${CMAKE_INSTALL_DATADIR}/facet/screenshots)
install(FILES ${CMAKE_BINARY_DIR}/facet.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The menu entry, its icon set (the same pictures as the window's icon) and the metainfo.
install(FILES ${CMAKE_SOURCE_DIR}/dist/${FACET_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/facet-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${FACET_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/facet.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${FACET_APP_ID}.svg)
configure_file(${CMAKE_SOURCE_DIR}/dist/${FACET_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${FACET_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${FACET_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME facet)
set(CPACK_PACKAGE_VENDOR "The Facet developers")
set(CPACK_PACKAGE_CONTACT "The Facet developers <facet@facetgame.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual diamond-painting game")
set(CPACK_PACKAGE_DESCRIPTION "Pick a picture in the gallery, peel a section's paper cover and set\n\
diamonds on its tiles colour by colour. Photos become paintings, power-ups\n\
fill many tiles at once and every finished painting replays as a time-lapse.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FACET_HOMEPAGE})
# The libraries the program links come from dpkg-shlibdeps; these it loads at run time: OpenGL
# and EGL with Mesa's drivers, and the font its texts are set in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
