# Every library the project builds on, found in one place, as the compiler
# flags are in VenueFlags.cmake. The folders below only link the targets
# made here. The Debian packages that provide them are in tools/packages.txt,
# the one list of packages: a library added here needs its package there.

# Qt: the core, the databases, the windows and printing; D-Bus for the screen
# saver and the power-off; the HTTP server of the phone page.
find_package(Qt6 REQUIRED COMPONENTS Core Sql Network Gui Widgets PrintSupport DBus HttpServer)

# Libraries without a CMake package, through pkg-config, each as the
# imported target PkgConfig::<NAME>.
find_package(PkgConfig REQUIRED)
# GStreamer: the pipeline, the player's own elements (base), appsrc/appsink,
# audio and video formats.
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0)
pkg_check_modules(GSTREAMER_BASE REQUIRED IMPORTED_TARGET gstreamer-base-1.0)
pkg_check_modules(GSTREAMER_APP REQUIRED IMPORTED_TARGET gstreamer-app-1.0)
pkg_check_modules(GSTREAMER_AUDIO REQUIRED IMPORTED_TARGET gstreamer-audio-1.0)
pkg_check_modules(GSTREAMER_VIDEO REQUIRED IMPORTED_TARGET gstreamer-video-1.0)
# How a media file is laid out (the player's classification).
pkg_check_modules(MEDIAINFO REQUIRED IMPORTED_TARGET libmediainfo)
# A DVD's IFO files.
pkg_check_modules(DVDREAD REQUIRED IMPORTED_TARGET dvdread)
# Password hashes.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# libpq itself: the socket of a PostgreSQL connection, for giving up on a
# server that does not answer.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
# Song books as spreadsheets.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
# Loudness (EBU R128), measured by the manager and checked by the tests.
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
# The phone page's QR code.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
# The character-set detector for lyric files that do not say theirs.
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
# Zipped CD+G songs, read without unpacking them to disk; their sound reaches
# GStreamer through a gio memory stream.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# ASS/SSA karaoke scripts, drawn over the picture.
pkg_check_modules(LIBASS REQUIRED IMPORTED_TARGET libass)
# The singing score's pitch tracker (YIN).
pkg_check_modules(AUBIO REQUIRED IMPORTED_TARGET aubio)

if(VENUE_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
if(VENUE_BUILD_TESTS OR VENUE_FUZZ)
  # The tests' own zip writer (also the fuzzers' seed corpus).
  find_package(ZLIB REQUIRED)
endif()
