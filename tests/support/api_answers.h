#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

#include "tallyra_api/http_client.h"

namespace tallyra::test {

// An answer of the backend: the status and the body with its content type.
inline api::HttpResponse answerOf(int status, QByteArray body, const QString& contentType = QStringLiteral("application/json"))
{
    api::HttpResponse r;
    r.statusCode = status;
    r.headers.set(QStringLiteral("content-type"), contentType);
    r.bodyBytes = std::move(body);
    return r;
}

} // namespace tallyra::test
