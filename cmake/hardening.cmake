# The usual hardening of a Debian program for the program's own code (the
# platform's rooms, the layer libraries and zantor), in every build but the
# sanitizer and fuzz builds, whose runtimes do the checking: fortified libc
# calls, the strong stack protector, a position-independent executable, and
# the relocations made read-only at start (relro, bindnow). Fortifying needs the optimiser:
# only the optimised build types have it. Tests and benchmarks are left as
# they are (fortified headers would fail their unchecked calls).
include(CheckPIESupported)
if(NOT ZANTOR_SANITIZE AND NOT ZANTOR_FUZZ)
  check_pie_supported()
  set(zantor_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  set(zantor_own_code zantor)
  foreach(room ${ZANTOR_ROOMS})
    list(APPEND zantor_own_code zantor_platform_${room})
  endforeach()
  foreach(layer ${ZANTOR_LAYERS})
    if(NOT layer STREQUAL "platform")
      list(APPEND zantor_own_code zantor_${layer})
    endif()
  endforeach()
  foreach(target ${zantor_own_code})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE -fstack-protector-strong
                           $<${zantor_optimised}:-U_FORTIFY_SOURCE>
                           $<${zantor_optimised}:-D_FORTIFY_SOURCE=2>)
  endforeach()
  target_link_options(zantor PRIVATE -Wl,-z,relro -Wl,-z,now)
endif()
