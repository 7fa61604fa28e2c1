#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_order_case_e2e {

class ServiceOrderCaseEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // AppRoot gets the address of a fixture member here and on the next line, so TearDown has
        // to put null back before the fixture is destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        // The same user is passed to each cubit in open, so the manager and the cubits agree on
        // tenant and store.
        users.setUser(user);
    }
    void TearDown() override
    {
        // Closing comes first, while the notifier and the user manager are still registered, so no
        // cubit is left open once the registrations are null.
        for (const auto& cubit : opened)
            cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Runs onInit to its end before returning, so a test can check the opening reads at once,
    // without pumping.
    std::shared_ptr<ServiceOrderCaseCubit> open(const QString& serviceOrderUid)
    {
        auto cubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, serviceOrderUid, user.storeUid, user);
        // Listed before onInit runs, so TearDown closes the cubit however the opening goes.
        opened.append(cubit);
        test::runTask(cubit->onInit());
        return cubit;
    }

    const api::Json& caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    // The stand-in's rows of a table that belong to the case.
    QList<api::Json> rowsOf(const char* table, const QString& serviceOrderUid)
    {
        // The matching rows are copied, so a count taken from this list stays as it was when later
        // writes add rows. A row without a serviceOrderUid reads as the empty string and is passed
        // over for a real uid.
        QList<api::Json> rows;
        for (const auto& [uid, row] : h.standin().store().table(QLatin1String(table)).rows())
            if (row.value("serviceOrderUid", std::string()) == serviceOrderUid.toStdString())
                rows.append(row);
        return rows;
    }
    qsizetype notesWith(const QString& serviceOrderUid, const char* text)
    {
        qsizetype n = 0;
        // The text must match exactly, without the spaces a test may type around it. The note is
        // looked at just for NOTE rows, so entries of other types need not have one.
        for (const auto& row : rowsOf("serviceEvents", serviceOrderUid))
            n += row.at("eventType") == "NOTE" && row.at("note") == text ? 1 : 0;
        return n;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from h's API objects, so it has to stay declared after h: members are constructed in
    // declaration order and destroyed in reverse.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    QList<std::shared_ptr<ServiceOrderCaseCubit>> opened;
};

TEST_F(ServiceOrderCaseEndToEnd, ASeededCaseOpensWithEveryFact)
{
    const QString uid = QStringLiteral("service-case-detail-1");
    auto cubit = open(uid);
    const ServiceOrderCaseState& s = cubit->state();
    ASSERT_TRUE(s.serviceOrder.isComplete());
    EXPECT_EQ(s.serviceOrder.data->serviceNumber, QStringLiteral("S-3001"));
    // The log and messages the stand-in holds for the case, every one of them.
    ASSERT_TRUE(s.events.isComplete());
    EXPECT_EQ(s.events.data->size(), rowsOf("serviceEvents", uid).size());
    EXPECT_EQ(s.events.data->size(), 27);
    ASSERT_TRUE(s.notifications.isComplete());
    EXPECT_EQ(s.notifications.data->size(), 5);
    EXPECT_TRUE(s.salesOrders.isComplete());
    ASSERT_TRUE(s.shipments.isComplete());
    EXPECT_EQ(s.shipments.data->size(), 2);
    EXPECT_TRUE(s.serviceStatuses.isComplete());
    EXPECT_TRUE(s.serviceSettings.isComplete());
    EXPECT_TRUE(s.storeSettings.isComplete());
    ASSERT_TRUE(s.owningStore().has_value());
    EXPECT_EQ(s.owningStore()->name, QStringLiteral("Storgata"));
    // Owner and workshop are different stores in this case. The user is signed in at the owning
    // one, store-demo-1, which is why the reach below is store and not other.
    EXPECT_EQ(s.workshopStore()->name, QStringLiteral("Bryggen"));
    EXPECT_EQ(s.reach()->caseStore, ServiceOrderCaseStoreENUM::store);
    ASSERT_TRUE(s.caseCustomer().has_value());
    EXPECT_EQ(s.caseCustomer()->customerUid, QStringLiteral("cust-demo-1"));
    EXPECT_TRUE(s.caseProduct().has_value());
    EXPECT_TRUE(s.caseServiceType().has_value());
    EXPECT_TRUE(s.serviceStatus().has_value());
    // The intake form was archived since: found among the archived forms, with its accounts field.
    ASSERT_TRUE(s.intakeForm.isComplete());
    EXPECT_EQ(s.intakeForm.data->serviceFormUid, QStringLiteral("service-form-ebike-storgata-2025"));
    EXPECT_TRUE(s.intakeForm.data->archived);
    EXPECT_EQ(s.accountsFields().size(), 1);
    EXPECT_TRUE(s.offersTitle());
    // Idle, not complete: no insurer is read for this case, while service-case-detail-3 below has
    // one to name.
    EXPECT_TRUE(s.insurer.isIdle());
    EXPECT_EQ(s.serviceOrderReadNumber, 1);

    // The internal sale link reads its order and finds the line; the insurance claim names its
    // insurer, deprecated as it is.
    auto linked = open(QStringLiteral("service-case-detail-2"));
    EXPECT_TRUE(linked->state().linkedSale.isComplete());
    ASSERT_TRUE(linked->state().linkedLine().has_value());
    EXPECT_EQ(linked->state().linkedLine()->orderItemUid, QStringLiteral("search-order-70002-line-1"));
    auto insured = open(QStringLiteral("service-case-detail-3"));
    EXPECT_EQ(insured->state().caseInsurerName(), std::optional<QString>(QStringLiteral("Tryg (utgått)")));

    // Another store's own case reads, but its writes are refused.
    auto other = open(QStringLiteral("service-case-detail-4"));
    EXPECT_EQ(other->state().reach()->caseStore, ServiceOrderCaseStoreENUM::other);
    ServiceOrderUpdate update;
    update.title = QStringLiteral("Not ours");
    EXPECT_TRUE(test::runTask(other->onFieldsUpdated(update)).isError());
    // The error alone would not prove that nothing was written, so the stored title is checked as
    // well.
    EXPECT_NE(caseRow(QStringLiteral("service-case-detail-4")).at("title"), "Not ours");
}

