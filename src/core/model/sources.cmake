# The sequence and trace model: residues, alphabets, IUPAC codes, the trace record and its editing.
list(APPEND VELUTRA_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/iupaccode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/iupaccode.h
    ${CMAKE_CURRENT_LIST_DIR}/logcategories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logcategories.h
    ${CMAKE_CURRENT_LIST_DIR}/nucleotidalphabet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nucleotidalphabet.h
    ${CMAKE_CURRENT_LIST_DIR}/proteinalphabet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/proteinalphabet.h
    ${CMAKE_CURRENT_LIST_DIR}/searchpattern.cpp
    ${CMAKE_CURRENT_LIST_DIR}/searchpattern.h
    ${CMAKE_CURRENT_LIST_DIR}/sequence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sequence.h
    ${CMAKE_CURRENT_LIST_DIR}/trace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trace.h
)
