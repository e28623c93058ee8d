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

# The folders the install makes are made under the installer's umask, and
# CMake's own folder permissions are masked by it too: under umask 077 the
# manual and the documents would be readable by their installer alone. So
# the install notes which folders on the way to its destinations are
# missing before it starts, and at its end opens every one of them, and
# the project's own document folders, to reading by all (r-x added, no
# bit taken away, so folders that were there keep their modes).
set(zantor_install_destinations ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
                                ${CMAKE_INSTALL_DOCDIR}/examples)
install(CODE "
  set(zantor_made_folders)
  foreach(destination ${zantor_install_destinations})
    if(IS_ABSOLUTE \"\${destination}\")
      set(folder \"\$ENV{DESTDIR}\${destination}\")
    else()
      set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${destination}\")
    endif()
    while(NOT EXISTS \"\${folder}\")
      list(APPEND zantor_made_folders \"\${folder}\")
      get_filename_component(above \"\${folder}\" DIRECTORY)
      if(above STREQUAL folder)
        break()
      endif()
      set(folder \"\${above}\")
    endwhile()
  endforeach()
")

install(TARGETS zantor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/zantor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/README ${CMAKE_SOURCE_DIR}/doc/copyright
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/ZANTORV.BAT
              ${CMAKE_SOURCE_DIR}/examples/ZANTORV-desktop.BAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

install(CODE "
  foreach(own ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_DOCDIR}/examples)
    if(IS_ABSOLUTE \"\${own}\")
      list(APPEND zantor_made_folders \"\$ENV{DESTDIR}\${own}\")
    else()
      list(APPEND zantor_made_folders \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${own}\")
    endif()
  endforeach()
  foreach(folder IN LISTS zantor_made_folders)
    if(IS_DIRECTORY \"\${folder}\" AND NOT IS_SYMLINK \"\${folder}\")
      execute_process(COMMAND chmod a+rx \"\${folder}\" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"Cannot make \${folder} readable by all\")
      endif()
    endif()
  endforeach()
")
