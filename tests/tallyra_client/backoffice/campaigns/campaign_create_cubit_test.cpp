/*
 * Checks the state behind the campaign form and, above all, the JSON it sends. RecordingClient
 * answers from scripts and keeps each request, so a test scripts the lists, opens the cubit,
 * changes the form, submits and reads the body back. The dates depend on three things: the process
 * time zone, the virtual clock and a default period kept for the whole process. So a test sets its
 * clock before it opens the cubit, and the fixture forgets the period before and after each test.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/campaigns/create/campaign_create_cubit.h"
#include "core/time/clock.h"
#include "data/models/price/pricelist.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace campaign_create_cubit_tests {

// The tenant in these paths is the one SetUp stores as device info; if they differ, the requests
// no longer match the scripts.
const QString kStoresPath = QStringLiteral("/tenants/tenant-n/stores");
const QString kGroupsPath = QStringLiteral("/tenants/tenant-n/customer-groups");
const QString kCreatePath = QStringLiteral("/tenants/tenant-n/campaigns");

QByteArray campaignFixture(const char* name) { return test::fixtureAnswer("campaigns", name); }

// The zone below is one hour ahead of UTC, and two hours from the last Sunday of March to the last
// Sunday of October. Expected UTC times are therefore one or two hours behind the local ones. It
// is declared first, so it is in force before the device context is made and until that is gone.
class CampaignCreateCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A period fixed by an earlier test would otherwise be used here in place of one from this
        // test's clock.
        CampaignCreateInitialValidity::forget();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-n");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        test::runTask(context.device().setDeviceInfo(info));
    }
    void TearDown() override { CampaignCreateInitialValidity::forget(); }

    // Has to run before the requests are made: the cubit asks for both lists as soon as it is
    // created. A further call supplies the answers for a retry.
    void scriptLists()
    {
        client->script("GET", kStoresPath, 200, campaignFixture("stores.json"));
        client->script("GET", kGroupsPath, 200, campaignFixture("create_customer_groups.json"));
    }

    std::shared_ptr<CampaignCreateCubit> opened()
    {
        scriptLists();
        auto api = test::coreApiOver(client);
        auto cubit =
            CampaignCreateCubit::create(CampaignRepository(api), StoreRepository(api), CustomerGroupRepository(api));
        // Waiting for the groups is enough, as both lists settle together. This is an EXPECT
        // because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(test::pumpUntil([&] { return cubit->state().customerGroupsData.isComplete(); }));
        return cubit;
    }

    // Fills what the form requires and submits; the body sent.
    QJsonObject submit(CampaignCreateCubit& cubit)
    {
        // Takes the form as it stands, so fillRequired has to run first. The loop below returns
        // the first create it finds, so a second submit over the same client would get the first
        // body back.
        client->script("POST", kCreatePath, 200, campaignFixture("draft_campaign.json"));
        test::runTask(cubit.onSubmitted());
        for (const auto& s : client->sent)
            if (s.method == "POST" && s.url.path() == kCreatePath)
                return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        ADD_FAILURE() << "nothing created";
        // The empty object lets the test run on to its end; the failure is already recorded.
        return {};
    }

    // Leaves period, stores, group and discount type alone, so that a test sees their defaults
    // unless it changes them.
    static void fillRequired(CampaignCreateCubit& cubit)
    {
        cubit.onNameChanged(QStringLiteral("Spring bikes"));
        cubit.onDisplayNameChanged(QStringLiteral("Bikes -20 %"));
        cubit.onCampaignTypeChanged(CampaignTypeENUM::campaign);
    }

    // Oslo with its summer time.
    test::ScopedProcessTimeZone zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// now is in UTC, and the two expected texts are the UTC instants as they appear in the body.
struct DefaultsCase {
    const char* name;
    QDateTime now;
    const char* validFrom;
    const char* validTo;
};

class CampaignCreateDefaultsTest : public CampaignCreateCubitTest,
                                   public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(CampaignCreateDefaultsTest, AnUntouchedPeriodGoesOutAsTheUtcInstantsOfTheLocalDays)
{
    // Has to come before opened(), because the default period is taken from the clock at its first
    // use and then kept.
    ScopedVirtualClock clock(GetParam().now);
    auto cubit = opened();
    fillRequired(*cubit);
    const QJsonObject body = submit(*cubit);
    EXPECT_EQ(body.value("validFrom").toString(), GetParam().validFrom);
    EXPECT_EQ(body.value("validTo").toString(), GetParam().validTo);
    cubit->close();
}

// The period runs from local midnight today to 23:59:59 local time 30 calendar days on. In the
// first case that is 10 March 00:00, sent as 23:00 UTC the day before, to 9 April 23:59:59, sent
// as 21:59:59 UTC because summer time has begun. Counting 30 times 24 hours instead would shift
// the end by an hour. In the second case the local day is already 4 November, which gives an end
// on 4 December.
INSTANTIATE_TEST_SUITE_P(
    Clock, CampaignCreateDefaultsTest,
    ::testing::Values(
        // 11:00 in winter; 30 days on is in summer time.
        DefaultsCase{"AcrossSummerTime", QDateTime(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC),
                     "2025-03-09T23:00:00.000Z", "2025-04-09T21:59:59.000Z"},
        // 00:30 local is already the next day, and so is 30 days on.
        DefaultsCase{"JustAfterLocalMidnight", QDateTime(QDate(2025, 11, 3), QTime(23, 30), Qt::UTC),
                     "2025-11-03T23:00:00.000Z", "2025-12-04T22:59:59.000Z"},
        DefaultsCase{"InSummer", QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC), "2025-06-14T22:00:00.000Z",
                     "2025-07-15T21:59:59.000Z"}),
    [](const ::testing::TestParamInfo<DefaultsCase>& info) { return std::string(info.param.name); });

TEST_F(CampaignCreateCubitTest, TheDefaultPeriodIsFixedAfterItsFirstUse)
{
    ScopedVirtualClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0), Qt::UTC));
    const CampaignCreateInitialValidity first = CampaignCreateInitialValidity::get();
    EXPECT_EQ(first.validFrom, api::DateTime::local(2025, 3, 10));
    EXPECT_EQ(first.validTo, api::DateTime::local(2025, 4, 9, 23, 59, 59));
    // Three days in milliseconds, which takes the clock to 13 March. A period worked out again
    // would run from 13 March to 12 April; the kept one still starts on 10 March.
    clock->advance(3LL * 24 * 3600 * 1000);
    EXPECT_EQ(CampaignCreateInitialValidity::get().validFrom, first.validFrom);
    EXPECT_EQ(CampaignCreateInitialValidity::get().validTo, first.validTo);
}

TEST_F(CampaignCreateCubitTest, OpensWithTheDeviceStoreAndAsksForStoresAndGroupsTogether)
{
    scriptLists();
    // A held request is recorded as sent, but its answer waits for release().
    client->hold("GET", kStoresPath);
    client->hold("GET", kGroupsPath);
    auto api = test::coreApiOver(client);
    auto cubit =
        CampaignCreateCubit::create(CampaignRepository(api), StoreRepository(api), CustomerGroupRepository(api));
    // Known before an answer has come: the store is taken from the device info.
    EXPECT_EQ(cubit->state().formData.storeUids, QList<QString>{"store-1"});
    // Both requests are out while neither is answered. A cubit that waited for the stores before
    // it asked for the groups would stay at one request, and this would fail.
    ASSERT_TRUE(test::pumpUntil([&] { return client->sent.size() == 2; }));
    EXPECT_TRUE(cubit->state().storesData.isIdle());
    // Both queries are the same, so the check does not depend on which request went first.
    EXPECT_EQ(client->sent[0].url.query(), "sortBy=name");
    EXPECT_EQ(client->sent[1].url.query(), "sortBy=name");
    client->release("GET", kStoresPath);
    client->release("GET", kGroupsPath);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().customerGroupsData.isComplete(); }));
    EXPECT_EQ(cubit->state().storesData.data->size(), 2);
    EXPECT_EQ(cubit->state().customerGroupsData.data->at(1).name, "Staff");
    cubit->close();
}

struct LoadFailureCase {
    const char* name;
    bool storesFail;
    bool groupsFail;
};

class CampaignCreateLoadFailureTest : public CampaignCreateCubitTest,
                                      public ::testing::WithParamInterface<LoadFailureCase> {};

// The two lists count as one load. In the Stores case the groups are answered with 200, and their
// state must still be an error with the message of the stores.
TEST_P(CampaignCreateLoadFailureTest, EitherFailureIsTheErrorOfBothAndARetryMendsIt)
{
    const QByteArray refusal = R"({"code":"ErrDown","message":"Lists are down"})";
    client->script("GET", kStoresPath, GetParam().storesFail ? 503 : 200,
                   GetParam().storesFail ? refusal : campaignFixture("stores.json"));
    client->script("GET", kGroupsPath, GetParam().groupsFail ? 503 : 200,
                   GetParam().groupsFail ? refusal : campaignFixture("create_customer_groups.json"));
    auto api = test::coreApiOver(client);
    auto cubit =
        CampaignCreateCubit::create(CampaignRepository(api), StoreRepository(api), CustomerGroupRepository(api));
    // Waits on the groups even when only the stores fail, which works because one failure is put
    // on both.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().customerGroupsData.isError(); }));
    EXPECT_TRUE(cubit->state().storesData.isError());
    EXPECT_EQ(cubit->state().storesData.error, "Lists are down");
    EXPECT_EQ(cubit->state().customerGroupsData.error, "Lists are down");

    // New answers for both lists: onInit() on the same cubit asks for the two again, whichever had
    // failed.
    scriptLists();
    test::runTask(cubit->onInit());
    EXPECT_TRUE(cubit->state().storesData.isComplete());
    EXPECT_TRUE(cubit->state().customerGroupsData.isComplete());
    cubit->close();
}

INSTANTIATE_TEST_SUITE_P(Loads, CampaignCreateLoadFailureTest,
                         ::testing::Values(LoadFailureCase{"Stores", true, false},
                                           LoadFailureCase{"Groups", false, true}, LoadFailureCase{"Both", true, true}),
                         [](const ::testing::TestParamInfo<LoadFailureCase>& info) {
                             // Becomes the last part of the test's name, so gtest needs it to be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(CampaignCreateCubitTest, ADateKeepsTheTimeShownAndATimeKeepsTheDateWithZeroSeconds)
{
    ScopedVirtualClock clock(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
    auto cubit = opened();
    fillRequired(*cubit);
    // The untouched end shows 23:59: a new end date keeps 23:59, seconds zero.
    cubit->onValidToDateChanged(api::DateTime::local(2025, 8, 1, 7, 45, 12));
    // The 07:45:12 that came with the new date is dropped, and the 59 seconds of the default end
    // are gone.
    EXPECT_EQ(cubit->state().validTo(), api::DateTime::local(2025, 8, 1, 23, 59));
    cubit->onValidFromTimeOfDayChanged(TimeOfDay{8, 30});
    // The start date was never touched, so it is the clock's day, 15 June.
    EXPECT_EQ(cubit->state().validFrom(), api::DateTime::local(2025, 6, 15, 8, 30));
    cubit->onValidFromDateChanged(api::DateTime::local(2025, 6, 20));
    // The new date comes with midnight as its time, and the 08:30 chosen before must survive it.
    EXPECT_EQ(cubit->state().validFrom(), api::DateTime::local(2025, 6, 20, 8, 30));
    cubit->onValidToTimeOfDayChanged(TimeOfDay{18, 5});
    const QJsonObject body = submit(*cubit);
    // Both ends lie in summer time, two hours ahead of UTC: 08:30 goes out as 06:30, and 18:05 as
    // 16:05.
    EXPECT_EQ(body.value("validFrom").toString(), "2025-06-20T06:30:00.000Z");
    EXPECT_EQ(body.value("validTo").toString(), "2025-08-01T16:05:00.000Z");
    cubit->close();
}

TEST_F(CampaignCreateCubitTest, BlankCodeAndGroupSendNoneAndHiddenChoicesAreSentToo)
{
    ScopedVirtualClock clock(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
    auto cubit = opened();
    fillRequired(*cubit);
    cubit->onCampaignCodeChanged(QStringLiteral("  SPRING "));
    // The code is trimmed as it is entered. Three blanks therefore leave nothing, and the key is
    // then missing from the body instead of being sent empty.
    EXPECT_EQ(cubit->state().formData.campaignCode, "SPRING");
    cubit->onCampaignCodeChanged(QStringLiteral("   "));
    // Chosen and then taken back, so that the missing key below shows a cleared group and not one
    // that was never set.
    cubit->onCustomerGroupChanged(cubit->state().customerGroupsData.data->at(0));
    cubit->onCustomerGroupChanged(std::nullopt);
    cubit->onDiscountTypeChanged(CampaignDiscountTypeENUM::orderDiscount);
    Pricelist summer;
    summer.pricelistUid = QStringLiteral("pl-summer");
    cubit->onPricelistChanged(summer);
    // The type is switched after the discount type and the price list were chosen, so the switch
    // must not clear either of them: both are in the body.
    cubit->onCampaignTypeChanged(CampaignTypeENUM::pricelist);
    cubit->onStoreUidsChanged({QStringLiteral("store-2"), QStringLiteral("store-1")});
    const QJsonObject body = submit(*cubit);
    EXPECT_FALSE(body.contains("campaignCode"));
    EXPECT_FALSE(body.contains("customerGroupUid"));
    EXPECT_EQ(body.value("type").toString(), "PRICELIST");
    EXPECT_EQ(body.value("discountType").toString(), "ORDER_DISCOUNT");
    EXPECT_EQ(body.value("pricelistUid").toString(), "pl-summer");
    EXPECT_EQ(body.value("name").toString(), "Spring bikes");
    EXPECT_EQ(body.value("displayName").toString(), "Bikes -20 %");
    // The chosen stores replace the device's own store and keep the order they were given in; they
    // are not sorted.
    EXPECT_EQ(body.value("storeUids").toArray(), (QJsonArray{"store-2", "store-1"}));
    ASSERT_TRUE(cubit->state().createCampaignState.isComplete());
    EXPECT_EQ(cubit->state().createCampaignState.result->campaignUid, "cmp-7");
    cubit->close();
}

TEST_F(CampaignCreateCubitTest, NoDiscountTypeGoesOutAsQualifiedProductAndAGroupIsSent)
{
    ScopedVirtualClock clock(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
    auto cubit = opened();
    fillRequired(*cubit);
    cubit->onCampaignCodeChanged(QStringLiteral("BIKE"));
    cubit->onCustomerGroupChanged(cubit->state().customerGroupsData.data->at(1));
    const QJsonObject body = submit(*cubit);
    // fillRequired sets no discount type and neither does this test, so the value is filled in for
    // the request.
    EXPECT_EQ(body.value("discountType").toString(), "QUALIFIED_PRODUCT");
    EXPECT_EQ(body.value("campaignCode").toString(), "BIKE");
    EXPECT_EQ(body.value("customerGroupUid").toString(), "group-staff");
    EXPECT_EQ(body.value("storeUids").toArray(), (QJsonArray{"store-1"}));
    cubit->close();
}

TEST_F(CampaignCreateCubitTest, ARefusedCreateKeepsTheFormAndTheNextChangeClearsTheError)
{
    ScopedVirtualClock clock(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
    auto cubit = opened();
    fillRequired(*cubit);
    // Scripted here and not through submit(), which would script a successful answer.
    client->script("POST", kCreatePath, 422, R"({"code":"ErrInvalidName","message":"Name is taken"})");
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createCampaignState.isError());
    EXPECT_EQ(cubit->state().createCampaignState.error, "Name is taken");
    EXPECT_EQ(cubit->state().formData.name, "Spring bikes");
    // The form keeps the local ends, not the UTC ones sent.
    EXPECT_FALSE(cubit->state().formData.validFromDate.has_value());
    // A single changed field is enough to take the state from error back to idle, without a new
    // submit.
    cubit->onNameChanged(QStringLiteral("Spring bikes 2"));
    EXPECT_TRUE(cubit->state().createCampaignState.isIdle());
    cubit->close();
}

} // namespace campaign_create_cubit_tests
