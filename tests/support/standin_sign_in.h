#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

namespace tallyra::test {

// A PC linked to the stand-in with the device code by the user: its device token as an
// Authorization header, "Bearer " alone when the link is refused.
inline QByteArray standinDeviceToken(standin::StandinServer& server, const QString& code,
                                     const QString& user = QStringLiteral("1001"),
                                     const QString& secret = QStringLiteral("demo1001"))
{
    const QByteArray body = QJsonDocument(QJsonObject{{"appId", api::ApiConfig::applicationId()},
                                                      {"userCode", user},
                                                      {"password", secret},
                                                      {"systemInformation", "Test PC"}})
                                .toJson(QJsonDocument::Compact);
    const auto linked = server.answer("POST", QStringLiteral("/device/") + code + QStringLiteral("/link"), {}, body);
    return "Bearer " + QJsonDocument::fromJson(linked.body).object().value("token").toString().toLatin1();
}

// The user signed in on that PC: the access token as an Authorization header.
inline QByteArray standinAccessToken(standin::StandinServer& server, const QByteArray& device,
                                     const QString& user = QStringLiteral("1001"),
                                     const QString& secret = QStringLiteral("demo1001"))
{
    const auto login = server.answer(
        "POST", QStringLiteral("/account"), device,
        QJsonDocument(QJsonObject{{"userCode", user}, {"password", secret}}).toJson(QJsonDocument::Compact));
    return "Bearer " + QJsonDocument::fromJson(login.body).object().value("accessToken").toString().toLatin1();
}

} // namespace tallyra::test
