# The Debian package (scripts/package): CPack's DEB generator over the same install rules, with
# the dependencies dpkg-shlibdeps finds in the program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KAVOLIN developers <kavolin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "amateur-radio RTTY terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "amateur-radio RTTY terminal
 KAVOLIN turns a computer with a sound card into a radioteletype station:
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
include(CPack)
