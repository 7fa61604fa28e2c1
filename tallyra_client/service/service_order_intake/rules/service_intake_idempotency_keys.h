#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>
#include <utility>

namespace tallyra {

// The client-made uids of the workshop's creating writes: one version 4 UUID per request
// signature, reused until the write succeeds, so that sending the same request twice cannot make
// two records. A signature may hold a device password: only its SHA-256 digest is kept, and
// retire() (which the owner calls when it closes) forgets every entry.
class ServiceIntakeIdempotencyKeys {
public:
    ServiceIntakeIdempotencyKeys() = default;
    ServiceIntakeIdempotencyKeys(const ServiceIntakeIdempotencyKeys&) = delete;
    ServiceIntakeIdempotencyKeys& operator=(const ServiceIntakeIdempotencyKeys&) = delete;
    ~ServiceIntakeIdempotencyKeys() { retire(); }

    // The key stored for the signature, minted and stored when there is none.
    QString keyFor(const QString& signature);
    // Forgets every entry that holds this key.
    void retireKey(const QString& key);
    // Forgets every entry.
    void retire();
    // The keys in the order they were minted.
    QList<QString> mintedKeys() const;
    // What is kept per entry in place of its signature (the digest), in minting order.
    QList<QByteArray> storedSignatures() const;

private:
    QList<std::pair<QByteArray, QString>> m_entries;
};

// What stands for a signature wherever one is kept: its SHA-256 digest.
QByteArray serviceIntakeSignatureDigest(const QString& signature);

// Whether a failed write may have been done by the backend all the same, so that it must not be
// sent again without the same uid: false when the request never reached the point of writing
// (the PC must be linked again, the device token is invalid) or the backend answered below 500;
// true for everything else.
bool serviceSendWithoutUidOutcomeIsUnknown(const std::exception_ptr& error);
// The narrower question for writes whose repetition is harmless (printing): a backend answer from
// 500 on, a time-out or a network failure; a programming error is not.
bool serviceIntakeOutcomeIsUnknown(const std::exception_ptr& error);
// Sends an unexpected failure (not a backend answer, a time-out or a network failure) with its
// stack to the crash reporter: the error and the stack only, never a request. Never throws.
void serviceReportUnexpectedError(const std::exception_ptr& error, const QString& stackTrace) noexcept;

} // namespace tallyra
