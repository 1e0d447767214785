# Loading each corpus file in-process, through the factory and through the readers alone.
find_package(benchmark REQUIRED)
add_executable(bench_readers ${CMAKE_CURRENT_LIST_DIR}/bench_readers.cpp)
target_link_libraries(bench_readers PRIVATE velutra_core velutra_options benchmark::benchmark)
target_compile_definitions(bench_readers PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
