# The Debian package: `cpack -G DEB` in the build folder makes it.
#
# The program files go to /usr/lib/karaoke-venue (read-only, renewed by each
# upgrade). The venue's program folder is /var/lib/karaoke-venue, writable by
# the group "venue": the package's scripts make it, copy the empty library,
# queue and filter list into it once and link the unchanging shipped files.
# /usr/bin holds small scripts that start each program on that folder
# (VENUE_FOLDER or --folder name another). `cmake --install` is untouched:
# it still makes one self-contained program folder, for what follows is a
# component it leaves out.
set(VENUE_PACKAGE karaoke-venue)
set(VENUE_PROGRAM_DIR /usr/lib/${VENUE_PACKAGE})
set(VENUE_FOLDER /var/lib/${VENUE_PACKAGE})
set(VENUE_GROUP venue)
# One name a line: "Fire Alarm.mpg" and "Remote control key.ini" hold spaces.
# The venue's own (copied once): the databases, the filter list, the remote's
# default keys and the default alarm video, which a venue may replace.
set(VENUE_DATA_FILES "ORBDataBaseEN.dat\nMusictempdata.dat\nFilterSearch.dat\nRemote control key.ini\nFire Alarm.mpg")
set(VENUE_LINKED_FILES "polyphone.db\nQuickStart.htm\nIndex.htm\nDevidaduSongList.fr3")

set(src ${CMAKE_SOURCE_DIR}/packaging)
set(out ${CMAKE_BINARY_DIR}/packaging)
foreach(PROGRAM Tunekeep Stagebox Servicedesk)
  set(PROGRAM_DIR ${VENUE_PROGRAM_DIR})
  configure_file(${src}/wrapper.sh.in ${out}/bin/${PROGRAM} @ONLY)
  install(PROGRAMS ${out}/bin/${PROGRAM} DESTINATION /usr/bin COMPONENT system EXCLUDE_FROM_ALL)
  install(FILES ${src}/${PROGRAM}.desktop DESTINATION /usr/share/applications COMPONENT system EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/manager/Tunekeeper.png DESTINATION /usr/share/icons/hicolor/128x128/apps
  RENAME tunekeep.png COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${src}/stagebox.svg ${src}/servicedesk.svg DESTINATION /usr/share/icons/hicolor/scalable/apps
  COMPONENT system EXCLUDE_FROM_ALL)

# The room computer's kiosk session.
install(FILES ${src}/stagebox-kiosk.service DESTINATION /usr/lib/systemd/user COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${src}/stagebox-kiosk.desktop DESTINATION /usr/share/xsessions COMPONENT system EXCLUDE_FROM_ALL)
install(PROGRAMS ${src}/stagebox-kiosk-session DESTINATION /usr/libexec/${VENUE_PACKAGE}
  COMPONENT system EXCLUDE_FROM_ALL)

# What Debian wants of every package: the copyright, a changelog (compressed
# the same way every time), the maintainer scripts with their rights.
set(doc /usr/share/doc/${VENUE_PACKAGE})
install(FILES ${src}/debian/copyright DESTINATION ${doc} COMPONENT system EXCLUDE_FROM_ALL)
configure_file(${src}/debian/changelog.in ${out}/changelog @ONLY)
add_custom_command(OUTPUT ${out}/changelog.gz
  COMMAND gzip -n -9 -c ${out}/changelog > ${out}/changelog.gz
  DEPENDS ${out}/changelog)
add_custom_target(package_changelog ALL DEPENDS ${out}/changelog.gz)
install(FILES ${out}/changelog.gz DESTINATION ${doc} COMPONENT system EXCLUDE_FROM_ALL)
foreach(script postinst postrm)
  configure_file(${src}/debian/${script}.in ${out}/control/${script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VENUE_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The venue software team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "song library, room player and service desk of a karaoke venue")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tunekeep builds the venue's song library from its song folders and keeps\n"
  "its settings, accounts and song books; Stagebox plays the songs of one room\n"
  "full screen; Servicedesk reads the rooms' orders and calls and writes to\n"
  "them. The library is a SQLite file or a PostgreSQL database.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Venue software team <venue-software@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: Qt's SQL drivers and screen plugins, the
# GStreamer elements the players build at run time, the fonts and the MIDI
# sound font the songs need.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, "
  "gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-gl, gstreamer1.0-x, "
  "gstreamer1.0-pulseaudio, fluid-soundfont-gm, fonts-noto-cjk, adduser")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql, lightdm, unclutter")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${out}/control/postinst ${out}/control/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${VENUE_PROGRAM_DIR})
# With DESTDIR staging (for the absolute paths above) this is the prefix the
# program folder's files are installed under.
set(CPACK_INSTALL_PREFIX ${VENUE_PROGRAM_DIR})
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
# One package of the program folder's files and the system's.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified system)
include(CPack)
