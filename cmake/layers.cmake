# The layering, checked by every build: by what each layer links and by what
# it includes.
#
# A static library pulls into a program only the objects it needs, so an
# upward call in an object nobody needs would pass unseen. For each layer a
# small program links every object of that layer's library (whole archive)
# with nothing but the layers below it: a call to a layer above is then an
# undefined reference, and the build fails. The platform is checked room by
# room in the same way, each room with only the rooms it uses.
function(zantor_link_check name library)
  add_executable(layer_check_${name} ${CMAKE_SOURCE_DIR}/cmake/layer_check.cpp)
  target_link_libraries(layer_check_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(layer_check_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/layer_check)
endfunction()
foreach(room ${ZANTOR_ROOMS})
  zantor_link_check(platform_${room} zantor_platform_${room})
endforeach()
foreach(layer ${ZANTOR_LAYERS})
  if(NOT layer STREQUAL "platform")
    zantor_link_check(${layer} zantor_${layer})
  endif()
endforeach()

# A header taken from a layer above (a type, an inline function) is no call
# the linker would see; cmake/layer_includes.cmake looks at the includes.
string(REPLACE ";" "," layer_list "${ZANTOR_LAYERS}")
string(REPLACE ";" "|" room_list "${ZANTOR_PLATFORM_ROOMS}")
add_custom_target(layer_includes ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYERS=${layer_list}
          -DROOMS=${room_list} -P ${CMAKE_SOURCE_DIR}/cmake/layer_includes.cmake
  COMMENT "Checking that no layer or platform room includes one above it" VERBATIM)
