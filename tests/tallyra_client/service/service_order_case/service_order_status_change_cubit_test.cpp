#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_status_change_cubit_tests {

const QString kCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kEvents = kCase + "/events";
const QString kChecklist = kCase + "/checklist";
const QString kOrders = kCase + "/orders";
const QString kStatuses = QStringLiteral("/tenants/tenant-1/serviceorders/statuses");
const QString kSettings = QStringLiteral("/tenants/tenant-1/serviceorders/settings");
const QString kStoreSettings = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/settings");
const QString kStores = QStringLiteral("/tenants/tenant-1/serviceorders/stores");

// The case fixture: intake items without an intake event, terms not accepted.
api::Json statusChangeCase(const char* state = "NOT_STARTED")
{
    api::Json c = test::loadWireFixture("service_models", "case.json");
    c["serviceState"] = state;
    c["termsAccepted"] = false;
    return c;
}

QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

QByteArray refusalBody(const char* code) { return QByteArray("{\"code\":\"") + code + "\",\"message\":\"Refused\"}"; }

// The events fixture's entries as the only page.
QByteArray eventsPage()
{
    return bodyOf(test::onePage(test::loadWireFixture("service_models", "events.json")["items"]));
}

QByteArray optionsPart(const char* key)
{
    return bodyOf(test::loadWireFixture("service_orders", "options.json").at(key));
}

ServiceStatus statusOf(const char* uid, ServiceStateENUM state)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(uid);
    s.serviceState = state;
    return s;
}

class ServiceOrderStatusChangeCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<ServiceOrderStatusChangeCubit> made(ServiceOrderStatusChangeFacts facts = {})
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        return std::make_shared<ServiceOrderStatusChangeCubit>(
            keys, QStringLiteral("so-7001"), ServiceRepository(test::coreApiOver(client)), user, std::move(facts));
    }

    void scriptStartReads()
    {
        client->script("GET", kStatuses, 200, optionsPart("statuses"));
        client->script("GET", kEvents, 200, eventsPage());
        client->script("GET", kOrders, 200, bodyOf(test::onePage(api::Json::array())));
        client->script("GET", kStoreSettings, 200, optionsPart("storeSettings"));
        client->script("GET", kSettings, 200, optionsPart("settings"));
    }

    qsizetype sentTo(const QString& method, const QString& path) const
    {
        qsizetype n = 0;
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path() == path ? 1 : 0;
        return n;
    }

    // The uid of the index-th body sent to the path.
    QString sentUid(const QString& path, int index, const char* key = "serviceEventUid") const
    {
        int seen = 0;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String("POST") && s.url.path() == path && seen++ == index)
                return QString::fromStdString(
                    nlohmann::json::parse(s.bodyText()->toStdString()).at(key).get<std::string>());
        return QString();
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderStatusChangeKeys> keys = ServiceOrderStatusChangeKeys::create();
};

TEST_F(ServiceOrderStatusChangeCubitTest, EveryCallerSharesOneStartReadAlsoAfterItFailed)
{
    client->holdNext("GET", kCase);
    client->script("GET", kCase, 500, refusalBody("ErrInternal"));
    auto cubit = made();
    auto first = cubit->onInit();
    auto second = cubit->onInit();
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().serviceOrder.isInProgress());
    client->releaseOldest("GET", kCase);
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    test::runTask(cubit->onInit());
    EXPECT_EQ(sentTo("GET", kCase), 1);
    EXPECT_TRUE(cubit->state().serviceOrder.isError());
    EXPECT_TRUE(cubit->state().factsError().has_value());
    // Nothing else is read without a case.
    EXPECT_EQ(client->sent.size(), 1);

    // A failed store read is read again on the next call; a successful one is kept.
    client->script("GET", kStores, 500, refusalBody("ErrInternal"));
    client->script("GET", kStores, 200, optionsPart("stores"));
    test::runTask(cubit->onStoresRead());
    EXPECT_TRUE(cubit->state().stores.isError());
    test::runTask(cubit->onStoresRead());
    test::runTask(cubit->onStoresRead());
    EXPECT_TRUE(cubit->state().stores.isComplete());
    EXPECT_EQ(sentTo("GET", kStores), 2);
}

