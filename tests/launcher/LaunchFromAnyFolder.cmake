# cmake -DBUILD=... -DSOURCE=... -DPORTABLE=... -DOUT=... -DVALIDATE=... -DGIO=... -P LaunchFromAnyFolder.cmake
#
# For install folders with blanks, "$", "%", quotes, backticks and other
# signs a shell would take in their names (not backslashes: CMake takes those
# for folder separators, so no install folder holds one): the launcher passes desktop-file-validate without
# a word, and GLib's launcher (what GNOME and most desktops use) starts the
# program of that folder through it. The program is replaced by a small
# script that writes where it was started from, so no display is needed. One
# folder gets a real `cmake --install`; the others get the launcher alone.
# The build's own portable folder has no launcher.

include("${SOURCE}/src/app/Launcher.cmake")

if(EXISTS "${PORTABLE}/Tikvora.desktop")
  message(FATAL_ERROR "${PORTABLE} holds a launcher: a copy of the folder moved elsewhere would start the build's program")
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(marker "${OUT}/started")

# Checks the launcher in `folder` and starts the program through it.
function(check_launcher folder)
  set(launcher "${folder}/Tikvora.desktop")
  execute_process(COMMAND "${VALIDATE}" "${launcher}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "")
    file(READ "${launcher}" text)
    message(FATAL_ERROR "desktop-file-validate on the launcher of \"${folder}\":\n${said}\n${text}")
  endif()

  file(WRITE "${folder}/Tikvora" "#!/bin/sh\nprintf '%s' \"$0\" > \"$TIKVORA_LAUNCH_MARKER\"\n")
  file(CHMOD "${folder}/Tikvora" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(REMOVE "${marker}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TIKVORA_LAUNCH_MARKER=${marker}" "${GIO}" launch "${launcher}"
                  RESULT_VARIABLE status ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gio launch on the launcher of \"${folder}\": ${said}")
  endif()
  # The program runs on its own once started; wait for it, bounded.
  foreach(attempt RANGE 100)
    if(EXISTS "${marker}")
      break()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.1)
  endforeach()
  if(NOT EXISTS "${marker}")
    message(FATAL_ERROR "The launcher of \"${folder}\" did not start its program")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.2)
  file(READ "${marker}" started)
  if(NOT started STREQUAL "${folder}/Tikvora")
    message(FATAL_ERROR "The launcher of \"${folder}\" started \"${started}\"")
  endif()
  message(STATUS "launcher of \"${folder}\": valid, starts its program")
endfunction()

set(names
  "plain"
  "with blanks"
  "dollar $HOME $(id)"
  "percent %f %% %"
  "quotes \"a\" 'b'"
  "backtick `id`"
  "signs & | < > * ? # ~ ( ) ="
  "Hala š – 1"
)
foreach(name IN LISTS names)
  set(folder "${OUT}/${name}")
  file(MAKE_DIRECTORY "${folder}")
  tikvora_write_launcher("${SOURCE}/src/app/Tikvora.desktop.in" "${folder}/Tikvora.desktop" "${folder}")
  check_launcher("${folder}")
endforeach()

# The install itself, into a folder with all of it.
set(folder "${OUT}/installed $x %u \"q\" 'a' `c` &")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${folder}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install into \"${folder}\": ${said}")
endif()
check_launcher("${folder}")
