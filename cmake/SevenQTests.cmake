# One test executable per *_test.cpp file of a folder, linked with the given
# libraries, so that one broken test file never stops the others.
# Without GoogleTest there are none.
function(sevenq_test_folder folder)
  if(NOT GTest_FOUND)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
  endforeach()
endfunction()
