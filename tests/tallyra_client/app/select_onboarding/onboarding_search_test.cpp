#include <gtest/gtest.h>

#include "app/select_onboarding/onboarding_search_cubit.h"
#include "app/select_onboarding/select_onboarding_dialog.h"
#include "core/time/clock.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

QStringList uidsOf(const QList<DeviceOnboardingData>& list)
{
    QStringList uids;
    for (const auto& r : list)
        uids << r.onboardingUid;
    return uids;
}

// Three registrations stored A, B, C; C is current.
class OnboardingSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using test::TestDeviceContext;
        context.store(
            {TestDeviceContext::registration(QStringLiteral("A"), QStringLiteral("Demo Sport AS"),
                                             QStringLiteral("Storgata"), QStringLiteral("KASSE Nord"),
                                             QStringLiteral("12")),
             TestDeviceContext::registration(QStringLiteral("B"), QStringLiteral("Fjellsport"),
                                             QStringLiteral("Bryggen"), QStringLiteral("Disk"), QStringLiteral("3")),
             TestDeviceContext::registration(QStringLiteral("C"), QStringLiteral("Demo Sport AS"),
                                             QStringLiteral("Torget"), QStringLiteral("Kasse 2"),
                                             QStringLiteral("21"))},
            QStringLiteral("C"));
        cubit = OnboardingSearchCubit::create();
    }
    void TearDown() override { cubit->close(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::shared_ptr<OnboardingSearchCubit> cubit;
};

} // namespace

TEST_F(OnboardingSearchTest, CurrentFirstThenStoredOrder)
{
    EXPECT_EQ(uidsOf(cubit->state().onboardingDataList), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(cubit->state().searchQuery, QString());
}

TEST_F(OnboardingSearchTest, SearchByNamesInAnyCaseAndTillNumberAsTyped)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"kasse nord", {"A"}}, {"fjell", {"B"}},     {"TORGET", {"C"}}, {"1", {"C", "A"}},
        {"2", {"C", "A"}},     {"demo", {"C", "A"}}, {"nothing", {}},
    };
    for (const auto& [query, expected] : cases) {
        cubit->onSearchQueryChanged(QString::fromUtf8(query));
        EXPECT_EQ(uidsOf(cubit->state().onboardingDataList), expected) << query;
    }
    cubit->onSearchQueryChanged(QString());
    EXPECT_EQ(uidsOf(cubit->state().onboardingDataList), (QStringList{"C", "A", "B"}));
}

TEST_F(OnboardingSearchTest, EmptyToEmptyPublishesNothingRemovalShowsAllDespiteTheQuery)
{
    int changes = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&changes] { ++changes; });
    cubit->onSearchQueryChanged(QString());
    EXPECT_EQ(changes, 0);
    cubit->onSearchQueryChanged(QStringLiteral("fjell"));
    test::runTask(cubit->onOnboardingRemoved(QStringLiteral("A")));
    EXPECT_EQ(cubit->state().searchQuery, QStringLiteral("fjell"));
    EXPECT_EQ(uidsOf(cubit->state().onboardingDataList), (QStringList{"C", "B"}));
    EXPECT_EQ(context.device().onboardingDataList().size(), 2);
}

TEST(RegistrationDeviceIdentifier, MaskedButTheLastFour)
{
    EXPECT_EQ(maskedDeviceIdentifier(QStringLiteral("9f2c41d07a")), QString(6, QChar(0x2022)) + QStringLiteral("d07a"));
    EXPECT_EQ(maskedDeviceIdentifier(QStringLiteral("abcd")), QStringLiteral("abcd"));
    EXPECT_EQ(maskedDeviceIdentifier(QString()), QString());
}
