#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/device/device_data.h"
#include "app/device/system_info.h"
#include "env_variables.h"
#include "tallyra_api/api_config.h"

namespace tallyra {

class DeviceStorage;

// The named values of saveCurrentOnboardingData; absent ones stay as they are.
struct OnboardingDataChange {
    std::optional<QString> deviceToken;
    std::optional<QString> deviceRefreshToken;
    std::optional<QString> environmentUrl;
    std::optional<QString> environmentVersion;
    std::optional<QString> apiVersion;
    std::optional<EnvironmentENUM> environment;
};

// The process-wide device context: the registration store, the current registration with its
// tokens and backend address, the user agent and the description of this PC. Every write goes
// through one store operation and completes once it is written.
class DeviceManager : public api::CurrentRegistrationSource {
public:
    // Uses the store's single instance unless given another.
    explicit DeviceManager(DeviceStorage* storage = nullptr, BuildStageENUM stage = buildStage());
    ~DeviceManager() override;

    static DeviceManager& instance();
    // Installs another device context (tests); nullptr restores the process-wide one.
    static void setInstance(DeviceManager* manager);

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

    QString getDeviceToken() const;
    QString getDeviceRefreshToken() const;
    QString accessToken() const;
    // Not empty, a well-formed JSON web token and not past its expiry (no margin). A token that
    // is not a well-formed JSON web token counts as expired.
    bool isDeviceTokenValid() const;
    bool isAccessTokenValid() const;

    QCoro::Task<void> saveCurrentOnboardingData(OnboardingDataChange change);
    QCoro::Task<void> setCurrentOnboardingUid(QString uid);
    QCoro::Task<void> createOnboardingData(DeviceOnboardingData registration);
    QCoro::Task<void> removeOnboardingData(QString uid);
    QCoro::Task<void> clearStorage();
    QCoro::Task<void> saveAccessToken(QString token);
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

    // Applies the opposite of the current registration's touch mode.
    QCoro::Task<void> toggleTouchMode();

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
};

} // namespace tallyra
