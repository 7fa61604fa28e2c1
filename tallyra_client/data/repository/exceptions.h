#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

// The backend refused a call: the API client's exception with the backend's error record.
class TallyraCoreApiException : public std::runtime_error, public UserFacingFailure {
public:
    explicit TallyraCoreApiException(api::ApiException wrapped);

    const api::ApiException& apiException() const { return m_wrapped; }
    // From the wrapped answer's error body, read each time; none when it holds no error record.
    std::optional<QString> errorCode() const;
    std::optional<QString> errorMessage() const;
    int statusCode() const { return m_wrapped.statusCode(); }
    // The backend's own words: its message, else its code, else a text that names the status; for
    // an access token the backend called expired, that it was renewed and nothing was changed.
    std::optional<QString> userMessage() const override;

    // "TallyraCoreApiException:\n  errorCode: …\n  errorMessage: …\n", "null" for a missing value.
    QString toString() const;

private:
    api::ApiException m_wrapped;
};

// Converts a failure of an API call and throws it: a refusal with the code "ErrInvalidToken"
// becomes InvalidDeviceTokenException (and is reported), any other refusal a
// TallyraCoreApiException; every other failure is thrown again unchanged. Never returns.
[[noreturn]] void handleException(std::exception_ptr error);

// A refusal because a record with the client-made uid exists already.
bool isDuplicateUidError(const std::exception_ptr& error);

// Whether a write that failed so may have been done all the same: its answer was lost (a
// time-out, a broken connection), unreadable, or an error without the backend's error record
// from status 500 on (a gateway's); and a repeat refused because a record of its client-made uid
// exists, which an earlier try made: what it made is read back as after a lost answer. False when
// the request never went out or the backend refused it otherwise in its own words, which books
// nothing.
bool isWriteOutcomeUnknown(const std::exception_ptr& error);

// How long after it was sent a write whose outcome is unknown may still be applied by the
// backend (a request held on the way); past it, a read that does not find it shows it never landed.
inline constexpr int kWriteMayLandWithinMs = 60000;

} // namespace tallyra
