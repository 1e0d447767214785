# Calling bases from the signal: the time for a read, and the calibration of its qualities.
find_package(benchmark REQUIRED)
add_executable(bench_basecaller ${CMAKE_CURRENT_LIST_DIR}/bench_basecaller.cpp)
target_link_libraries(bench_basecaller PRIVATE velutra_core velutra_options benchmark::benchmark)
add_executable(calibrate_basecaller ${CMAKE_CURRENT_LIST_DIR}/calibrate_basecaller.cpp)
target_link_libraries(calibrate_basecaller PRIVATE velutra_core velutra_options)
target_compile_definitions(bench_basecaller PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}")
