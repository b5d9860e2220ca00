# The compiler and linker flags of a Debian package, from dpkg-buildflags with
# every hardening feature on (stack protector, _FORTIFY_SOURCE, RELRO, bind
# now, PIE), for everything built after this. dpkg 1.21 (Debian 12) names
# neither stack-clash nor control-flow protection; later dpkg adds both on
# amd64, and so does this.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all "${DPKG_BUILDFLAGS}" --get ${kind}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags_${kind} UNIX_COMMAND "${flags}")
endforeach()
set(extra_flags -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  list(APPEND extra_flags -fcf-protection)
endif()
foreach(flag IN LISTS extra_flags)
  if(NOT flag IN_LIST flags_CXXFLAGS)
    list(APPEND flags_CXXFLAGS ${flag})
  endif()
endforeach()
add_compile_options(${flags_CPPFLAGS} ${flags_CXXFLAGS})
add_link_options(${flags_LDFLAGS})
message(STATUS "dpkg-buildflags: ${flags_CPPFLAGS} ${flags_CXXFLAGS}; ${flags_LDFLAGS}")
