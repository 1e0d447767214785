# Checking a clone: nine 1,000-base reads against a 7 kb map, and assembled without it.
find_package(benchmark REQUIRED)
add_executable(bench_clone ${CMAKE_CURRENT_LIST_DIR}/bench_clone.cpp)
target_link_libraries(bench_clone PRIVATE velutra_core velutra_options benchmark::benchmark)
