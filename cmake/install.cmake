# What `cmake --install` puts under the prefix (DESTDIR honoured): the
# program, its manual page, and the README with the example viewer files.
include(GNUInstallDirs)

install(TARGETS zantor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/zantor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/ZANTORV.BAT
              ${CMAKE_SOURCE_DIR}/examples/ZANTORV-desktop.BAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
