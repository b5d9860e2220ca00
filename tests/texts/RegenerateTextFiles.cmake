# cmake -DPYTHON=... -DSCRIPT=... -DDATA=... -DTEXTS=... -DOUT=... -P RegenerateTextFiles.cmake
#
# The delivered interface text files and the Slovak table compiled into the
# program are written by scripts/make-text-files.py. Runs it into the empty
# folder OUT and fails unless each file it writes is the one in DATA (the text
# files) or TEXTS (the compiled-in table) byte for byte, so that a text edited
# in one place only is caught.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed: ${status}")
endif()
foreach(name IN ITEMS TikvoraText.ini TikvoraText.en.ini BuiltInTexts.inc)
  if(NOT EXISTS "${OUT}/${name}")
    message(FATAL_ERROR "${SCRIPT} wrote no ${name}")
  endif()
  if(name STREQUAL "BuiltInTexts.inc")
    set(delivered "${TEXTS}/${name}")
  else()
    set(delivered "${DATA}/${name}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${delivered}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${delivered} is not what ${SCRIPT} writes: edit the texts in the script and run it")
  endif()
  message(STATUS "${name}: as the script writes it")
endforeach()
file(GLOB written RELATIVE "${OUT}" "${OUT}/*")
list(LENGTH written count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "${SCRIPT} wrote ${written}, expected the two text files and the compiled-in table")
endif()
