#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/time/clock.h"
#include "data/device/device_storage.h"
#include "data/device/registration_source.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

TEST(RegistrationSource, BaseUrlFollowsTheCurrentRegistrationAtEveryCall)
{
    ScopedVirtualClock vc;
    QTemporaryDir dir;
    DeviceStorage storage({dir.filePath("Tallyra"), nullptr, dir.filePath("machine.key"), "2.0.0"});
    auto source = std::make_shared<DeviceStorageRegistrationSource>(storage, "Tallyra-Client/2.0.0 b1");
    api::ApiConfig config(source);

    EXPECT_FALSE(source->isRegistrationStoreLoaded());
    EXPECT_THROW(config.getBaseUrl(), std::logic_error);

    runTask(storage.init());
    EXPECT_TRUE(source->isRegistrationStoreLoaded());

    DeviceOnboardingData a = DeviceOnboardingData::create("a");
    a.environmentUrl = "http://localhost:4100/VX";
    a.environmentVersion = "v2";
    a.deviceToken = "t";
    DeviceOnboardingData b = DeviceOnboardingData::create("b");
    b.environmentUrl = "https://core.example.test";
    b.environmentVersion = "v3";
    b.deviceToken = "t";
    runTask(storage.addOnboardingData(a));
    runTask(storage.addOnboardingData(b));

    runTask(storage.updateCurrentOnboardingUid("a"));
    EXPECT_EQ(config.getBaseUrl(), "http://localhost:4100");
    runTask(storage.updateCurrentOnboardingUid("b"));
    EXPECT_EQ(config.getBaseUrl(), "https://core.example.test/v3");
    EXPECT_EQ(config.getUserAgent(), "Tallyra-Client/2.0.0 b1");

    runTask(storage.updateCurrentOnboardingUid("gone"));
    EXPECT_EQ(source->environmentUrl(), "");
}

TEST(RegistrationSource, UserAgentNamesTheBuildStage)
{
    const std::vector<std::pair<BuildStageENUM, QString>> cases{
        {BuildStageENUM::production, "Tallyra-Client/1.2.3 b45"},
        {BuildStageENUM::beta, "Tallyra-Client-Beta/1.2.3 b45"},
        {BuildStageENUM::developer, "Tallyra-Client-Developer/1.2.3 b45"},
        {BuildStageENUM::development, "Tallyra-Client-Development/1.2.3 b45"},
    };
    for (const auto& [stage, expected] : cases)
        EXPECT_EQ(buildUserAgent(stage, "1.2.3", "45"), expected);
}

} // namespace
