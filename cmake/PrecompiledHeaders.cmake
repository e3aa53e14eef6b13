# A small precompiled header of the third-party headers nearly every source
# reads (the standard library's, Qt's, QCoro's, and GoogleTest's in the
# tests), for Clang trees. Reading those headers is most of a batch's time;
# the header is built once per set of compile flags, so targets whose flags
# match share one (client_precompiled_headers(... REUSE_FROM host)).
# The project's own headers never go in: a change to one of them would
# rebuild every header and every object. Sources still include what they
# use, since clang-tidy compiles them without it and the fuzz build out of
# any batch.
# The headers themselves are made in a store shared by every tree of the
# machine (cmake/shared-pch), so their bytes, and the compiler cache's hits
# on what compiles against them, are the same in every clone.
# scripts/build turns this on for the sanitizer tree; the fuzz tree
# (tests/fuzz) includes this file too and has it on by default.
option(CLIENT_PRECOMPILED_HEADERS "Precompiled third-party headers in Clang trees" OFF)
if(CLIENT_PRECOMPILED_HEADERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(STATUS "CLIENT_PRECOMPILED_HEADERS applies to Clang trees only: off")
  set(CLIENT_PRECOMPILED_HEADERS OFF)
endif()
# The headers are made once per machine, outside every clone (cmake/shared-pch).
set(CLIENT_PCH_STORE "$ENV{HOME}/.cache/velmorin-pch" CACHE PATH "Where precompiled headers are made, shared by every tree")
get_filename_component(client_root "${CMAKE_CURRENT_LIST_DIR}/.." REALPATH)
if(CLIENT_PRECOMPILED_HEADERS)
  # The launcher set so far (the compiler cache) runs behind it.
  set(CMAKE_CXX_COMPILER_LAUNCHER "${client_root}/cmake/ccache-except-pch" "${CLIENT_PCH_STORE}" "${client_root}"
    "${PROJECT_BINARY_DIR}" -- ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(CLIENT_PCH_STANDARD <algorithm> <array> <chrono> <cmath> <functional> <memory> <optional> <stdexcept> <string>
  <utility> <vector>)
set(CLIENT_PCH_QT_CORE <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QJsonValue> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>)
set(CLIENT_PCH_QCORO <QCoroTask>)
# Only the fuzz tree's readers: the client's headers name the library's
# forward declarations alone.
set(CLIENT_PCH_JSON <nlohmann/json.hpp>)
set(CLIENT_PCH_WIDGETS <QApplication> <QBoxLayout> <QColor> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent>
  <QPainter> <QPainterPath> <QScrollArea> <QWidget>)
set(CLIENT_PCH_TESTS <gtest/gtest.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# client_precompiled_headers(target KIND kind...) builds the target's own
# header of the named groups (STANDARD, QT_CORE, QCORO, JSON, WIDGETS, TESTS);
# client_precompiled_headers(target REUSE_FROM host) loads the host's, which
# needs the same compile flags (Clang refuses a header built with other
# macro values or optimisation).
function(client_precompiled_headers target)
  if(NOT CLIENT_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "REUSE_FROM" "KIND")
  # Without the time of its build in the header, the compiler cache can
  # hash it by its content alone.
  target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  if(arg_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
    return()
  endif()
  set(headers)
  foreach(kind IN LISTS arg_KIND)
    list(APPEND headers ${CLIENT_PCH_${kind}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
