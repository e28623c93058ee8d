# The usual hardening of a Debian program, in every build but the sanitizer
# and fuzz builds (whose runtimes do the checking, and where fortified calls
# would hide the accesses they watch): fortified libc calls, the strong
# stack protector, position-independent code and executables, and the
# relocations made read-only at start (relro, bindnow). Fortifying needs
# the optimiser: only the optimised build types have it.
include(CheckPIESupported)
if(NOT ZANTOR_SANITIZE AND NOT ZANTOR_FUZZ)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong
                      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
                      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
