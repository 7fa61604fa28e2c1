#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace tallyra {

// The crash report's "errorMessage" of a failed renewal: the backend's message of a refusal, the
// exception's own message when the answer holds no error record, none for other failures.
std::optional<QString> renewalErrorMessage(const std::exception_ptr& error);
// Reports a failed renewal to the crash reporter, naming the step.
void reportRenewalFailure(const std::exception_ptr& error, const QString& where);

} // namespace tallyra
