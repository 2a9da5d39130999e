# Benchmarks: one Google Benchmark binary per area, made of the .cpp files below its folder in
# bench/, linked with the shared entry point that prints each case's ratio to its baseline.
find_package(benchmark REQUIRED)

# Every benchmark binary, and only what they link: `cmake --build <dir> --target benchmarks`.
add_custom_target(benchmarks)

# add_bench(NAME DIRS dir... LIBS lib...); NAME ends in _bench, which is how scripts/bench finds it.
function(add_bench name)
  cmake_parse_arguments(BENCH "" "" "DIRS;LIBS" ${ARGN})
  cpp_sources_below(sources ${BENCH_DIRS})
  add_executable(${name} ${sources})
  # One object per file: how a measured loop is optimised must not depend on which files share its
  # compile, and each file registers its cases under the same names.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${BENCH_LIBS} bench_support)
  add_dependencies(benchmarks ${name})
endfunction()
