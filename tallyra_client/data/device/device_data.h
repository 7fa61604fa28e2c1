#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "core/enums/tenant_enums.h"

namespace tallyra {

class SecretProtection;

// The name of the environment a registration last signed in to: "unknown", "production",
// "stage", "developer".
QString environmentName(EnvironmentENUM environment);
std::optional<EnvironmentENUM> environmentFromName(const QString& name);

// The layout of a product label.
enum class LabelTypeENUM { unknown, barcodeNameSku, barcodeNameSkuPrice };
// "BARCODE_NAME_SKU", "BARCODE_NAME_SKU_PRICE"; empty for unknown.
QString labelTypeWireText(LabelTypeENUM type);
std::optional<LabelTypeENUM> labelTypeFromWireText(const QString& text);

// A local date and time with microseconds (QDateTime keeps milliseconds only).
struct LocalTimestamp {
    QDateTime value;     // local time, whole milliseconds
    int extraMicros = 0; // 0..999 beyond the milliseconds

    static LocalTimestamp now();
    // Year-month-day "T" hours:minutes:seconds "." milliseconds, then the microseconds when not zero.
    QString toIsoText() const;
    // Reads what toIsoText writes (also with a space for "T", fewer fraction digits or a zone,
    // which is converted to local time); none for text that is no date-time.
    static std::optional<LocalTimestamp> fromIsoText(const QString& text);

    bool operator==(const LocalTimestamp& other) const = default;
};

// Choices remembered for a registration.
struct LastUsedData {
    std::optional<LabelTypeENUM> productLabelType;
    std::optional<QString> downloadDirectoryPath;

    bool operator==(const LastUsedData& other) const = default;
};

// One registration of this PC with a tenant, store and optional till.
struct DeviceOnboardingData {
    QString onboardingUid;
    QString tenantUid;
    QString tenantName;
    QString storeUid;
    QString storeName;
    QString tillUid;
    QString tillName;
    QString tillNumber;
    QString deviceToken;
    QString deviceRefreshToken;
    QString deviceName;
    QString deviceIdentifier;
    QString environmentUrl;
    QString environmentVersion;
    QString apiVersion;
    EnvironmentENUM environment = EnvironmentENUM::unknown;
    bool touchMode = false;
    LocalTimestamp createdAt;
    LastUsedData lastUsed;

    // Every text empty, environment unknown, touch mode off, created now.
    static DeviceOnboardingData create(const QString& uid);

    QString displayName() const { return tenantName + QLatin1Char(' ') + storeName; }
    bool hasDeviceToken() const { return !deviceToken.isEmpty(); }
    bool isValid() const;

    // The text form for log lines; it holds no token or refresh credential.
    QString toString() const;

    // Equality over every field but deviceIdentifier.
    bool operator==(const DeviceOnboardingData& other) const;
};

// The device's record: its registrations, the current one, the signed-in user's access token.
struct DeviceData {
    QString currentOnboardingUid;
    QList<DeviceOnboardingData> deviceOnboardingDataList;
    QString accessToken;
    bool labFeaturesEnabled = false;
    QString appVersion;

    // One new empty registration, which is current.
    static DeviceData empty(const QString& appVersion);

    // The first registration with the current uid, else a new empty one with that uid (not added).
    DeviceOnboardingData currentOnboardingData() const;
    bool hasValidOnboardingData() const;
    bool hasOnboardingData() const { return !deviceOnboardingDataList.isEmpty() && hasValidOnboardingData(); }
    DeviceData copyWithNewOnboardingData(const DeviceOnboardingData& registration) const;

    // The text form for log lines; it holds no token or refresh credential.
    QString toString() const;

    // The sealed texts of a stored record's secrets by their place, each with its plain text.
    struct SealedSecrets {
        QHash<QString, std::pair<QString, QString>> byPlace; // place -> (plain, sealed)
    };

    // The stored JSON text, secrets protected; throws when a secret cannot be protected. A secret
    // found in reuse at its place with the same plain text keeps that sealed text.
    QString toStoredJson(const SecretProtection& protection, const SealedSecrets* reuse = nullptr) const;
    // Reads a stored JSON text; throws on text that is not such a record or on a secret that
    // cannot be unprotected. The sealed texts read go to sealed when given.
    static DeviceData fromStoredJson(const QString& text, const SecretProtection& protection,
                                     SealedSecrets* sealed = nullptr);

    bool operator==(const DeviceData& other) const = default;
};

// The current time in whole milliseconds since the epoch, as decimal text.
QString createOnboardingUid();

} // namespace tallyra
