/*
 * Drives the options cubit against a recording client that answers requests from a queue kept per
 * method and path. By queueing, holding and releasing answers, a test decides what a read returns
 * and in which order reads end. Answers are set up first, then made() builds the cubit, whose
 * creation starts the reads, and events are pumped until the state shows the result. The checks
 * look at the published state and at the requests sent. One test builds a state by hand to check
 * what is derived from it.
 */
#include <gtest/gtest.h>

#include "core/state/spawn.h"
#include "data/models/product/store_product.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_options_cubit_tests {

// Objects at namespace scope in one file are initialised from top to bottom, and the paths below
// are built from this one, so it has to stay above them.
const QString kBase = QStringLiteral("/tenants/tenant-1/serviceorders/");
const QString kStores = kBase + "stores";
const QString kStatuses = kBase + "statuses";
const QString kTypes = kBase + "types";
const QString kJobTypes = kBase + "jobtypes";
const QString kSettings = kBase + "settings";
const QString kStoreSettings = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings");
const QString kFields = kBase + "formfields";
const QString kForms = kBase + "forms";
const QString kWorkshops = kBase + "externalworkshops";
const QString kProducts = QStringLiteral("/tenants/tenant-1/stores/store-1/products/search");

// The fixture is read again on each call and one entry is turned back into the bytes of a response
// body. A key the fixture lacks makes at throw, so a misspelled key can't script an empty answer.
QByteArray options(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "options.json").at(key).dump());
}

// The catalogue's store product fixture under another uid and name.
api::Json storeProduct(const char* uid, const char* name)
{
    api::Json product = test::loadWireFixture("products", "store_product.json");
    product["productUid"] = uid;
    product["name"] = name;
    return product;
}

QList<QString> uidsOf(const QList<ServiceStatus>& statuses)
{
    QList<QString> uids;
    for (const ServiceStatus& s : statuses)
        uids.append(s.serviceStatusUid);
    return uids;
}

class ServiceOrdersOptionsCubitTest : public ::testing::Test {
protected:
    // Every read answers as the fixture says unless a test scripts it first.
    void scriptAll()
    {
        // Answers on one path are used in the order they were queued. A test that queues a 500 and
        // then calls this method gets the 500 first, and the 200 stays queued for a later request
        // there.
        client->script("GET", kStores, 200, options("stores"));
        client->script("GET", kStatuses, 200, options("statuses"));
        client->script("GET", kTypes, 200, options("types"));
        client->script("GET", kJobTypes, 200, options("jobTypes"));
        client->script("GET", kSettings, 200, options("settings"));
        client->script("GET", kStoreSettings, 200, options("storeSettings"));
        client->script("GET", kFields, 200, options("formFields"));
        // The general forms are asked first, then the store's.
        client->script("GET", kForms, 200, options("generalForms"));
        client->script("GET", kForms, 200, options("storeForms"));
        client->script("GET", kWorkshops, 200, options("externalWorkshops"));
    }

