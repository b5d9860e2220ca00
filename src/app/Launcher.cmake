# The desktop launcher Tikvora.desktop, written for the folder the program is
# installed in. The folder may hold any character a path can hold (blanks,
# "$", "%", quotes, backslashes), so each key gets the escapes the Desktop
# Entry format asks of it:
# - Path and Icon are plain strings: a backslash is doubled.
# - Exec is a command line: the program is one quoted argument in which
#   `"`, "`", "$" and "\" take a backslash and "%" is doubled (a single one
#   would be a field code), and the string rule then doubles every
#   backslash again.
# A line break cannot be written into a launcher at all, so such a folder is
# refused rather than given a launcher that starts something else.
#
#   include(Launcher.cmake)
#   tikvora_write_launcher(TEMPLATE OUTPUT FOLDER)
#
# or, as a script: cmake -DTEMPLATE=... -DOUTPUT=... -DFOLDER=... -P Launcher.cmake

function(tikvora_write_launcher template output folder)
  if(folder MATCHES "[\r\n]")
    message(FATAL_ERROR "A launcher cannot name a folder with a line break: ${folder}")
  endif()
  string(REGEX REPLACE "(.)/+$" "\\1" folder "${folder}")

  string(REPLACE "\\" "\\\\" TIKVORA_LAUNCHER_DIR "${folder}")

  set(exec "${folder}/Tikvora")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
  # GLib finds the program of a launcher before it turns "%%" back into
  # "%", so it would look for a file that does not exist; through env the
  # program is an argument, which every desktop expands.
  if(folder MATCHES "%")
    set(exec "env ${exec}")
  endif()
  set(TIKVORA_LAUNCHER_EXEC "${exec}")
  configure_file("${template}" "${output}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tikvora_write_launcher("${TEMPLATE}" "${OUTPUT}" "${FOLDER}")
endif()
