#include "data/device/registration_source.h"

#include "core/config/build_info.h"
#include "data/device/device_storage.h"

namespace tallyra {

QString buildUserAgent(BuildStageENUM stage, const QString& version, const QString& buildNumber)
{
    QString name = QStringLiteral("Tallyra-Client");
    if (stage != BuildStageENUM::production) {
        const QString text = BuildStage::value(stage).toLower();
        name += u'-' + text.left(1).toUpper() + text.mid(1);
    }
    return name + u'/' + version + QStringLiteral(" b") + buildNumber;
}

QString applicationUserAgent() { return buildUserAgent(buildStage(), appVersion(), appBuildNumber()); }

DeviceStorageRegistrationSource::DeviceStorageRegistrationSource(const DeviceStorage& storage, QString userAgent)
    : m_storage(storage), m_userAgent(std::move(userAgent))
{}

namespace {
// The current registration without the log line of a missing one (read at every request).
const DeviceOnboardingData* current(const DeviceStorage& storage)
{
    const auto& data = storage.data();
    if (!data)
        return nullptr;
    for (const auto& r : data->deviceOnboardingDataList) {
        if (r.onboardingUid == data->currentOnboardingUid)
            return &r;
    }
    return nullptr;
}
} // namespace

bool DeviceStorageRegistrationSource::isRegistrationStoreLoaded() const { return m_storage.data().has_value(); }

QString DeviceStorageRegistrationSource::environmentUrl() const
{
    const auto* r = current(m_storage);
    return r ? r->environmentUrl : QString();
}

QString DeviceStorageRegistrationSource::environmentVersion() const
{
    const auto* r = current(m_storage);
    return r ? r->environmentVersion : QString();
}

} // namespace tallyra
