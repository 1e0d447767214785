# The plate window: the map of a plate's wells and the table of its reads, in the window library.
list(APPEND VELUTRA_WINDOW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platemapwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platemapwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/platewindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platewindow.h
)
