# Every area of the tree is one static library whose sources are all the .cpp/.c files below its
# folders, and one GoogleTest binary made of the files below its folder in tests/.

# add_area_library(NAME DIRS dir... [LIBS lib...] [EXCLUDE file...]): EXCLUDE names files (relative to
# the tree's root) that belong to an executable rather than to the library.
function(add_area_library name)
  cmake_parse_arguments(AREA "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS AREA_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(file IN LISTS AREA_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # An area whose first sources are still to come: headers only for now.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${AREA_LIBS})
endfunction()

# cpp_sources_below(OUT dir...): every .cpp file below the folders (relative to the tree's root).
function(cpp_sources_below out)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# add_area_tests(NAME DIRS dir... LIBS lib... [SERIAL] [LABELS label...]): one test binary, registered
# with CTest. SERIAL runs its tests alone, for tests that measure what happens in real time (sound
# played). LABELS go to every test of the binary; label_tests gives one to some of them.
function(add_area_tests name)
  if(NOT VANTORALS_TESTS)
    return()
  endif()
  cmake_parse_arguments(AREA "SERIAL" "" "DIRS;LIBS;LABELS" ${ARGN})
  cpp_sources_below(sources ${AREA_DIRS})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${AREA_LIBS} test_support GTest::gtest)
  set(serial)
  if(AREA_SERIAL)
    set(serial SERIAL)
  endif()
  register_tests(${name} ${serial} LABELS ${AREA_LABELS})
endfunction()

# register_tests(BINARY [SERIAL] [LABELS label...]): the binary's tests as CTest tests named
# "BINARY.Suite.Test", so `ctest -R '^BINARY\.'` picks one binary.
# The labels in use: slow (left out by `scripts/test --quick`), threads (the suites ThreadSanitizer
# runs: every one that starts a thread), gl, sound, net.
function(register_tests name)
  cmake_parse_arguments(TESTS "SERIAL" "" "LABELS" ${ARGN})
  set(serial FALSE)
  if(TESTS_SERIAL)
    set(serial TRUE)
  endif()
  # The test environment is set by the test main (tests/support/TestMain.cpp), so it is the same
  # under ctest and when a binary is run by hand; this CMake's discovery would pass on only the
  # first entry of an ENVIRONMENT list.
  # Listing the tests starts the binary, which under the sanitizers on a busy machine takes longer
  # than discovery's default five seconds. A parameter's printed value stays out of the name: it may
  # hold addresses, which would give the test another name in each run and lose its measured cost.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} TEST_PREFIX "${name}." PROPERTIES RUN_SERIAL ${serial})
  # Every test is a process of its own. A position-independent binary of this size has millions of
  # relocations to apply at each start (most of them the sanitizers' records of globals), which was
  # half of a short test's time. Every test binary links the support library's SDL, GL, curl and
  # OpenSSL; a shared library is kept only where the binary calls it, since each one kept is loaded,
  # relocated, initialised and scanned by the leak checker in every test's process.
  target_link_options(${name} PRIVATE -no-pie LINKER:--as-needed)
  foreach(label IN LISTS TESTS_LABELS)
    label_tests(${name} ${label})
  endforeach()
endfunction()

# label_tests(BINARY LABEL [REGEX...]): gives LABEL to the tests of the binary whose "Suite.Test"
# names match one of the regular expressions from their start; without one, to all of them. Call it
# after the binary's add_area_tests. The tests are listed only when ctest runs, so the labels are
# given then, by a script CTest reads after the list. A binary with tests labelled threads is also
# built by the target threads_tests, which is all the ThreadSanitizer run needs.
function(label_tests name label)
  if(NOT TARGET ${name})
    return()
  endif()
  if(label STREQUAL "threads")
    if(NOT TARGET threads_tests)
      add_custom_target(threads_tests)
    endif()
    add_dependencies(threads_tests ${name})
  endif()
  set(pattern ".*")
  if(ARGN)
    list(JOIN ARGN "|" pattern)
  endif()
  string(MD5 key "${pattern}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_${label}_${key}.cmake)
  file(WRITE ${script}
       "foreach(test IN LISTS ${name}_TESTS)\n"
       "  if(test MATCHES [==[^${name}\\.(${pattern})]==])\n"
       "    set_tests_properties(\"\${test}\" PROPERTIES LABELS ${label})\n"
       "  endif()\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