TEST_F(ServiceOrderStatusChangeCubitTest, StartReadsRunTogetherAndAnIntakeLandingDuringThemIsKept)
{
    // An earlier change of the case saw the intake checklist land.
    keys->landedOutcomes.insert(QString(), ServiceChecklistOutcomeENUM::completed);
    client->script("GET", kCase, 200, bodyOf(statusChangeCase()));
    client->holdNext("GET", kEvents);
    scriptStartReads();
    client->script("POST", kChecklist, 201, bodyOf(test::loadWireFixture("service_models", "events.json")["items"][1]));
    auto cubit = made();
    auto init = cubit->onInit();
    ASSERT_TRUE(test::pumpUntil([&] { return sentTo("GET", kSettings) == 1; }));
    // The five reads are out while the events wait.
    EXPECT_EQ(sentTo("GET", kStatuses) + sentTo("GET", kOrders) + sentTo("GET", kStoreSettings), 3);
    EXPECT_TRUE(cubit->state().events.isInProgress());

    // Another controller of the case lands the intake checklist meanwhile.
    keys->landedOutcomes.clear();
    auto other = made(ServiceOrderStatusChangeFacts{.serviceOrder = ServiceOrder{}});
    test::runTask(other->onChecklistsSubmitted(
        {{QString(), ServiceChecklistOutcomeENUM::skipped, {}, QStringLiteral("  customer in a hurry ")}}));
    EXPECT_EQ(keys->intakeWriteCount, 1);

    client->releaseOldest("GET", kEvents);
    test::runTask(std::move(init));
    EXPECT_TRUE(cubit->state().events.isComplete()) << cubit->state().events.error.value_or(QString()).toStdString();
    EXPECT_TRUE(keys->landedOutcomes.contains(QString()));

    // Without a landing meanwhile, the fresh events stand for the intake checklist.
    client->script("GET", kCase, 200, bodyOf(statusChangeCase()));
    scriptStartReads();
    auto fresh = made();
    EXPECT_TRUE(fresh->state().landedChecklists.contains(QString()));
    test::runTask(fresh->onInit());
    EXPECT_FALSE(fresh->state().landedChecklists.contains(QString()));
    EXPECT_FALSE(keys->landedOutcomes.contains(QString()));
}

TEST_F(ServiceOrderStatusChangeCubitTest, SubmissionsStopAtTheFirstFailureAndSkipLandedOnesAcrossControllers)
{
    const api::Json event = test::loadWireFixture("service_models", "events.json")["items"][1];
    client->script("POST", kChecklist, 201, bodyOf(event));
    client->script("POST", kChecklist, 500, refusalBody("ErrInternal"));
    const QList<ServiceOrderChecklistSubmission> submissions = {
        {QStringLiteral("job-diagnose"),
         ServiceChecklistOutcomeENUM::completed,
         {{QStringLiteral("Fan spins"), true}},
         QString()},
        {QStringLiteral("job-board"),
         ServiceChecklistOutcomeENUM::completed,
         {{QStringLiteral("Solder"), false}},
         QStringLiteral(" loose ")},
        {QString(), ServiceChecklistOutcomeENUM::skipped, {{QStringLiteral("ignored"), true}}, QString()},
    };
    auto first = made(ServiceOrderStatusChangeFacts{.serviceOrder = ServiceOrder{}});
    test::runTask(first->onChecklistsSubmitted(submissions));
    EXPECT_EQ(sentTo("POST", kChecklist), 2);
    EXPECT_TRUE(first->state().checklistWrite.isError());
    EXPECT_TRUE(first->state().hasAttemptedWrite);
    EXPECT_EQ(first->state().checklistErrors.keys(), QList<QString>{QStringLiteral("job-board")});
    EXPECT_EQ(first->state().landedChecklists.keys(), QList<QString>{QStringLiteral("job-diagnose")});
    const QString failedUid = sentUid(kChecklist, 1);

    // The body of the failed one: the trimmed note and its results.
    const auto sentBody = nlohmann::json::parse(client->sent.last().bodyText()->toStdString());
    EXPECT_EQ(sentBody.at("note"), "loose");
    EXPECT_EQ(sentBody.at("serviceJobTypeUid"), "job-board");
    EXPECT_EQ(sentBody.at("results").size(), 1u);

    client->script("POST", kChecklist, 201, bodyOf(event));
    client->script("POST", kChecklist, 201, bodyOf(event));
    auto second = made(ServiceOrderStatusChangeFacts{.serviceOrder = ServiceOrder{}});
    test::runTask(second->onChecklistsSubmitted(submissions));
    ASSERT_EQ(sentTo("POST", kChecklist), 4);
    EXPECT_EQ(sentUid(kChecklist, 2), failedUid);
    const auto intakeBody = nlohmann::json::parse(client->sent.last().bodyText()->toStdString());
    EXPECT_EQ(intakeBody.at("serviceJobTypeUid"), "");
    EXPECT_EQ(intakeBody.at("outcome"), "SKIPPED");
    EXPECT_FALSE(intakeBody.contains("results") && !intakeBody.at("results").is_null()
                 && !intakeBody.at("results").empty());
    EXPECT_TRUE(second->state().checklistWrite.isComplete());
    EXPECT_TRUE(second->state().checklistErrors.isEmpty());
    EXPECT_EQ(keys->landedOutcomes.size(), 3);
    EXPECT_EQ(keys->intakeWriteCount, 1);

    // All landed: nothing is sent again.
    auto third = made(ServiceOrderStatusChangeFacts{.serviceOrder = ServiceOrder{}});
    test::runTask(third->onChecklistsSubmitted(submissions));
    EXPECT_EQ(sentTo("POST", kChecklist), 4);
}

