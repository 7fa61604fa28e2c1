/*
 * Hands out one key per request signature and judges from a failed call whether the backend may
 * have acted on it. A caller asks for the key before sending, repeats the request with the same
 * signature to get the same key, and retires the key when that request is finished. The failure
 * functions share one helper that tells a backend answer from other errors.
 */
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

#include <QCryptographicHash>
#include <QUuid>
#include <algorithm>

#include "core/diagnostics/exception_text.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

namespace {

// The status of a backend answer that refused the call; none for any other failure.
std::optional<int> answeredStatus(const std::exception_ptr& error)
{
    // Rethrowing a null exception pointer is undefined, so it has to be caught before the try
    // block.
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        return e.statusCode();
    } catch (const api::ApiException& e) {
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

QByteArray serviceIntakeSignatureDigest(const QString& signature)
{
    return QCryptographicHash::hash(signature.toUtf8(), QCryptographicHash::Sha256);
}

QString ServiceIntakeIdempotencyKeys::keyFor(const QString& signature)
{
    // The signature is compared by digest, so any difference in its text, even one blank, leads to
    // a new key.
    const QByteArray digest = serviceIntakeSignatureDigest(signature);
    for (const auto& [stored, key] : std::as_const(m_entries)) {
        if (stored == digest)
            return key;
    }
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_entries.append({digest, key});
    return key;
}

void ServiceIntakeIdempotencyKeys::retireKey(const QString& key)
{
    // Compares the key, not the digest, so the caller does not need the signature again. The next
    // request with that signature gets a fresh key.
    m_entries.removeIf([&](const auto& entry) { return entry.second == key; });
}

void ServiceIntakeIdempotencyKeys::retire() { m_entries.clear(); }

QList<QString> ServiceIntakeIdempotencyKeys::mintedKeys() const
{
    QList<QString> keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        keys.append(entry.second);
    return keys;
}

QList<QByteArray> ServiceIntakeIdempotencyKeys::storedSignatures() const
{
    QList<QByteArray> out;
    for (const auto& entry : m_entries)
        out.append(entry.first);
    return out;
}

bool serviceSendWithoutUidOutcomeIsUnknown(const std::exception_ptr& error)
{
    // These two are tested first because an error without a status would otherwise reach the final
    // true. After that a 422 gives false and a 503 gives true.
    if (holdsException<OnboardingRequiredException>(error) || holdsException<api::InvalidDeviceTokenException>(error))
        return false;
    if (const auto status = answeredStatus(error))
        return *status >= 500;
    return true;
}

bool serviceIntakeOutcomeIsUnknown(const std::exception_ptr& error)
{
    if (const auto status = answeredStatus(error))
        return *status >= 500;
    // An answered call has already returned above, so its status alone decides, and only
    // unanswered failures are tested here.
    if (isTimeoutError(error))
        return true;
    return isNetworkFailureError(error);
}

void serviceReportUnexpectedError(const std::exception_ptr& error, const QString& stackTrace) noexcept
{
    try {
        // Any answered status counts as expected, including those from 500 on. The tests sit
        // inside the try block because an exception leaving a noexcept function would end the
        // program.
        if (!error || answeredStatus(error) || isTimeoutError(error) || isNetworkFailureError(error))
            return;
        reportUnexpectedError(error, stackTrace);
    } catch (...) {
        // A report that fails is dropped.
    }
}

} // namespace tallyra
