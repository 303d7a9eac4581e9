# 7QFSHELL: the forms of the modules 7QF30 and 7QF30HLP on the shared engine.
file(GLOB fshell_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/7QF30/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/7QF30HLP/*.cpp)
list(REMOVE_ITEM fshell_sources ${CMAKE_CURRENT_SOURCE_DIR}/7QF30/main.cpp)
add_library(fshell_forms STATIC ${fshell_sources})
target_link_libraries(fshell_forms PUBLIC frontend_engine)
list(APPEND frontend_test_libraries fshell_forms)
add_executable(7QFSHELL ${CMAKE_CURRENT_SOURCE_DIR}/7QF30/main.cpp)
target_link_libraries(7QFSHELL PRIVATE fshell_forms platform_host)
