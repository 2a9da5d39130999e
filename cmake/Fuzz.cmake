# libFuzzer targets (clang++ only). Included before any area so every library is built with coverage
# instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer; each target links libFuzzer's main.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VANTORALS_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
endif()

# Line tables only: all a crash's stack trace needs, at a fraction of full debug information's cost.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined -gline-tables-only)
add_link_options(-fsanitize=address,undefined)

# Builds every fuzz target; scripts/fuzz builds only this.
add_custom_target(fuzz_targets)

# add_fuzz_target(NAME SOURCES file... LIBS lib...): an executable build/fuzz/fuzz/NAME whose seed
# corpus is the folder corpus/NAME beside its first source.
function(add_fuzz_target name)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets ${name})
endfunction()
