# The plate window and the HTML report of a plate of copies of the corpus's reads.
find_package(benchmark REQUIRED)
add_executable(bench_plate ${CMAKE_CURRENT_LIST_DIR}/bench_plate.cpp)
target_link_libraries(bench_plate PRIVATE velutra_window velutra_options benchmark::benchmark)
target_compile_definitions(bench_plate PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}"
    VELUTRA_EXECUTABLE="$<TARGET_FILE:velutra>")
add_dependencies(bench_plate velutra)
