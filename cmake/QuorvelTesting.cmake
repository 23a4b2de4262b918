# Every test has a time limit that fails it, so that a hang cannot stall a run
# (`make test` also passes ctest the same default for any test without one).
# A test that needs longer sets its own TIMEOUT; the check `suite.timeouts` fails
# when any test has none.
set(QUORVEL_TEST_TIMEOUT 120 CACHE STRING "Seconds a test may run unless it sets its own limit")

# gtest_discover_tests with the default limit on every case it finds.
function(quorvel_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${QUORVEL_TEST_TIMEOUT} ${ARGN})
endfunction()

# The default limit on every test of the calling folder that has no limit of its own
# (CMake 3.25 sets test properties only in the folder that added the test).
function(quorvel_default_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${QUORVEL_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
