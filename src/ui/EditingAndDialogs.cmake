# Sources of mouse editing and the four settings dialogs, included by
# src/ui/CMakeLists.txt into the window program's library.
set(FLARVIK_UI_EDITING_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Unit1Mouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouseEditing.h ${CMAKE_CURRENT_LIST_DIR}/MouseEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogButtons.h ${CMAKE_CURRENT_LIST_DIR}/DialogButtons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogLayout.h ${CMAKE_CURRENT_LIST_DIR}/DialogLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsDialog.h ${CMAKE_CURRENT_LIST_DIR}/SettingsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogValues.h ${CMAKE_CURRENT_LIST_DIR}/DialogValues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorBox.h ${CMAKE_CURRENT_LIST_DIR}/ColorBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit2.h ${CMAKE_CURRENT_LIST_DIR}/Unit2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit3.h ${CMAKE_CURRENT_LIST_DIR}/Unit3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit4.h ${CMAKE_CURRENT_LIST_DIR}/Unit4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit5.h ${CMAKE_CURRENT_LIST_DIR}/Unit5.cpp
)
