# Installs the build into a fresh folder of its own, asking for stripping,
# and checks that the help programs arrive byte for byte: their documents,
# which lie behind the program code, are kept. The folder is made under
# TMPDIR (or /tmp) and removed again whatever the outcome.
#   cmake -DBUILD=DIR -DBIN=DIR -P install_check.cmake
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
execute_process(COMMAND mktemp -d "${tmp}/install-check-XXXXXX"
                OUTPUT_VARIABLE PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
if(made OR NOT IS_DIRECTORY "${PREFIX}")
  message(FATAL_ERROR "no folder to install into under ${tmp}")
endif()

function(fail text)
  file(REMOVE_RECURSE "${PREFIX}")
  message(FATAL_ERROR "${text}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  fail("cmake --install failed: ${rc}")
endif()
foreach(program 7QF12HLP 7QG1HLP)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BIN}/${program} ${PREFIX}/bin/${program}
                  RESULT_VARIABLE differs)
  if(differs)
    fail("${program} was changed on its way to ${PREFIX}/bin")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
