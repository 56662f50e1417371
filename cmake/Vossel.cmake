# Shared helpers for the project's targets.

# Narrow precompiled header: the Qt headers nearly every file uses.
set(VOSSEL_PCH_CORE <QString> <QStringList> <QVariant> <QVector> <QHash> <QDateTime> <QSqlDatabase> <QSqlQuery> <QSqlRecord> <QSqlError> <QObject> <memory> <vector>)
set(VOSSEL_PCH_WIDGETS ${VOSSEL_PCH_CORE} <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QComboBox> <QLayout> <QTableView> <QAbstractItemModel>)

function(vossel_library name)
  cmake_parse_arguments(V "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${V_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${V_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # Two precompiled headers for all libraries, made by vossel_core and
  # vossel_widgets: one per library cost a cold build minutes.
  if(VOSSEL_PCH)
    if(V_WIDGETS)
      set(holder vossel_widgets)
      set(headers ${VOSSEL_PCH_WIDGETS})
    else()
      set(holder vossel_core)
      set(headers ${VOSSEL_PCH_CORE})
    endif()
    if(name STREQUAL holder)
      target_precompile_headers(${name} PRIVATE ${headers})
    else()
      target_precompile_headers(${name} REUSE_FROM ${holder})
    endif()
  endif()
endfunction()
