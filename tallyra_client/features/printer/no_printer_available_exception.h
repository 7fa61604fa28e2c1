#pragma once

#include <QString>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"

namespace tallyra {

// No printer of the device supports the print action asked for.
class NoPrinterAvailableException : public std::runtime_error, public UserFacingFailure {
public:
    explicit NoPrinterAvailableException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }
    std::optional<QString> userMessage() const override { return m_message; }

private:
    QString m_message;
};

} // namespace tallyra
