# Run by every build (cmake -P, with SOURCE_DIR, LAYERS and ROOMS): fails when
# a file of one layer includes a header of a layer above it, when a room of
# the platform includes a room it does not use, or when a room's private
# header (platform/<room>/detail/) is included from outside that room and its
# tests. LAYERS are the layers from the bottom up, joined by commas; ROOMS the
# platform's rooms as CMakeLists.txt lists them (room:rooms it uses), joined
# by bars. The link checks of layers.cmake find calls; this finds what no
# linker sees, such as a type taken from above.
cmake_policy(VERSION 3.24)
string(REPLACE "," ";" layers "${LAYERS}")
set(rank 0)
foreach(layer ${layers})
  set(rank_${layer} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()
set(failures "")
foreach(layer ${layers})
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${layer}/*.cpp ${SOURCE_DIR}/src/${layer}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" included "${line}")
      if(DEFINED rank_${included} AND rank_${included} GREATER rank_${layer})
        list(APPEND failures "${file}: ${line} (${layer} may use only the layers below it)")
      endif()
    endforeach()
  endforeach()
endforeach()

# The rooms each room may use: the ones it names and, through them, theirs.
string(REPLACE "|" ";" room_entries "${ROOMS}")
set(rooms "")
foreach(entry ${room_entries})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 room)
  set(uses_${room} "")
  if(entry MATCHES ";")
    list(GET entry 1 named)
    string(REPLACE "," ";" named "${named}")
    foreach(below ${named})
      list(APPEND uses_${room} ${below} ${uses_${below}})
    endforeach()
    list(REMOVE_DUPLICATES uses_${room})
  endif()
  list(APPEND rooms ${room})
endforeach()

# Every platform file lives in a listed room: one outside them would be
# built into no library.
file(GLOB loose ${SOURCE_DIR}/src/platform/*)
foreach(path ${loose})
  get_filename_component(name ${path} NAME)
  if(NOT IS_DIRECTORY ${path})
    list(APPEND failures "${path}: a platform file belongs in a room (src/platform/<room>/)")
  elseif(NOT name IN_LIST rooms)
    list(APPEND failures "${path}: a room not listed in ZANTOR_PLATFORM_ROOMS (CMakeLists.txt)")
  endif()
endforeach()

foreach(room ${rooms})
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/platform/${room}/*.cpp
       ${SOURCE_DIR}/src/platform/${room}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"platform/[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"platform/([a-z_]+)/.*" "\\1" included "${line}")
      if(NOT included STREQUAL room AND NOT included IN_LIST uses_${room})
        list(JOIN uses_${room} ", " uses)
        list(APPEND failures "${file}: ${line} (the room ${room} may use only: ${uses})")
      endif()
    endforeach()
  endforeach()
endforeach()

# The terminal's libraries (curses, terminfo, termios) are the terminal room's
# alone: every other part of the program draws through the console.
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
foreach(file ${files})
  if(file MATCHES "^${SOURCE_DIR}/src/platform/terminal/")
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^#include <(n?curses[a-z]*/|n?curses\\.h|term\\.h|termios\\.h)")
  foreach(line ${includes})
    list(APPEND failures "${file}: ${line} (the terminal's libraries are the terminal room's)")
  endforeach()
endforeach()

# A room's private headers serve that room and its tests alone.
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
foreach(file ${files})
  file(STRINGS ${file} includes REGEX "^#include \"platform/[a-z_]+/detail/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"platform/([a-z_]+)/.*" "\\1" included "${line}")
    if(NOT file MATCHES "^${SOURCE_DIR}/(src|tests)/platform/${included}/")
      list(APPEND failures "${file}: ${line} (private to the room ${included})")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "An include runs against the layers or the platform's rooms:\n${text}")
endif()
