# The layering, checked by every build: by what each layer links and by what
# it includes.
#
# A static library pulls into a program only the objects it needs, so an
# upward call in an object nobody needs would pass unseen. For each layer a
# small program links every object of that layer's library (whole archive)
# with nothing but the layers below it: a call to a layer above is then an
# undefined reference, and the build fails.
foreach(layer ${ZANTOR_LAYERS})
  add_executable(layer_check_${layer} ${CMAKE_SOURCE_DIR}/cmake/layer_check.cpp)
  target_link_libraries(layer_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,zantor_${layer}>")
  set_target_properties(layer_check_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/layer_check)
endforeach()

# A header taken from a layer above (a type, an inline function) is no call
# the linker would see; cmake/layer_includes.cmake looks at the includes.
string(REPLACE ";" "," layer_list "${ZANTOR_LAYERS}")
add_custom_target(layer_includes ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYERS=${layer_list}
          -P ${CMAKE_SOURCE_DIR}/cmake/layer_includes.cmake
  COMMENT "Checking that no layer includes a layer above it" VERBATIM)
