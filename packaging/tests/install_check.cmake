# Installs the build into a fresh folder, asking for stripping, and checks
# that the help programs arrive byte for byte: their documents, which lie
# behind the program code, are kept.
#   cmake -DBUILD=DIR -DBIN=DIR -DPREFIX=DIR -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(program 7QF12HLP 7QG1HLP)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BIN}/${program} ${PREFIX}/bin/${program}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${program} was changed on its way to ${PREFIX}/bin")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
