# References and the alignment of a read to one.
list(APPEND VELUTRA_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/genbankreader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/genbankreader.h
    ${CMAKE_CURRENT_LIST_DIR}/genomealigner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/genomealigner.h
    ${CMAKE_CURRENT_LIST_DIR}/genometools.h
    ${CMAKE_CURRENT_LIST_DIR}/parasaillibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parasaillibrary.h
    ${CMAKE_CURRENT_LIST_DIR}/readaligner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readaligner.h
    ${CMAKE_CURRENT_LIST_DIR}/readalignment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readalignment.h
    ${CMAKE_CURRENT_LIST_DIR}/reference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reference.h
    ${CMAKE_CURRENT_LIST_DIR}/referencetrack.cpp
    ${CMAKE_CURRENT_LIST_DIR}/referencetrack.h
    ${CMAKE_CURRENT_LIST_DIR}/sequencefeature.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sequencefeature.h
)
