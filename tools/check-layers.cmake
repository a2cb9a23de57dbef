# Checks the include lines of a source tree against the layers of the code, from the ground up:
#   core | database | online, reports | views, editing, loans, import | ui | app, cli
# An include may run down a layer, or sideways to a folder listed before it in its own layer (so
# folders never include each other in a loop); never up. Code outside a windows/ folder never
# includes a window, except the composition root in app/.
#
#   cmake -DSOURCE_DIR=path/to/src -P check-layers.cmake
# prints every offending line and fails when there is one.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Rank every folder: its layer, and its place within the layer.
set(layer_index 0)
foreach(group "core" "database" "online,reports" "views,editing,loans,import" "ui" "app,cli")
  string(REPLACE "," ";" folders "${group}")
  set(place 0)
  foreach(folder IN LISTS folders)
    set(layer_of_${folder} ${layer_index})
    set(place_of_${folder} ${place})
    math(EXPR place "${place} + 1")
  endforeach()
  math(EXPR layer_index "${layer_index} + 1")
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT sources)
set(failures 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" from "${source}")
  if(NOT DEFINED layer_of_${from})
    continue()
  endif()
  set(from_window FALSE)
  if(source MATCHES "/windows/")
    set(from_window TRUE)
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
    string(REGEX MATCH "^[^/]+" to "${target}")
    if(NOT DEFINED layer_of_${to})
      continue()
    endif()
    set(reason "")
    if(layer_of_${to} GREATER layer_of_${from})
      set(reason "runs up from ${from} to ${to}")
    elseif(layer_of_${to} EQUAL layer_of_${from} AND NOT to STREQUAL from
           AND NOT place_of_${to} LESS place_of_${from})
      set(reason "runs sideways from ${from} to ${to}, which comes after it in its layer")
    elseif(target MATCHES "/windows/" AND NOT from_window AND NOT from STREQUAL "app")
      set(reason "reaches a window from code outside the windows")
    endif()
    if(reason)
      message("${source}: ${line}  -- ${reason}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) break the layers")
endif()
message("The includes of ${SOURCE_DIR} keep to the layers")
