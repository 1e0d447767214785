# What a zoom step, a scroll step and a key press cost in the window, paint included.
find_package(benchmark REQUIRED)
add_executable(bench_events ${CMAKE_CURRENT_LIST_DIR}/bench_events.cpp)
target_link_libraries(bench_events PRIVATE velutra_window velutra_testfixtures velutra_options
    benchmark::benchmark)
target_compile_definitions(bench_events PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
