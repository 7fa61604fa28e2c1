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

# Measured on a cold build: a precompiled header of Qt, nlohmann-json, QCoro and gtest is hundreds of
# megabytes, and loading it in every job costs more than it saves once several jobs run. Off by default.
option(TALLYRA_PCH "Precompile the common headers of each library" OFF)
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

# Headers worth precompiling for every Qt target (with TALLYRA_PCH).
set(TALLYRA_PCH_HEADERS
  <QtCore/QObject>
  <QtCore/QString>
  <QtCore/QList>
  <QtCore/QHash>
  <QtCore/QDateTime>
  <QtCore/QTimer>
  <QtCore/QVariant>
  <optional>
  <memory>
  <functional>
  <vector>
  <string>
  <nlohmann/json.hpp>
  <qcoro/qcorotask.h>
)
set(TALLYRA_PCH_WIDGET_HEADERS
  <QtWidgets/QWidget>
  <QtWidgets/QLabel>
  <QtWidgets/QPushButton>
  <QtWidgets/QLineEdit>
  <QtWidgets/QLayout>
  <QtGui/QKeyEvent>
)

function(tallyra_warnings target)
  target_compile_options(${target} PRIVATE ${TALLYRA_WARNINGS})
endfunction()

# Build settings of one of our libraries or programs: warnings, unity batches (UNITY, with
# TALLYRA_UNITY; UNITY_BATCH sets their size), and the precompiled common headers (with TALLYRA_PCH;
# WIDGETS adds the widget headers to them).
function(tallyra_target target)
  cmake_parse_arguments(arg "WIDGETS;UNITY" "UNITY_BATCH" "" ${ARGN})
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
  if(TALLYRA_PCH)
    if(arg_WIDGETS)
      target_precompile_headers(${target} PRIVATE ${TALLYRA_PCH_HEADERS} ${TALLYRA_PCH_WIDGET_HEADERS})
    else()
      target_precompile_headers(${target} PRIVATE ${TALLYRA_PCH_HEADERS})
    endif()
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
