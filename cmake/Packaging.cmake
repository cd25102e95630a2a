# The Debian package, made by CPack from the install step (tools/package.sh).
include(InstallLayout)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmoret)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillmoret developers")
set(CPACK_PACKAGE_CONTACT "${QL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for online video courses")
# Lines kept under 80 columns, as Debian asks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quillmoret keeps a local library of video courses. Each course is a list of"
  "segments holding video and audio lessons, texts and exams."
  ""
  "The player streams the parts of a lesson not yet on disk while it plays,"
  "downloads lessons in the background inside a nightly window, remembers"
  "where each lesson stopped, runs timed exams and reports their results."
  "The interface speaks Arabic, English, Farsi and Kurdi.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quillmoret.org/)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins Qt loads at run time, which no linker records: the SQLite driver
# and the audio back end. The SVG icon engine (libqt5svg5) and the X11
# platform (libqt5gui5) come with libraries the program links, which the
# computed list already names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, libqt5multimedia5-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/resources/desktop/postinst ${CMAKE_SOURCE_DIR}/resources/desktop/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
