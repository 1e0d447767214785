# Aligning a read to references of growing length.
find_package(benchmark REQUIRED)
add_executable(bench_align ${CMAKE_CURRENT_LIST_DIR}/bench_align.cpp)
target_link_libraries(bench_align PRIVATE velutra_core velutra_options benchmark::benchmark)
