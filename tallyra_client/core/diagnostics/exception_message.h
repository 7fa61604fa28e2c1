#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace tallyra {

// A failure that knows the user's text for itself: a refusal of the backend, a missing printer,
// no connection. The layer that throws it says the text; none means it is unexpected after all.
class UserFacingFailure {
public:
    virtual ~UserFacingFailure() = default;
    virtual std::optional<QString> userMessage() const = 0;
};

// The user's text for any caught failure, in the current language:
//  - a UserFacingFailure: its own text (the backend's words of a refusal, no printer for a print
//    action, a certificate failure, a network failure or time-out);
//  - anything else is unexpected: reported once to the crash reporter's interface
//    (reportUnexpectedError of core/diagnostics/unexpected_error.h) with the stack of this call, and the text is
//    somethingWentWrong.
// The text is made now; keep it, it does not follow later language changes.
QString exceptionMessage(const std::exception_ptr& error);

// The failure's text form: what() of a std::exception, a thrown text, else "unknown failure".
QString errorText(const std::exception_ptr& error);

} // namespace tallyra