    // The cubit talks to the client the fixture holds at this moment, so scripting, holding and
    // swapping the client come before this call. The uids must match those in the paths above, or
    // the requests would miss the scripted answers.
    std::shared_ptr<ServiceOrdersOptionsCubit> made()
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        return ServiceOrdersOptionsCubit::create(ProductRepository(api), ServiceRepository(api), user);
    }

    // isLoading covers the four main lists, as the state test below shows, so the workshop answer
    // is waited for separately. A failed read counts as ended, so tests with refused reads can use
    // the same wait.
    static bool loaded(const ServiceOrdersOptionsCubit& cubit)
    {
        return !cubit.state().hasExternalWorkshops.isInProgress() && !cubit.state().isLoading();
    }

    // Compares the path alone, not the method or the query string. A request whose answer is still
    // held is counted too.
    qsizetype sentTo(const QString& path) const
    {
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == path ? 1 : 0;
        return n;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrdersOptionsCubitTest, NineReadsRunTogetherAndTheirListsAreLookedUp)
{
    client->holdNext("GET", kStores);
    scriptAll();
    auto cubit = made();
    // Nine reads make ten requests: stores, statuses, types, job types, two settings, form fields
    // and workshops are eight, and the forms add two. Reads sent one after another would get stuck
    // behind the held stores and give a smaller number.
    test::pumpEvents();
    // Every read is out (the forms twice) while the stores still wait.
    EXPECT_EQ(client->sent.size(), 10);
    EXPECT_TRUE(cubit->state().stores.isInProgress());
    EXPECT_TRUE(cubit->state().isLoading());
    client->releaseOldest("GET", kStores);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(*cubit); }));

    const ServiceOrdersOptionsState& s = cubit->state();
    ASSERT_TRUE(s.stores.isComplete());
    EXPECT_EQ(s.storeFor(QStringLiteral("store-2"))->name, QStringLiteral("Bergen Workshop"));
    // An unknown uid gives no value rather than a blank store, so a caller must check before it
    // dereferences.
    EXPECT_EQ(s.storeFor(QStringLiteral("store-9")), std::nullopt);
    EXPECT_EQ(s.serviceTypeFor(QStringLiteral("type-bike"))->iconKey, QStringLiteral("bike"));
    EXPECT_EQ(s.serviceStatusFor(QStringLiteral("st-done"))->name, QStringLiteral("Done"));
    // The state the client lacks comes last.
    EXPECT_EQ(uidsOf(s.serviceStatusChoices()), (QList<QString>{"st-new", "st-bench", "st-done", "st-void", "st-odd"}));
    // The finished uids keep the order of the choices above: st-done and st-void remain, while
    // st-new, st-bench and st-odd drop out.
    EXPECT_EQ(s.finishedServiceStatusUids(), (QList<QString>{"st-done", "st-void"}));
    // The sensitive field is never offered; the archived one comes after the active one.
    ASSERT_EQ(s.answerFilterFields().size(), 2);
    EXPECT_EQ(s.answerFilterFields()[0].fieldKey, QStringLiteral("water"));
    EXPECT_EQ(s.answerFilterFields()[1].fieldKey, QStringLiteral("oldWater"));
    ASSERT_TRUE(s.formsInUse.isComplete());
    // The two forms answers end in one list. Known forms can turn the priority filter off, as
    // here, while unknown forms leave it on, as in the state test below.
    EXPECT_EQ(s.formsInUse.data->size(), 1);
    EXPECT_FALSE(s.offersPriorityFilter());
    EXPECT_EQ(s.hasExternalWorkshops.data, true);
    EXPECT_EQ(s.tenantStaffNotice(), QStringLiteral("Easter: the workshop closes at 14"));
    // A store without a notice gives an empty string, and one of the two notices is enough for
    // hasStaffNotice.
    EXPECT_EQ(s.storeStaffNotice(), QString());
    EXPECT_TRUE(s.hasStaffNotice());
    EXPECT_EQ(s.forbiddenMessage, std::nullopt);
    EXPECT_EQ(s.productNameFor(QStringLiteral("p-unknown")), QStringLiteral("\u2014"));
}

// The starting state has all four main lists ended, one of them by failure, and failed settings
// and forms as well. That it isn't loading shows that a failure ends a list and that settings and
// forms don't count.
TEST(ServiceOrdersOptionsStateTest, LoadingWhileAnyMainListRunsWhateverTheSettingsAndFormsDid)
{
    ServiceOrdersOptionsState s;
    s.stores = AsyncData<QList<ServiceStore>>::complete({});
    s.serviceStatuses = AsyncData<QList<ServiceStatus>>::complete({});
    s.serviceTypes = AsyncData<QList<ServiceType>>::complete({});
    s.serviceJobTypes = AsyncData<QList<ServiceJobType>>::failed(QStringLiteral("x"));
    s.serviceSettings = AsyncData<ServiceSettings>::failed(QStringLiteral("x"));
    s.formsInUse = AsyncData<QList<ServiceForm>>::failed(QStringLiteral("x"));
    EXPECT_FALSE(s.isLoading());
    // Forms not known: the priority filter is offered.
    EXPECT_TRUE(s.offersPriorityFilter());
    EXPECT_FALSE(s.hasStaffNotice());
    // Each round copies the finished state and reopens one list, so a list that isLoading ignores
    // fails under its own number. Round 1 uses idle instead: a read that hasn't started counts as
    // loading too.
    for (int i = 0; i < 4; ++i) {
        ServiceOrdersOptionsState one = s;
        if (i == 0)
            one.stores = AsyncData<QList<ServiceStore>>::inProgress();
        if (i == 1)
            one.serviceStatuses = AsyncData<QList<ServiceStatus>>::idle();
        if (i == 2)
            one.serviceTypes = AsyncData<QList<ServiceType>>::inProgress();
        if (i == 3)
            one.serviceJobTypes = AsyncData<QList<ServiceJobType>>::inProgress();
        EXPECT_TRUE(one.isLoading()) << i;
    }
}

