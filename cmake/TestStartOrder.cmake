# Read by ctest after a test program's discovered tests (see tes_add_gtest):
# gives each test in TES_ORDER_TESTS a COST from the hash of its name, so
# ctest starts them in that order. The hash leaves out the parameter a name
# may show ("  # GetParam() = ...") and printed objects ("40-byte object
# <...>"): they hold addresses, which differ from run to run.
foreach(test IN LISTS TES_ORDER_TESTS)
  string(REGEX REPLACE "  # .*" "" key "${test}")
  string(REGEX REPLACE "[0-9]+-byte object <[^>]*>" "" key "${key}")
  string(MD5 hash "${key}")
  string(SUBSTRING ${hash} 0 7 hash)
  math(EXPR cost "0x${hash}")
  set_tests_properties("${test}" PROPERTIES COST ${cost})
endforeach()
