#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace tallyra {

// A value that cannot be protected or unprotected (missing or foreign key, damaged or altered
// text, a value that was never protected).
class SecretProtectionException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Protects stored secrets for this machine: AES-256-GCM under a machine key kept in a key file
// that only its owner may read. The protected form is Base64 text of a version mark, the nonce,
// the cipher text and the authentication tag.
class SecretProtection {
public:
    explicit SecretProtection(QString keyFilePath);

    static QString defaultKeyFileName() { return QStringLiteral("machine.key"); }

    const QString& keyFilePath() const { return m_keyFilePath; }

    enum class KeyState {
        missing, // no key file: the first protect() makes one
        usable,
        unusable, // damaged, not a file, or readable by others than its owner
    };
    // The key file's state; a usable key is read and kept. The reason of an unusable one goes to
    // reason when given.
    KeyState keyState(QString* reason = nullptr) const;

    // The protected form of a text; makes the key file on first use.
    QString protect(const QString& plain) const;
    // The text that protect() was given; throws SecretProtectionException for anything else.
    QString unprotect(const QString& stored) const;

private:
    const QByteArray& key(bool createWhenMissing) const;

    QString m_keyFilePath;
    mutable std::optional<QByteArray> m_key;
};

} // namespace tallyra
