# What the program installs besides its commands, and the Debian package made
# from it. `cmake --install` and CPack's DEB generator use the same rules:
#   - the desktop entries (beside their programs) and the icon, scalable and
#     as PNG files in the hicolor theme's sizes (orv_install_app_icon);
#   - the AppStream metadata (packaging/<app id>.metainfo.xml);
#   - the manual pages (docs/man/*.1.scd, turned into roff by scdoc and
#     installed gzip-compressed);
#   - the copyright notice and the changelog in /usr/share/doc/<package>.
# `cpack -G DEB` in the build folder then makes <package>_<version>_<arch>.deb;
# scripts/package.sh does the whole build with Debian's hardening flags.
#
# The manual pages need scdoc, the PNG icons rsvg-convert (librsvg2-bin): a
# build without them installs neither (and says so), unless
# ORV_REQUIRE_PACKAGE_TOOLS makes that an error, as the package build does.

option(ORV_REQUIRE_PACKAGE_TOOLS "Fail when scdoc or rsvg-convert is missing (the package build)" OFF)

set(ORV_PACKAGE_NAME orvintale-uninstaller)
set(ORV_APP_ID org.orvintale.Uninstaller)
set(ORV_METAINFO "${PROJECT_SOURCE_DIR}/packaging/${ORV_APP_ID}.metainfo.xml")
set(ORV_PACKAGE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${ORV_PACKAGE_NAME}")
set(ORV_PACKAGE_MAINTAINER "Orvintale Inc <support@orvintale.example>")

# The newest release of the metadata dates the manual pages and the changelog.
file(READ "${ORV_METAINFO}" orv_metainfo_text)
if(NOT orv_metainfo_text MATCHES "<release version=\"([^\"]+)\" date=\"([0-9]+-[0-9]+-[0-9]+)\"")
  message(FATAL_ERROR "${ORV_METAINFO} names no release with a version and a date")
endif()
set(ORV_RELEASE_VERSION "${CMAKE_MATCH_1}")
set(ORV_RELEASE_DATE "${CMAKE_MATCH_2}")
unset(orv_metainfo_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ORV_METAINFO}")

function(orv_missing_package_tool tool package what)
  if(ORV_REQUIRE_PACKAGE_TOOLS)
    message(FATAL_ERROR "${tool} is missing (Debian package ${package}); the package needs it for ${what}")
  endif()
  message(STATUS "${tool} not found (Debian package ${package}): ${what} are not built or installed")
endfunction()

# orv_install_app_icon(<svg> <icon name>): installs the icon as it is into
# hicolor/scalable/apps and, rendered by rsvg-convert at build time, as PNG
# files into hicolor/<n>x<n>/apps, for menus and docks that do not scale SVG.
# Rendered rather than kept in the sources, so they can never fall out of
# step with the drawing.
set(ORV_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(ORV_RSVG_CONVERT rsvg-convert)
function(orv_install_app_icon svg name)
  get_filename_component(svg "${svg}" ABSOLUTE)
  install(FILES "${svg}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" RENAME "${name}.svg")
  if(NOT ORV_RSVG_CONVERT)
    orv_missing_package_tool(rsvg-convert librsvg2-bin "the PNG icons")
    return()
  endif()
  set(pngs)
  foreach(size IN LISTS ORV_ICON_SIZES)
    set(png "${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${name}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND "${ORV_RSVG_CONVERT}" --width=${size} --height=${size} --keep-aspect-ratio --output "${png}" "${svg}"
      DEPENDS "${svg}" COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
    list(APPEND pngs "${png}")
  endforeach()
  add_custom_target(${name}_icons ALL DEPENDS ${pngs})
endfunction()

install(FILES "${ORV_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION "${ORV_PACKAGE_DOC_DIR}")

# orv_changelog_date(<yyyy-mm-dd> <var>): the date as a Debian changelog
# writes it, "Mon, 14 Dec 2026 00:00:00 +0000" (the weekday by Zeller's rule).
function(orv_changelog_date date var)
  string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" _ "${date}")
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  set(m ${month})
  set(y ${year})
  if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} % 100 + (${y} % 100) / 4 + (${y} / 100) / 4 + 5 * (${y} / 100)) % 7")
  set(days Sat Sun Mon Tue Wed Thu Fri)
  list(GET days ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET names ${month_index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${var} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The changelog Debian's tools expect of a package (native: changelog.gz),
# from the metadata's newest release.
orv_changelog_date("${ORV_RELEASE_DATE}" ORV_RELEASE_CHANGELOG_DATE)
set(orv_changelog "${PROJECT_BINARY_DIR}/packaging/changelog")
file(CONFIGURE OUTPUT "${orv_changelog}" @ONLY CONTENT [[
@ORV_PACKAGE_NAME@ (@ORV_RELEASE_VERSION@) stable; urgency=medium

  * Release @ORV_RELEASE_VERSION@. What each release brings is listed in
    /usr/share/metainfo/@ORV_APP_ID@.metainfo.xml.

 -- @ORV_PACKAGE_MAINTAINER@  @ORV_RELEASE_CHANGELOG_DATE@
]])

# Manual pages: the commands' pages, for those this build makes.
find_program(ORV_SCDOC scdoc)
find_program(ORV_GZIP gzip)
function(orv_add_man_pages)
  if(NOT ORV_SCDOC)
    orv_missing_package_tool(scdoc scdoc "the manual pages")
    return()
  endif()
  set(pages)
  foreach(command orvintale-uninstaller orvintale-reg orvintale-reg-import)
    if(NOT TARGET ${command})
      continue()
    endif()
    set(source "${PROJECT_SOURCE_DIR}/docs/man/${command}.1.scd")
    set(page "${PROJECT_BINARY_DIR}/man/${command}.1")
    add_custom_command(OUTPUT "${page}" "${page}.gz"
      COMMAND "${CMAKE_COMMAND}" -DSCDOC=${ORV_SCDOC} -DGZIP=${ORV_GZIP} -DSOURCE=${source} -DOUTPUT=${page}
              -DVERSION=${PROJECT_VERSION} -DDATE=${ORV_RELEASE_DATE} -P "${PROJECT_SOURCE_DIR}/cmake/OrvManPage.cmake"
      DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/OrvManPage.cmake" "${ORV_METAINFO}"
      COMMENT "Writing the manual page ${command}(1)" VERBATIM)
    install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    list(APPEND pages "${page}" "${page}.gz")
  endforeach()
  add_custom_target(orv_man_pages ALL DEPENDS ${pages})
endfunction()
# Once every folder is read, so that only the commands this build makes get a page.
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL orv_add_man_pages)

# The changelog, compressed as Debian's tools compress it.
add_custom_command(OUTPUT "${orv_changelog}.gz"
  COMMAND "${ORV_GZIP}" -9nkf "${orv_changelog}"
  DEPENDS "${orv_changelog}" VERBATIM)
add_custom_target(orv_changelog ALL DEPENDS "${orv_changelog}.gz")
install(FILES "${orv_changelog}.gz" DESTINATION "${ORV_PACKAGE_DOC_DIR}" RENAME changelog.gz)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${ORV_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Orvintale Inc")
set(CPACK_PACKAGE_CONTACT "${ORV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the commands link come from dpkg-shlibdeps; Qt's platform
# plugins are loaded, not linked, and without them no window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Links and documents open with xdg-open; Wine runs a Wine prefix's uninstallers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[uninstaller for Windows-style program registrations and Wine prefixes
Orvintale Uninstaller takes the place of the Add/Remove Programs panel. It
lists the programs registered under the uninstall key of a Windows-style
registry, its own SQLite store or the registry of a Wine prefix, runs their
uninstallers, and removes, edits and creates their registrations.

It shows each program's details, writes reports to print or save, backs
registrations up to .reg files and restores them (a removed registration is
backed up first), sets the Add/Remove policies, and can be guarded with an
administrator password. The commands orvintale-reg and orvintale-reg-import
export and import .reg files.]])
include(CPack)
