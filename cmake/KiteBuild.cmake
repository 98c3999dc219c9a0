# Shared build rules: warnings, sanitizers, and the helpers every layer uses to declare
# its library and its test executable.

set(KITE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(KITE_WERROR)
  list(APPEND KITE_WARNINGS -Werror)
endif()

if(KITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KITE_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(Threads REQUIRED)

# kite_library(NAME DIRS dir... [RECURSE] [DEPS lib...] [PRIVATE_DEPS lib...] [INCLUDE dir])
# Sources are every .cpp/.c in the given folders (relative to the current source folder);
# INCLUDE is the folder that #include paths start from (default: the repository root).
function(kite_library name)
  cmake_parse_arguments(ARG "RECURSE" "INCLUDE" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    if(ARG_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    else()
      file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    endif()
    list(APPEND srcs ${found})
  endforeach()
  if(NOT ARG_INCLUDE)
    set(ARG_INCLUDE ${PROJECT_SOURCE_DIR})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${KITE_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kite_test(NAME DIRS dir... DEPS lib... [LABELS label...])
# One GoogleTest executable per library: NAME_tests, from every .cpp in DIRS.
# Tests run headless and with their own data and config folders under the build tree.
function(kite_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;LABELS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name}_tests ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestHome.cpp)
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name}_tests PRIVATE ${KITE_WARNINGS})
  target_compile_definitions(${name}_tests PRIVATE
    KITE_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    KITE_REPO_DIR="${PROJECT_SOURCE_DIR}"
    KITE_TEST_HOME="${CMAKE_BINARY_DIR}/test-home/${name}")
  include(GoogleTest)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)  # an empty value would swallow the next property's name
  endif()
  # The environment cannot go through PROPERTIES: gtest_discover_tests flattens that list, so
  # only the first of several variables would reach the tests. It is set instead by a CTest
  # include file that runs after discovery, over the list of tests discovery made.
  gtest_discover_tests(${name}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    TEST_LIST ${name}_discovered
    PROPERTIES LABELS "${ARG_LABELS}")
  kite_test_environment(env ${name})
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_environment.cmake)
  file(WRITE ${env_file}
    "if(${name}_discovered)\n"
    "  set_tests_properties(\${${name}_discovered} PROPERTIES ENVIRONMENT \"${env}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
  # The whole program once more, in one process, as it runs by hand: a test that leaves the
  # process changed (a mounted pack, the language, an image cache) fails a later one only there,
  # never when each test runs apart as above. Its home is its own too.
  add_test(NAME ${name}_tests_whole COMMAND ${name}_tests)
  kite_test_environment(whole_env ${name}_tests_whole)
  set_tests_properties(${name}_tests_whole PROPERTIES LABELS whole ENVIRONMENT "${whole_env}"
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endfunction()

# kite_test_environment(OUT NAME)
# The environment of a test run: headless SDL, and a home and XDG folders of its own under
# the build tree (test-home/NAME), so that no test reads or writes the user's own.
function(kite_test_environment out name)
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  # Only the home: the program makes its runtime folder itself, closed to others as it must be.
  file(MAKE_DIRECTORY ${home})
  set(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME=${home}/data
    XDG_CONFIG_HOME=${home}/config XDG_RUNTIME_DIR=${home}/run HOME=${home})
  if(KITE_SANITIZE)
    # The leak checker skips what system libraries keep (see the suppression file), and SDL is
    # kept from loading the system's GL stack for its renderer: that memory is reported from
    # libraries already unloaded, so it cannot be told apart by name.
    list(APPEND env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan-system.supp
      SDL_VIDEO_GL_DRIVER=none SDL_VIDEO_EGL_DRIVER=none)
  endif()
  set(${out} ${env} PARENT_SCOPE)
endfunction()

# kite_fuzz_target(NAME SOURCE file DEPS lib...)
# With KITE_FUZZ (clang) a libFuzzer program; otherwise the same entry point behind a small
# driver that replays the seed corpus tests/fuzz/corpus/NAME plus mutations of it, as a test.
function(kite_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(KITE_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} ${corpus})
    kite_test_environment(env fuzz_replay_${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS "fuzz;sanitize" ENVIRONMENT "${env}")
  endif()
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_sources(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestHome.cpp)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/fuzz_replay_${name})
  target_compile_definitions(fuzz_${name} PRIVATE KITE_TEST_HOME="${CMAKE_BINARY_DIR}/test-home/fuzz_replay_${name}")
  target_compile_options(fuzz_${name} PRIVATE ${KITE_WARNINGS})
  file(MAKE_DIRECTORY ${corpus})
endfunction()
