#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/config/env_variables.h"
#include "data/device/device_data.h"
#include "data/device/system_info.h"
#include "data/models/device_info.h"
#include "data/models/tenant.h"
#include "http/auth_contexts.h"
#include "tallyra_api/api_config.h"

namespace tallyra {

class DeviceStorage;

// The named values of saveCurrentOnboardingData; absent ones stay as they are.
struct OnboardingDataChange {
    std::optional<QString> deviceToken{};
    std::optional<QString> deviceRefreshToken{};
    std::optional<QString> environmentUrl{};
    std::optional<QString> environmentVersion{};
    std::optional<QString> apiVersion;
    std::optional<EnvironmentENUM> environment{};
};

// The process-wide device context: the registration store, the current registration with its
// tokens and backend address, the user agent and the description of this PC. Every write goes
// through one store operation and completes once it is written.
class DeviceManager : public api::CurrentRegistrationSource, public RegistrationTokens {
public:
    // Uses the store's single instance unless given another.
    explicit DeviceManager(DeviceStorage* storage = nullptr, BuildStageENUM stage = buildStage());
    ~DeviceManager() override;

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<DeviceManager>, nullptr gives the process's own back.
    static DeviceManager& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static DeviceManager& rootDefault();

public:
    DeviceStorage& storage() const { return *m_storage; }
    QString userAgent() const override { return m_userAgent; }

    // Reads the store, describes the PC, sets the size factor and builds the user agent.
    // A failure of the store ends it with that failure.
    QCoro::Task<void> init();

    // The current registration (a fresh one with the current uid when it is missing).
    DeviceOnboardingData currentOnboardingData() const;
    QString currentOnboardingUid() const;
    QList<DeviceOnboardingData> onboardingDataList() const;
    bool hasOnboardingData() const;
    QString environmentUrl() const override;
    QString environmentVersion() const override;
    QString apiVersion() const;
    EnvironmentENUM environment() const;
    // "Tallyra" for production, else "Tallyra (Stage)", "Tallyra (Developer)", "Tallyra (Unknown)".
    QString environmentName() const;
    bool isRegistrationStoreLoaded() const override;

    QString getDeviceToken() const override;
    QString getDeviceRefreshToken() const override;
    QString accessToken() const override;
    // Not empty, a well-formed JSON web token and not past its expiry (no margin). A token that
    // is not a well-formed JSON web token counts as expired.
    bool isDeviceTokenValid() const override;
    bool isAccessTokenValid() const override;
    // The current registration's device token.
    QCoro::Task<void> saveDeviceToken(QString token) override;

    QCoro::Task<void> saveCurrentOnboardingData(OnboardingDataChange change);
    QCoro::Task<void> setCurrentOnboardingUid(QString uid);
    QCoro::Task<void> createOnboardingData(DeviceOnboardingData registration);
    QCoro::Task<void> removeOnboardingData(QString uid);
    QCoro::Task<void> clearStorage();
    QCoro::Task<void> saveAccessToken(QString token) override;
    QCoro::Task<void> deleteAccessToken();
    QCoro::Task<void> saveLabFeaturesEnabled(bool enabled);

    std::optional<QString> lastUsedDownloadDirectoryPath() const;
    QCoro::Task<void> setLastUsedDownloadDirectoryPath(QString path);
    std::optional<LabelTypeENUM> lastUsedProductLabelType() const;
    QCoro::Task<void> setLastUsedProductLabelType(LabelTypeENUM type);
    bool isAutoUpdateDisabled() const;

    // Fails before init().
    const SystemInfo& systemInfo() const;

    QWidget* globalBuildContext() const { return m_globalBuildContext; }
    void setGlobalBuildContext(QWidget* context);

    // The current registration's touch mode; off before the store is read.
    bool isTouchMode() const;
    // Applies the opposite of the current registration's touch mode.
    QCoro::Task<void> toggleTouchMode();
    // Applies the device's touch-mode setting when it has one and it differs from the stored one.
    QCoro::Task<void> setTouchModeDefault();

    // Keeps the device context and writes what the registration takes of it: the device
    // identifier (from now on also the renewal credential), the device, tenant, store and till
    // names and uids, and the touch mode. The local calendar (day and week boundaries) follows
    // the tenant's zone from now on; a name the zone database lacks leaves the computer's.
    QCoro::Task<void> setDeviceInfo(DeviceInfo info);
    bool hasDeviceInfo() const { return m_deviceInfo.has_value(); }
    // Fails before setDeviceInfo.
    const DeviceInfo& deviceInfo() const;
    QString deviceInfoOnboardingUid() const { return m_deviceInfoOnboardingUid; }

    const std::optional<TenantExtensionResponse>& centralWarehouse() const { return m_centralWarehouse; }
    void setCentralWarehouse(std::optional<TenantExtensionResponse> extension)
    {
        m_centralWarehouse = std::move(extension);
    }

    // Answers from the device context (each fails before setDeviceInfo).
    QString storeUid() const;
    QString organizationUid() const;
    // None when the time-zone database has no zone of the tenant's name.
    std::optional<QTimeZone> tenantTimeZone() const;
    bool isNorwegianTenant() const;
    bool hasDiscountReasons() const;
    bool tenantHasAnyGiftcardExtension() const;
    // The platform's own gift cards, else britannia, else payexGiftcard, else none.
    std::optional<ExtensionCodeENUM> defaultGiftcardExtensionCode() const;
    // The tenant's help address for the registration it was read for, else the documentation.
    QString helpUrl() const;
    std::optional<QString> centralWarehouseUid() const;

    // The product's online documentation (build configuration).
    static QString documentationUrl();

protected:
    // The current registration as stored; none before init or when it is missing. Never logs.
    const DeviceOnboardingData* current() const;
    QCoro::Task<void> updateCurrent(std::function<void(DeviceOnboardingData&)> change);
    QCoro::Task<void> applyTouchMode(bool on);

    DeviceStorage* m_storage;
    BuildStageENUM m_stage;
    QString m_userAgent;
    std::optional<SystemInfo> m_systemInfo;
    QPointer<QWidget> m_globalBuildContext;
    std::optional<DeviceInfo> m_deviceInfo;
    QString m_deviceInfoOnboardingUid;
    std::optional<TenantExtensionResponse> m_centralWarehouse;
};

} // namespace tallyra
