# Shared build settings and helpers for every group.

# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(tes_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wnon-virtual-dtor -Wimplicit-fallthrough)
  if(TES_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TES_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# tes_add_library(name STATIC|SHARED SOURCES ...): a group's library with
# its warnings applied.
function(tes_add_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  tes_warnings(${name})
endfunction()

# tes_add_gtest(name LABEL label [PLATFORM qpa] SOURCES ... LIBS ...): one
# GoogleTest program per group, registered with CTest under the group's label.
# Discovery runs at test time so building never needs a display. PLATFORM
# picks the Qt platform plugin (default offscreen); OpenGL tests pass xcb,
# which under Xvfb gives the 3.3 core context the program asks for.
function(tes_add_gtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;PLATFORM" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tes_warnings(${name})
  if(TES_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TES_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TES_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TES_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TES_RUNTIME_DIR="${TES_RUNTIME_DIR}"
    TES_RESOURCES_DIR="${TES_RESOURCES_DIR}")
  # Test code is set-up and checks; the code under test keeps the release
  # optimisation of its own libraries. Programs of several files parse the
  # shared headers once.
  # GCC 12 takes std::string concatenation at -O1 for an out-of-bounds copy.
  target_compile_options(${name} PRIVATE -O1 -Wno-array-bounds)
  list(LENGTH ARG_SOURCES source_count)
  if(source_count GREATER_EQUAL 3)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/TestPrecompiled.h)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  # One variable only: gtest_discover_tests splits a list value into
  # separate property names.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=${ARG_PLATFORM})
endfunction()

# tes_add_bench(name SOURCES ... LIBS ...): a benchmark program under bench/.
function(tes_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tes_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY TES_BENCHMARKS ${name})
endfunction()
