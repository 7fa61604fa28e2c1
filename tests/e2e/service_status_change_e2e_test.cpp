#include <gtest/gtest.h>

#include <QWidget>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/ui_functions/on_create_sale_and_set_service_order_status.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_status_change_e2e {

class ServiceStatusChangeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // AppRoot gets pointers to fixture members, so TearDown has to take them out again before
        // the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        window.resize(900, 600);
        // The outside write has no return value for its message, so the tests read it from the
        // banner placed on this window. The window itself stays hidden until a picture is taken.
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Gives a reference to the stored row, not a copy. The uid must exist in the table, since the
    // result of find() is dereferenced directly.
    const api::Json& caseRow(const char* uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(QLatin1String(uid));
    }
    // Copies the rows, so the list is a snapshot and has to be fetched again after each write. The
    // tests rely on the table's order: new events come after those the case already had.
    QList<api::Json> eventsOf(const char* uid)
    {
        QList<api::Json> events;
        for (const auto& [eventUid, row] : h.standin().store().table(QStringLiteral("serviceEvents")).rows())
            if (row.at("serviceOrderUid") == uid)
                events.append(row);
        return events;
    }
    // The window with the banner over it, in the app's look.
    void shootBanner(const QString& name)
    {
        window.show();
        // Layouts are settled after show() and before the picture, so the banner is caught at its
        // final size and place.
        test::settleLayouts();
        test::pumpEvents(50);
        test::screenshot(&window, name);
    }
    // Empty when no banner is up, so a missing message fails a comparison instead of crashing the
    // test.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    qsizetype orderCount() { return h.standin().store().table(QStringLiteral("orders")).size(); }

    // Each call makes a new cubit, but all of them get the fixture's one keys object. Two
    // controllers for the same case therefore act like two openings of the change within one
    // session.
    std::shared_ptr<ServiceOrderStatusChangeCubit> controller(const QString& serviceOrderUid)
    {
        return std::make_shared<ServiceOrderStatusChangeCubit>(keys, serviceOrderUid, repositories.serviceRepository(),
                                                               user);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from the harness's APIs by a member initialiser, and those run in order of
    // declaration, so h has to stay above this line.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser user;
    QWidget window;
    // Held by the fixture so that it outlives each cubit; the checklist test needs it to last from
    // the first cubit to the second.
    std::shared_ptr<ServiceOrderStatusChangeKeys> keys = ServiceOrderStatusChangeKeys::create();
};

// Follows one case through two calls: the first bills it and sets the status, the second finds
// nothing more to bill.
TEST_F(ServiceStatusChangeEndToEnd, TheOutsideWriteMakesOneOrderOfThePricedLinesAndSetsTheStatus)
{
    const qsizetype ordersBefore = orderCount();
    const bool written = test::runTask(onCreateSaleAndSetServiceOrderStatus(&window, repositories.serviceRepository(),
                                                                            QStringLiteral("service-case-demo-1"),
                                                                            QStringLiteral("service-status-ready")));
    EXPECT_TRUE(written);

    ASSERT_EQ(orderCount(), ordersBefore + 1);
    const api::Json& c = caseRow("service-case-demo-1");
    // The two priced lines carry the uid of the same order, while the third line's stays empty
    // because it was not billed. The order accordingly has 2 items, not 3.
    const std::string orderUid = c.at("items")[0].at("salesOrderUid");
    ASSERT_FALSE(orderUid.empty());
    EXPECT_EQ(c.at("items")[1].at("salesOrderUid"), orderUid);
    EXPECT_EQ(c.at("items")[2].at("salesOrderUid"), "");
    const api::Json& order =
        *h.standin().store().table(QStringLiteral("orders")).find(QString::fromStdString(orderUid));
    EXPECT_EQ(order.at("items").size(), 2u);
    EXPECT_EQ(order.at("orderTotals").at("grandTotal"), 79900);
    EXPECT_EQ(order.at("customerUid"), "cust-demo-1");
    EXPECT_EQ(c.at("serviceStatusUid"), "service-status-ready");
    // The call passed only a status uid; the state of the case follows from the status it names.
    EXPECT_EQ(c.at("serviceState"), "READY_FOR_PICKUP");
    const auto events = eventsOf("service-case-demo-1");
    // The demo case begins with 2 events, so 3 means that the whole call wrote a single one, the
    // status change. Billing adds no event of its own.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.last().at("eventType"), "STATUS_CHANGED");
    EXPECT_EQ(events.last().at("notifications").size(), 2u);

    // The order number is not known beforehand, so it is read from the stored order and put into
    // the expected banner text.
    const QString number = QString::fromStdString(order.at("orderNumber").get<std::string>());
    EXPECT_EQ(bannerText(),
              QStringLiteral("Service order S-1001 \u00b7 Sales order ") + number
                  + QStringLiteral(" created \u00b7 now Klar til henting"));
    shootBanner(QStringLiteral("service_outside_status_sale_done"));

    // Nothing is left to bill: no order, only the status.
    EXPECT_TRUE(test::runTask(onCreateSaleAndSetServiceOrderStatus(&window, repositories.serviceRepository(),
                                                                   QStringLiteral("service-case-demo-1"),
                                                                   QStringLiteral("service-status-received"))));
    // Both priced lines already name their order from the first call, so the count stays at one
    // more than at the start. The events still go from 3 to 4, for the second status.
    EXPECT_EQ(orderCount(), ordersBefore + 1);
    EXPECT_EQ(bannerText(), QStringLiteral("Service order S-1001 \u00b7 Set to Mottatt"));
    EXPECT_EQ(eventsOf("service-case-demo-1").size(), 4);
}

