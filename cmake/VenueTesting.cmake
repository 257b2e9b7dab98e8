# One way to register a test.
#
# venue_add_test(NAME <ctest name> SOURCES <files...> | COMMAND <command...>
#                [TARGET <executable name>]     default: tst_<NAME>
#                [LIBS <libraries...>]           linked besides Qt6::Test
#                [DEFINES <definitions...>]
#                [DEPENDS <targets...>]          built before the test runs
#                [DATABASE]                      once on SQLite (<NAME>_sqlite),
#                                                once on PostgreSQL (<NAME>_postgresql)
#                [LAUNCHER <command...>]         runs the test through a command
#                [ENV <VAR=value...>]
#                [FIXTURES <fixtures...>]        fixtures the test requires
#                [TIMEOUT <seconds>] [SERIAL])
#
# COMMAND runs a script instead of a test program built from SOURCES.
#
# Every test runs without a display (offscreen) and without a sound device,
# and with a GStreamer registry of its own build folder, so a fresh build
# tests what a fresh machine does. No test may switch the computer off: the
# player's power-off never asks logind under VENUE_NO_POWER_OFF. A program
# whose folder is read-only logs into the build's state folder, not the home's.
set(VENUE_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/tests/state"
  "GST_REGISTRY=${CMAKE_BINARY_DIR}/tests/gst-registry.bin"
  "VENUE_NO_POWER_OFF=1")

function(venue_add_test)
  cmake_parse_arguments(T "DATABASE;SERIAL" "NAME;TARGET;TIMEOUT"
    "SOURCES;COMMAND;LIBS;DEFINES;DEPENDS;LAUNCHER;ENV;FIXTURES" ${ARGN})
  if(NOT T_TARGET)
    set(T_TARGET tst_${T_NAME})
  endif()
  if(T_COMMAND)
    set(command ${T_COMMAND})
  else()
    set(command $<TARGET_FILE:${T_TARGET}>)
  endif()
  if(NOT T_COMMAND AND NOT TARGET ${T_TARGET})
    add_executable(${T_TARGET} ${T_SOURCES})
    target_link_libraries(${T_TARGET} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${T_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${T_TARGET} PRIVATE ${T_DEFINES})
    set_target_properties(${T_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    if(T_DEPENDS)
      add_dependencies(${T_TARGET} ${T_DEPENDS})
    endif()
  endif()

  set(env ${VENUE_TEST_ENV} ${T_ENV})
  if(T_DATABASE)
    set(runs sqlite postgresql)
  else()
    set(runs none)
  endif()
  foreach(engine ${runs})
    set(name ${T_NAME})
    set(run_env ${env})
    set(fixtures ${T_FIXTURES})
    if(engine STREQUAL "sqlite")
      set(name ${T_NAME}_sqlite)
      list(APPEND run_env "VENUE_TEST_ENGINE=sqlite")
    elseif(engine STREQUAL "postgresql")
      set(name ${T_NAME}_postgresql)
      list(APPEND run_env "VENUE_TEST_ENGINE=postgresql" "VENUE_TEST_PG_DIR=${TEST_PG_DIR}")
      list(APPEND fixtures postgres)
    endif()
    add_test(NAME ${name} COMMAND ${T_LAUNCHER} ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${run_env}")
    if(fixtures)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
    endif()
    if(T_TIMEOUT)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    endif()
    if(T_SERIAL)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()
