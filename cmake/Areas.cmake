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

# register_tests(BINARY [SERIAL] [LABELS label...]): the binary's suites as CTest tests named
# "BINARY.Suite", one process per suite (cmake/SuiteTests.cmake), so `ctest -R '^BINARY\.'` picks one
# binary and `BINARY --gtest_filter=Suite.Test` runs one test by hand.
# The labels in use: slow (left out by `scripts/test --quick`), threads (the suites ThreadSanitizer
# runs: every one that starts a thread), gl, sound, net.
function(register_tests name)
  cmake_parse_arguments(TESTS "SERIAL" "" "LABELS" ${ARGN})
  set(serial FALSE)
  if(TESTS_SERIAL)
    set(serial TRUE)
  endif()
  # The suites are listed when ctest runs, from the built binary. The test environment is set by the
  # test main (tests/support/TestMain.cpp), so it is the same under ctest and when a binary is run by
  # hand.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  string(CONCAT content
         "include([==[${CMAKE_SOURCE_DIR}/cmake/SuiteTests.cmake]==])\n"
         "suite_tests(BINARY [==[$<TARGET_FILE:${name}>]==] NAME ${name} WORKDIR [==[${CMAKE_SOURCE_DIR}]==]\n"
         "            SERIAL ${serial} LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_list.cmake]==])\n")
  file(GENERATE OUTPUT ${script} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  # A position-independent binary of this size has millions of relocations to apply at each start
  # (most of them the sanitizers' records of globals). Every test binary links the support library's
  # SDL, GL, curl and OpenSSL; a shared library is kept only where the binary calls it, since each one
  # kept is loaded, relocated, initialised and scanned by the leak checker in every test process.
  target_link_options(${name} PRIVATE -no-pie LINKER:--as-needed)
  foreach(label IN LISTS TESTS_LABELS)
    label_tests(${name} ${label})
  endforeach()
endfunction()

# label_tests(BINARY LABEL [REGEX...]): gives LABEL to the suites of the binary that hold a test whose
# "Suite.Test" name matches one of the regular expressions from its start; without one, to all of
# them. Call it after the binary's add_area_tests. The suites are listed only when ctest runs, so the
# labels are given then, by a script CTest reads after the list; a suite's labels add up. A binary
# with tests labelled threads is also built by the target threads_tests, which is all the
# ThreadSanitizer run needs.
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
       "foreach(entry IN LISTS ${name}_CASES)\n"
       "  string(REGEX MATCH [==[^([^|]*)\\|(.*)$]==] entry \"\${entry}\")\n"
       "  set(test \"\${CMAKE_MATCH_1}\")\n"
       "  list(FIND \"labels_\${test}\" ${label} labelled)\n"
       "  if(CMAKE_MATCH_2 MATCHES [==[^(${pattern})]==] AND labelled EQUAL -1)\n"
       "    list(APPEND \"labels_\${test}\" ${label})\n"
       "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels_\${test}}\")\n"
       "  endif()\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
