#pragma once

#include <QString>
#include <exception>

namespace tallyra {

// The user's text for any failure.
QString exceptionMessage(const std::exception_ptr& error);

} // namespace tallyra
