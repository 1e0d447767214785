# Writing the batch outputs of a corpus file into memory and onto /dev/null.
find_package(benchmark REQUIRED)
add_executable(bench_writers ${CMAKE_CURRENT_LIST_DIR}/bench_writers.cpp)
target_link_libraries(bench_writers PRIVATE velutra_core velutra_options benchmark::benchmark)
target_compile_definitions(bench_writers PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
