#pragma once

#include "core/config/env_variables.h"
#include "tallyra_api/api_config.h"

namespace tallyra {

class DeviceStorage;

// "Tallyra-Client" (or "Tallyra-Client-" and the capitalised stage), "/", the version, " b" and
// the build number.
QString buildUserAgent(BuildStageENUM stage, const QString& version, const QString& buildNumber);
// The user agent of the running program.
QString applicationUserAgent();

// What the API configuration reads of the current registration, straight from the device store.
class DeviceStorageRegistrationSource final : public api::CurrentRegistrationSource {
public:
    DeviceStorageRegistrationSource(const DeviceStorage& storage, QString userAgent);

    bool isRegistrationStoreLoaded() const override;
    QString environmentUrl() const override;
    QString environmentVersion() const override;
    QString userAgent() const override { return m_userAgent; }

private:
    const DeviceStorage& m_storage;
    QString m_userAgent;
};

} // namespace tallyra
