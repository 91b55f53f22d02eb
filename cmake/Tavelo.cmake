# Small helpers so that adding a source or test file never needs a CMake edit:
# every library globs its own folder, every test folder becomes one test binary.

# tavelo_library(NAME DIR [DEPS ...]): static library of every .cpp under DIR.
function(tavelo_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# tavelo_test(NAME DIR LIBS... [LABELS l1;l2] [FILTER gtest-filter]): one GoogleTest binary of
# every .cpp in DIR, run as the test NAME (only the cases FILTER selects, when given).
function(tavelo_test name dir)
  cmake_parse_arguments(T "" "FILTER" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} tavelo_testsupport GTest::gtest GTest::gmock)
  set(args)
  if(T_FILTER)
    set(args --gtest_filter=${T_FILTER})
  endif()
  tavelo_add_test(${name} ${name} LABELS "${T_LABELS}" ARGS ${args})
endfunction()

# tavelo_add_test(NAME BINARY [LABELS l1;l2] [ARGS ...]): a test that runs a test binary.
function(tavelo_add_test name binary)
  cmake_parse_arguments(T "" "" "LABELS;ARGS" ${ARGN})
  add_test(NAME ${name} COMMAND ${binary} ${T_ARGS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TAVELO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TAVELO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    LABELS "${T_LABELS}")
endfunction()
