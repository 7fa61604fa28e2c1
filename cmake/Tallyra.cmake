# Shared helpers for the project's targets.

set(TALLYRA_WARNINGS -Wall -Wextra)

# Headers worth precompiling for every Qt target.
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
