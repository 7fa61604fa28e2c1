/*
 * Tests DeviceManager, which holds the device context on top of a DeviceStorage: tokens, device
 * info, touch mode, help address and tenant extensions. Each test starts from an initialised
 * manager on an empty temporary store and feeds it partial changes or a parsed server answer. The
 * results are read back through the manager's getters and its current registration. Log lines are
 * collected so that a test can check that no token reaches them. The last test works on the
 * process-wide instance and therefore runs in a process of its own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/theme/app_sizes.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "support/run_task.h"
#include "support/test_paths.h"

using namespace tallyra;
using tallyra::test::runTask;
using Json = nlohmann::ordered_json;

namespace {

// Builds the three dot-separated parts of a JWT in unpadded base64url. The header and the third
// part are fixed, so two tokens differ just in their expiry, given in whole seconds since the
// epoch.
QString jwtExpiringAt(const QDateTime& at)
{
    const auto enc = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(QByteArray(R"({"alg":"HS256"})").toBase64(enc) + '.'
                               + QStringLiteral(R"({"exp":%1})").arg(at.toSecsSinceEpoch()).toLatin1().toBase64(enc)
                               + ".c2ln");
}

Json managerDeviceAnswer()
{
    QFile f(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/tenant/device_info.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString());
}

// Takes the same path as a real answer, schema first and then the domain type, so edits to the
// JSON must still satisfy the schema.
DeviceInfo infoOf(const Json& answer)
{
    return DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(answer));
}

class DeviceContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the manager exists, so that lines logged during construction and init are
        // collected as well.
        setNamedLogSink([this](const QString& name, const QString& line) { logs.append(name + u'|' + line); });
        DeviceStorage::Options o;
        o.folder = dir.filePath("data");
        o.appVersion = "2.0.0";
        storage = std::make_unique<DeviceStorage>(o);
        device = std::make_unique<DeviceManager>(storage.get(), BuildStageENUM::beta);
        runTask(device->init());
    }
    // The sink captures the fixture and has to go before the log list does. Touch mode and the
    // local time zone are process-wide, and setting device info or toggling touch mode changes
    // them.
    void TearDown() override
    {
        setNamedLogSink({});
        AppSizesScaler::instance().setTouchMode(false);
        setLocalTimeZone(QTimeZone());
    }

    ScopedVirtualClock vc;
    QTemporaryDir dir;
    // Must outlive the manager declared after it, which keeps a raw pointer to it.
    std::unique_ptr<DeviceStorage> storage;
    std::unique_ptr<DeviceManager> device;
    QStringList logs;
};

} // namespace

TEST_F(DeviceContext, UserAgentAndEnvironmentName)
{
    EXPECT_TRUE(device->userAgent().startsWith("Tallyra-Client-Beta/"));
    // A second manager on the same store, so the build stage is the only difference between the
    // two user agents.
    DeviceManager production(storage.get(), BuildStageENUM::production);
    runTask(production.init());
    EXPECT_TRUE(production.userAgent().startsWith("Tallyra-Client/"));

    const std::pair<EnvironmentENUM, const char*> names[] = {
        {EnvironmentENUM::production, "Tallyra"},
        {EnvironmentENUM::stage, "Tallyra (Stage)"},
        {EnvironmentENUM::developer, "Tallyra (Developer)"},
        {EnvironmentENUM::unknown, "Tallyra (Unknown)"},
    };
    for (const auto& [environment, name] : names) {
        // A change carries just the fields that are set. The other fields of the registration keep
        // their stored values.
        OnboardingDataChange change;
        change.environment = environment;
        runTask(device->saveCurrentOnboardingData(change));
        EXPECT_EQ(device->environmentName(), name);
    }
}

TEST_F(DeviceContext, TokenValidity)
{
    // The virtual clock stands still, so the boundary cases below are exact.
    const QDateTime now = appClock().nowUtc();
    struct Case {
        QString token;
        bool valid;
    };
    // A token is valid while its expiry lies strictly after now: one second ahead passes, an
    // expiry equal to now fails. Empty text and text that is not a JWT count as invalid and raise
    // no error.
    const Case cases[] = {
        {QString(), false},
        {jwtExpiringAt(now.addSecs(1)), true},
        {jwtExpiringAt(now), false},
        {jwtExpiringAt(now.addSecs(-3600)), false},
        {QStringLiteral("opaque-token"), false},
    };
    for (const auto& c : cases) {
        OnboardingDataChange change;
        change.deviceToken = c.token;
        runTask(device->saveCurrentOnboardingData(change));
        // The same text goes in as device token and as access token, so both checks have to follow
        // the same rule.
        runTask(device->saveAccessToken(c.token));
        EXPECT_EQ(device->isDeviceTokenValid(), c.valid) << c.token.toStdString();
        EXPECT_EQ(device->isAccessTokenValid(), c.valid) << c.token.toStdString();
    }
    // The JSON header begins with a brace and a quote, which base64 turns into "eyJ". Finding that
    // in a log line would mean that a token, or the start of one, was written out.
    for (const auto& line : logs)
        EXPECT_FALSE(line.contains(u"eyJ")) << line.toStdString();
}

TEST_F(DeviceContext, DeviceInfoFillsTheRegistration)
{
    OnboardingDataChange link;
    link.deviceToken = jwtExpiringAt(appClock().nowUtc().addSecs(60));
    link.deviceRefreshToken = "refresh-from-link";
    runTask(device->saveCurrentOnboardingData(link));

    Json answer = managerDeviceAnswer();
    // Without settings the answer carries no touch mode, which the end of this test depends on.
    answer["settings"] = Json::array();
    const DeviceInfo info = infoOf(answer);
    runTask(device->setDeviceInfo(info));
    const DeviceOnboardingData r = device->currentOnboardingData();
    // The device identifier from the answer replaces the refresh token that came with the link.
    EXPECT_EQ(device->getDeviceRefreshToken(), info.deviceIdentifier);
    EXPECT_EQ(r.deviceIdentifier, info.deviceIdentifier);
    EXPECT_EQ(r.deviceName, info.name);
    EXPECT_EQ(r.tenantUid, info.tenantInfo.tenantUid);
    EXPECT_EQ(r.storeName, info.storeInfo.name);
    EXPECT_EQ(r.tillUid, info.tillInfo.tillUid);
    // The answer has the till number as a number, while the registration stores it as text.
    EXPECT_EQ(r.tillNumber, QString::number(info.tillInfo.tlllNumber));
    EXPECT_FALSE(r.touchMode);
    EXPECT_EQ(device->storeUid(), info.storeInfo.storeUid);
    EXPECT_EQ(device->deviceInfoOnboardingUid(), r.onboardingUid);

    // No touch-mode setting: the default leaves the stored value alone.
    runTask(device->toggleTouchMode());
    EXPECT_TRUE(device->currentOnboardingData().touchMode);
    EXPECT_DOUBLE_EQ(AppSizesScaler::instance().factor(), 1.3);
    // With touch mode switched on by hand, applying the default must not switch it off again.
    runTask(device->setTouchModeDefault());
    EXPECT_TRUE(device->currentOnboardingData().touchMode);
    runTask(device->toggleTouchMode());
    EXPECT_FALSE(device->currentOnboardingData().touchMode);
    // The scaler follows each toggle: 1.3 with touch mode on and 1.0 with it off.
    EXPECT_DOUBLE_EQ(AppSizesScaler::instance().factor(), 1.0);
}

TEST_F(DeviceContext, HelpAddressBelongsToTheRegistrationItWasReadFor)
{
    Json answer = managerDeviceAnswer();
    answer["tenantInfo"]["appSettings"]["helpUrl"] = "https://help.demo.example";
    runTask(device->setDeviceInfo(infoOf(answer)));
    EXPECT_EQ(device->helpUrl(), "https://help.demo.example");

    DeviceOnboardingData other = DeviceOnboardingData::create("other");
    // Creating the registration is not enough for the switch. The next call makes it the current
    // one.
    runTask(device->createOnboardingData(other));
    runTask(device->setCurrentOnboardingUid("other"));
    // The address read for the first registration must not show under the second, so the general
    // documentation address is given.
    EXPECT_EQ(device->helpUrl(), DeviceManager::documentationUrl());
}

TEST_F(DeviceContext, GiftCardKindsAndCentralWarehouse)
{
    Json answer = managerDeviceAnswer();
    answer["tenantInfo"]["extensions"] = Json::array({
        {{"extensionCode", "PAYEX_GIFTCARD"}, {"name", "P"}, {"active", true}, {"tenantExtensionUid", "e1"}},
        {{"extensionCode", "TALLYRAGIFTCARD"}, {"name", "T"}, {"active", true}, {"tenantExtensionUid", "e2"}},
    });
    runTask(device->setDeviceInfo(infoOf(answer)));
    EXPECT_TRUE(device->tenantHasAnyGiftcardExtension());
    // Both gift card extensions are active and the other one is listed first, so the default is a
    // matter of preference and not of list order.
    EXPECT_EQ(device->defaultGiftcardExtensionCode(), ExtensionCodeENUM::tallyragiftcard);
    EXPECT_EQ(device->centralWarehouseUid(), std::nullopt);

    TenantExtensionResponse cw;
    cw.extensionCode = ExtensionCodeENUM::centralWarehouse;
    // The uid is found by parameter name. The unrelated parameter placed first would be returned
    // if the position counted.
    cw.tenantParameters = {GeneralParameterResponse{"OTHER", "x"},
                           GeneralParameterResponse{"CENTRAL_WAREHOUSE_WAREHOUSE_UID", "wh-1"}};
    device->setCentralWarehouse(cw);
    EXPECT_EQ(device->centralWarehouseUid(), "wh-1");
}

// The process's own device context, made on its first use, keeps the process's own store even when
// a test has installed another one for a while: that one is gone after the test. Run in a fresh
// program, so that this is the first use.
TEST(ProcessDeviceContextDeathTest, KeepsTheProcessStoreWhenAnotherIsInstalledAtItsFirstUse)
{
    // The threadsafe style starts the test program anew for the statement, so process-wide objects
    // made by earlier tests do not exist there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    // The child reports through its exit code: 0 when the manager holds the process's own store, 1
    // otherwise. Since the child ends there, its storage root and installed store do not touch
    // this process.
    EXPECT_EXIT(
        {
            setStorageRootOverride(dir.path());
            DeviceStorage::Options o;
            o.folder = dir.filePath("installed");
            auto installed = std::make_unique<DeviceStorage>(o);
            AppRoot::self().replace<DeviceStorage>(installed.get());
            DeviceStorage* kept = &DeviceManager::instance().storage();
            AppRoot::self().replace<DeviceStorage>(nullptr);
            std::exit(kept == &DeviceStorage::processInstance() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
