# cmake -DSCRIPT=... -DCLI=... -DGUI=... -DCOMMITTED=... -DOUT=... -P CheckCommandReference.cmake
#
# docs/command-reference.md is written by scripts/make-command-reference.sh
# from the programs' own --help. Runs the script on the built programs into
# OUT and fails unless the committed page is that file byte for byte, so that
# a help text changed in the code alone is caught.
file(REMOVE "${OUT}")
execute_process(COMMAND bash "${SCRIPT}" "${CLI}" "${GUI}" "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed: ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${COMMITTED}" RESULT_VARIABLE different)
if(NOT different EQUAL 0)
  execute_process(COMMAND diff -u "${COMMITTED}" "${OUT}")
  message(FATAL_ERROR "${COMMITTED} is not what the programs print: run "
                      "`cmake --build build/dev --target command-reference` and commit the page")
endif()
message(STATUS "${COMMITTED}: as the programs print it")
