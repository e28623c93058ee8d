# What `cmake --install` puts under the prefix (DESTDIR honoured): the
# program, its manual page, and the README with the example viewer files.
include(GNUInstallDirs)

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
install(FILES ${CMAKE_SOURCE_DIR}/doc/zantor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
