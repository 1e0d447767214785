# The indel spectrum and base-editing shares of one sample.
find_package(benchmark REQUIRED)
if(TARGET velutra_editedpool)
    add_executable(bench_edit ${CMAKE_CURRENT_LIST_DIR}/bench_edit.cpp)
    target_link_libraries(bench_edit PRIVATE velutra_core velutra_editedpool velutra_options
        benchmark::benchmark)
    target_compile_definitions(bench_edit PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
endif()
