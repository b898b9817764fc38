# Fails when a file includes a header of a layer above its own. Every include
# names its layer ("core/...", "platform/...", "gui/..."):
#   core      may include only the core, and no Qt;
#   platform  may include the core and the platform, not the windows.
# Run as: cmake -DSOURCE_DIR=<src> -P check_layers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(violations "")

function(check_file file layer)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      set(allowed FALSE)
      if(header MATCHES "^core/" AND EXISTS "${SOURCE_DIR}/${header}")
        set(allowed TRUE)
      elseif(layer STREQUAL "platform" AND header MATCHES "^platform/"
             AND EXISTS "${SOURCE_DIR}/${header}")
        set(allowed TRUE)
      endif()
      if(NOT allowed)
        list(APPEND violations "${file}: the ${layer} layer may not include \"${header}\"")
      endif()
    elseif(layer STREQUAL "core" AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*|qt[a-z]*/[^>]*)>")
      list(APPEND violations "${file}: the core may not include <${CMAKE_MATCH_1}>")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer core platform)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    check_file("${file}" ${layer})
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Layer violations:\n${text}")
endif()