TEST_F(ServiceStatusChangeEndToEnd, TheOutsideWriteNamesTheOrderMadeBeforeARefusedStatusAndAnUnknownStatusWritesNothing)
{
    const qsizetype ordersBefore = orderCount();
    // An unknown status is caught before anything is billed: the order count below is unchanged.
    // Were the order written first, a mistyped status would leave a sale behind.
    EXPECT_FALSE(test::runTask(onCreateSaleAndSetServiceOrderStatus(&window, repositories.serviceRepository(),
                                                                    QStringLiteral("service-case-demo-2"),
                                                                    QStringLiteral("no-such-status"))));
    EXPECT_EQ(bannerText(), QStringLiteral("Something went wrong"));
    EXPECT_EQ(orderCount(), ordersBefore);

    // Into work without accepted terms: the order stays and the banner says so.
    EXPECT_FALSE(test::runTask(onCreateSaleAndSetServiceOrderStatus(&window, repositories.serviceRepository(),
                                                                    QStringLiteral("service-case-demo-2"),
                                                                    QStringLiteral("service-status-bench"))));
    // The call returned false, yet one order was added: billing comes before the status, and a
    // refused status does not take the order back. That is why the banner has to name it.
    ASSERT_EQ(orderCount(), ordersBefore + 1);
    const api::Json& c = caseRow("service-case-demo-2");
    EXPECT_EQ(c.at("serviceState"), "NOT_STARTED");
    const std::string orderUid = c.at("items")[0].at("salesOrderUid");
    const api::Json& order =
        *h.standin().store().table(QStringLiteral("orders")).find(QString::fromStdString(orderUid));
    const QString number = QString::fromStdString(order.at("orderNumber").get<std::string>());
    // Only the start is compared, because the reason for the refusal follows after it.
    EXPECT_TRUE(bannerText().startsWith(QStringLiteral("Service order S-1002 \u00b7 Sales order ") + number
                                        + QStringLiteral(" is created, but the status was not changed. ")))
        << bannerText().toStdString();
    shootBanner(QStringLiteral("service_outside_status_sale_partial"));
    // Still the one event the case had from the start: the refused status left no trace in the
    // history.
    EXPECT_EQ(eventsOf("service-case-demo-2").size(), 1);
}

TEST_F(ServiceStatusChangeEndToEnd, AStatusWriteAnsweredWithAFailureAfterItLandedIsWrittenOnItsRetry)
{
    // The fault spoils the answer, not the write. It acts on the first call only, since the retry
    // further down gets a proper reply.
    h.standin().faultRoute(
        QStringLiteral("createServiceOrderEvent"),
        {standin::RouteFault::Kind::Status, 500, QStringLiteral("ErrInternal"), QStringLiteral("Internal error")});
    auto cubit = controller(QStringLiteral("service-case-demo-1"));
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().serviceStatuses.isComplete());
    ServiceOrderStatusChoice ready;
    // The choice is taken from the statuses that onInit loaded, so it is a full status and not
    // just a uid. This is why the load is asserted first.
    for (const ServiceStatus& s : *cubit->state().serviceStatuses.data)
        if (s.serviceStatusUid == QLatin1String("service-status-ready"))
            ready.status = s;
    // Has to come before onStatusWritten, which takes no argument and writes the choice held by
    // the cubit.
    cubit->onChoiceStarted(ready);
    test::runTask(cubit->onStatusWritten());
    EXPECT_TRUE(cubit->state().statusWrite.isError());
    // It landed all the same.
    EXPECT_EQ(eventsOf("service-case-demo-1").size(), 3);

    // The same call again, with no new choice in between, is the retry. The count of 3 before and
    // after it shows that the write was recognised: 2 events from the start and 1 for the change,
    // not 4.
    test::runTask(cubit->onStatusWritten());
    EXPECT_TRUE(cubit->state().statusWrite.isComplete());
    // The extra parentheses keep the comma inside the braces from being read by the macro as
    // another argument.
    EXPECT_EQ(cubit->state().outcome(), (ServiceOrderStatusChangeOutcome{true, true}));
    EXPECT_EQ(eventsOf("service-case-demo-1").size(), 3);
    EXPECT_EQ(caseRow("service-case-demo-1").at("serviceStatusUid"), "service-status-ready");
    cubit->close();
}

