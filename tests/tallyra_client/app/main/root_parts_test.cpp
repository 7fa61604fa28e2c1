#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/crash_reporter/crash_reporter.h"
#include "app/devtools/gate/devtools_gate.h"
#include "app/updater/auto_updater.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/network/network_manager.h"
#include "data/user/user_manager.h"
#include "features/gtin_check/gtin_check_service.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "service/service_order_case/service_order_case_stack.h"

using namespace tallyra;

namespace {

DeviceStorage::Options optionsIn(const QString& folder)
{
    DeviceStorage::Options o;
    o.folder = folder;
    return o;
}

// One class whose instance() is a part of the root: the object a test gives, and a check that
// instance() gives exactly the given one, then the process's own again.
struct RootPartCase {
    const char* name;
    std::function<void*()> instance;
    std::function<void*(void*)> replace;
    std::function<std::shared_ptr<void>()> make;
};

template <class Part>
RootPartCase partCase(const char* name, std::function<std::shared_ptr<void>()> make)
{
    return {name, [] { return static_cast<void*>(&Part::instance()); },
            [](void* given) { return static_cast<void*>(AppRoot::self().replace<Part>(static_cast<Part*>(given))); },
            std::move(make)};
}

template <class Part>
RootPartCase partCase(const char* name)
{
    return partCase<Part>(name, [] { return std::static_pointer_cast<void>(std::make_shared<Part>()); });
}

class RootParts : public ::testing::TestWithParam<RootPartCase> {};

TEST_P(RootParts, InstanceIsTheOneGivenToTheRootAndTheProcessOwnAfter)
{
    const RootPartCase& c = GetParam();
    void* own = c.instance();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(c.instance(), own) << "one object per run";
    const std::shared_ptr<void> given = c.make();
    EXPECT_EQ(c.replace(given.get()), nullptr);
    EXPECT_EQ(c.instance(), given.get());
    EXPECT_EQ(c.replace(nullptr), given.get());
    EXPECT_EQ(c.instance(), own);
}

INSTANTIATE_TEST_SUITE_P(
    PerDeviceAndSignIn, RootParts,
    ::testing::Values(
        partCase<UserManager>("UserManager"),
        partCase<DeviceManager>("DeviceManager",
                                [] {
                                    // A device over a store of its own, in a folder of its own.
                                    struct Held {
                                        QTemporaryDir folder;
                                        DeviceStorage storage{optionsIn(folder.path())};
                                        DeviceManager device{&storage};
                                    };
                                    auto held = std::make_shared<Held>();
                                    return std::shared_ptr<void>(held, &held->device);
                                }),
        partCase<ServiceOrderCaseStack>("ServiceOrderCaseStack"),
        partCase<TokenRefreshNotifier>("TokenRefreshNotifier"), partCase<NetworkManager>("NetworkManager"),
        partCase<CrashReporter>("CrashReporter"), partCase<AutoUpdater>("AutoUpdater"),
        partCase<DevtoolsGate>("DevtoolsGate",
                               [] { return std::static_pointer_cast<void>(std::make_shared<DevtoolsGate>(false)); }),
        partCase<GtinCheckService>("GtinCheckService"), partCase<SerialnumberInputService>("SerialnumberInputService")),
    [](const ::testing::TestParamInfo<RootPartCase>& i) { return std::string(i.param.name); });

TEST(RootParts, AGivenStoreThatEndsGivesTheProcessStoreBack)
{
    QTemporaryDir folder;
    {
        DeviceStorage given(optionsIn(folder.path()));
        AppRoot::self().replace<DeviceStorage>(&given);
        EXPECT_EQ(&DeviceStorage::instance(), &given);
    }
    EXPECT_EQ(AppRoot::self().given<DeviceStorage>(), nullptr);
}

TEST(RootParts, AScopedUserStandsInForTheSignedInUserUntilItsScopeEnds)
{
    UserManager& own = UserManager::instance();
    UserManager mine;
    TallyraUser user;
    user.username = QStringLiteral("1001");
    mine.setUser(user);
    {
        ScopedPart<UserManager> scoped(&mine);
        EXPECT_EQ(UserManager::instance().user().username, QStringLiteral("1001"));
    }
    EXPECT_EQ(&UserManager::instance(), &own);
    EXPECT_FALSE(own.hasUser());
}

} // namespace
