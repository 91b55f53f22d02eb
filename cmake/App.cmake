# The application: every subsystem folder is one library, linked whole so that
# classes registered by name in their own .cpp files are never dropped.
set(TAVELO_APP_DIRS core frame layout account feed detail compose profile friends messages groups square location)
set(app_srcs)
foreach(dir ${TAVELO_APP_DIRS})
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND app_srcs ${s})
endforeach()
add_library(tavelo_app STATIC ${app_srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(tavelo_app PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tavelo_app PUBLIC tavelo_ui)
add_library(tavelo_app_whole INTERFACE)
target_link_libraries(tavelo_app_whole INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tavelo_app>")
