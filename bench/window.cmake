# Window start-up against a peer viewer, measured on the X server; the tiled reads are written
# when it runs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_DAMAGE REQUIRED IMPORTED_TARGET xcb xcb-damage)
add_executable(bench_window ${CMAKE_CURRENT_LIST_DIR}/bench_window.cpp)
target_link_libraries(bench_window PRIVATE velutra_core velutra_testfixtures velutra_options
    PkgConfig::XCB_DAMAGE)
target_compile_definitions(bench_window PRIVATE VELUTRA_CORPUS_DIR="${VELUTRA_CORPUS_DIR}"
    VELUTRA_EXECUTABLE="$<TARGET_FILE:velutra>")
add_dependencies(bench_window velutra velutra_window_module)
