/*
 * Answers questions about the current registration from the record that DeviceStorage holds in
 * memory, and sends changes back through that store. Plain getters look the registration up with
 * current() and fall back to an empty or unknown value; changes to it go through updateCurrent(),
 * which edits a copy and hands it to the store. init() has to finish first, since the user agent
 * and the system description are filled there. The device context given to setDeviceInfo() is a
 * second source, and answers that go through deviceInfo() throw until it is there.
 */
#include "data/device/device_manager.h"

#include "core/root/app_root.h"

#include <algorithm>
#include <stdexcept>

#ifndef TALLYRA_DOCUMENTATION_URL
#define TALLYRA_DOCUMENTATION_URL "https://docs.tallyra.example"
#endif

#include "core/config/build_info.h"
#include "core/diagnostics/named_log.h"
#include "core/files/download_file.h"
#include "core/state/take_given.h"
#include "core/text/jwt.h"
#include "core/theme/app_sizes.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_storage.h"
#include "data/device/registration_source.h"

namespace tallyra {

namespace {

void logDevice(const QString& line) { namedLog(lcDevice(), QStringLiteral("DeviceManager"), line); }

} // namespace

// The store is borrowed, not owned, so it has to outlive this object. A null argument picks the
// instance once, here; a later replacement in AppRoot does not reach this manager.
DeviceManager::DeviceManager(DeviceStorage* storage, BuildStageENUM stage)
    : m_storage(storage ? storage : &DeviceStorage::instance()), m_stage(stage)
{}

DeviceManager::~DeviceManager() = default;

DeviceManager& DeviceManager::instance() { return AppRoot::self().part<DeviceManager>(); }

DeviceManager& DeviceManager::rootDefault()
{
    // On the process's own store: one a test gave is gone after the test.
    static DeviceManager* process =
        new DeviceManager(&DeviceStorage::processInstance()); // lives until the process ends
    return *process;
}

namespace {
// The downloads remember their folder in the current registration of the process-wide context.
class RegistrationDownloadFolderMemory final : public DownloadFolderMemory {
public:
    std::optional<QString> lastUsedDownloadDirectoryPath() const override
    {
        return DeviceManager::instance().lastUsedDownloadDirectoryPath();
    }
    QCoro::Task<void> setLastUsedDownloadDirectoryPath(QString path) override
    {
        co_await DeviceManager::instance().setLastUsedDownloadDirectoryPath(std::move(path));
    }
};
} // namespace

QCoro::Task<void> DeviceManager::init()
{
    logDevice(QStringLiteral("init()"));
    // The store comes first: until it has read its record, current() gives null and the touch mode
    // below would be taken as off.
    co_await m_storage->init();
    m_systemInfo = SystemInfo::current();
    // Static because only its address is handed over, and downloads may ask for it long after
    // init() has returned.
    static RegistrationDownloadFolderMemory downloadFolderMemory;
    setDownloadFolderMemory(&downloadFolderMemory);
    const auto* r = current();
    AppSizesScaler::instance().setTouchMode(r && r->touchMode);
    m_userAgent = buildUserAgent(m_stage, appVersion(), appBuildNumber());
}

// Compares uids in list order, so the first match wins. The pointer leads into the store's own
// list, and each commit there assigns a new record: use it at once and do not keep it across a
// co_await.
const DeviceOnboardingData* DeviceManager::current() const
{
    const auto& data = m_storage->data();
    if (!data)
        return nullptr;
    for (const auto& r : data->deviceOnboardingDataList) {
        if (r.onboardingUid == data->currentOnboardingUid)
            return &r;
    }
    return nullptr;
}

// Throws before the store is read, where current() gives null. For a uid that names no
// registration the caller gets a fresh one that is not in the list, so a result does not prove
// that one is stored.
DeviceOnboardingData DeviceManager::currentOnboardingData() const
{
    const auto& data = m_storage->data();
    if (!data)
        throw DeviceStorageNotLoadedException();
    return data->currentOnboardingData();
}

QString DeviceManager::currentOnboardingUid() const
{
    const auto& data = m_storage->data();
    return data ? data->currentOnboardingUid : QString();
}

QList<DeviceOnboardingData> DeviceManager::onboardingDataList() const
{
    const auto& data = m_storage->data();
    return data ? data->deviceOnboardingDataList : QList<DeviceOnboardingData>{};
}

bool DeviceManager::hasOnboardingData() const
{
    const auto& data = m_storage->data();
    const bool answer = data && data->hasOnboardingData();
    logDevice(QStringLiteral("bool get hasOnboardingData => ")
              + (answer ? QStringLiteral("true") : QStringLiteral("false")));
    return answer;
}

bool DeviceManager::isRegistrationStoreLoaded() const { return m_storage->data().has_value(); }

QString DeviceManager::environmentUrl() const
{
    const auto* r = current();
    return r ? r->environmentUrl : QString();
}

QString DeviceManager::environmentVersion() const
{
    const auto* r = current();
    return r ? r->environmentVersion : QString();
}

QString DeviceManager::apiVersion() const
{
    const auto* r = current();
    return r ? r->apiVersion : QString();
}

EnvironmentENUM DeviceManager::environment() const
{
    const auto* r = current();
    return r ? r->environment : EnvironmentENUM::unknown;
}

// Differs from the free function of the same name: for the stage environment that gives "stage"
// and this "Tallyra (Stage)". A missing registration ends in the unknown text, because
// environment() answers unknown for it.
QString DeviceManager::environmentName() const
{
    switch (environment()) {
    case EnvironmentENUM::production:
        return QStringLiteral("Tallyra");
    case EnvironmentENUM::stage:
        return QStringLiteral("Tallyra (Stage)");
    case EnvironmentENUM::developer:
        return QStringLiteral("Tallyra (Developer)");
    case EnvironmentENUM::unknown:
        break;
    }
    return QStringLiteral("Tallyra (Unknown)");
}

QString DeviceManager::getDeviceToken() const
{
    const auto* r = current();
    return r ? r->deviceToken : QString();
}

QString DeviceManager::getDeviceRefreshToken() const
{
    const auto* r = current();
    return r ? r->deviceRefreshToken : QString();
}

QString DeviceManager::accessToken() const
{
    const auto& data = m_storage->data();
    return data ? data->accessToken : QString();
}

bool DeviceManager::isDeviceTokenValid() const { return isJwtUsable(getDeviceToken(), appClock().nowUtc()); }

bool DeviceManager::isAccessTokenValid() const { return isJwtUsable(accessToken(), appClock().nowUtc()); }

// Runs the change on a copy, so a change that throws leaves the record untouched. It has to keep
// onboardingUid, by which the store looks the registration up. If the current uid names no
// registration, the store logs that and writes nothing.
QCoro::Task<void> DeviceManager::updateCurrent(std::function<void(DeviceOnboardingData&)> change)
{
    const auto& data = m_storage->data();
    if (!data)
        throw DeviceStorageNotLoadedException();
    const DeviceOnboardingData before = data->currentOnboardingData();
    DeviceOnboardingData next = before;
    change(next);
    // A stored record that the change leaves as it is is not written again (the sign-in page
    // stores the device information that the start-up has just stored).
    const bool stored =
        std::any_of(data->deviceOnboardingDataList.cbegin(), data->deviceOnboardingDataList.cend(),
                    [&](const DeviceOnboardingData& r) { return r.onboardingUid == next.onboardingUid; });
    // operator== leaves deviceIdentifier out, so it is compared on its own; without that, a new
    // identifier alone would be taken for no change and be lost.
    if (stored && next == before && next.deviceIdentifier == before.deviceIdentifier)
        co_return;
    co_await m_storage->updateOnboardingData(next.onboardingUid, next);
}

QCoro::Task<void> DeviceManager::saveCurrentOnboardingData(OnboardingDataChange change)
{
    auto text = [](const auto& v) { return v ? QString(*v) : QStringLiteral("null"); };
    // Neither token goes into this line, only whether and where the registration points. The
    // tallyra:: prefix is needed because the member environmentName(), which takes no argument,
    // hides the free function here.
    logDevice(QStringLiteral("Future<void> saveCurrentOnboardingData({...}) => ") + text(change.environmentUrl)
              + QStringLiteral(", ") + text(change.environmentVersion) + QStringLiteral(", ") + text(change.apiVersion)
              + QStringLiteral(", ")
              + (change.environment ? tallyra::environmentName(*change.environment) : QStringLiteral("null")));
    // The lambda only refers to change, which lives in this coroutine's frame until the await
    // below is over. The same holds for the path and info captured in the setters further down.
    auto update = updateCurrent([&c = std::as_const(change)](DeviceOnboardingData& out) {
        TALLYRA_TAKE_GIVEN(deviceToken, deviceRefreshToken, environmentUrl, environmentVersion, apiVersion,
                           environment);
    });
    co_await std::move(update);
}

QCoro::Task<void> DeviceManager::setCurrentOnboardingUid(QString uid)
{
    logDevice(QStringLiteral("Future<void> setCurrentOnboardingUid(String uid) => ") + uid);
    co_await m_storage->updateCurrentOnboardingUid(uid);
}

QCoro::Task<void> DeviceManager::createOnboardingData(DeviceOnboardingData registration)
{
    logDevice(QStringLiteral("Future<void> createOnboardingData(DeviceOnboardingData data) => ")
              + registration.toString());
    co_await m_storage->addOnboardingData(registration);
}

QCoro::Task<void> DeviceManager::removeOnboardingData(QString uid)
{
    logDevice(QStringLiteral("Future<void> removeOnboardingData(String uid) => ") + uid);
    co_await m_storage->removeOnboardingData(uid);
}

QCoro::Task<void> DeviceManager::clearStorage() { co_await m_storage->clear(); }

QCoro::Task<void> DeviceManager::saveAccessToken(QString token) { co_await m_storage->saveAccessToken(token); }

QCoro::Task<void> DeviceManager::saveDeviceToken(QString token)
{
    // With only deviceToken set, the other five values stay absent and keep what is stored, so a
    // renewed token does not touch the address or the environment.
    OnboardingDataChange change;
    change.deviceToken = std::move(token);
    co_await saveCurrentOnboardingData(std::move(change));
}

QCoro::Task<void> DeviceManager::deleteAccessToken() { co_await m_storage->deleteAccessToken(); }

QCoro::Task<void> DeviceManager::saveLabFeaturesEnabled(bool enabled)
{
    // The flag belongs to the whole record, not to one registration, so it goes through
    // updateData() and is written even when it has not changed.
    auto update = m_storage->updateData([enabled](const DeviceData& d) {
        DeviceData next = d;
        next.labFeaturesEnabled = enabled;
        return next;
    });
    co_await std::move(update);
}

std::optional<QString> DeviceManager::lastUsedDownloadDirectoryPath() const
{
    const auto* r = current();
    return r ? r->lastUsed.downloadDirectoryPath : std::nullopt;
}

QCoro::Task<void> DeviceManager::setLastUsedDownloadDirectoryPath(QString path)
{
    auto update = updateCurrent([&path](DeviceOnboardingData& r) { r.lastUsed.downloadDirectoryPath = path; });
    co_await std::move(update);
}

std::optional<LabelTypeENUM> DeviceManager::lastUsedProductLabelType() const
{
    const auto* r = current();
    return r ? r->lastUsed.productLabelType : std::nullopt;
}

QCoro::Task<void> DeviceManager::setLastUsedProductLabelType(LabelTypeENUM type)
{
    auto update = updateCurrent([type](DeviceOnboardingData& r) { r.lastUsed.productLabelType = type; });
    co_await std::move(update);
}

bool DeviceManager::isAutoUpdateDisabled() const { return m_storage->isAutoUpdateDisabled(); }

const SystemInfo& DeviceManager::systemInfo() const
{
    if (!m_systemInfo)
        throw std::logic_error("DeviceManager.systemInfo before init()");
    return *m_systemInfo;
}

void DeviceManager::setGlobalBuildContext(QWidget* context)
{
    if (m_globalBuildContext != context)
        m_globalBuildContext = context;
}

QCoro::Task<void> DeviceManager::applyTouchMode(bool on)
{
    // The size factor changes before the write, so the new size does not wait for the file. A
    // failed write reaches the caller with the factor already changed.
    AppSizesScaler::instance().setTouchMode(on);
    auto update = updateCurrent([on](DeviceOnboardingData& r) { r.touchMode = on; });
    co_await std::move(update);
}

bool DeviceManager::isTouchMode() const
{
    const auto* r = current();
    return r && r->touchMode;
}

QCoro::Task<void> DeviceManager::toggleTouchMode()
{
    const auto* r = current();
    co_await applyTouchMode(!(r && r->touchMode));
}

QCoro::Task<void> DeviceManager::setTouchModeDefault()
{
    if (!m_deviceInfo || !m_deviceInfo->deviceTouchMode())
        co_return;
    const bool wanted = m_deviceInfo->isTouchModeEnabled();
    const auto* r = current();
    if (r && r->touchMode == wanted)
        co_return;
    co_await applyTouchMode(wanted);
}

QCoro::Task<void> DeviceManager::setDeviceInfo(DeviceInfo info)
{
    logDevice(QStringLiteral("setDeviceInfo()"));
    m_deviceInfo = info;
    // The uid is noted together with the context: helpUrl() compares it with the current one to
    // see whether the context still belongs to that registration.
    m_deviceInfoOnboardingUid = currentOnboardingUid();
    setLocalTimeZone(timeZoneByName(info.tenantInfo.timezone));
    auto update = updateCurrent([&info](DeviceOnboardingData& r) {
        r.deviceRefreshToken = info.deviceIdentifier;
        r.deviceIdentifier = info.deviceIdentifier;
        r.deviceName = info.name;
        r.tenantUid = info.tenantInfo.tenantUid;
        r.tenantName = info.tenantInfo.name;
        r.storeUid = info.storeInfo.storeUid;
        r.storeName = info.storeInfo.name;
        r.tillUid = info.tillInfo.tillUid;
        r.tillName = info.tillInfo.name;
        r.tillNumber = QString::number(info.tillInfo.tlllNumber);
        r.touchMode = info.isTouchModeEnabled();
    });
    co_await std::move(update);
}

const DeviceInfo& DeviceManager::deviceInfo() const
{
    if (!m_deviceInfo)
        throw std::logic_error("DeviceManager.deviceInfo before setDeviceInfo()");
    return *m_deviceInfo;
}

QString DeviceManager::storeUid() const { return deviceInfo().storeInfo.storeUid; }

QString DeviceManager::organizationUid() const { return deviceInfo().storeInfo.organizationUid; }

std::optional<QTimeZone> DeviceManager::tenantTimeZone() const
{
    // The name is checked before the zone is built, because QTimeZone does not throw on an unknown
    // id but gives an invalid object; callers get none instead.
    const QByteArray name = deviceInfo().tenantInfo.timezone.toUtf8();
    if (name.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(name))
        return std::nullopt;
    return QTimeZone(name);
}

bool DeviceManager::isNorwegianTenant() const { return deviceInfo().tenantInfo.countryCode == u"NO"; }

bool DeviceManager::hasDiscountReasons() const { return !deviceInfo().availableReasons.discount.isEmpty(); }

// Asks for the same three extensions as defaultGiftcardExtensionCode(), so it is true exactly when
// that gives a code. A new gift card extension has to go into both.
bool DeviceManager::tenantHasAnyGiftcardExtension() const
{
    const DeviceInfo& d = deviceInfo();
    return d.tenantHasTallyraGiftCardExtension() || d.tenantHasBritanniaExtension()
        || d.tenantHasPayExGiftcardExtension();
}

std::optional<ExtensionCodeENUM> DeviceManager::defaultGiftcardExtensionCode() const
{
    // The order of the checks is the precedence: a tenant with both the britannia and the PayEx
    // extension gets britannia.
    const DeviceInfo& d = deviceInfo();
    if (d.tenantHasTallyraGiftCardExtension())
        return ExtensionCodeENUM::tallyragiftcard;
    if (d.tenantHasBritanniaExtension())
        return ExtensionCodeENUM::britannia;
    if (d.tenantHasPayExGiftcardExtension())
        return ExtensionCodeENUM::payexGiftcard;
    return std::nullopt;
}

QString DeviceManager::documentationUrl() { return QStringLiteral(TALLYRA_DOCUMENTATION_URL); }

QString DeviceManager::helpUrl() const
{
    // Tests m_deviceInfo itself instead of calling deviceInfo(), so it does not throw before there
    // is a context. If the context was read for registration A and the current uid is now B, A's
    // help address is passed over and the documentation address is given.
    if (m_deviceInfo && m_deviceInfoOnboardingUid == currentOnboardingUid()
        && !m_deviceInfo->tenantInfo.appSettings.helpUrl.isEmpty())
        return m_deviceInfo->tenantInfo.appSettings.helpUrl;
    return documentationUrl();
}

std::optional<QString> DeviceManager::centralWarehouseUid() const
{
    if (!m_centralWarehouse)
        return std::nullopt;
    // The first parameter with this key decides. None is given both when no extension was set and
    // when it lacks the key.
    for (const auto& p : m_centralWarehouse->tenantParameters) {
        if (p.key == u"CENTRAL_WAREHOUSE_WAREHOUSE_UID")
            return p.value;
    }
    return std::nullopt;
}

} // namespace tallyra
