#pragma once

#include <exception>

namespace tallyra {

// A failure to reach the backend (connection refused, reset or closed, host lookup, no route,
// a TLS handshake), NoInternetConnectionException and CertificateVerificationException.
bool isNetworkFailureError(const std::exception_ptr& error);
// A TLS certificate that could not be verified, and CertificateVerificationException.
bool isCertificateVerificationError(const std::exception_ptr& error);
// The request got no data within its time-out.
bool isTimeoutError(const std::exception_ptr& error);

} // namespace tallyra
