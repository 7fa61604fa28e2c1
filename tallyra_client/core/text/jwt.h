#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tallyra {

// The expiry of a JSON web token: three parts joined by ".", the middle one Base64url JSON with a
// numeric "exp" in seconds since 1970. None for a token of any other form.
std::optional<QDateTime> jwtExpiry(const QString& token);

// A token that can be sent as it is: not empty, well formed and not past its expiry (no margin).
// A malformed token counts as expired, so that it is renewed.
bool isJwtUsable(const QString& token, const QDateTime& now);

} // namespace tallyra