TEST_F(ServiceOrdersOptionsCubitTest, FailedSettingsAndFormsAreErrorsWithTheirTextsOnceAllHaveAnswered)
{
    // Queued ahead of the good answers from scriptAll, so these are used first. Only one of the
    // two forms requests fails, and that is enough to make formsInUse an error.
    client->script("GET", kSettings, 500, options("failure"));
    client->script("GET", kForms, 500, options("failure"));
    client->holdNext("GET", kStatuses);
    scriptAll();
    auto cubit = made();
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().isLoading());
    // The 500 for the settings isn't held, yet they still show as in progress: their result is
    // published only after the held statuses have ended.
    EXPECT_TRUE(cubit->state().serviceSettings.isInProgress());
    client->releaseOldest("GET", kStatuses);
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().isLoading(); }));
    EXPECT_EQ(cubit->state().serviceSettings.error, QStringLiteral("The job types could not be read"));
    EXPECT_TRUE(cubit->state().formsInUse.isError());
    // The store's settings are kept apart from the tenant's, so one can complete while the other
    // fails. A 500 is no refusal and leaves the forbidden text unset.
    EXPECT_TRUE(cubit->state().storeSettings.isComplete());
    EXPECT_EQ(cubit->state().forbiddenMessage, std::nullopt);
}

TEST_F(ServiceOrdersOptionsCubitTest, TheFirstRefusalHandledIsTheForbiddenTextAndStays)
{
    struct Case {
        const char* name;
        QString firstToEnd;
        QString secondToEnd;
        QString expected;
    };
    const Case cases[] = {
        {"stores first", kStores, kStatuses, "You may not see the service orders of this store"},
        {"statuses first", kStatuses, kStores, "No access to service statuses"},
    };
    // Each case gets its own client, because the 200 answers queued behind the refusals stay
    // unused and must not reach the next case.
    for (const Case& c : cases) {
        client = std::make_shared<RecordingClient>();
        client->script("GET", kStores, 403, options("forbidden"));
        client->script("GET", kStatuses, 403, options("forbiddenLater"));
        // A refused settings read never counts.
        client->script("GET", kSettings, 403, options("failure"));
        // Both refusals are held so that the order of release, not the order of sending, decides
        // which is handled first.
        client->holdNext("GET", kStores);
        client->holdNext("GET", kStatuses);
        scriptAll();
        auto cubit = made();
        test::pumpEvents();
        client->releaseOldest("GET", c.firstToEnd);
        // Lets the first refusal be handled before the second is released. Without this both could
        // be waiting at once, and the order would no longer be the one the case names.
        test::pumpEvents(30);
        client->releaseOldest("GET", c.secondToEnd);
        ASSERT_TRUE(test::pumpUntil([&] { return loaded(*cubit); })) << c.name;
        EXPECT_EQ(cubit->state().forbiddenMessage, c.expected) << c.name;
        EXPECT_TRUE(cubit->state().stores.isError()) << c.name;
        cubit->onSearchForbidden(QStringLiteral("Search refused"));
        EXPECT_EQ(cubit->state().forbiddenMessage, c.expected) << c.name;
    }

    // Without a refused read the search's refusal is the text.
    client = std::make_shared<RecordingClient>();
    scriptAll();
    auto cubit = made();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(*cubit); }));
    cubit->onSearchForbidden(QStringLiteral("Search refused"));
    EXPECT_EQ(cubit->state().forbiddenMessage, QStringLiteral("Search refused"));
}

TEST_F(ServiceOrdersOptionsCubitTest, ASearchRefusedWhileTheReadsRunKeepsItsTextWhenTheyEnd)
{
    client->holdNext("GET", kStores);
    scriptAll();
    auto cubit = made();
    test::pumpEvents();
    // No read is refused here, so a final publish that wrote its own empty forbidden text over the
    // state would lose the one set by the search.
    cubit->onSearchForbidden(QStringLiteral("Search refused"));
    EXPECT_EQ(cubit->state().forbiddenMessage, QStringLiteral("Search refused"));
    client->releaseOldest("GET", kStores);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(*cubit); }));
    EXPECT_EQ(cubit->state().forbiddenMessage, QStringLiteral("Search refused"));
}

TEST_F(ServiceOrdersOptionsCubitTest, ARetryReadsOnlyTheFailedJobTypesAndOneRetryRunsAtATime)
{
    client->script("GET", kJobTypes, 500, options("failure"));
    scriptAll();
    auto cubit = made();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(*cubit); }));
    ASSERT_TRUE(cubit->state().serviceJobTypes.isError());
    // A copy, not a reference, because the retry changes the cubit's state and the comparisons at
    // the end need the values from before it.
    const ServiceOrdersOptionsState before = cubit->state();
    const qsizetype sentBefore = client->sent.size();

    client->script("GET", kJobTypes, 200, options("jobTypes"));
    client->holdNext("GET", kJobTypes);
    spawn(cubit->onRetryFailedOptions());
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().isRetryingFailedOptions());
    // This call arrives while the first retry waits for its held answer. It has to return without
    // sending, which the count of one extra request confirms below.
    spawn(cubit->onRetryFailedOptions());
    test::pumpEvents();
    client->releaseOldest("GET", kJobTypes);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().optionsRetry.isComplete(); }));

    EXPECT_EQ(client->sent.size(), sentBefore + 1);
    EXPECT_EQ(client->sent.back().url.path(), kJobTypes);
    const ServiceOrdersOptionsState& after = cubit->state();
    ASSERT_TRUE(after.serviceJobTypes.isComplete());
    EXPECT_EQ(after.serviceJobTypes.data->front().name, QStringLiteral("Brakes"));
    EXPECT_EQ(after.stores, before.stores);
    EXPECT_EQ(after.serviceStatuses, before.serviceStatuses);
    EXPECT_EQ(after.serviceSettings, before.serviceSettings);
    EXPECT_EQ(after.formsInUse, before.formsInUse);
    EXPECT_EQ(after.hasExternalWorkshops, before.hasExternalWorkshops);
}

