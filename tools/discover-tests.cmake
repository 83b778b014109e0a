# Lists one test program's tests outside ctest, as its
# "<program>[1]_include.cmake" (gtest_discover_tests) would when ctest starts,
# so that tools/test.sh can list the programs several at a time: ctest lists
# them one after another before its first test. The include only writes the
# list; registering the tests stays ctest's, so these are no-ops here.
# Usage: cmake -DINCLUDE=<program>[1]_include.cmake -P tools/discover-tests.cmake
function(add_test)
endfunction()
function(set_tests_properties)
endfunction()
# GoogleTestAddTests.cmake runs a discovery of its own when it sees script
# mode (the POST_BUILD road); here the include calls it.
unset(CMAKE_SCRIPT_MODE_FILE)
include("${INCLUDE}")
