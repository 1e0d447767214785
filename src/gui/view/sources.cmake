# The trace view: painting, geometry, the curve raster and pyramid, its exports, the search
# bar and the icon font.
list(APPEND VELUTRA_VIEW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/curveraster.cpp
    ${CMAKE_CURRENT_LIST_DIR}/curveraster.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphiconengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyphiconengine.h
    ${CMAKE_CURRENT_LIST_DIR}/glyphicons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyphicons.h
    ${CMAKE_CURRENT_LIST_DIR}/paintparameters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paintparameters.h
    ${CMAKE_CURRENT_LIST_DIR}/rangeextremes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rangeextremes.h
    ${CMAKE_CURRENT_LIST_DIR}/readsheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readsheet.h
    ${CMAKE_CURRENT_LIST_DIR}/searchbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/searchbar.h
    ${CMAKE_CURRENT_LIST_DIR}/tracecolor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracecolor.h
    ${CMAKE_CURRENT_LIST_DIR}/tracegeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracegeometry.h
    ${CMAKE_CURRENT_LIST_DIR}/tracepainter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracepainter.h
    ${CMAKE_CURRENT_LIST_DIR}/tracepicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracepicture.h
    ${CMAKE_CURRENT_LIST_DIR}/tracepyramid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracepyramid.h
    ${CMAKE_CURRENT_LIST_DIR}/traceview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/traceview.h
    ${CMAKE_CURRENT_LIST_DIR}/viewexport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewexport.h
)
