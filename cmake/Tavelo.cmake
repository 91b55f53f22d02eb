# Small helpers so that adding a source or test file never needs a CMake edit:
# every library globs its own folder, every test folder becomes one test binary.

# tavelo_library(NAME DIR [DEPS ...]): static library of every .cpp under DIR.
function(tavelo_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# tavelo_test(NAME DIR LIBS... [LABELS l1;l2]): one GoogleTest binary of every .cpp in DIR.
function(tavelo_test name dir)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} tavelo_testsupport GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TAVELO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TAVELO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    LABELS "${T_LABELS}")
endfunction()

# tavelo_use_mimalloc(TARGET): the program allocates with mimalloc (its malloc and
# free stand in for the C library's across the whole process, libraries included)
# when the package is there and no sanitizer, which brings its own, is on.
find_package(mimalloc QUIET)
function(tavelo_use_mimalloc target)
  if(mimalloc_FOUND AND NOT TAVELO_SANITIZE)
    # Linked before the C library, so its definitions are the ones found first.
    target_link_libraries(${target} PRIVATE mimalloc)
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  endif()
endfunction()
