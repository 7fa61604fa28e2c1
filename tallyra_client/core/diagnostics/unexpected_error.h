#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace tallyra {

// Receives failures that nobody expected: of tasks that nobody awaits, and of texts asked for an
// unknown failure (the crash reporter's interface installs one).
using UnexpectedErrorHandler = std::function<void(std::exception_ptr, const QString& where)>;
void setUnexpectedErrorHandler(UnexpectedErrorHandler handler);
// Hands the failure to the handler; without one it is a warning line.
void reportUnexpectedError(std::exception_ptr error, const QString& where);

} // namespace tallyra
