# Shared helpers for the project's targets.

# Designated initializers leave out the fields they do not name on purpose: every field of an
# options or change record has a default of its own ("{}" at the least), so a field without one that
# an initializer leaves out is warned about.
set(TALLYRA_WARNINGS -Wall -Wextra)

# A build for the sanitizers (scripts/test --sanitize uses a folder of its own): every program of
# ours, the generators run by the build included, stops at the first report.
option(TALLYRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TALLYRA_SANITIZE)
  # -g1: line tables only, so reports name files and lines at a small compile cost.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# The headers most units include (Qt, QCoro, nlohmann-json, the standard library; for the tests
# GoogleTest and QTest too) are precompiled once per kind of target and shared (REUSE_FROM): parsing
# them costs each unit 1 to 3 s of CPU, loading their precompiled form 0.2 s. A header is used only
# where the compiler finds the same macros and code flags as when it was made (-Winvalid-pch says
# where not); only third-party headers go in, so a change of ours does not rebuild them.
option(TALLYRA_PCH "Precompile the common headers once per kind of target" ON)
# Unity builds compile a target's sources in batches, so the same headers are parsed once a batch
# (a test program's compile time falls to a third). Files of one folder then share one translation
# unit: helpers in anonymous namespaces need names of their own, or a header of the folder.
option(TALLYRA_UNITY "Compile sources in batches (unity build)" ON)
set(TALLYRA_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
# A test program's sources share heavy headers (fakes, fixtures, the stand-in) that cost more than
# their own code: measured on two cores, one batch for a folder compiles in half the time of batches of
# 8 (the stand-in tests 42 s against 96 s, the widget tests 43 s against 77 s). The cap keeps one
# compile below the memory of the largest batches of 8 (17 end-to-end sources take 1.4 GB).
set(TALLYRA_TEST_UNITY_BATCH 24 CACHE STRING "Sources per unity batch of a test program")

# The common headers: of every target (core), of the targets with widgets, of the test programs.
set(TALLYRA_PCH_CORE_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QSet>
  <QtCore/QMap> <QtCore/QPointer> <QtCore/QDateTime> <QtCore/QTimer> <QtCore/QVariant>
  <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument>
  <qcoro/qcorotask.h> <nlohmann/json.hpp>
  <algorithm> <functional> <memory> <optional> <stdexcept> <string> <utility> <vector>)
set(TALLYRA_PCH_WIDGET_HEADERS ${TALLYRA_PCH_CORE_HEADERS}
  <QtGui/QKeyEvent> <QtGui/QPainter> <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QLabel>
  <QtWidgets/QBoxLayout> <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QScrollArea>)
set(TALLYRA_PCH_TEST_HEADERS ${TALLYRA_PCH_WIDGET_HEADERS} <gtest/gtest.h> <QtTest/QTest>)

# The targets that own the shared headers: tallyra_pch_core, tallyra_pch_widgets, tallyra_pch_tests.
# Each defines no macro that a target using it lacks (Qt's module macros of what it links; QTest
# reads QT_GUI_LIB, QT_WIDGETS_LIB and QT_NETWORK_LIB, so a test program without Qt Network goes
# without).
function(tallyra_pch_owners)
  if(NOT TALLYRA_PCH)
    return()
  endif()
  foreach(_kind core widgets tests)
    add_library(tallyra_pch_${_kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    set_target_properties(tallyra_pch_${_kind} PROPERTIES AUTOMOC OFF)
  endforeach()
  target_link_libraries(tallyra_pch_core PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
  target_precompile_headers(tallyra_pch_core PRIVATE ${TALLYRA_PCH_CORE_HEADERS})
  target_link_libraries(tallyra_pch_widgets PRIVATE Qt6::Widgets QCoro6::Core nlohmann_json::nlohmann_json)
  target_precompile_headers(tallyra_pch_widgets PRIVATE ${TALLYRA_PCH_WIDGET_HEADERS})
  target_link_libraries(tallyra_pch_tests PRIVATE Qt6::Widgets Qt6::Network Qt6::Test QCoro6::Core
                                                  nlohmann_json::nlohmann_json GTest::gtest)
  target_precompile_headers(tallyra_pch_tests PRIVATE ${TALLYRA_PCH_TEST_HEADERS})
endfunction()

# tallyra_use_pch(<target> <kind>): the target's sources use the common headers of core, widgets or
# tests (with TALLYRA_PCH).
function(tallyra_use_pch target kind)
  if(TALLYRA_PCH)
    target_precompile_headers(${target} REUSE_FROM tallyra_pch_${kind})
  endif()
endfunction()

function(tallyra_warnings target)
  target_compile_options(${target} PRIVATE ${TALLYRA_WARNINGS})
endfunction()

# Build settings of one of our libraries or programs: warnings, unity batches (UNITY, with
# TALLYRA_UNITY; UNITY_BATCH sets their size), and the precompiled common headers (with TALLYRA_PCH:
# those of PCH <kind>, else of widgets with WIDGETS, else of core).
function(tallyra_target target)
  cmake_parse_arguments(arg "WIDGETS;UNITY" "UNITY_BATCH;PCH" "" ${ARGN})
  tallyra_warnings(${target})
  if(NOT arg_UNITY_BATCH)
    set(arg_UNITY_BATCH ${TALLYRA_UNITY_BATCH})
  endif()
  if(TALLYRA_UNITY AND arg_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${arg_UNITY_BATCH})
    # A batch includes its sources, so g++ 12 takes them for headers and warns about every coroutine
    # whose frame holds a lambda or a local type across a suspension (about 840 frames: the frame's
    # type has no linkage to give, nothing in the code can mend it) and about every test of a fixture
    # in an anonymous namespace (about 500, each test would move into that namespace). Targets
    # without batches, and every target with TALLYRA_UNITY off, keep the warning for headers whose
    # types hold a part of an anonymous namespace.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(NOT arg_PCH)
    set(arg_PCH core)
    if(arg_WIDGETS)
      set(arg_PCH widgets)
    endif()
  endif()
  if(NOT arg_PCH STREQUAL "NONE")
    tallyra_use_pch(${target} ${arg_PCH})
  endif()
endfunction()

# Collects the sources of a folder tree, leaving out generator and build-helper folders.
function(tallyra_collect_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
    ${dir}/*.cpp ${dir}/*.h)
  list(FILTER _srcs EXCLUDE REGEX "/codegen/|/l10n/gen/|/tools/")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# Every folder may bring a build.cmake of its own (code generators, extra links).
macro(tallyra_include_build_hooks dir)
  file(GLOB_RECURSE _hooks CONFIGURE_DEPENDS ${dir}/*build.cmake)
  list(SORT _hooks)
  foreach(_hook IN LISTS _hooks)
    include(${_hook})
  endforeach()
endmacro()