TEST_F(ServiceOrderStatusChangeCubitTest, ARetriedStatusReusesItsUidAndTheNextWriteGetsANewOne)
{
    const api::Json event = test::loadWireFixture("service_models", "events.json")["items"][0];
    client->script("POST", kEvents, 504, QByteArray());
    client->script("POST", kEvents, 201, bodyOf(event));
    client->script("POST", kEvents, 201, bodyOf(event));
    auto cubit = made(ServiceOrderStatusChangeFacts{.serviceOrder = ServiceOrder{}});
    const ServiceOrderStatusChoice ready{statusOf("st-ready", ServiceStateENUM::readyForPickup)};

    // Nothing without a choice.
    test::runTask(cubit->onStatusWritten());
    EXPECT_EQ(sentTo("POST", kEvents), 0);

    cubit->onChoiceStarted(ready);
    test::runTask(cubit->onStatusWritten());
    EXPECT_TRUE(cubit->state().statusWrite.isError());
    EXPECT_FALSE(cubit->state().isTermsHeld());
    EXPECT_EQ(cubit->state().outcome(), (ServiceOrderStatusChangeOutcome{false, true}));
    test::runTask(cubit->onStatusWritten());
    EXPECT_EQ(cubit->state().outcome(), (ServiceOrderStatusChangeOutcome{true, true}));
    EXPECT_EQ(sentUid(kEvents, 0), sentUid(kEvents, 1));

    const auto body = nlohmann::json::parse(client->sent.last().bodyText()->toStdString());
    EXPECT_EQ(body.at("serviceStatusUid"), "st-ready");
    EXPECT_EQ(body.at("eventType"), "STATUS_CHANGED");
    EXPECT_EQ(body.at("visibility"), "INTERNAL");

    auto later = made(ServiceOrderStatusChangeFacts{.serviceOrder = ServiceOrder{}});
    later->onChoiceStarted(ready);
    test::runTask(later->onStatusWritten());
    EXPECT_NE(sentUid(kEvents, 2), sentUid(kEvents, 1));

    // A choice stays while its write runs.
    client->holdNext("POST", kEvents);
    client->script("POST", kEvents, 201, bodyOf(event));
    later->onChoiceStarted(ready);
    auto running = later->onStatusWritten();
    later->onChoiceCancelled();
    EXPECT_TRUE(later->state().choice.has_value());
    client->releaseOldest("POST", kEvents);
    test::runTask(std::move(running));
    later->onChoiceCancelled();
    EXPECT_FALSE(later->state().choice.has_value());
}

