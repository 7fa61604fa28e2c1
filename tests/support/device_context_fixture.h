/*
 * Builds a temporary device store and a device manager over it, and puts that manager, a user
 * manager and a refresh notifier into the process-wide AppRoot slots for as long as the fixture
 * lives. Test data made by registration() goes through store() into the same storage the manager
 * was given. Because the slots are shared, two fixtures alive at once would replace each other's
 * entries, and the first one destroyed would clear them for both.
 */
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/theme/app_sizes.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/user/user_manager.h"
#include "support/run_task.h"

namespace tallyra::test {

// A registration store in a temporary folder with the device context, the user context and the
// token-failure flags of the test installed as the process-wide ones.
class TestDeviceContext {
public:
    TestDeviceContext()
    {
        DeviceStorage::Options o;
        o.folder = m_dir.filePath(QStringLiteral("data"));
        o.appVersion = QStringLiteral("2.0.0");
        m_storage = std::make_unique<DeviceStorage>(o);
        m_device = std::make_shared<DeviceManager>(m_storage.get(), BuildStageENUM::beta);
        AppRoot::self().replace<DeviceManager>(m_device.get());
        AppRoot::self().replace<UserManager>(&m_user);
        AppRoot::self().replace<TokenRefreshNotifier>(&m_notifier);
        // Both init calls come after the three replacements, so a lookup through AppRoot during
        // them finds this fixture's objects.
        m_notifier.init();
        runTask(m_device->init());
    }
    ~TestDeviceContext()
    {
        // The slots hold raw pointers to members, so they are emptied here, before the members are
        // destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<DeviceManager>(nullptr);
        // Touch mode and the local time zone outlive the fixture; resetting them keeps one test's
        // choice from reaching the next.
        AppSizesScaler::instance().setTouchMode(false);
        setLocalTimeZone(QTimeZone());
    }
    TestDeviceContext(const TestDeviceContext&) = delete;
    TestDeviceContext& operator=(const TestDeviceContext&) = delete;

    DeviceManager& device() { return *m_device; }
    // A copy keeps the manager alive past the fixture, but not the storage it was given as a raw
    // pointer.
    std::shared_ptr<DeviceManager> devicePtr() { return m_device; }
    DeviceStorage& storage() { return *m_storage; }
    UserManager& user() { return m_user; }
    TokenRefreshNotifier& notifier() { return m_notifier; }
    QString folder() const { return m_dir.filePath(QStringLiteral("data")); }

    // A valid registration (backend address, version, device token) with the given names.
    static DeviceOnboardingData registration(const QString& uid, const QString& tenant, const QString& store,
                                             const QString& till, const QString& tillNumber,
                                             const QString& url = QStringLiteral("https://core.example.test"))
    {
        // The uid feeds every derived id: uid "a" with till number "7" gives "tenant-a",
        // "store-a", "till-a" and the device name "Counter 7".
        DeviceOnboardingData r = DeviceOnboardingData::create(uid);
        r.tenantName = tenant;
        r.tenantUid = QStringLiteral("tenant-") + uid;
        r.storeName = store;
        r.storeUid = QStringLiteral("store-") + uid;
        r.tillName = till;
        r.tillNumber = tillNumber;
        r.tillUid = QStringLiteral("till-") + uid;
        r.deviceName = QStringLiteral("Counter ") + tillNumber;
        r.deviceIdentifier = QStringLiteral("device-id-") + uid;
        r.deviceRefreshToken = r.deviceIdentifier;
        r.environmentUrl = url;
        r.environmentVersion = QStringLiteral("v2");
        r.deviceToken = QStringLiteral("device-token-") + uid;
        return r;
    }

    // Replaces the stored registrations by these, the given one current.
    void store(const QList<DeviceOnboardingData>& registrations, const QString& currentUid)
    {
        runTask(m_storage->updateData([&](const DeviceData& old) {
            // Starting from the old data keeps its other fields; currentUid is not checked against
            // the list.
            DeviceData next = old;
            next.deviceOnboardingDataList = registrations;
            next.currentOnboardingUid = currentUid;
            return next;
        }));
    }

private:
    // Members are destroyed in reverse order: the fixture's hold on the manager goes before the
    // storage, and the storage before its folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<DeviceStorage> m_storage;
    std::shared_ptr<DeviceManager> m_device;
    UserManager m_user;
    TokenRefreshNotifier m_notifier;
};

} // namespace tallyra::test