TEST_F(ServiceOrderCaseEndToEnd, ANoteFailedAfterItWasLoggedAndSentAgainIsLoggedOnce)
{
    const QString uid = QStringLiteral("service-case-detail-2");
    auto cubit = open(uid);
    // The fault answers with status 500 although the note has been stored, as the count of 1 below
    // shows. Nothing lifts it before the second attempt, which completes, so it does not hold for
    // later calls.
    h.standin().faultRoute(
        QStringLiteral("createServiceOrderEvent"),
        {standin::RouteFault::Kind::Status, 500, QStringLiteral("ErrInternal"), QStringLiteral("Internal error")});
    const AsyncState<> failed =
        test::runTask(cubit->onNoteSubmitted(QStringLiteral(" Called the customer "), false, VisibilityENUM::internal));
    EXPECT_TRUE(failed.isError());
    EXPECT_EQ(notesWith(uid, "Called the customer"), 1);

    const AsyncState<> retried =
        test::runTask(cubit->onNoteSubmitted(QStringLiteral(" Called the customer "), false, VisibilityENUM::internal));
    EXPECT_TRUE(retried.isComplete());
    // Still 1 after two submissions: the second has to be taken as the same note, or the
    // customer's log would show it twice.
    EXPECT_EQ(notesWith(uid, "Called the customer"), 1);
    // The events are compared after the reread has completed; until then the state may still show
    // the log from before the note.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().reread.isComplete(); }));
    qsizetype shown = 0;
    for (const ServiceEvent& e : *cubit->state().events.data)
        shown += e.note == QLatin1String("Called the customer") ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(cubit->state().events.data->size(), rowsOf("serviceEvents", uid).size());
    EXPECT_TRUE(cubit->state().hasChanged);

    // The same text written again afterwards is a new note.
    test::runTask(cubit->onNoteSubmitted(QStringLiteral("Called the customer"), false, VisibilityENUM::internal));
    EXPECT_EQ(notesWith(uid, "Called the customer"), 2);
    // The reread from the retry is already complete, so that condition alone could hold before the
    // new reread has begun. Matching eventsReadNumber with readCounter makes sure the events shown
    // come from the latest read.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return cubit->state().reread.isComplete() && cubit->state().eventsReadNumber == cubit->readCounter(); }));
    EXPECT_EQ(cubit->state().events.data->size(), rowsOf("serviceEvents", uid).size());
}

TEST_F(ServiceOrderCaseEndToEnd, AnAssignmentRereadsTheNewHolder)
{
    const QString uid = QStringLiteral("service-case-detail-1");
    auto cubit = open(uid);
    ASSERT_EQ(cubit->state().serviceOrder.data->assignedUserUid, QStringLiteral("user-demo-2"));
    // Taken before the assignment, as the checks below expect exactly one more entry, both in the
    // store and in the state.
    const qsizetype entriesBefore = rowsOf("serviceEvents", uid).size();

    test::runTask(cubit->onAssigned(QStringLiteral("user-demo-1")));
    const ServiceOrderCaseState& s = cubit->state();
    EXPECT_TRUE(s.assignWrite.isComplete());
    EXPECT_TRUE(s.reread.isComplete());
    EXPECT_EQ(caseRow(uid).at("assignedUserUid"), "user-demo-1");
    EXPECT_EQ(s.serviceOrder.data->assignedUserUid, QStringLiteral("user-demo-1"));
    EXPECT_EQ(s.serviceOrder.data->assignedUserDisplayName,
              QString::fromStdString(caseRow(uid).at("assignedUserDisplayName").get<std::string>()));
    // The reread brought the logged assignment with it.
    EXPECT_EQ(rowsOf("serviceEvents", uid).size(), entriesBefore + 1);
    ASSERT_EQ(s.events.data->size(), entriesBefore + 1);
    qsizetype assigned = 0;
    for (const ServiceEvent& e : *s.events.data)
        assigned += e.eventType == ServiceEventTypeENUM::assigned ? 1 : 0;
    // The case already had a holder when it was opened, so an earlier assignment is expected in
    // the log besides the new one.
    EXPECT_GE(assigned, 2);
    EXPECT_TRUE(s.hasChanged);

    // A colleague who may not hold cases here is refused; the holder stays.
    test::runTask(cubit->onAssigned(QStringLiteral("user-demo-3")));
    // A refusal has to show in three places: the write ends in error, the stored row keeps its
    // holder, and the state does not go on showing the colleague who was refused.
    EXPECT_TRUE(cubit->state().assignWrite.isError());
    EXPECT_EQ(caseRow(uid).at("assignedUserUid"), "user-demo-1");
    EXPECT_EQ(cubit->state().serviceOrder.data->assignedUserUid, QStringLiteral("user-demo-1"));
}

} // namespace service_order_case_e2e
