#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace tallyra {

// Debug log lines that carry the name of the class writing them. Never pass a secret.
void namedLog(const QString& name, const QString& message, std::exception_ptr error = nullptr);

// Receives every named log line (tests capture them); an empty sink restores the default output.
using NamedLogSink = std::function<void(const QString& name, const QString& message)>;
void setNamedLogSink(NamedLogSink sink);

} // namespace tallyra
