# The Debian package: `cpack -G DEB` in the build directory (scripts/package.sh)
# writes quorin_VERSION_amd64.deb from the install rules, stripped, with its
# library dependencies worked out by dpkg-shlibdeps from the programs.
set(CPACK_PACKAGE_NAME quorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Whoever publishes the package puts their own name and address here.
set(QUORIN_MAINTAINER "quorin developers <quorin@example.org>" CACHE STRING "The package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${QUORIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time demo engine and its sample production")
# Lines of at most 72 characters, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "quorin plays a scripted audiovisual production of a few minutes in an\n"
  "OpenGL window, with an MP3 soundtrack and a timeline of effects in step\n"
  "with the clock. The same program is the authors' tool: it pauses,\n"
  "winds, reloads and keeps time-stamped comments, checks a production for\n"
  "problems, and captures frames, sound and video.\n"
  "\n"
  "The package holds quorin, quorin-script (runs an effect description's\n"
  "script), quorin-datapack (pack files) and the sample production Hollow\n"
  "Lattice with its launcher hollow-lattice and a desktop entry.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packages behind what the programs open at run time rather than link:
# the GL driver, a font for the comment overlay.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, fonts-liberation")
# --video pipes the frames to ffmpeg.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
include(CPack)
