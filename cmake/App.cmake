# The application: one library per folder, in the order of the layers. Each links
# only the folder below it (and through it everything lower), so a call into a
# higher folder fails to link in the tests of the lower one; scripts/check-layers
# holds the includes to the same order.
#
# Every folder is linked whole (WHOLE_ARCHIVE) wherever it is linked, so that
# classes registered by name in their own .cpp files are never dropped.
set(TAVELO_APP_DIRS core layout frame account feed detail compose profile friends messages groups square location)

set(below tavelo_services tavelo_media)
foreach(dir ${TAVELO_APP_DIRS})
  tavelo_library(tavelo_${dir} ${CMAKE_SOURCE_DIR}/${dir} ${below})
  set(below "$<LINK_LIBRARY:WHOLE_ARCHIVE,tavelo_${dir}>")
endforeach()

# The whole application, for start-up, the benchmarks and the fuzz targets.
add_library(tavelo_app_whole INTERFACE)
target_link_libraries(tavelo_app_whole INTERFACE ${below})
