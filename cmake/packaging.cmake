# The Debian package made by `cpack -G DEB` (see scripts/package): the
# installed files under /usr, zantor_<version>_<arch>.deb, its Depends
# computed by dpkg-shlibdeps from the libraries the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The ZANTOR project <zantor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode catalogue manager for GIF pictures")
# The long description, below the summary line; CPack indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ZANTOR keeps a catalogue of the GIF pictures of one directory in the plain
text file ZANTOR.CAT: for each picture an entry line made from its GIF
header (version, size, colours) and its directory entry, and a description
line written by the user. It browses the catalogue full-screen in a
terminal, rebuilds it from the directory, prints it through lp, and shows
marked pictures through a viewer named in the file ZANTORV.BAT.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The chafa example views pictures in the terminal; P prints through lp.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS chafa)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
# The program goes stripped; its debug symbols stay out of the package.
set(CPACK_STRIP_FILES ON)
include(CPack)
