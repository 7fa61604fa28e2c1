#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tallyra_api/gen/DeviceCurrencyDenominationSchema.h"
#include "tallyra_api/gen/DevicePaymentMethodResponseSchema.h"
#include "tallyra_api/gen/StoreResponseSchema.h"
#include "tallyra_api/gen/TenantResponseSchema.h"
#include "tallyra_api/gen/TillResponseSchema.h"
#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

using api::Json;

// A salted, stretched hash of a password or PIN: "pbkdf2-sha256$<rounds>$<salt>$<digest>" (Base64).
QString hashSecret(const QString& secret);
// The same with the salt given (the demo seed's, made from its user, so the demo is the same every time).
QString hashSecret(const QString& secret, const QByteArray& salt);
// Whether the secret is the one the hash was made of; false for an empty secret or hash.
bool secretMatches(const QString& secret, const QString& hash);
// The SHA-256 digest of a random token (hex): what the stand-in keeps of a refresh token.
QString credentialDigest(const QString& token);

struct StandinUser {
    struct StoreAccess {
        QString storeUid;
        QString storeRole = QStringLiteral("REGULAR");
        // Permission codes held in this store only, such as "SERVICE_ORDER".
        QStringList permissions;
        bool operator==(const StoreAccess&) const = default;
    };

    QString tenantUserUid;
    QString userCode;
    // The password, kept only as its salted hash (hashSecret).
    QString passwordHash;
    // The hash of the PIN the touch login's number pad can type (digits only). Empty when the user
    // chose a PIN with other characters, which signs in as the password only.
    QString pinHash;
    QString firstname;
    QString lastname;
    QString email;
    QString mobile;
    QString languageCode = QStringLiteral("nb");
    QString accountType = QStringLiteral("REGULAR");
    QString tenantRole = QStringLiteral("ACCESS");
    QList<StoreAccess> stores;
    // Permission codes held tenant-wide, such as "CUSTOMER_DELETE".
    QStringList permissions;
    // The last sign-in, none before the first.
    std::optional<QDateTime> lastSignedInAt;
    // Wrong PINs since the last sign-in, and the lock they led to.
    int wrongPins = 0;
    bool pinLocked = false;
    std::optional<QDateTime> pinLockedUntil;

    QString displayName() const { return firstname + u' ' + lastname; }
    // The password or the PIN.
    bool signsInWith(const QString& secret) const;
    // A new password, which is the PIN as well when the number pad can type it.
    void setSecret(const QString& secret);
    bool hasStore(const QString& storeUid) const;
    // Held tenant-wide ("TENANT_ADMIN" grants every permission), or in the store when one is named,
    // else in any store.
    bool holdsPermission(const QString& code, const std::optional<QString>& storeUid = std::nullopt) const;
    // Whether the text is made of the ASCII digits the number pad has, and holds at least one.
    static bool isPadPin(const QString& text);
    bool operator==(const StandinUser&) const = default;
};

// A code made in the admin portal that links a PC to a store and till.
struct StandinDeviceCode {
    QString code;
    QString storeUid;
    QString tillUid;
    // The device's settings (key and value), given to the PC it links.
    QList<std::pair<QString, QString>> settings;
    bool operator==(const StandinDeviceCode&) const = default;
};

struct StandinDevice {
    QString deviceUid;
    QString deviceIdentifier;
    QString name;
    // The refresh token's digest (credentialDigest); the token itself only goes to the PC.
    QString refreshTokenDigest;
    QString systemInformation;
    // The digest of the link that made it (device code, user code, system information), and whether
    // the PC has used it since (a request with its token, a renewal): an unused device is still its
    // link's, so the same link sent again after its answer was lost takes it over.
    QString linkDigest;
    bool used = true;
    // Tokens issued before the current generation are answered with a renewal request.
    int tokenGeneration = 0;
    QString storeUid;
    QString tillUid;
    QList<std::pair<QString, QString>> settings;
    bool operator==(const StandinDevice&) const = default;
};

struct StandinShop {
    api::StoreResponseSchema store;
    // Offered to the store's devices; the first also pays an order of zero.
    QList<api::DevicePaymentMethodResponseSchema> paymentMethods;
    bool operator==(const StandinShop&) const = default;
};

struct StandinTill {
    QString storeUid;
    api::TillResponseSchema till;
    bool operator==(const StandinTill&) const = default;
};

// Records of one kind by uid, in the order they were made, as the wire JSON of their record.
// Copies share their records until one of them changes (a copy of the store before each request
// costs next to nothing, and compares in the tables it changed only).
class Table {
public:
    using Rows = std::vector<std::pair<QString, Json>>;

    bool contains(const QString& uid) const { return find(uid) != nullptr; }
    const Json* find(const QString& uid) const;
    Json* find(const QString& uid);
    // A record under a uid that the client made; a uid in use is refused with 409
    // "ErrDuplicatePrimaryKey" and the table stays as it was.
    Json& insertNew(const QString& uid, Json record);
    // Adds or replaces.
    Json& put(const QString& uid, Json record);
    // Adds a record whose uid the caller knows to be new (reading a whole table).
    void appendNew(const QString& uid, Json record) { rowsToChange().emplace_back(uid, std::move(record)); }
    bool remove(const QString& uid);
    qsizetype size() const { return qsizetype(rows().size()); }
    const Rows& rows() const;

    // The record decoded by a generated wire record.
    template <class Record>
    std::optional<Record> get(const QString& uid) const
    {
        const Json* row = find(uid);
        return row ? std::optional<Record>(Record::fromJson(*row)) : std::nullopt;
    }

    bool operator==(const Table& other) const;

private:
    // The rows of this table alone, copied first when another table shares them.
    Rows& rowsToChange();

    std::shared_ptr<Rows> m_rows;
};

// What the stand-in knows: one tenant with its stores, tills and users, the device codes that
// link a PC, the linked devices, and one table per kind of record that the areas keep.
struct StandinStore {
    api::TenantResponseSchema tenant;
    QList<api::DeviceCurrencyDenominationSchema> currencyDenominations;
    QList<StandinShop> stores;
    QList<StandinTill> tills;
    QList<StandinUser> users;
    QList<StandinDeviceCode> deviceCodes;
    QList<StandinDevice> devices;
    QMap<QString, Table> tables;

    // The demo data (standin/demo/*.json, carried as resources).
    static StandinStore demo();
    // Throws std::runtime_error naming what does not fit.
    static StandinStore fromJson(const Json& json);
    Json toJson() const;

    const QString& tenantUid() const { return tenant.tenantUid; }
    const StandinUser* user(const QString& userCode, const QString& secret) const;
    const StandinUser* userByUid(const QString& tenantUserUid) const;
    StandinUser* userByCode(const QString& userCode);
    const StandinShop* shop(const QString& storeUid) const;
    const StandinTill* till(const QString& tillUid) const;
    const StandinDeviceCode* deviceCode(const QString& code) const;
    StandinDevice* deviceByUid(const QString& deviceUid);
    // The device whose refresh token or device identifier is the credential.
    StandinDevice* deviceByCredential(const QString& credential);
    Table& table(const QString& name) { return tables[name]; }
    bool operator==(const StandinStore&) const = default;
};

// A time the client wrote as a wall-clock reading marked "Z": the instant of that reading on zone's
// clock, in UTC.
QDateTime wallClockReadingIn(const api::DateTime& written, const QTimeZone& zone);

} // namespace tallyra::standin
