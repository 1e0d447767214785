# What is computed from a read: base calls, trimming, statistics, peaks, mixed bases, alleles, consensus.
list(APPEND VELUTRA_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/alleleseparator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/alleleseparator.h
    ${CMAKE_CURRENT_LIST_DIR}/amplitudefit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/basecaller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/basecaller.h
    ${CMAKE_CURRENT_LIST_DIR}/amplitudefit.h
    ${CMAKE_CURRENT_LIST_DIR}/channelpeaks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channelpeaks.h
    ${CMAKE_CURRENT_LIST_DIR}/consensus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/consensus.h
    ${CMAKE_CURRENT_LIST_DIR}/consensusbuilder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/consensusbuilder.h
    ${CMAKE_CURRENT_LIST_DIR}/metadatasummary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metadatasummary.h
    ${CMAKE_CURRENT_LIST_DIR}/qualitytrimmer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qualitytrimmer.h
    ${CMAKE_CURRENT_LIST_DIR}/readpairing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readpairing.h
    ${CMAKE_CURRENT_LIST_DIR}/readstatistics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readstatistics.h
    ${CMAKE_CURRENT_LIST_DIR}/secondarycaller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/secondarycaller.h
)
