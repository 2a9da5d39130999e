# Read by ctest, not by the configure step: adds a test binary's suites as CTest tests, one process per
# suite. Each test process of a sanitized binary costs about a second of processor time before its
# first test runs (the sanitizers' records of globals, the leak check at exit), which a suite's tests
# then share.
#
# suite_tests(BINARY path NAME name WORKDIR folder SERIAL TRUE|FALSE LIST_FILE path): lists the
# binary's tests (again only when the binary is newer than LIST_FILE) and adds "name.Suite" for each
# suite, running the binary with --gtest_filter=Suite.*. A suite whose every test skipped itself ends
# with the code 77 (tests/support/TestMain.cpp), which CTest shows as skipped. Sets <name>_CASES to
# "name.Suite|Suite.Test" entries, for the labelling scripts to find the suites of given tests.
function(suite_tests)
  cmake_parse_arguments(ARG "" "BINARY;NAME;WORKDIR;SERIAL;LIST_FILE" "" ${ARGN})
  if(NOT EXISTS "${ARG_BINARY}")
    add_test("${ARG_NAME}_NOT_BUILT" "${ARG_NAME}_NOT_BUILT")
    return()
  endif()
  if(NOT EXISTS "${ARG_LIST_FILE}" OR "${ARG_BINARY}" IS_NEWER_THAN "${ARG_LIST_FILE}")
    _suite_tests_list("${ARG_BINARY}" "${ARG_WORKDIR}" cases)
    file(WRITE "${ARG_LIST_FILE}" "set(cases [==[${cases}]==])\n")
  endif()
  include("${ARG_LIST_FILE}")

  set(named_cases)
  set(added)
  foreach(case IN LISTS cases)
    string(REGEX REPLACE "\\..*" "" suite "${case}")
    set(test "${ARG_NAME}.${suite}")
    list(APPEND named_cases "${test}|${case}")
    list(FIND added "${suite}" seen)
    if(seen GREATER -1)
      continue()
    endif()
    list(APPEND added "${suite}")
    add_test("${test}" "${ARG_BINARY}" "--gtest_filter=${suite}.*")
    set_tests_properties("${test}" PROPERTIES WORKING_DIRECTORY "${ARG_WORKDIR}" SKIP_RETURN_CODE 77
                         RUN_SERIAL ${ARG_SERIAL})
  endforeach()
  set(${ARG_NAME}_CASES "${named_cases}" PARENT_SCOPE)
endfunction()

# _suite_tests_list(BINARY WORKDIR OUT): the binary's tests as a list of "Suite.Test", parameters'
# printed values left out.
function(_suite_tests_list binary workdir out)
  execute_process(COMMAND "${binary}" --gtest_list_tests WORKING_DIRECTORY "${workdir}" TIMEOUT 120
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${binary} --gtest_list_tests failed (${status}):\n${listing}${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(cases)
  set(suite)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^  (.+)$")
      list(APPEND cases "${suite}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[^ ].*\\.$")
      set(suite "${line}")
    endif()
  endforeach()
  set(${out} "${cases}" PARENT_SCOPE)
endfunction()
