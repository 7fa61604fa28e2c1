/*
 * Tests the state logic of the receipt details without any widgets: polling of the receipt's
 * tasks, retries, the EHF status, due date changes and who may register payments by hand. Each
 * test scripts HTTP answers, makes a cubit, calls its handlers and reads the published state. Time
 * moves only through the context's clock, so polls can be checked to the millisecond. The
 * wasUpdated flag runs through most of the tests, as it must turn true only when something about
 * the receipt really changed.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/state/spawn.h"
#include "data/models/tallyra_user.h"
#include "features/orders/receipt_details/receipt_details_cubit.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Numbers the uids by position, starting at task-1. The same task therefore gets another uid when
// a later answer lists it in another place, which lets the tests show that uids play no part in
// comparing statuses. An empty list gives an answer with no items.
QByteArray detailsTasksAnswer(const QList<std::pair<const char*, const char*>>& tasks)
{
    api::Json items = api::Json::array();
    int n = 0;
    for (const auto& [type, status] : tasks)
        items.push_back(api::Json{{"orderReceiptTaskUid", "task-" + std::to_string(++n)},
                                  {"taskType", type},
                                  {"status", status},
                                  {"attempts", api::Json::array()}});
    return QByteArray::fromStdString(api::Json{{"items", items}}.dump());
}

// Keeps the cubits it makes and closes them at the end. All of them share one context, so scripts
// and request counts are common to the cubits of a test.
class ReceiptDetailsCubitTest : public ::testing::Test {
protected:
    // Only creates the cubit; nothing is read until the test calls onInit, so answers may still be
    // scripted after this call.
    std::shared_ptr<ReceiptDetailsCubit> make(ReceiptResponse receipt, std::optional<Customer> customer = {})
    {
        auto api = ctx.api();
        auto cubit = ReceiptDetailsCubit::create(std::move(customer), receiptContextOrder(), std::move(receipt),
                                                 {ReceiptRepository(api), OrderRepository(api), EhfRepository(api)});
        made.push_back(cubit);
        return cubit;
    }
    // Closing stops the poll timers before the context with its clock and client is destroyed. A
    // cubit that a test has already closed is closed a second time here.
    void TearDown() override
    {
        for (auto& c : made)
            c->close();
    }
    // Queues one answer per expected read; reads take them in the order in which they were queued.
    void answerTasks(const QList<std::pair<const char*, const char*>>& tasks, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ctx.client->script("GET", tasksPath, 200, detailsTasksAnswer(tasks));
    }
    // Counts GET requests only, so the POST of a retry on the same path is left out. Reads of all
    // cubits in the test add up.
    int taskReads() const { return int(ctx.pathsOf("GET").count(tasksPath)); }
    // Advancing the clock fires the timers that are due; pumping afterwards lets the requests they
    // started finish and the state be published.
    void step(int ms)
    {
        ctx.clock.advance(ms);
        pumpEvents(0);
    }

    OrderReceiptContext ctx;
    std::vector<std::shared_ptr<ReceiptDetailsCubit>> made;
    const QString tasksPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/tasks");
    const QString receiptPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1");
};

// One read at the start and five polls make six reads at most. The test then shows that a retry
// grants five more and that closing stops them.
TEST_F(ReceiptDetailsCubitTest, PendingTasksAreReadFiveTimesTwoSecondsApart)
{
    // More answers than needed: six reads, five after the retry and one by the second cubit use
    // twelve, so no read runs out of them.
    answerTasks({{"PRINT_RECEIPT", "PENDING"}}, 20);
    auto cubit = make(receiptContextReceipt());
    cubit->onInit();
    pumpEvents(0);
    EXPECT_EQ(taskReads(), 1);
    for (int poll = 1; poll <= 5; ++poll) {
        // Stops one millisecond before the poll is due and then steps onto it. In the first round
        // the count is still 1 at 1999 ms and 2 at 2000 ms.
        step(1999);
        EXPECT_EQ(taskReads(), poll) << "not before 2 s";
        step(1);
        EXPECT_EQ(taskReads(), poll + 1);
    }
    // Time enough for five further polls, so a missing limit would raise the count.
    step(10000);
    EXPECT_EQ(taskReads(), 6) << "five polls, then none";
    EXPECT_FALSE(cubit->isPolling());
    EXPECT_FALSE(cubit->state().wasUpdated) << "the same statuses every time";

    // A retry starts the count again.
    ctx.client->script("POST", tasksPath, 200, detailsTasksAnswer({{"PRINT_RECEIPT", "PENDING"}}));
    // A successful retry also reads the receipt again, so both answers have to be ready.
    ctx.client->script("GET", receiptPath, 200, QByteArray::fromStdString(receiptContextJson().dump()));
    runTask(cubit->onRetryTasks());
    EXPECT_TRUE(cubit->state().retryTasksState.isComplete());
    EXPECT_TRUE(cubit->state().wasUpdated);
    // Five intervals in one step: the six earlier reads and five new ones give 11. The tasks that
    // came with the POST are not a read and do not count.
    step(2000 * 5);
    EXPECT_EQ(taskReads(), 11);
    step(10000);
    EXPECT_EQ(taskReads(), 11);

    // Closing cancels the timer.
    auto other = make(receiptContextReceipt());
    other->onInit();
    pumpEvents(0);
    const int reads = taskReads();
    // Closed while its task is still pending and a poll is due, otherwise the unchanged count
    // would prove nothing.
    other->close();
    step(10000);
    EXPECT_EQ(taskReads(), reads);
}

// Two answers on the same tasks arrive in the wrong order. The state must follow the request made
// last, not the answer that came last.
TEST_F(ReceiptDetailsCubitTest, ATaskReadOvertakenByARetryIsDropped)
{
    answerTasks({{"PRINT_RECEIPT", "COMPLETE"}});
    auto cubit = make(receiptContextReceipt());
    cubit->onInit();
    pumpEvents(0);
    ASSERT_TRUE(cubit->state().tasks.isComplete());
    // A reload whose answer is slow, then a retry that answers first.
    answerTasks({{"PRINT_RECEIPT", "FAILED"}});
    // Held only after the first read is complete, so just the reload waits.
    ctx.client->hold("GET", tasksPath);
    spawn(cubit->onReloadTasks(), QStringLiteral("test"));
    // Gives the reload time to reach the client, so that it is truly under way when the retry
    // starts.
    pumpEvents(20);
    ctx.client->script("POST", tasksPath, 200, detailsTasksAnswer({{"PRINT_RECEIPT", "PENDING"}}));
    ctx.client->script("GET", receiptPath, 200, QByteArray::fromStdString(receiptContextJson().dump()));
    runTask(cubit->onRetryTasks());
    ASSERT_EQ(cubit->state().tasks.data->size(), 1);
    EXPECT_EQ(cubit->state().tasks.data->first().status, OrderReceiptTaskStatusENUM::pending);
    // The late answer says FAILED, so it would be visible if it replaced the pending status from
    // the retry.
    ctx.client->release("GET", tasksPath);
    pumpEvents(50);
    EXPECT_EQ(cubit->state().tasks.data->first().status, OrderReceiptTaskStatusENUM::pending)
        << "the older read's answer is dropped";
    // Being overtaken is not a failure, so no error may be published for the dropped read.
    EXPECT_FALSE(cubit->state().reloadReceiptState.isError());
}

// Three reads in a row: the first sets the baseline, the second only swaps the order, the third
// completes the print task. Only the last may set wasUpdated.
TEST_F(ReceiptDetailsCubitTest, WhatCountsAsAChangeOfTheTasks)
{
    answerTasks({{"PRINT_RECEIPT", "PENDING"}, {"FISCAL_SIGN_RECEIPT", "COMPLETE"}});
    answerTasks({{"FISCAL_SIGN_RECEIPT", "COMPLETE"}, {"PRINT_RECEIPT", "PENDING"}});
    answerTasks({{"FISCAL_SIGN_RECEIPT", "COMPLETE"}, {"PRINT_RECEIPT", "COMPLETE"}});
    auto cubit = make(receiptContextReceipt());
    cubit->onInit();
    pumpEvents(0);
    step(2000);
    EXPECT_EQ(taskReads(), 2);
    EXPECT_FALSE(cubit->state().wasUpdated) << "reordered, same statuses";
    step(2000);
    EXPECT_EQ(taskReads(), 3);
    EXPECT_TRUE(cubit->state().wasUpdated) << "one task finished";
    // The third read shows no pending task, so polling ends after two polls, well before the limit
    // of five.
    step(10000);
    EXPECT_EQ(taskReads(), 3) << "nothing runs any more";

    auto finished = make(receiptContextReceipt());
    answerTasks({{"PRINT_RECEIPT", "FAILED"}});
    finished->onInit();
    pumpEvents(0);
    EXPECT_FALSE(finished->isPolling()) << "complete or failed tasks: no poll";
}

// Where an error ends up depends on what is already there: a first read that fails puts it in
// tasks, a failed reload keeps the list and reports beside it, and a retry has a state of its own.
TEST_F(ReceiptDetailsCubitTest, FailuresOfReadsAndRetries)
{
    ctx.client->script("GET", tasksPath, 400, R"({"code":"ErrBadRequest","message":"Tasks are away"})");
    auto cubit = make(receiptContextReceipt());
    cubit->onInit();
    pumpEvents(0);
    ASSERT_TRUE(cubit->state().tasks.isError());
    EXPECT_EQ(cubit->state().tasks.error, QStringLiteral("Tasks are away"));

    // A successful reload replaces the earlier error with a list, which the next failure must then
    // leave standing.
    answerTasks({{"PRINT_RECEIPT", "FAILED"}});
    runTask(cubit->onReloadTasks());
    ctx.client->script("GET", tasksPath, 400, R"({"code":"ErrBadRequest","message":"Again away"})");
    runTask(cubit->onReloadTasks());
    EXPECT_TRUE(cubit->state().tasks.isComplete()) << "a later failure keeps the list";
    EXPECT_EQ(cubit->state().reloadReceiptState.error, QStringLiteral("Again away"));

    ctx.client->script("POST", tasksPath, 409, R"({"code":"ErrBusy","message":"Not now"})");
    runTask(cubit->onRetryTasks());
    EXPECT_EQ(cubit->state().retryTasksState.error, QStringLiteral("Not now"));
    EXPECT_FALSE(cubit->state().wasUpdated) << "a refused retry changes nothing";
}

// The status is read only if the receipt has an invoice settlement and there is a customer with
// EHF enabled. Each negative case takes away exactly one of these.
TEST_F(ReceiptDetailsCubitTest, EhfStatusIsReadOnlyForAnInvoiceCustomerWithEhf)
{
    const auto invoiceReceipt = [] {
        return receiptContextReceipt([](api::Json& r) { r["settlements"] = {receiptContextInvoice(50000)}; });
    };
    Customer ehfCustomer;
    ehfCustomer.customerUid = QStringLiteral("cust-1");
    ehfCustomer.ehf.enabled = true;
    Customer plain = ehfCustomer;
    plain.ehf.enabled = false;
    struct EhfCase {
        const char* name;
        ReceiptResponse receipt;
        std::optional<Customer> customer;
        bool read;
    };
    const EhfCase cases[] = {
        {"invoice and EHF customer", invoiceReceipt(), ehfCustomer, true},
        {"no invoice", receiptContextReceipt(), ehfCustomer, false},
        {"no customer", invoiceReceipt(), std::nullopt, false},
        {"EHF off", invoiceReceipt(), plain, false},
    };
    const QString ehfPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/ehf");
    for (const auto& c : cases) {
        // The first case does read the EHF path. Without clearing the list, the later cases would
        // find that request and fail.
        ctx.client->sent.clear();
        ctx.client->script("GET", ehfPath, 200, fixtureAnswer("payments", "ehf_invoice.json"));
        // An empty list leaves nothing pending, so no polling mixes into the check.
        answerTasks({});
        auto cubit = make(c.receipt, c.customer);
        cubit->onInit();
        pumpEvents(0);
        EXPECT_EQ(ctx.pathsOf("GET").contains(ehfPath), c.read) << c.name;
        EXPECT_EQ(cubit->state().ehfInvoice.isComplete(), c.read) << c.name;
        // The status having been read is not enough here, so this stays false even in the first
        // case.
        EXPECT_FALSE(cubit->state().hasEhfInvoice()) << c.name << ": the tenant has no EHF extension";
        if (!c.read) {
            // Idle shows that the read was never started, as opposed to started and failed.
            EXPECT_TRUE(cubit->state().ehfInvoice.isIdle()) << c.name;
        }
    }

    // The missing settlement alone must lead to an error, so no answer is scripted for this send.
    auto none = make(receiptContextReceipt(), ehfCustomer);
    runTask(none->onSendEhfInvoice());
    EXPECT_TRUE(none->state().sendEhfInvoiceState.isError()) << "no invoice settlement to send";

    auto cubit = make(invoiceReceipt(), ehfCustomer);
    api::Json refused = loadWireFixture("payments", "ehf_invoice.json");
    // The request succeeds with status 200, but the body says no. This counts as an error without
    // a text, the answer is still kept for display, and wasUpdated stays false.
    refused["statusOk"] = false;
    ctx.client->script("POST", ehfPath, 200, QByteArray::fromStdString(refused.dump()));
    runTask(cubit->onSendEhfInvoice());
    ASSERT_TRUE(cubit->state().sendEhfInvoiceState.isError());
    EXPECT_FALSE(cubit->state().sendEhfInvoiceState.error.has_value());
    EXPECT_TRUE(cubit->state().ehfInvoice.isComplete()) << "the answer is shown";
    EXPECT_FALSE(cubit->state().wasUpdated);
    refused["statusOk"] = true;
    ctx.client->script("POST", ehfPath, 200, QByteArray::fromStdString(refused.dump()));
    runTask(cubit->onSendEhfInvoice());
    EXPECT_TRUE(cubit->state().sendEhfInvoiceState.isComplete());
    EXPECT_TRUE(cubit->state().wasUpdated);
}

// A due date change is a PUT on the settlement followed by a fresh read of the receipt, and it
// counts as done only when both succeed.
TEST_F(ReceiptDetailsCubitTest, DueDateChangeAndBackgroundPublications)
{
    auto cubit = make(receiptContextReceipt([](api::Json& r) { r["settlements"] = {receiptContextInvoice(50000)}; }));
    const QString settlementPath =
        OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/settlements/settlement-inv");
    ctx.client->script("PUT", settlementPath, 200, QByteArray::fromStdString(receiptContextInvoice(50000).dump()));
    ctx.client->script("GET", receiptPath, 200, QByteArray::fromStdString(receiptContextJson().dump()));
    runTask(cubit->onSettlementDueDateUpdated(QDate(2026, 2, 1), QStringLiteral("settlement-inv")));
    // The first recorded request is the PUT, because onInit was not called and making the cubit
    // sends nothing.
    const QJsonObject body = QJsonDocument::fromJson(ctx.client->sent[0].bodyText()->toUtf8()).object();
    // The date goes out as midnight with a Z: 1 February 2026 becomes 2026-02-01T00:00:00.000Z,
    // without a shift to the day before by the local time zone.
    EXPECT_EQ(body,
              QJsonObject({{"parameters",
                            QJsonArray{QJsonObject{{"key", "DUE_DATE"}, {"value", "2026-02-01T00:00:00.000Z"}}}}}));
    EXPECT_TRUE(cubit->state().updateSettlementState.isComplete());
    EXPECT_TRUE(cubit->state().wasUpdated);
    // Publishes a state for something unrelated; the result of the update must survive it.
    cubit->onSetShowGrossProfit(true);
    EXPECT_TRUE(cubit->state().updateSettlementState.isComplete()) << "a background publication keeps it";
    EXPECT_TRUE(cubit->state().showGrossProfit);

    // The PUT is accepted but the read after it fails. The user gets the read's message, and
    // wasUpdated stays false.
    auto failing = make(receiptContextReceipt());
    ctx.client->script("PUT", settlementPath, 200, QByteArray::fromStdString(receiptContextInvoice(50000).dump()));
    ctx.client->script("GET", receiptPath, 404, R"({"code":"ErrNotFound","message":"No receipt"})");
    runTask(failing->onSettlementDueDateUpdated(QDate(2026, 2, 1), QStringLiteral("settlement-inv")));
    EXPECT_EQ(failing->state().updateSettlementState.error, QStringLiteral("No receipt"));
    EXPECT_FALSE(failing->state().wasUpdated);
}

// Registering a payment by hand needs the administrator role or the payment permission, for the
// whole tenant or in the device's store, and is withheld when invoices are sent externally.
TEST_F(ReceiptDetailsCubitTest, ManualRegistrationFollowsThePaymentAccess)
{
    // Builds a user from up to three sources of access. An empty store list adds no store entry at
    // all, so that case stands for a user without any link to the device's store.
    const auto withPermissions = [](std::optional<TenantRoleENUM> role, QStringList tenantWide,
                                    QStringList inDeviceStore) {
        TallyraUser user;
        TenantUser tenantUser;
        tenantUser.tenantUserUid = QStringLiteral("user-1");
        if (role)
            tenantUser.tenantRole = *role;
        tenantUser.permissions.tenant = std::move(tenantWide);
        if (!inDeviceStore.isEmpty())
            tenantUser.permissions.stores = {StorePermission{
                BasicStore{QStringLiteral("Storgata"), kReceiptDeviceStore, QString(), QString()}, inDeviceStore}};
        user.tenantUser = tenantUser;
        return user;
    };
    // sendsExternally is a setting of the tenant, not of the user; the last case shows that it
    // outweighs even the administrator role.
    struct AccessCase {
        const char* name;
        TallyraUser user;
        bool sendsExternally;
        bool offered;
    };
    const AccessCase cases[] = {
        {"tenant administrator", withPermissions(TenantRoleENUM::admin, {}, {}), false, true},
        {"payment permission in the device's store", withPermissions({}, {}, {PermissionCode::payment}), false, true},
        {"payment permission tenant-wide", withPermissions({}, {PermissionCode::payment}, {}), false, true},
        {"no permission at all", withPermissions({}, {}, {}), false, false},
        {"another permission only", withPermissions({}, {}, {PermissionCode::customerDelete}), false, false},
        {"no user", TallyraUser{}, false, false},
        {"invoices sent outside", withPermissions(TenantRoleENUM::admin, {}, {}), true, false},
    };
    const ReceiptResponse invoice =
        receiptContextReceipt([](api::Json& r) { r["settlements"] = {receiptContextInvoice(50000)}; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceInfo info = ctx.deviceInfo();
        info.tenantInfo.settings.sendInvoicesExternally = c.sendsExternally;
        // Device and user are set before the cubit is made, so its first state already reflects
        // them; onInit is not needed for this.
        ctx.setDevice(info);
        ctx.device.user().setUser(c.user);
        auto cubit = make(invoice);
        EXPECT_EQ(cubit->state().showInvoiceRegisterManualPaymentButton(), c.offered);
        EXPECT_EQ(cubit->state().showInvoicePaymentsButton(), !c.sendsExternally) << "the list needs no permission";
    }
    auto plain = make(receiptContextReceipt());
    EXPECT_FALSE(plain->state().showInvoiceRegisterManualPaymentButton()) << "no invoice, nothing to register";
}

// Calls the comparison directly. b2 differs from b in its uid only and the order is swapped, yet
// the lists count as equal.
TEST_F(ReceiptDetailsCubitTest, EqualStatusesIgnoreOrderAndUids)
{
    OrderReceiptTask a{
        QStringLiteral("u1"), OrderReceiptTaskTypeENUM::printReceipt, {}, OrderReceiptTaskStatusENUM::pending};
    OrderReceiptTask b{
        QStringLiteral("u2"), OrderReceiptTaskTypeENUM::fiscalSignReceipt, {}, OrderReceiptTaskStatusENUM::complete};
    OrderReceiptTask b2 = b;
    b2.orderReceiptTaskUid = QStringLiteral("other");
    OrderReceiptTask aDone = a;
    aDone.status = OrderReceiptTaskStatusENUM::complete;
    EXPECT_TRUE(ReceiptDetailsCubit::haveSameTaskStatuses({a, b}, {b2, a}));
    EXPECT_FALSE(ReceiptDetailsCubit::haveSameTaskStatuses({a, b}, {aDone, b}));
    // A repeated task must not be overlooked: two entries against three are different, although
    // the same statuses occur in both lists.
    EXPECT_FALSE(ReceiptDetailsCubit::haveSameTaskStatuses({a, b}, {a, b, b}));
}

} // namespace
