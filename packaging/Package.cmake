# The Debian package, built by CPack from the install rules (cd build/release
# && cpack): `flarvik` holds the programs and everything packaging/ installs.
# Its dependencies come from the libraries the programs link (dpkg-shlibdeps).
# Install rules without a component belong to `flarvik`; a further package
# adds its component to CPACK_COMPONENTS_ALL and its CPACK_DEBIAN_<NAME>_*
# settings before this file is included.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flarvik)
set(CPACK_PACKAGE_VENDOR "The Flarvik developers")
set(CPACK_PACKAGE_CONTACT "The Flarvik developers <developers@flarvik.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulation of a fire in a floor plan and of people escaping")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)

set(CPACK_DEB_COMPONENT_INSTALL ON)
list(APPEND CPACK_COMPONENTS_ALL flarvik)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_FLARVIK_PACKAGE_NAME flarvik)
set(CPACK_DEBIAN_FLARVIK_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FLARVIK_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
# Each package's description starts with its own synopsis (CPackConfigs.cmake
# keeps CPack from putting the summary above in front of both).
set(CPACK_DEBIAN_FLARVIK_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
Flarvik simulates a fire spreading through a floor plan and the people on it
trying to get out. The board is drawn with the mouse (walls, fire, people and
exits in the outer wall) or loaded from a plain text file; every generation
the fire evolves by a neighbour-count rule, people in fire are burned, and
every person steps towards the nearest exit or at random. The window counts
the people left, the dead, the crushed and the rescued.
.
flarvik-batch runs a board file without the window and prints the figures as
CSV, also for many runs with different seeds on several threads, or writes
a study (many runs over swept settings) into a folder; flarvik-report turns
such a folder into an HTML page with charts and maps. Example
boards are in /usr/share/flarvik/examples. The interface is in Polish.
.
/usr/share/flarvik/web holds Flarvik in the browser: the same simulation as
a page of static files that runs from the disk or from any web server.
.
The Python module is in the package python3-flarvik.")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackConfigs.cmake)

include(CPack)