TEST_F(ServiceOrderStatusChangeCubitTest, AConflictTheTermsExplainHoldsTheMoveUntilTheyAreAccepted)
{
    api::Json settings = test::loadWireFixture("service_orders", "options.json").at("settings");
    settings["termsAcceptanceRequired"] = true;
    client->script("GET", kCase, 200, bodyOf(statusChangeCase()));
    client->script("GET", kStatuses, 200, optionsPart("statuses"));
    client->script("GET", kEvents, 200, eventsPage());
    client->script("GET", kOrders, 200, bodyOf(test::onePage(api::Json::array())));
    client->script("GET", kStoreSettings, 200, optionsPart("storeSettings"));
    client->script("GET", kSettings, 200, bodyOf(settings));
    client->script("POST", kEvents, 409, refusalBody("ErrTermsNotAccepted"));
    client->script("POST", kEvents, 409, refusalBody("ErrTermsNotAccepted"));
    auto cubit = made();
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().serviceSettings.isComplete());

    cubit->onChoiceStarted({statusOf("st-bench", ServiceStateENUM::inProgress)});
    test::runTask(cubit->onStatusWritten());
    ASSERT_TRUE(cubit->state().isTermsHeld());
    EXPECT_EQ(*cubit->state().termsRefusal, *cubit->state().statusWrite.error);

    // A new attempt starts clean; after the terms are recorded a 409 is an ordinary refusal.
    cubit->onChoiceStarted({statusOf("st-bench", ServiceStateENUM::inProgress)});
    EXPECT_FALSE(cubit->state().isTermsHeld());
    EXPECT_TRUE(cubit->state().statusWrite.isIdle());
    cubit->onTermsAccepted();
    test::runTask(cubit->onStatusWritten());
    EXPECT_FALSE(cubit->state().isTermsHeld());
    EXPECT_TRUE(cubit->state().statusWrite.isError());
    EXPECT_EQ(sentUid(kEvents, 0), sentUid(kEvents, 1));
}

TEST_F(ServiceOrderStatusChangeCubitTest, ARefusedDuplicateUidCountsAsLanded)
{
    client->script("POST", kEvents, 409, refusalBody("ErrDuplicatePrimaryKey"));
    client->script("POST", kChecklist, 409, refusalBody("ErrDuplicatePrimaryKey"));
    auto cubit = made(ServiceOrderStatusChangeFacts{.serviceOrder = ServiceOrder{}});
    cubit->onChoiceStarted({statusOf("st-ready", ServiceStateENUM::readyForPickup)});
    test::runTask(cubit->onStatusWritten());
    EXPECT_TRUE(cubit->state().statusWrite.isComplete());
    EXPECT_TRUE(keys->statusKeys.mintedKeys().isEmpty());

    test::runTask(cubit->onChecklistsSubmitted(
        {{QStringLiteral("job-board"), ServiceChecklistOutcomeENUM::skipped, {}, QString()}}));
    EXPECT_TRUE(cubit->state().checklistWrite.isComplete());
    EXPECT_TRUE(cubit->state().landedChecklists.contains(QStringLiteral("job-board")));
}

TEST_F(ServiceOrderStatusChangeCubitTest, ASalesOrderIsMadeOnceAndTheCaseAndItsOrdersAreReadAgain)
{
    client->script("POST", kOrders, 500, refusalBody("ErrInternal"));
    client->script("GET", kCase, 200, bodyOf(statusChangeCase("IN_PROGRESS")));
    client->script("GET", kOrders, 500, refusalBody("ErrInternal"));
    auto cubit = made();
    // No case yet: nothing is made.
    auto idle = test::runTask(cubit->onSalesOrderCreated());
    EXPECT_TRUE(idle.isIdle());
    EXPECT_EQ(sentTo("POST", kOrders), 0);

    cubit->onServiceOrderRead(ServiceOrder{});
    const auto failed = test::runTask(cubit->onSalesOrderCreated());
    EXPECT_TRUE(failed.isError());
    EXPECT_EQ(cubit->state().saleWrite, failed);
    // The case came back, the failed order read keeps what was there.
    EXPECT_EQ(cubit->state().serviceOrder.data->serviceOrderUid, QStringLiteral("so-7001"));
    EXPECT_TRUE(cubit->state().salesOrders.isIdle());
    EXPECT_TRUE(cubit->state().hasAttemptedWrite);
}

