# Painting the trace view: drawAll at the scale slider's stops against a bare stroke of the curves.
find_package(benchmark REQUIRED)
add_executable(bench_view ${CMAKE_CURRENT_LIST_DIR}/bench_view.cpp)
target_link_libraries(bench_view PRIVATE velutra_view velutra_testfixtures velutra_options
    benchmark::benchmark)
target_compile_definitions(bench_view PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
