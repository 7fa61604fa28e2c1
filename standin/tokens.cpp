#include "standin/tokens.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace tallyra::standin {

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray part(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
}
} // namespace

TokenIssuer::TokenIssuer()
{
    m_secret.resize(32);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(m_secret.data()),
                                         reinterpret_cast<quint32*>(m_secret.data() + m_secret.size()));
}

TokenIssuer::TokenIssuer(QByteArray key) : TokenIssuer()
{
    if (key.size() >= 32)
        m_secret = std::move(key);
}

QByteArray TokenIssuer::sign(const QByteArray& signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

QString TokenIssuer::issue(QJsonObject claims, qint64 ttlSeconds, const QDateTime& now) const
{
    claims.insert(QStringLiteral("iat"), double(now.toSecsSinceEpoch()));
    claims.insert(QStringLiteral("exp"), double(now.toSecsSinceEpoch() + ttlSeconds));
    const QByteArray input = part(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                              {QStringLiteral("typ"), QStringLiteral("JWT")}})
        + '.' + part(claims);
    return QString::fromLatin1(input + '.' + sign(input));
}

std::optional<TokenIssuer::Checked> TokenIssuer::check(const QString& token, const QDateTime& now) const
{
    const QByteArray bytes = token.toLatin1();
    const QList<QByteArray> parts = bytes.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray expected = sign(parts[0] + '.' + parts[1]);
    if (expected.size() != parts[2].size())
        return std::nullopt;
    // Compares without stopping at the first difference.
    int diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= expected[i] ^ parts[2][i];
    if (diff != 0)
        return std::nullopt;
    const auto payload = QByteArray::fromBase64Encoding(parts[1], kBase64Url);
    if (!payload)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*payload);
    if (!doc.isObject())
        return std::nullopt;
    Checked out;
    out.claims = doc.object();
    out.expired = qint64(out.claims.value(QStringLiteral("exp")).toDouble()) <= now.toSecsSinceEpoch();
    return out;
}

} // namespace tallyra::standin
