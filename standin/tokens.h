#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tallyra::standin {

// JSON web tokens signed with HMAC-SHA256 under a key made at start (or kept from an earlier run).
class TokenIssuer {
public:
    TokenIssuer();
    // A key that an earlier run made; fewer than 32 bytes make a new one.
    explicit TokenIssuer(QByteArray key);

    const QByteArray& key() const { return m_secret; }

    // A token holding the claims and "exp" = now + ttl seconds.
    QString issue(QJsonObject claims, qint64 ttlSeconds, const QDateTime& now) const;

    struct Checked {
        QJsonObject claims;
        bool expired = false;
    };
    // The claims of a token this issuer signed; none for anything else.
    std::optional<Checked> check(const QString& token, const QDateTime& now) const;

private:
    QByteArray sign(const QByteArray& signingInput) const;
    QByteArray m_secret;
};

} // namespace tallyra::standin
