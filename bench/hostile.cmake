# Crafted files at scale: bench/hostile-inputs times their loading and takes its peak memory.
add_executable(bench_hostile ${CMAKE_CURRENT_LIST_DIR}/bench_hostile.cpp)
target_link_libraries(bench_hostile PRIVATE velutra_core velutra_testfixtures velutra_options)
