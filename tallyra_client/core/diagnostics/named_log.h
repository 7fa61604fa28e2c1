#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <functional>

#include "core/diagnostics/log_areas.h"

namespace tallyra {

// Log lines of an area (log_areas.h) that carry the name of the class writing them: a debug line,
// or a warning when it carries a failure. Never pass a secret.
void namedLog(const QLoggingCategory& area, const QString& name, const QString& message,
              std::exception_ptr error = nullptr);

// Receives every named log line, whatever its area's level (tests capture them); an empty sink
// restores the default output.
using NamedLogSink = std::function<void(const QString& name, const QString& message)>;
void setNamedLogSink(NamedLogSink sink);

} // namespace tallyra
