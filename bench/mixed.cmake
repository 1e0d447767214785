# Secondary calls and allele separation on corpus reads and on a planted heterozygous deletion.
find_package(benchmark REQUIRED)
add_executable(bench_mixed ${CMAKE_CURRENT_LIST_DIR}/bench_mixed.cpp)
target_link_libraries(bench_mixed PRIVATE velutra_core velutra_options benchmark::benchmark)
target_compile_definitions(bench_mixed PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
# The planted mixture comes from the tests' builder, when the tests are built.
if(TARGET velutra_mixturefixtures)
    target_link_libraries(bench_mixed PRIVATE velutra_mixturefixtures)
    target_compile_definitions(bench_mixed PRIVATE VELUTRA_HAVE_MIXTURES)
endif()