// A sales order whose answer was lost and that the read-back does not show yet is looked for
// while it may land: once the case holds it, the write ends as made; nothing is sent again.
TEST_F(ServiceOrderStatusChangeCubitTest, ASalesOrderWhoseAnswerWasLostIsLookedForUntilItLands)
{
    const api::Json sale = test::loadWireFixture("orders", "order.json");
    client->script("POST", kOrders, 504, QByteArray());
    client->script("GET", kCase, 200, bodyOf(statusChangeCase("IN_PROGRESS")));
    client->script("GET", kOrders, 200, bodyOf(test::onePage(api::Json::array())));
    client->script("GET", kOrders, 200, bodyOf(test::onePage(api::Json::array({sale}))));
    auto cubit = made();
    cubit->onServiceOrderRead(ServiceOrder{});
    const auto lost = test::runTask(cubit->onSalesOrderCreated());
    EXPECT_TRUE(lost.isError());
    ASSERT_TRUE(cubit->state().salesOrders.isComplete());
    EXPECT_TRUE(cubit->state().salesOrders.data->isEmpty()) << "not there yet";
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().saleWrite.isComplete(); }, 10000))
        << "the look finds it once it lands";
    EXPECT_EQ(cubit->state().saleWrite.result->orderUid,
              QString::fromStdString(sale.at("orderUid").get<std::string>()));
    ASSERT_EQ(cubit->state().salesOrders.data->size(), 1);
    EXPECT_EQ(sentTo("POST", kOrders), 1) << "nothing sent again";
    cubit->close();
}

TEST_F(ServiceOrderStatusChangeCubitTest, NothingIsPublishedAfterClose)
{
    client->holdNext("GET", kCase);
    client->script("GET", kCase, 200, bodyOf(statusChangeCase()));
    auto cubit = made();
    int published = 0;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    auto init = cubit->onInit();
    test::pumpEvents();
    const int before = published;
    cubit->close();
    client->releaseOldest("GET", kCase);
    test::runTask(std::move(init));
    EXPECT_EQ(published, before);
    EXPECT_TRUE(cubit->state().serviceOrder.isInProgress());
    // Without the case nothing else was asked.
    EXPECT_EQ(client->sent.size(), 1);
}

TEST(ServiceOrderStatusChangeKeysTest, AHoldEndsWhicheverWayItsActionEnds)
{
    auto keys = ServiceOrderStatusChangeKeys::create();
    const QString minted = keys->checklist(QString()).keyFor(QStringLiteral("[\"\",\"skipped\"]"));
    auto throwing = [keys]() -> QCoro::Task<int> {
        keys->retireIntakeChecklist();
        EXPECT_TRUE(keys->intakeRetirePending);
        EXPECT_EQ(keys->checklist(QString()).mintedKeys().size(), 1);
        co_await appClock().delay(0);
        throw std::runtime_error("the dialog failed");
    };
    EXPECT_THROW(test::runTask(keys->holdChecklists(throwing)), std::runtime_error);
    EXPECT_EQ(keys->holdDepth, 0);
    EXPECT_FALSE(keys->intakeRetirePending);
    EXPECT_TRUE(keys->checklist(QString()).mintedKeys().isEmpty());

    // Nested holds keep an event's key until the outer one ends.
    const QString key = keys->checklist(QString()).keyFor(QStringLiteral("sig"));
    ServiceEvent landed;
    landed.serviceEventUid = key;
    {
        auto outer = keys->hold();
        {
            auto inner = keys->hold();
            EXPECT_EQ(keys->holdDepth, 2);
            keys->retireIntakeChecklistKeysInEvents({landed});
        }
        EXPECT_EQ(keys->holdDepth, 1);
        EXPECT_EQ(keys->heldIntakeKeys.size(), 1);
        EXPECT_EQ(keys->checklist(QString()).mintedKeys(), QList<QString>{key});
    }
    EXPECT_EQ(keys->holdDepth, 0);
    EXPECT_TRUE(keys->heldIntakeKeys.isEmpty());
    EXPECT_TRUE(keys->checklist(QString()).mintedKeys().isEmpty());
    (void)minted;
}

} // namespace service_order_status_change_cubit_tests
