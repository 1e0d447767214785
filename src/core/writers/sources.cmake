# Every output writer and the whole-or-nothing file save.
list(APPEND VELUTRA_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/allelewriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allelewriter.h
    ${CMAKE_CURRENT_LIST_DIR}/atomicfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/atomicfile.h
    ${CMAKE_CURRENT_LIST_DIR}/conflictwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conflictwriter.h
    ${CMAKE_CURRENT_LIST_DIR}/differencewriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/differencewriter.h
    ${CMAKE_CURRENT_LIST_DIR}/fastawriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fastawriter.h
    ${CMAKE_CURRENT_LIST_DIR}/fastqwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fastqwriter.h
    ${CMAKE_CURRENT_LIST_DIR}/metadatawriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metadatawriter.h
    ${CMAKE_CURRENT_LIST_DIR}/outputbuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputbuffer.h
    ${CMAKE_CURRENT_LIST_DIR}/peakswriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peakswriter.h
    ${CMAKE_CURRENT_LIST_DIR}/reportwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportwriter.h
    ${CMAKE_CURRENT_LIST_DIR}/scfwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scfwriter.h
    ${CMAKE_CURRENT_LIST_DIR}/tsvwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tsvwriter.h
)
