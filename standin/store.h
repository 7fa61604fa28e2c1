#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace tallyra::standin {

struct StandinUser {
    QString tenantUserUid;
    QString userCode;
    QString password;
    QString firstname;
    QString lastname;
    QString accountType = QStringLiteral("REGULAR");
    QString languageCode = QStringLiteral("nb");
    QString email;

    QString displayName() const { return firstname + u' ' + lastname; }
};

struct StandinDevice {
    QString deviceUid;
    QString deviceIdentifier;
    QString name;
    QString refreshToken;
    QString systemInformation;
    // Tokens issued before the current generation are answered with a renewal request.
    int tokenGeneration = 0;
};

// What the stand-in knows: one tenant with one store and till, its users, the device codes that
// link a PC, and the linked devices.
struct StandinStore {
    QString tenantUid;
    QString tenantName;
    QString countryCode;
    QString languageCode;
    QString currencyCode;
    QString timezone;
    QString organizationUid;
    QString storeUid;
    QString storeName;
    QString tillUid;
    QString tillName;
    qint64 tillNumber = 1;
    QList<StandinUser> users;
    QList<QString> deviceCodes;
    QList<StandinDevice> devices;

    // The demo tenant (see the README).
    static StandinStore demo();

    QJsonObject toJson() const;
    // None for a text that is not such a store.
    static std::optional<StandinStore> fromJson(const QJsonObject& json);

    const StandinUser* user(const QString& userCode, const QString& password) const;
    const StandinUser* userByUid(const QString& tenantUserUid) const;
    StandinDevice* deviceByUid(const QString& deviceUid);
    // The device whose refresh token or device identifier is the credential.
    StandinDevice* deviceByCredential(const QString& credential);
};

} // namespace tallyra::standin
