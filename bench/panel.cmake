# Showing the sequence panel of long reads.
find_package(benchmark REQUIRED)
add_executable(bench_panel ${CMAKE_CURRENT_LIST_DIR}/bench_panel.cpp)
target_link_libraries(bench_panel PRIVATE velutra_window velutra_testfixtures velutra_options
    benchmark::benchmark)
target_compile_definitions(bench_panel PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
