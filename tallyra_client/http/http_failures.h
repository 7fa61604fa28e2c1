#pragma once

#include <exception>

namespace tallyra {

// Told by the failure's kind, never by its text.
// A failure to reach the backend: NoInternetConnectionException, CertificateVerificationException
// and the transport's network, time-out and certificate failures.
bool isNetworkFailureError(const std::exception_ptr& error);
// A TLS certificate that could not be verified: CertificateVerificationException and the
// transport's certificate failure.
bool isCertificateVerificationError(const std::exception_ptr& error);
// The transport got no data within its time-out.
bool isTimeoutError(const std::exception_ptr& error);
// The request went out and its answer was lost (a time-out, a connection that broke before the
// whole answer came): whether the backend did it is not known.
bool isAnswerLostError(const std::exception_ptr& error);

} // namespace tallyra
