/*
 * Checks sign-in, password confirmation, device reading, device linking and the holder that hands
 * out repositories, all over a recording client. A login reads the device first, then posts the
 * credentials, and leaves the token in the DeviceManager installed in AppRoot. That manager is
 * process-wide state, so the fixture installs it before each test and takes it out afterwards,
 * along with the log sink. The linking and holder tests need neither and are written without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrlQuery>

#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/auth/device_user.h"
#include "data/models/auth/login_response.h"
#include "data/models/device/device_link_request.h"
#include "data/models/device/device_link_response.h"
#include "data/models/device_info.h"
#include "data/repository/asset_repository.h"
#include "data/repository/auth_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/onboarding_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/template_repository.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/core_public_api.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

// The optional callback edits the fixture before it is written out, so a test can remove or alter
// a field without a fixture file of its own. Without one the fixture is sent as it is.
QByteArray deviceRepoFixture(const char* name, const std::function<void(api::Json&)>& change = {})
{
    api::Json json = tallyra::test::loadWireFixture("tenant", name);
    if (change)
        change(json);
    return QByteArray::fromStdString(json.dump());
}

// The device API object over a scripted transport; the device context, with its store in a
// temporary folder, installed as the process-wide one.
class DeviceRepositories : public ::testing::Test {
protected:
    // The order counts: the manager is given a raw pointer to the storage, so the storage comes
    // first. The manager is installed in AppRoot and its init() run to the end before a test
    // starts.
    void SetUp() override
    {
        DeviceStorage::Options options;
        options.folder = dir.filePath(QStringLiteral("data"));
        options.appVersion = QStringLiteral("2.0.0");
        storage = std::make_unique<DeviceStorage>(options);
        deviceContext = std::make_unique<DeviceManager>(storage.get(), BuildStageENUM::beta);
        AppRoot::self().replace<DeviceManager>(deviceContext.get());
        runTask(deviceContext->init());
        // Each log entry is kept as "name|message". The sink captures this fixture, so it must not
        // outlive it.
        setNamedLogSink([this](const QString& name, const QString& message) { logs.append(name + u'|' + message); });
    }
    // Runs before the members are destroyed. Left in place, the sink and AppRoot would keep
    // pointers to a fixture that is gone, and a later log line or lookup would follow them.
    void TearDown() override
    {
        setNamedLogSink({});
        AppRoot::self().replace<DeviceManager>(nullptr);
    }

    // Members are destroyed in reverse order: the manager goes before the storage it points to,
    // and the storage before the folder that holds its files.
    QTemporaryDir dir;
    std::unique_ptr<DeviceStorage> storage;
    std::unique_ptr<DeviceManager> deviceContext;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Must stay above deviceApi, which is built from it, just as deviceApi must stay above the two
    // repositories.
    api::ApiConfig config{std::make_shared<tallyra::test::FixedRegistration>()};
    std::shared_ptr<const api::DeviceApi> deviceApi = std::make_shared<api::DeviceApi>(config, client);
    AuthRepository auth{deviceApi};
    DeviceRepository device{deviceApi};
    QStringList logs;
};

} // namespace

TEST_F(DeviceRepositories, LoginReadsTheDeviceSignsInAndSavesTheTokenBeforeBuildingTheUser)
{
    client->script("GET", "/device", 200, deviceRepoFixture("device_info.json"));
    client->script("POST", "/account", 200, deviceRepoFixture("account_login.json"));

    // The password comes first and the user code second. Both are strings, so a swap would
    // compile; the body check below shows which is which.
    const LoginResponse response = runTask(auth.login("hemmelig", "1042"));

    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(client->sent[0].method, "GET");
    EXPECT_EQ(client->sent[0].url.path(), "/device");
    EXPECT_EQ(client->sent[1].method, "POST");
    EXPECT_EQ(client->sent[1].url.path(), "/account");
    EXPECT_EQ(client->sent[1].bodyText(), R"({"userCode":"1042","password":"hemmelig"})");
    // Read from the installed manager, not from the response: the login itself has stored the
    // token.
    EXPECT_EQ(deviceContext->accessToken(), "eyJhbGciOiJIUzI1NiJ9.user-42");

    EXPECT_EQ(response.accessToken, "eyJhbGciOiJIUzI1NiJ9.user-42");
    const TallyraUser& user = response.user;
    EXPECT_EQ(user.tenantUid, "tenant-1");
    EXPECT_EQ(user.storeUid, "store-oslo");
    EXPECT_EQ(user.username, "1042");
    EXPECT_EQ(user.password, "hemmelig");
    EXPECT_EQ(user.languageCode, "nb");
    // Fatal, because the optional is dereferenced next.
    ASSERT_TRUE(user.tenantUser);
    EXPECT_EQ(user.tenantUser->tenantUserUid, "user-42");
    EXPECT_EQ(user.displayName(), "Kari N.");
    // Every line logged during the login is searched, so a new log message that prints the
    // password or the token fails here.
    for (const QString& line : logs) {
        EXPECT_FALSE(line.contains(u"hemmelig")) << line.toStdString();
        EXPECT_FALSE(line.contains(u"eyJhbGciOiJIUzI1NiJ9.user-42")) << line.toStdString();
    }
}

// The store is looked for between the two requests: the device is read, the missing store is
// found, and the credentials are never sent.
TEST_F(DeviceRepositories, LoginOnADeviceWithoutAStoreStopsBeforeSigningIn)
{
    client->script("GET", "/device", 200,
                   deviceRepoFixture("device_info.json", [](api::Json& j) { j.erase("storeInfo"); }));
    try {
        runTask(auth.login("hemmelig", "1042"));
        FAIL() << "signed in";
    } catch (const std::runtime_error& e) {
        // Compares the text; EXPECT_EQ on what() would compare pointers.
        EXPECT_STREQ(e.what(), "Device has no store");
    }
    EXPECT_EQ(client->sent.size(), 1);
    // The storage folder is new for each test, so an empty token means that none was saved.
    EXPECT_EQ(deviceContext->accessToken(), "");
}

TEST_F(DeviceRepositories, ARefusedSignInSavesNoTokenAndLogsNoPassword)
{
    client->script("GET", "/device", 200, deviceRepoFixture("device_info.json"));
    client->script("POST", "/account", 401,
                   R"({"code":"ErrWrongCredentials","message":"Wrong user code or password"})");
    try {
        runTask(auth.login("hemmelig", "1042"));
        FAIL() << "signed in";
    } catch (const TallyraCoreApiException& e) {
        // The backend's own wording reaches the caller through the exception.
        EXPECT_EQ(e.errorMessage(), "Wrong user code or password");
    }
    EXPECT_EQ(deviceContext->accessToken(), "");
    // The refusal is logged exactly once. The check is fatal since logs[0] is read next.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_FALSE(logs[0].contains(u"hemmelig"));
}

TEST_F(DeviceRepositories, ConfirmPasswordSignsInOnlyAndStoresNothing)
{
    // An existing token is saved first, so that "left alone" can be told from "never set".
    runTask(deviceContext->saveAccessToken("token-before"));
    client->script("POST", "/account", 200, deviceRepoFixture("account_login.json"));
    // The new token is only returned to the caller. Unlike a login, this doesn't read the device:
    // one request is sent, and the stored token stays as it was.
    EXPECT_EQ(runTask(auth.confirmPassword("hemmelig", "1042")), "eyJhbGciOiJIUzI1NiJ9.user-42");
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].bodyText(), R"({"userCode":"1042","password":"hemmelig"})");
    EXPECT_EQ(deviceContext->accessToken(), "token-before");
}

TEST_F(DeviceRepositories, DeviceUsersAreAskedForByAccountTypeAscending)
{
    client->script("GET", "/device/users", 200, deviceRepoFixture("device_users.json"));
    // The account types are joined into one query value in the order given, here "FULL,REGULAR".
    // The sort field and direction are not passed by the caller.
    const DeviceUserListResponse users =
        runTask(device.listDeviceUsers({TenantAccountTypeENUM::full, TenantAccountTypeENUM::regular}));
    ASSERT_EQ(client->sent.size(), 1);
    const QUrlQuery query(client->sent[0].url);
    EXPECT_EQ(query.queryItemValue("sortBy"), "displayName");
    EXPECT_EQ(query.queryItemValue("accountType", QUrl::FullyDecoded), "FULL,REGULAR");
    EXPECT_EQ(query.queryItemValue("sortDirection"), "ASC");

    ASSERT_EQ(users.items.size(), 2);
    EXPECT_EQ(users.itemCount(), 2);
    EXPECT_EQ(users.items[0].accountType, TenantAccountTypeENUM::full);
    EXPECT_EQ(users.items[0].name(), "Kari N.");
    EXPECT_TRUE(users.items[0].pinLock().pinLocked);
    EXPECT_EQ(users.items[0].pinLock().pinLockedUntil, api::DateTime::utc(2024, 3, 7, 9, 20));
    // This type wasn't asked for, yet the user is kept: the repository returns what the backend
    // sends and doesn't filter it again.
    EXPECT_EQ(users.items[1].accountType, TenantAccountTypeENUM::integration);
    EXPECT_FALSE(users.items[1].pinLockedUntil);
}

TEST_F(DeviceRepositories, TheDeviceContextIsReadOnce)
{
    client->script("GET", "/device", 200, deviceRepoFixture("device_info.json"));
    const DeviceInfo info = runTask(device.getDeviceInformation());
    EXPECT_EQ(info.storeUid(), "store-oslo");
    EXPECT_EQ(info.tenantInfo.tenantUid, "tenant-1");
    // One call makes one request.
    EXPECT_EQ(client->sent.size(), 1);
}

TEST(OnboardingRepository, LinksWithTheRequestAndTheDeviceCodeApart)
{
    auto client = std::make_shared<RecordingClient>();
    auto publicApi = std::make_shared<api::CorePublicApi>(
        api::ApiConfig(std::make_shared<tallyra::test::FixedRegistration>()), client);
    // The device code is part of the path, so the script matches only if the repository puts it
    // there.
    client->script("POST", "/device/DEMO-1234/link", 200, deviceRepoFixture("device_link.json"));
    OnboardingRepository onboarding(publicApi);
    DeviceLinkRequest request;
    request.userCode = "1042";
    request.password = "hemmelig";
    request.systemInformation = "Windows 11 Pro 23H2, 16 GB, 8 cores";
    // The test never sets appId; a new request already carries the application's id.
    EXPECT_EQ(request.appId, api::ApiConfig::applicationId());
    EXPECT_EQ(request.appId.size(), 36);

    const DeviceLinkResponse link = runTask(onboarding.linkPhysicalDevice(request, "DEMO-1234"));
    EXPECT_EQ(link, (DeviceLinkResponse{3600, "eyJhbGciOiJIUzI1NiJ9.device-7", "rt-5f0c2a"}));
    ASSERT_EQ(client->sent.size(), 1);
    api::Json expected = tallyra::test::loadWireFixture("tenant", "device_link_request.json");
    // The fixture's id is replaced by the running application's, so the rest of the body can be
    // compared with it as a whole.
    expected["appId"] = api::ApiConfig::applicationId().toStdString();
    // Compared as parsed JSON, so spacing doesn't matter.
    EXPECT_EQ(api::Json::parse(client->sent[0].bodyText()->toStdString()), expected);
}

TEST(RepositoryHolder, MakesEachRepositoryOnFirstUseAndKeepsIt)
{
    auto client = std::make_shared<RecordingClient>();
    const api::ApiConfig config(std::make_shared<tallyra::test::FixedRegistration>());
    // All three APIs share one client, so a request from any repository would show up in its list.
    RepositoryHolder holder(std::make_shared<api::CorePublicApi>(config, client),
                            std::make_shared<api::DeviceApi>(config, client),
                            std::make_shared<api::CoreApi>(config, client));
    AuthRepository* auth = &holder.authRepository();
    EXPECT_EQ(&holder.authRepository(), auth);
    // Compares the addresses from two calls. A holder that built a new repository on each call
    // would give two different objects, and references taken earlier would no longer point to the
    // current one.
    EXPECT_EQ(&holder.deviceRepository(), &holder.deviceRepository());
    EXPECT_EQ(&holder.onboardingRepository(), &holder.onboardingRepository());
    EXPECT_EQ(&holder.tillRepository(), &holder.tillRepository());
    EXPECT_EQ(&holder.customerRepository(), &holder.customerRepository());
    EXPECT_EQ(&holder.templateRepository(), &holder.templateRepository());
    EXPECT_EQ(&holder.assetRepository(), &holder.assetRepository());
    EXPECT_EQ(&holder.supplierRepository(), &holder.supplierRepository());
    EXPECT_EQ(&holder.purchaseRepository(), &holder.purchaseRepository());
    EXPECT_EQ(&holder.receivementRepository(), &holder.receivementRepository());
    EXPECT_EQ(&holder.rmaOrderRepository(), &holder.rmaOrderRepository());
    EXPECT_EQ(&holder.internalPurchaseRepository(), &holder.internalPurchaseRepository());
    // Making the repositories sends nothing; requests start only with their methods.
    EXPECT_TRUE(client->sent.isEmpty());
}
