# The trace file readers and the factory that picks one.
list(APPEND VELUTRA_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/abifsequencetrace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abifsequencetrace.h
    ${CMAKE_CURRENT_LIST_DIR}/abstracttracereader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abstracttracereader.h
    ${CMAKE_CURRENT_LIST_DIR}/bytecursor.h
    ${CMAKE_CURRENT_LIST_DIR}/pagedfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagedfile.h
    ${CMAKE_CURRENT_LIST_DIR}/scfsequencetrace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scfsequencetrace.h
    ${CMAKE_CURRENT_LIST_DIR}/tracefactory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracefactory.h
    ${CMAKE_CURRENT_LIST_DIR}/traceloader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/traceloader.h
)