// The cubit's side of the refused move into work: the refusal is kept in its state, and no order
// or banner is involved.
TEST_F(ServiceStatusChangeEndToEnd, AMoveIntoWorkWithRequiredTermsFillsTheTermsRefusal)
{
    auto cubit = controller(QStringLiteral("service-case-demo-2"));
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().serviceSettings.isComplete());
    // The demo settings must require accepted terms, or the move would go through and there would
    // be no refusal to test.
    ASSERT_TRUE(cubit->state().serviceSettings.data->termsAcceptanceRequired);
    ASSERT_TRUE(cubit->state().events.isComplete());
    ServiceStatus bench;
    for (const ServiceStatus& s : *cubit->state().serviceStatuses.data)
        if (s.serviceStatusUid == QLatin1String("service-status-bench"))
            bench = s;
    cubit->onChoiceStarted({bench});
    test::runTask(cubit->onStatusWritten());
    // A fatal assert, because the next line reads through termsRefusal, which is filled only when
    // the terms hold the change back.
    ASSERT_TRUE(cubit->state().isTermsHeld());
    EXPECT_FALSE(cubit->state().termsRefusal->isEmpty());
    EXPECT_EQ(caseRow("service-case-demo-2").at("serviceState"), "NOT_STARTED");
    EXPECT_EQ(eventsOf("service-case-demo-2").size(), 1);
    cubit->close();
}

TEST_F(ServiceStatusChangeEndToEnd, ChecklistSubmissionsLandAsAnswersAndAreNotSentTwiceForTheCase)
{
    // Two kinds of submission: a completed checklist with a job type, one ticked item and a note
    // with spaces round it, and a skipped one with no job type, items or note.
    const QList<ServiceOrderChecklistSubmission> submissions = {
        {QStringLiteral("service-job-basic"),
         ServiceChecklistOutcomeENUM::completed,
         {{QStringLiteral("Bremser justert"), true}},
         QStringLiteral(" Bremsene er justert ")},
        {QString(), ServiceChecklistOutcomeENUM::skipped, {}, QString()},
    };
    auto first = controller(QStringLiteral("service-case-demo-1"));
    test::runTask(first->onInit());
    test::runTask(first->onChecklistsSubmitted(submissions));
    EXPECT_TRUE(first->state().checklistWrite.isComplete());
    first->close();

    const auto events = eventsOf("service-case-demo-1");
    // The 2 events the case began with stay at 0 and 1, so the two submissions are at 2 and 3, in
    // the order they were sent.
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[2].at("eventType"), "CHECKLIST_COMPLETED");
    EXPECT_EQ(events[2].at("serviceJobTypeUid"), "service-job-basic");
    // The spaces at both ends of the submitted note are gone in the stored event.
    EXPECT_EQ(events[2].at("note"), "Bremsene er justert");
    EXPECT_EQ(events[3].at("eventType"), "CHECKLIST_SKIPPED");
    EXPECT_EQ(events[3].at("serviceJobTypeUid"), "");
    const api::Json& answers = caseRow("service-case-demo-1").at("checklistAnswers");
    // The skipped checklist had no items and so adds no answer; the ticked item of the completed
    // one is the last entry, at index 1.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].at("item"), "Bremser justert");
    EXPECT_EQ(answers[1].at("checked"), true);

    // A later change of the same case sends nothing again.
    auto second = controller(QStringLiteral("service-case-demo-1"));
    // This cubit is new and has not run onInit, so it has no loaded events to compare with. What
    // it shares with the first is the case uid and the keys object. The write still ends as
    // complete, while the event count stays at 4.
    test::runTask(second->onChecklistsSubmitted(submissions));
    EXPECT_TRUE(second->state().checklistWrite.isComplete());
    EXPECT_EQ(eventsOf("service-case-demo-1").size(), 4);
    second->close();
}

} // namespace service_status_change_e2e
