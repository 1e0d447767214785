# The trace view, its colours, the search bar, the icon font service and the exports.
set(VELUTRA_VIEW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/glyphiconengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyphiconengine.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphicons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyphicons.h
    ${CMAKE_CURRENT_LIST_DIR}/searchbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/searchbar.h
    ${CMAKE_CURRENT_LIST_DIR}/tracecolor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracecolor.h
    ${CMAKE_CURRENT_LIST_DIR}/traceview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/traceview.h
    ${CMAKE_CURRENT_LIST_DIR}/viewexport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewexport.h
)
