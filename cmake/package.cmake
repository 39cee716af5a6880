# The Debian package (scripts/package): CPack's DEB generator over the same install rules, with
# the dependencies dpkg-shlibdeps finds in the program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer's address: KAVOLIN_MAINTAINER="Name <address>" names whoever builds it.
if(DEFINED ENV{KAVOLIN_MAINTAINER})
  set(CPACK_PACKAGE_CONTACT "$ENV{KAVOLIN_MAINTAINER}")
else()
  set(CPACK_PACKAGE_CONTACT "KAVOLIN developers <kavolin@example.org>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "amateur-radio RTTY terminal")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KAVOLIN turns a computer with a sound card into a radioteletype station:
it copies 45 to 100 baud RTTY from the receiver's audio, sends typed text
at 45 baud, keys the transmitter through a serial port's DTR and RTS lines
or the rig's CAT command, and keeps the log book, in English or French.
A command line on the same engine decodes and encodes recordings.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "alsa-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libhamlib-utils, pulseaudio")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The desktop entry names the program by its installed path, which DESTDIR staging keeps true.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A package's folder under /usr/share/doc holds its copyright and a changelog. The changelog is
# dated when scripts/package configures its build, and only there, so that an ordinary build
# has nothing to remake at each configure.
install(FILES data/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
option(KAVOLIN_PACKAGE_BUILD "Configure the build scripts/package makes the Debian package from" OFF)
if(KAVOLIN_PACKAGE_BUILD)
  string(TIMESTAMP KAVOLIN_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${CMAKE_BINARY_DIR}/package/changelog
"kavolin (${PROJECT_VERSION}) unstable; urgency=medium

  * Built from the KAVOLIN source tree.

 -- ${CPACK_PACKAGE_CONTACT}  ${KAVOLIN_PACKAGE_DATE}
")
  execute_process(COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/package/changelog)
  install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

include(CPack)
