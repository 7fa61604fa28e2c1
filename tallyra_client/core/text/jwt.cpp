#include "core/text/jwt.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace tallyra {

std::optional<QDateTime> jwtExpiry(const QString& token)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue exp = doc.object().value(QStringLiteral("exp"));
    if (!exp.isDouble() || !std::isfinite(exp.toDouble()))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(exp.toDouble() * 1000.0)), Qt::UTC);
}

bool isJwtUsable(const QString& token, const QDateTime& now)
{
    if (token.isEmpty())
        return false;
    const auto expiry = jwtExpiry(token);
    return expiry && now < *expiry;
}

} // namespace tallyra