TEST_F(ServiceOrdersOptionsCubitTest, AnOvertakenNoticeRefreshPublishesNothing)
{
    scriptAll();
    auto cubit = made();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(*cubit); }));

    // The older refresh answers last, with the older text.
    client->script("GET", kSettings, 200, options("settings"));
    client->script("GET", kStoreSettings, 200, options("storeSettings"));
    client->script("GET", kSettings, 200, options("settingsLater"));
    client->script("GET", kStoreSettings, 200, options("storeSettings"));
    // The hold catches the tenant settings of the first refresh only. The second refresh takes
    // settingsLater and ends first, so the older answer arrives when a newer one is already shown.
    client->holdNext("GET", kSettings);
    spawn(cubit->onStaffNoticeRefreshed());
    // The first refresh must have sent its requests before the second starts, or the queued
    // answers would not be shared out in this order.
    test::pumpEvents();
    spawn(cubit->onStaffNoticeRefreshed());
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().tenantStaffNotice() == "Closed Monday"; }));
    client->releaseOldest("GET", kSettings);
    // No change is expected, so there is no condition to wait for. The longer pumping gives the
    // stale answer time to be handled before the check.
    test::pumpEvents(60);
    EXPECT_EQ(cubit->state().tenantStaffNotice(), QStringLiteral("Closed Monday"));

    // A failed refresh keeps the notices.
    client->script("GET", kSettings, 500, options("failure"));
    client->script("GET", kStoreSettings, 500, options("failure"));
    test::runTask(cubit->onStaffNoticeRefreshed());
    EXPECT_EQ(cubit->state().tenantStaffNotice(), QStringLiteral("Closed Monday"));
}

TEST_F(ServiceOrdersOptionsCubitTest, ProductNamesAreAskedOncePerUid)
{
    scriptAll();
    auto cubit = made();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(*cubit); }));

    client->script(
        "POST", kProducts, 200,
        QByteArray::fromStdString(test::onePage(api::Json::array({storeProduct("p-light", "Helmet light")})).dump()));
    client->holdNext("POST", kProducts);
    // The repeated p-light is dropped and the order of first appearance kept, so the body asks for
    // p-light and p-gone. Both are still being asked for when the second call arrives, so that
    // call adds no request.
    spawn(cubit->onProductNamesNeeded({"p-light", "p-light", "p-gone"}));
    test::pumpEvents();
    spawn(cubit->onProductNamesNeeded({"p-gone", "p-light"}));
    test::pumpEvents();
    client->releaseOldest("POST", kProducts);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().productNames.contains("p-light"); }));
    EXPECT_EQ(sentTo(kProducts), 1);
    const QString body = client->sent.back().bodyText().value_or(QString());
    EXPECT_TRUE(body.contains(QStringLiteral("\"productUids\":[\"p-light\",\"p-gone\"]"))) << qPrintable(body);
    EXPECT_EQ(cubit->state().productNameFor("p-light"), QStringLiteral("Helmet light"));
    EXPECT_EQ(cubit->state().productNameFor("p-gone"), QStringLiteral("\u2014"));

    // A uid the backend did not know is not asked again; a failed search is.
    test::runTask(cubit->onProductNamesNeeded({"p-gone"}));
    EXPECT_EQ(sentTo(kProducts), 1);
    client->script("POST", kProducts, 500, options("failure"));
    // A failed search doesn't mark p-pump as asked, so the second call sends again and the count
    // goes from 1 to 3.
    test::runTask(cubit->onProductNamesNeeded({"p-pump"}));
    test::runTask(cubit->onProductNamesNeeded({"p-pump"}));
    EXPECT_EQ(sentTo(kProducts), 3);

    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    // The same name for a known uid changes nothing and publishes nothing. An empty name for a new
    // uid does publish, yet is still shown as a dash.
    cubit->onProductNamed(QStringLiteral("Helmet light"), QStringLiteral("p-light"));
    EXPECT_EQ(published, 0);
    cubit->onProductNamed(QString(), QStringLiteral("p-blank"));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(cubit->state().productNameFor("p-blank"), QStringLiteral("\u2014"));
}

} // namespace service_orders_options_cubit_tests
