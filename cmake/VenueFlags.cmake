# Compiler settings every target of the project gets, through one interface
# target. VENUE_WERROR turns warnings into errors (CI sets it).
option(VENUE_WERROR "Treat compiler warnings as errors" OFF)

add_library(venue_flags INTERFACE)
target_compile_options(venue_flags INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${VENUE_WERROR}>:-Werror>)
target_compile_definitions(venue_flags INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_STRICT_ITERATORS)

# Links venue_flags into every library and program defined below `dir`, so
# that no target can be added without them.
function(venue_apply_flags dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      target_link_libraries(${target} PRIVATE venue_flags)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    venue_apply_flags(${subdir})
  endforeach()
endfunction()
