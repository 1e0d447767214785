# The genome-editing window: the charts of one edited read against its control, and the window
# that analyses a pair and exports them.
list(APPEND VELUTRA_WINDOW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/editingcharts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editingcharts.h
    ${CMAKE_CURRENT_LIST_DIR}/editingwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editingwindow.h
)
