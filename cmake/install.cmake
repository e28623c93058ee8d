# What `cmake --install` puts under the prefix (DESTDIR honoured): the
# program, its manual page, and the user's README, changelog, copyright and
# the example viewer files in the documentation directory. The manual page
# and the changelog go compressed (gzip -9n, no time stamp), as Debian has
# them, so that the package made from the same install is clean.
include(GNUInstallDirs)

set(zantor_compressed_docs)
foreach(doc zantor.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${doc}.gz
                     COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/doc/${doc} > ${CMAKE_BINARY_DIR}/${doc}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/doc/${doc} VERBATIM)
  list(APPEND zantor_compressed_docs ${CMAKE_BINARY_DIR}/${doc}.gz)
endforeach()
add_custom_target(zantor_docs DEPENDS ${zantor_compressed_docs})
# Building the program builds what its install needs.
add_dependencies(zantor zantor_docs)

install(TARGETS zantor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/zantor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/README ${CMAKE_SOURCE_DIR}/doc/copyright
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/ZANTORV.BAT
              ${CMAKE_SOURCE_DIR}/examples/ZANTORV-desktop.BAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
