# 7QGSHELL: the forms of the modules 7QGUI and 7QG1HLP on the shared engine.
file(GLOB gshell_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/7QGUI/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/7QG1HLP/*.cpp)
list(REMOVE_ITEM gshell_sources ${CMAKE_CURRENT_SOURCE_DIR}/7QGUI/main.cpp)
add_library(gshell_forms STATIC ${gshell_sources})
target_link_libraries(gshell_forms PUBLIC frontend_engine)
list(APPEND frontend_test_libraries gshell_forms)
add_executable(7QGSHELL ${CMAKE_CURRENT_SOURCE_DIR}/7QGUI/main.cpp)
target_link_libraries(7QGSHELL PRIVATE gshell_forms platform_host)
