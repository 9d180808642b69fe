# The Debian packages: orvane (the programs, the data, the guide, the desktop
# entry, the icon, the AppStream metadata, the man pages) and orvane-tools
# (orvane-mkxyz, which links Swiss Ephemeris). Built by CPack:
#
#   cmake --build build --target deb      # build/orvane_<version>_<arch>.deb
#                                         # and build/orvane-tools_<...>.deb
#
# Dependencies come from the binaries (dpkg-shlibdeps, Debian dpkg-dev), and
# the libraries Qt loads as plugins are added by name.
set(ORVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVANE_PACKAGING_BINARY_DIR ${PROJECT_BINARY_DIR}/packaging)
set(ORVANE_MAINTAINER "Orvane developers <maintainers@users.noreply.c-seed-421a7bf3.example>")

# Desktop entry, icon and AppStream metadata of the windowed program.
if(TARGET orvane)
  install(FILES ${ORVANE_PACKAGING_DIR}/orvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT orvane)
  install(FILES ${ORVANE_PACKAGING_DIR}/orvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT orvane)
  configure_file(${ORVANE_PACKAGING_DIR}/orvane.metainfo.xml ${ORVANE_PACKAGING_BINARY_DIR}/orvane.metainfo.xml
                 @ONLY)
  install(FILES ${ORVANE_PACKAGING_BINARY_DIR}/orvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          COMPONENT orvane)
  # The PNG icons are drawn from the SVG (rsvg-convert, Debian librsvg2-bin).
  find_program(ORVANE_RSVG_CONVERT rsvg-convert)
  if(ORVANE_RSVG_CONVERT)
    set(_icons)
    foreach(size 48 256)
      set(_png ${ORVANE_PACKAGING_BINARY_DIR}/icons/${size}x${size}/orvane.png)
      add_custom_command(OUTPUT ${_png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_PACKAGING_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${ORVANE_RSVG_CONVERT} --width=${size} --height=${size} --output=${_png}
                ${ORVANE_PACKAGING_DIR}/orvane.svg
        DEPENDS ${ORVANE_PACKAGING_DIR}/orvane.svg
        COMMENT "Icon ${size}x${size}"
        VERBATIM)
      list(APPEND _icons ${_png})
      install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              COMPONENT orvane)
    endforeach()
    add_custom_target(icons ALL DEPENDS ${_icons})
  else()
    message(STATUS "PNG icons skipped: rsvg-convert (Debian librsvg2-bin) not found")
  endif()
endif()

# Each package's copyright and changelog, in its doc directory.
configure_file(${ORVANE_PACKAGING_DIR}/changelog.in ${ORVANE_PACKAGING_BINARY_DIR}/changelog @ONLY)
find_program(ORVANE_GZIP gzip)
if(ORVANE_GZIP)
  add_custom_command(OUTPUT ${ORVANE_PACKAGING_BINARY_DIR}/changelog.gz
    COMMAND ${ORVANE_GZIP} -9 -n -k -f ${ORVANE_PACKAGING_BINARY_DIR}/changelog
    DEPENDS ${ORVANE_PACKAGING_DIR}/changelog.in
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${ORVANE_PACKAGING_BINARY_DIR}/changelog.gz)
endif()
foreach(component orvane tools)
  set(_package orvane)
  if(component STREQUAL "tools")
    set(_package orvane-tools)
  endif()
  install(FILES ${ORVANE_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_package}
          COMPONENT ${component})
  if(ORVANE_GZIP)
    install(FILES ${ORVANE_PACKAGING_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_package}
            COMPONENT ${component})
  endif()
endforeach()

# --- CPack ---------------------------------------------------------------
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "The Orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/deb)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL orvane)
if(TARGET orvane-mkxyz)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_ORVANE_PACKAGE_NAME orvane)
# Qt's SQLite driver is a plugin, which dpkg-shlibdeps cannot see.
if(TARGET orvane)
  set(CPACK_DEBIAN_ORVANE_PACKAGE_DEPENDS "libqt6sql6-sqlite")
endif()
set(CPACK_COMPONENT_ORVANE_DESCRIPTION
  "astrometric ephemerides of Jupiter's outer satellites
Orvane computes astrometric ephemerides of Jupiter's outer satellites J6
(Himalia) to J13 (Leda): for one instant, or for a table from a start to an
end at a fixed step, the right ascension and declination referred to the
J2000 mean equator and equinox and the distances from Jupiter and from the
observer, geocentric or for an observing site, in Universal Time or
Terrestrial Time.
.
This package holds the windowed program orvane, the batch program
orvane-table, orvane-oc (observed minus computed places of observations in
the MPC format), the position files, the user guide and the table of
observing sites from the Minor Planet Center's list of observatory codes.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME orvane-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION science)
# Swiss Ephemeris' data files are read at run time.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "swe-basic-data, swe-sat-data")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
  "position-file builder of Orvane
orvane-mkxyz makes the position files that Orvane reads: the Earth-Moon
barycentre, the Earth and Jupiter from Swiss Ephemeris, the outer satellites
of Jupiter from an integration of their orbits fitted to CCD observations
(shipped with it) with their osculating elements as a prior, or any of them
from JPL Horizons vectors; each file is read back and measured against its
source.
.
orvane-mkxyz links Swiss Ephemeris and is distributed as a combined work
under the GNU Affero General Public License version 3.")

include(CPack)

# The documented way to make the packages: everything they hold is built
# first, then cpack -G DEB.
add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Debian packages in ${CPACK_PACKAGE_DIRECTORY}"
  USES_TERMINAL
  VERBATIM)
foreach(_target orvane orvane-table orvane-oc orvane-mkxyz icons changelog)
  if(TARGET ${_target})
    add_dependencies(deb ${_target})
  endif()
endforeach()
get_property(_pages GLOBAL PROPERTY ORVANE_MAN_PAGES)
foreach(_program IN LISTS _pages)
  add_dependencies(deb man-${_program})
endforeach()
