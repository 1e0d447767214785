# The main window, its undoable commands, the side panels, the controllers of the reference
# and mixed bases, and the about and update dialogs.
list(APPEND VELUTRA_WINDOW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/aboutdialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/aboutdialog.h
    ${CMAKE_CURRENT_LIST_DIR}/abstractpanelwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abstractpanelwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/allelespanelwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/allelespanelwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/callmixedbasescommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callmixedbasescommand.h
    ${CMAKE_CURRENT_LIST_DIR}/cuttracecommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cuttracecommand.h
    ${CMAKE_CURRENT_LIST_DIR}/differencespanelwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/differencespanelwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/editcallscommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editcallscommand.h
    ${CMAKE_CURRENT_LIST_DIR}/infopanelwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/infopanelwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/mixedcontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mixedcontroller.h
    ${CMAKE_CURRENT_LIST_DIR}/referencecontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/referencecontroller.h
    ${CMAKE_CURRENT_LIST_DIR}/reversecomplementcommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reversecomplementcommand.h
    ${CMAKE_CURRENT_LIST_DIR}/sequencehighlighter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sequencehighlighter.h
    ${CMAKE_CURRENT_LIST_DIR}/sequencepanelwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sequencepanelwidget.h
    ${CMAKE_CURRENT_LIST_DIR}/trimendscommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trimendscommand.h
    ${CMAKE_CURRENT_LIST_DIR}/updatedialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/updatedialog.h
    ${CMAKE_CURRENT_LIST_DIR}/webpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/webpage.h
)
