# The Debian package (scripts/package.sh): CPack's DEB generator over the install rules of
# cmake/Install.cmake, with the library dependencies worked out by dpkg-shlibdeps and the
# converter, which the program runs but does not link, named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovanix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Batch video and audio converter")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Converts many media files at once to one target format with several ffmpeg processes\n"
       "in parallel; a Lua conversion script picks each file's converter arguments. Comes with\n"
       "a window (tovanix) and a command-line converter (tovanix-cli).")
set(CPACK_PACKAGE_CONTACT "Tovanix developers <tovanix@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tovanix_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The package test builds one from the sanitizer build on every run; gzip keeps that quick.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
