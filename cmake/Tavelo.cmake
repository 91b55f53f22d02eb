# Small helpers so that adding a source or test file never needs a CMake edit:
# every library globs its own folder, every test folder becomes one test binary.

# tavelo_library(NAME DIR [DEPS ...]): static library of every .cpp under DIR but those
# in a module/ folder, which are modules opened at run time (see tavelo_module).
function(tavelo_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/module/")
  add_library(${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# tavelo_headers(NAME PACKAGES...): the compile flags of pkg-config packages without their
# libraries, for code that opens a library at run time (base::SharedLibrary) or links
# it lazily; NAME_LINK_LIBRARIES is set to the libraries' files for the latter.
function(tavelo_headers name)
  pkg_check_modules(${name}_pkg REQUIRED ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${${name}_pkg_INCLUDE_DIRS})
  # Their definitions only: options such as -pthread concern linking the library.
  set(defines ${${name}_pkg_CFLAGS_OTHER})
  list(FILTER defines INCLUDE REGEX "^-D")
  target_compile_options(${name} INTERFACE ${defines})
  set(${name}_LINK_LIBRARIES ${${name}_pkg_LINK_LIBRARIES} PARENT_SCOPE)
endfunction()

# tavelo_module(NAME FILE SOURCES... LIBS ...): a shared library that the client opens
# when it first needs it, named FILE in the build's modules/ folder. It links its
# libraries and nothing of the client: it sees the client only through the
# interface it implements.
function(tavelo_module name file)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${M_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${file}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules)
  if(NOT TAVELO_SANITIZE AND NOT TAVELO_FUZZ)
    # Every symbol resolved at link time: none may come from the program that opens it.
    # (The sanitizers' runtimes live in the program, so their builds cannot check this.)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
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
  target_precompile_headers(${name} REUSE_FROM tavelo_test_pch)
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

# tavelo_use_mimalloc(TARGET): the program allocates with mimalloc (its malloc and
# free stand in for the C library's across the whole process, libraries included)
# when the package is there and no sanitizer, which brings its own, is on.
find_package(mimalloc QUIET)
function(tavelo_use_mimalloc target)
  if(mimalloc_FOUND AND NOT TAVELO_SANITIZE)
    # Linked before the C library, so its definitions are the ones found first.
    target_link_libraries(${target} PRIVATE mimalloc)
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_compile_definitions(${target} PRIVATE TAVELO_MIMALLOC=1)
  endif()
endfunction()
