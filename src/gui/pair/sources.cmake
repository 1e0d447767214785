# The pair window: the bands of two reads under their consensus belong to the view library,
# the window and its override command to the window library.
list(APPEND VELUTRA_VIEW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pairbands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pairbands.h
    ${CMAKE_CURRENT_LIST_DIR}/pairview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pairview.h
)
list(APPEND VELUTRA_WINDOW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/consensusoverridecommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/consensusoverridecommand.h
    ${CMAKE_CURRENT_LIST_DIR}/pairwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pairwindow.h
)
