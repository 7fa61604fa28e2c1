/*
 * Drives a service order status change through real widgets and key presses, with a scripted
 * client in place of the server. Most tests build a case from a JSON fixture, start the change as
 * a spawned task and answer the dialogs that open. They then compare the outcome with the POST
 * requests the client recorded, whose order matters: checklists or a sales order go before the
 * status event. Dialog, task and test share one event loop, so a test has to pump events before it
 * can see a result. The later tests look at the status dialog, the money view and the status menu
 * directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "service/service_order_case/checklist/service_order_checklist_prompt_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/ServiceEventResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_status_change_sequence_tests {

// The paths below are built from this one. Constants in one file are initialised from top to
// bottom, so it has to stay above them.
const QString kCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kEvents = kCase + "/events";
const QString kChecklist = kCase + "/checklist";
const QString kOrders = kCase + "/orders";
// The path names the tenant but no store, so the same scripted answer fits a user of another
// store.
const QString kJobTypes = QStringLiteral("/tenants/tenant-1/serviceorders/jobtypes");

QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

ServiceStatus statusOf(const char* uid, const char* name, ServiceStateENUM state, const char* color = "#4F7CAC")
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(name);
    s.serviceState = state;
    s.color = QString::fromUtf8(color);
    return s;
}

// One status for each of four states, which is why the grouped dialog is expected to show four
// headings.
const ServiceStatus kBench = statusOf("status-bench", "On the bench", ServiceStateENUM::inProgress);
const ServiceStatus kReady = statusOf("status-ready", "Ready for pickup", ServiceStateENUM::readyForPickup, "#2E7D32");
const ServiceStatus kDone = statusOf("status-done", "Collected", ServiceStateENUM::complete, "#546E7A");
const ServiceStatus kCancelled = statusOf("status-cancel", "Cancelled", ServiceStateENUM::cancelled, "#B71C1C");

// An empty jobType marks an answer to the intake checklist, which belongs to no job type.
api::Json answer(const char* jobType, const char* item, bool checked)
{
    return {{"serviceJobTypeUid", jobType},
            {"item", item},
            {"checked", checked},
            {"tenantUserUid", "user-tech"},
            {"tenantUserDisplayName", "Jonas Berg"},
            {"screenAccountTenantUserUid", ""},
            {"answeredAt", "2025-11-15T08:09:00.000Z"}};
}

// The case fixture in work: Diagnosis, Board repair and the intake checklist are owed, and two of
// Diagnosis's three items are answered.
api::Json caseJson()
{
    api::Json c = loadWireFixture("service_models", "case.json");
    c["serviceState"] = "IN_PROGRESS";
    return c;
}

// With both lists empty the case owes no checklist, so a test can reach the sale and finish
// questions without a prompt in between.
api::Json withoutChecklists(api::Json c)
{
    c["serviceJobTypes"] = api::Json::array();
    c["intakeChecklistItems"] = api::Json::array();
    return c;
}

// Every owed item answered on the case.
api::Json allAnswered(api::Json c)
{
    // Five answers are added in all: the one Diagnosis still lacked, two for Board repair and two
    // for the intake checklist.
    c["checklistAnswers"].push_back(answer("job-diagnose", "Screen checked", true));
    for (const char* item : {"Board cleaned", "Power on test"})
        c["checklistAnswers"].push_back(answer("job-board", item, true));
    for (const char* item : {"Scratches noted", "Charger included"})
        c["checklistAnswers"].push_back(answer("", item, true));
    return c;
}

// The lines all on the sales order the case fixture names.
api::Json allBilled(api::Json c)
{
    // The loop needs the reference. With a copy of each item, the case would keep its open lines.
    for (auto& item : c["items"])
        item["salesOrderUid"] = "order-88";
    return c;
}

// Goes through the response schema, so a test case is parsed as a server answer would be and a
// fixture that breaks the schema fails here.
ServiceOrder caseOf(const api::Json& json)
{
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(json));
}

QList<ServiceEvent> eventsFixture()
{
    QList<ServiceEvent> events;
    // Held by name: a temporary's member dies before the loop runs.
    const api::Json fixture = loadWireFixture("service_models", "events.json");
    for (const auto& e : fixture.at("items"))
        events.append(ServiceEvent::fromTallyraCore(api::ServiceEventResponseSchema::fromJson(e)));
    return events;
}

// The sales order made for the case.
QByteArray saleAnswer() { return bodyOf(api::Json{{"salesOrder", loadWireFixture("orders", "order.json")}}); }

// Serves as the answer to status and checklist posts alike. The tests judge a write by what was
// sent, not by the event that comes back. Indexing the temporary works here because it lives until
// the whole expression is done.
QByteArray eventAnswer() { return bodyOf(loadWireFixture("service_models", "events.json")["items"][0]); }

// Gives each test a shown window, a client that records requests and a slot for the outcome. A
// test scripts the answers, starts a change, waits for a dialog with shown() or for the end with
// finished(), and then reads writes().
class ServiceOrderStatusChangeSequenceTest : public ::testing::Test {
protected:
    // The window is shown and made active before the field takes the focus, because the tests
    // depend on real keyboard focus. The job types are scripted here for every test; a test that
    // replaces the client has to script them again.
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        column->addWidget(pageField);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
        client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    }
    // Closes what a test left open and pumps events, so that pending work can end while the window
    // still exists. The banner was set up with this window and is reset before the window goes.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    // The settings belong to store-oslo whatever store the user is in; the workshop test depends
    // on that difference. No sales orders are passed in, even for a case whose lines name one.
    // warnsOnFinish switches on the store's warning for finishing statuses.
    ServiceOrderStatusChangeFacts facts(const api::Json& c, bool warnsOnFinish = false) const
    {
        ServiceOrderStatusChangeFacts f;
        f.serviceOrder = caseOf(c);
        f.serviceStatuses = QList<ServiceStatus>{kBench, kReady, kDone, kCancelled};
        f.events = eventsFixture();
        f.salesOrders = QList<Order>{};
        ServiceStoreSettings store;
        store.storeUid = QStringLiteral("store-oslo");
        store.serviceWarnOnFinish = warnsOnFinish;
        f.storeSettings = store;
        f.serviceSettings = ServiceSettings{};
        f.stores = QList<ServiceStore>{};
        return f;
    }
    // Puts the user in storeUid while the facts stay those of store-oslo. It reads `client` and
    // `keys` at the call, so a test that swaps them has to do so first.
    std::shared_ptr<ServiceOrderStatusChangeCubit> change(const api::Json& c, const char* storeUid = "store-oslo",
                                                          bool warnsOnFinish = false)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QString::fromUtf8(storeUid);
        // The workshop addresses the case through its own store.
        if (QString::fromUtf8(storeUid) != QLatin1String("store-oslo"))
            user.storeUid = QString::fromUtf8(storeUid);
        return std::make_shared<ServiceOrderStatusChangeCubit>(
            keys, QStringLiteral("so-7001"), ServiceRepository(coreApiOver(client)), user, facts(c, warnsOnFinish));
    }
    // Starts the write of one status; the outcome lands in `outcome`.
    void write(std::shared_ptr<ServiceOrderStatusChangeCubit> cubit, ServiceStatus status,
               std::optional<ServiceOrderPaymentNeeded> askedSale = std::nullopt)
    {
        // A second owner of the slot. If the test ends early, the task can still store its result
        // without touching a destroyed fixture.
        auto result = outcome;
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine frame, while captures would be gone with the temporary lambda at the first
        // suspension.
        spawn(
            [](QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> c, ServiceStatus s,
               std::optional<ServiceOrderPaymentNeeded> asked,
               std::shared_ptr<std::optional<ServiceOrderStatusChangeOutcome>> into) -> QCoro::Task<void> {
                auto writing = onWriteServiceOrderStatus(context, c, s, asked);
                *into = co_await std::move(writing);
            }(pageField, std::move(cubit), std::move(status), askedSale, result),
            QStringLiteral("test status write"));
    }
    // Pumps events until a visible widget with this name and type is found, or gives null after
    // the timeout, so callers check the result before use. Hidden widgets are skipped, since a
    // closed dialog can stay in the tree for a while. With several visible matches the last one is
    // returned.
    template <class T = QWidget>
    T* shown(const QString& name, int timeoutMs = 3000) const
    {
        T* found = nullptr;
        pumpUntil(
            [&] {
                for (T* w : window.findChildren<T*>(name))
                    if (w->isVisible())
                        found = w;
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }
    // Waits up to five seconds for the slot to be filled and gives false if it stays empty. A test
    // that starts a second change has to empty the slot first, or this returns at once with the
    // old outcome.
    bool finished() const
    {
        return pumpUntil([&] { return outcome->has_value(); }, 5000);
    }
    // The paths of the writes, in the order they were sent.
    QStringList writes() const
    {
        // Keeps the last part of each path, so a post to kEvents appears as "events". Reads are
        // left out, which lets a test compare the list without knowing how often the case or the
        // job types were fetched.
        QStringList paths;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String("POST"))
                paths.append(s.url.path().section('/', -1));
        return paths;
    }
    // Compares the whole path, unlike writes(), so a post made through another store is not
    // counted. Text that is not JSON makes parse throw, which fails the test.
    QList<nlohmann::json> bodiesTo(const QString& path) const
    {
        QList<nlohmann::json> bodies;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String("POST") && s.url.path() == path)
                bodies.append(nlohmann::json::parse(s.bodyText()->toStdString()));
        return bodies;
    }

    // Declared first and therefore destroyed last, after the client, the keys and the outcome slot
    // have been released.
    QWidget window;
    // Owned by the window through its layout. It also serves as the context widget from which the
    // dialogs are opened.
    QLineEdit* pageField = nullptr;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderStatusChangeKeys> keys = ServiceOrderStatusChangeKeys::create();
    // An empty optional means the change has not ended yet, which differs from an outcome that
    // says nothing was written.
    std::shared_ptr<std::optional<ServiceOrderStatusChangeOutcome>> outcome =
        std::make_shared<std::optional<ServiceOrderStatusChangeOutcome>>();
};

// The case still owes checklist answers here, so the missing prompt comes from the target status,
// which is itself an in-progress one.
TEST_F(ServiceOrderStatusChangeSequenceTest, AMoveIntoWorkAsksNoChecklistAndWritesAtOnce)
{
    client->script("POST", kEvents, 201, eventAnswer());
    write(change(caseJson()), kBench);
    ASSERT_TRUE(finished());
    EXPECT_EQ(**outcome, (ServiceOrderStatusChangeOutcome{true, true}));
    EXPECT_EQ(writes(), QStringList{QStringLiteral("events")});
    EXPECT_EQ(bodiesTo(kEvents).first().at("serviceStatusUid"), "status-bench");
    EXPECT_EQ(window.findChild<ServiceOrderChecklistPromptDialog*>(), nullptr);
}

TEST_F(ServiceOrderStatusChangeSequenceTest, AnsweredChecklistsGoQuietlyAsCompletedAndARefusedOneOpensThePrompt)
{
    // Board repair and the intake checklist: Diagnosis's landed already (the events fixture's ev-2).
    for (int i = 0; i < 2; ++i)
        client->script("POST", kChecklist, 200, eventAnswer());
    client->script("POST", kEvents, 201, eventAnswer());
    write(change(allBilled(allAnswered(caseJson()))), kReady);
    const bool quiet = finished();
    // On a timeout the picture and the list of sent requests show how far the sequence got, before
    // the assertion below ends the test.
    if (!quiet) {
        screenshot(&window, "debug_quiet");
        for (const auto& s : client->sent)
            ADD_FAILURE() << s.method.toStdString() << " " << s.url.path().toStdString();
    }
    ASSERT_TRUE(quiet);
    EXPECT_TRUE((*outcome)->written);
    // The status event comes last, so a checklist that fails can still hold it back.
    EXPECT_EQ(writes(), (QStringList{"checklist", "checklist", "events"}));
    const QList<nlohmann::json> checklists = bodiesTo(kChecklist);
    ASSERT_EQ(checklists.size(), 2);
    EXPECT_EQ(checklists[0].value("serviceJobTypeUid", ""), "job-board");
    // The intake checklist has no job type. value() falls back to the same empty string, so a body
    // that leaves the key out passes too.
    EXPECT_EQ(checklists[1].value("serviceJobTypeUid", ""), "");
    for (const auto& body : checklists) {
        EXPECT_EQ(body.at("outcome"), "COMPLETED");
        // Both a missing and an empty result list are accepted, as the answers are already on the
        // case.
        EXPECT_FALSE(body.contains("results") && !body.at("results").empty()) << body.dump();
        EXPECT_EQ(body.value("note", ""), "");
    }

    // The second submission is refused: the prompt shows it, and closing it writes no status.
    client = std::make_shared<RecordingClient>();
    // The new client starts without scripts, so the answer from SetUp has to be given again.
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    // The two answers to the same path are used in order: the first submission is accepted, the
    // second gets the 409.
    client->script("POST", kChecklist, 200, eventAnswer());
    client->script("POST", kChecklist, 409, R"({"code":"ErrConflict","message":"Checklist refused"})");
    *outcome = std::nullopt;
    keys = ServiceOrderStatusChangeKeys::create();
    write(change(allBilled(allAnswered(caseJson()))), kReady);
    auto* prompt = shown<ServiceOrderChecklistPromptDialog>(QStringLiteral("ServiceOrderChecklistPrompt"));
    ASSERT_NE(prompt, nullptr);
    settle();
    auto* error = shown<QWidget>(QStringLiteral("ServiceOrderChecklistError"));
    ASSERT_NE(error, nullptr);
    screenshot(&window, "service_order_checklist_prompt_refused");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(finished());
    // Compared with the outcome of a full write, the first value is now false: no status was set,
    // although one checklist did go through.
    EXPECT_EQ(**outcome, (ServiceOrderStatusChangeOutcome{false, true}));
    EXPECT_EQ(writes(), (QStringList{"checklist", "checklist"}));
}

TEST_F(ServiceOrderStatusChangeSequenceTest, UnreadJobTypesAskNothingButForceTheConfirmationWithTheFailureLine)
{
    // Replaces the client so that the good job types answer from SetUp cannot be used in place of
    // the 500.
    client = std::make_shared<RecordingClient>();
    client->script("GET", kJobTypes, 500, R"({"code":"ErrInternal","message":"Job types are down"})");
    client->script("POST", kEvents, 201, eventAnswer());
    // Every line is billed, so an open sale cannot be what brings up the confirmation. The
    // checklists are still owed, but without the job types no prompt opens.
    write(change(allBilled(caseJson())), kReady);
    auto* failure = shown<QWidget>(QStringLiteral("ServiceOrderStatusFactsFailure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(window.findChild<ServiceOrderChecklistPromptDialog*>(), nullptr);
    screenshot(&window, "service_order_status_confirm_facts_failure");
    auto* confirm = shown<QWidget>(QStringLiteral("confirmDialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    // The confirm button has the focus, so the Enter below accepts the change.
    EXPECT_TRUE(confirm->hasFocus());
    tap(Qt::Key_Return);
    ASSERT_TRUE(finished());
    EXPECT_TRUE((*outcome)->written);
    EXPECT_EQ(writes(), QStringList{QStringLiteral("events")});
}

// The agreed sale is handed to the write and matches the open line, with 899.00 given as 89900
// hundredths. That spares the user the question, but the sales order is still posted before the
// status.
TEST_F(ServiceOrderStatusChangeSequenceTest, ASaleTheReadyOfferAgreedIsNotAskedButStillMadeFirst)
{
    client->script("POST", kOrders, 201, saleAnswer());
    client->script("GET", kCase, 200, bodyOf(withoutChecklists(caseJson())));
    client->script("POST", kEvents, 201, eventAnswer());
    // The DC jack board line (899.00) is on no sales order.
    write(change(withoutChecklists(caseJson())), kReady, ServiceOrderPaymentNeeded{1, 89900});
    ASSERT_TRUE(finished());
    EXPECT_TRUE((*outcome)->written);
    EXPECT_EQ(writes(), (QStringList{"orders", "events"}));
    // Looks for hidden buttons as well, so a confirmation that was built and closed again but is
    // still in the tree would fail the test too.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("confirmDialogConfirm")), nullptr);
}

TEST_F(ServiceOrderStatusChangeSequenceTest, AtTheWorkshopCancelHasTheFocusAndConfirmingWritesWithoutASale)
{
    // The path carries the user's store and not the one in the store settings. A post to the
    // store-oslo path would not appear under this script.
    const QString workshopEvents = QStringLiteral("/tenants/tenant-1/stores/store-bergen/serviceorders/so-7001/events");
    client->script("POST", workshopEvents, 201, eventAnswer());
    write(change(withoutChecklists(caseJson()), "store-bergen"), kReady);
    auto* cancel = shown<QWidget>(QStringLiteral("confirmDialogCancel"));
    ASSERT_NE(cancel, nullptr);
    settle();
    // Here the focus is on cancel, unlike in the other confirmations, so the test confirms with a
    // mouse click and not with Enter.
    EXPECT_TRUE(cancel->hasFocus());
    auto* sale = shown<QLabel>(QStringLiteral("ServiceOrderStatusSaleFirst"));
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(sale->text().contains(QStringLiteral("not at the workshop")));
    screenshot(&window, "service_order_status_confirm_sale_elsewhere");
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("confirmDialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(finished());
    EXPECT_TRUE((*outcome)->written);
    // The case has an open line, yet no "orders" post is made: confirming at the workshop sets the
    // status alone.
    EXPECT_EQ(writes(), QStringList{QStringLiteral("events")});
}

// Both rounds use a case with no owed checklist and no open line, so the store's finish warning is
// what is left to ask about.
TEST_F(ServiceOrderStatusChangeSequenceTest, AFinishWarningAsksForCancelledWithoutMoneyAndForCompleteWithIt)
{
    struct Case {
        ServiceStatus status;
        bool showsMoney;
    };
    for (const Case& c : {Case{kCancelled, false}, Case{kDone, true}}) {
        SCOPED_TRACE(c.status.name.toStdString());
        *outcome = std::nullopt;
        write(change(withoutChecklists(allBilled(caseJson())), "store-oslo", true), c.status);
        ASSERT_NE(shown<QWidget>(QStringLiteral("ServiceOrderStatusConfirmFinish")), nullptr);
        settle();
        // Compares presence with the expected flag, so one line checks that the money part is
        // there for the complete status and absent for the cancelled one.
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("ServiceOrderFinishMoney")) != nullptr, c.showsMoney);
        if (c.showsMoney)
            screenshot(&window, "service_order_status_confirm_money");
        tap(Qt::Key_Escape);
        ASSERT_TRUE(finished());
        EXPECT_FALSE((*outcome)->written);
        // Gives the closed dialog time to go before the next round searches the same window by
        // widget name.
        pumpEvents(20);
    }
    // Both rounds share one client, so this covers the two escapes together.
    EXPECT_TRUE(writes().isEmpty());
}

// The case has an open line, so the change asks first, makes the sales order and then meets the
// 409 on the status. The sale and the status are separate posts, and a refused second one does not
// take back the first.
TEST_F(ServiceOrderStatusChangeSequenceTest, ASaleMadeBeforeARefusedStatusStaysAndTheRefusalOffersTheStatusAgain)
{
    client->script("POST", kOrders, 201, saleAnswer());
    client->script("GET", kCase, 200, bodyOf(withoutChecklists(caseJson())));
    client->script("POST", kEvents, 409, R"({"code":"ErrConflict","message":"The status cannot be set now"})");
    write(change(withoutChecklists(caseJson())), kReady);
    auto* confirm = shown<QWidget>(QStringLiteral("confirmDialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    screenshot(&window, "service_order_status_confirm_sale_first");
    tap(Qt::Key_Return);
    auto* refusal = shown<ServiceOrderStatusChangeDialog>(QStringLiteral("ServiceOrderStatusChangeDialog"));
    ASSERT_NE(refusal, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("ServiceOrderStatusWriteError")), nullptr);
    // The dialog that opens after the refusal offers the refused status alone, not the full list.
    ASSERT_EQ(refusal->statusTiles().size(), 1);
    // The focus arrives through the event loop, so it is waited for. The result of the wait is
    // dropped because the check below reports a failure.
    pumpUntil([&] { return refusal->statusTiles().first()->hasFocus(); }, 2000);
    EXPECT_TRUE(refusal->statusTiles().first()->hasFocus());
    screenshot(&window, "service_order_status_dialog_refusal");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(finished());
    EXPECT_EQ(**outcome, (ServiceOrderStatusChangeOutcome{false, true}));
    // The sales order was made once and is not undone.
    EXPECT_EQ(writes(), (QStringList{"orders", "events"}));
}

// ---- The dialog's views

TEST_F(ServiceOrderStatusChangeSequenceTest, OneStateChoicesShowNoHeadingAndSizeTheDialogToTheLongestName)
{
    const ServiceStatus shortName = statusOf("status-out", "Out", ServiceStateENUM::complete);
    const ServiceStatus longName =
        statusOf("status-collected", "Collected by the customer in store", ServiceStateENUM::complete);
    // Measured with the theme's own font, so the expected width follows whatever font the machine
    // provides and not a fixed pixel count.
    const QFontMetricsF metrics(ThemeManager::instance().theme().textTheme.bodyLarge.withWeight(400).toFont());
    // The text width is rounded up, 136 is added and the sum is held between 320 and 520. A name
    // 200.3 wide gives 201 + 136 = 337; names up to 184 wide stay at 320, and those over 384 stop
    // at 520.
    const int expected = std::clamp(int(std::ceil(metrics.horizontalAdvance(longName.name))) + 136, 320, 520);
    EXPECT_EQ(ServiceOrderStatusChangeDialog::oneStateWidth({shortName, longName}), expected);
    // A short name alone falls under the lower limit.
    EXPECT_EQ(ServiceOrderStatusChangeDialog::oneStateWidth({shortName}), 320);

    ServiceOrderStatusChangeDialog::Options options;
    // The longer name comes second, so a width taken from the first choice would fail the check on
    // the frame.
    options.choices = QList<ServiceStatus>{shortName, longName};
    options.isOneStateChoice = true;
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    // This test looks at the layout and drops the outcome. The dialog is still open at the end and
    // is closed in TearDown.
    spawn(ServiceOrderStatusChangeDialog::open(pageField, options, facts(caseJson()), keys, QStringLiteral("so-7001"),
                                               ServiceRepository(coreApiOver(client)), user),
          QStringLiteral("test dialog"));
    auto* frame = shown<GlobalDialog>(QStringLiteral("ServiceOrderStatusChangeFrame"));
    ASSERT_NE(frame, nullptr);
    settle();
    EXPECT_EQ(frame->width(), expected);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("ServiceOrderStatusGroupHeading")), nullptr);
    auto* dialog = window.findChild<ServiceOrderStatusChangeDialog*>();
    ASSERT_EQ(dialog->statusTiles().size(), 2);
    pumpUntil([&] { return dialog->statusTiles().first()->hasFocus(); }, 2000);
    EXPECT_TRUE(dialog->statusTiles().first()->hasFocus());
    screenshot(&window, "service_order_status_dialog_one_state");
}

TEST_F(ServiceOrderStatusChangeSequenceTest,
       TheDialogGroupsByStateSaysWhenNothingElseIsSetUpAndIgnoresEscapeWhileWriting)
{
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    // Nothing but the case's own status: the closing message with a focused close button.
    ServiceOrderStatusChangeDialog::Options none;
    none.choices = QList<ServiceStatus>{statusOf("status-diagnosing", "Diagnosing", ServiceStateENUM::inProgress)};
    spawn(ServiceOrderStatusChangeDialog::open(pageField, none, facts(caseJson()), keys, QStringLiteral("so-7001"),
                                               ServiceRepository(coreApiOver(client)), user),
          QStringLiteral("test dialog"));
    auto* close = shown<QWidget>(QStringLiteral("ServiceOrderStatusClose"));
    ASSERT_NE(close, nullptr);
    pumpUntil([&] { return close->hasFocus(); }, 2000);
    EXPECT_TRUE(close->hasFocus());
    auto* message = window.findChild<QWidget*>(QStringLiteral("ServiceOrderStatusClosingMessage"));
    ASSERT_NE(message, nullptr);
    // The text can sit in any label under the message, so one match among them is enough.
    bool says = false;
    for (auto* label : message->findChildren<QLabel*>())
        says = says || label->text() == QStringLiteral("No other status is set up.");
    EXPECT_TRUE(says);
    screenshot(&window, "service_order_status_dialog_none");
    tap(Qt::Key_Return);
    // The first dialog has to be gone before the second opens, or the searches by name below could
    // find the old one.
    pumpUntil([&] { return !window.findChild<ServiceOrderStatusChangeDialog*>(); }, 2000);

    // Grouped: the state headings, the first status focused; Escape is ignored while the write runs.
    auto result = outcome;
    // Built like the task in write(): no captures, and the slot is passed as a shared pointer.
    spawn(
        [](QWidget* context, ServiceOrderStatusChangeFacts f, std::shared_ptr<ServiceOrderStatusChangeKeys> k,
           ServiceRepository r, TallyraUser u,
           std::shared_ptr<std::optional<ServiceOrderStatusChangeOutcome>> into) -> QCoro::Task<void> {
            // With default options no choices are given, so the dialog lists the four statuses
            // from the facts.
            auto opening = ServiceOrderStatusChangeDialog::open(context, {}, std::move(f), std::move(k),
                                                                QStringLiteral("so-7001"), std::move(r), std::move(u));
            *into = co_await std::move(opening);
        }(pageField, facts(caseJson()), keys, ServiceRepository(coreApiOver(client)), user, result),
        QStringLiteral("test dialog"));
    auto* dialog = shown<ServiceOrderStatusChangeDialog>(QStringLiteral("ServiceOrderStatusChangeDialog"));
    ASSERT_NE(dialog, nullptr);
    settle();
    EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("ServiceOrderStatusGroupHeading")).size(), 4);
    pumpUntil([&] { return !dialog->statusTiles().isEmpty() && dialog->statusTiles().first()->hasFocus(); }, 2000);
    ASSERT_TRUE(dialog->statusTiles().first()->hasFocus());
    screenshot(&window, "service_order_status_dialog_groups");
    // Holds back the answer to the status post, which keeps the write in progress for as long as
    // the test needs to press Escape.
    client->hold("POST", kEvents);
    client->script("POST", kEvents, 201, eventAnswer());
    tap(Qt::Key_Return);
    // Escape has to come after the write has begun. Pressed earlier it would simply close the
    // dialog and prove nothing about the busy state.
    pumpUntil([&] { return dialog->change()->state().statusWrite.isInProgress(); }, 2000);
    tap(Qt::Key_Escape);
    // Leaves time for a close to take effect, so that the two checks below would notice one.
    pumpEvents(30);
    EXPECT_FALSE(outcome->has_value());
    EXPECT_NE(window.findChild<ServiceOrderStatusChangeDialog*>(), nullptr);
    // The write now ends as usual, and the outcome shows that the ignored Escape did not cancel
    // it.
    client->release("POST", kEvents);
    ASSERT_TRUE(finished());
    EXPECT_EQ(**outcome, (ServiceOrderStatusChangeOutcome{true, true}));
}

// Opens the grouped dialog over the page; the outcome lands in `outcome`.
void openGroupedStatusDialog(QWidget* context, ServiceOrderStatusChangeFacts facts,
                             std::shared_ptr<ServiceOrderStatusChangeKeys> keys, ServiceRepository repository,
                             std::shared_ptr<std::optional<ServiceOrderStatusChangeOutcome>> into)
{
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    // The arguments are moved into the coroutine's parameters and live in its frame. This function
    // returns while the dialog is still open, so nothing in the task may refer to its locals.
    spawn(
        [](QWidget* c, ServiceOrderStatusChangeFacts f, std::shared_ptr<ServiceOrderStatusChangeKeys> k,
           ServiceRepository r, TallyraUser u,
           std::shared_ptr<std::optional<ServiceOrderStatusChangeOutcome>> out) -> QCoro::Task<void> {
            auto opening = ServiceOrderStatusChangeDialog::open(c, {}, std::move(f), std::move(k),
                                                                QStringLiteral("so-7001"), std::move(r), std::move(u));
            *out = co_await std::move(opening);
        }(context, std::move(facts), std::move(keys), std::move(repository), user, std::move(into)),
        QStringLiteral("test dialog"));
}

TEST_F(ServiceOrderStatusChangeSequenceTest, AConfirmationOverTheStatusListTakesTheKeyboard)
{
    // Ready needs the open line on a sales order first: Ctrl+Enter on the confirmation makes it.
    client->script("POST", kOrders, 201, saleAnswer());
    client->script("GET", kCase, 200, bodyOf(withoutChecklists(caseJson())));
    client->script("POST", kEvents, 201, eventAnswer());
    openGroupedStatusDialog(pageField, facts(withoutChecklists(caseJson())), keys,
                            ServiceRepository(coreApiOver(client)), outcome);
    auto* dialog = shown<ServiceOrderStatusChangeDialog>(QStringLiteral("ServiceOrderStatusChangeDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(
        pumpUntil([&] { return !dialog->statusTiles().isEmpty() && dialog->statusTiles().first()->hasFocus(); }));
    // Presses Down until the focused widget carries the wanted status uid. Six presses are enough
    // for the four statuses, and the limit turns a missing tile into a false result, not an
    // endless loop.
    const auto focusTile = [&](const QString& uid) {
        for (int i = 0; i < 6 && QApplication::focusWidget()->property("tallyraKey").toString() != uid; ++i)
            tap(Qt::Key_Down);
        return QApplication::focusWidget()->property("tallyraKey").toString() == uid;
    };
    ASSERT_TRUE(focusTile(kReady.serviceStatusUid));
    tap(Qt::Key_Return);
    auto* confirm = shown<QWidget>(QStringLiteral("confirmDialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    settle();
    EXPECT_TRUE(confirm->hasFocus()) << "the confirmation holds the focus, not the list under it";
    auto* saleFirst = shown<QLabel>(QStringLiteral("ServiceOrderStatusSaleFirst"));
    ASSERT_NE(saleFirst, nullptr);
    // The open line of 899.00, written with a decimal comma.
    EXPECT_TRUE(saleFirst->text().contains(QStringLiteral("(899,00)"))) << saleFirst->text().toStdString();
    screenshot(&window, "service_order_status_confirm_over_list");
    // With Ctrl held, the key has to reach the confirmation on top and not the status list below
    // it.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(finished());
    EXPECT_TRUE((*outcome)->written);
    EXPECT_EQ(writes(), (QStringList{"orders", "events"}));

    // Escape on the finish warning closes the warning, never the list alone under a confirmation left open.
    *outcome = std::nullopt;
    // A fresh client starts with an empty record, so the last check of this test counts just the
    // posts of the second half.
    client = std::make_shared<RecordingClient>();
    client->script("GET", kJobTypes, 200, fixtureAnswer("service_checklists", "job_types.json"));
    // The lines are billed and the finish warning is switched on, so the dialog that opens over
    // the list is the warning and not the question about a sale.
    openGroupedStatusDialog(pageField, facts(withoutChecklists(allBilled(caseJson())), true), keys,
                            ServiceRepository(coreApiOver(client)), outcome);
    // The earlier pointer belonged to a dialog that has closed, so it is looked up again before
    // any use.
    dialog = shown<ServiceOrderStatusChangeDialog>(QStringLiteral("ServiceOrderStatusChangeDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(
        pumpUntil([&] { return !dialog->statusTiles().isEmpty() && dialog->statusTiles().first()->hasFocus(); }));
    ASSERT_TRUE(focusTile(kCancelled.serviceStatusUid));
    tap(Qt::Key_Return);
    ASSERT_NE(shown<QWidget>(QStringLiteral("ServiceOrderStatusConfirmFinish")), nullptr);
    settle();
    auto* cancel = shown<QWidget>(QStringLiteral("confirmDialogCancel"));
    ASSERT_NE(cancel, nullptr);
    // Confirm has the focus, so this shows that Escape cancels whichever button is focused.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("confirmDialogConfirm"))->hasFocus());
    tap(Qt::Key_Escape);
    ASSERT_TRUE(finished());
    settle();
    EXPECT_FALSE((*outcome)->written);
    // A closed button may still be in the tree waiting to be deleted, so visibility is what counts
    // here.
    bool confirmLeft = false;
    for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("confirmDialogConfirm")))
        confirmLeft = confirmLeft || w->isVisible();
    EXPECT_FALSE(confirmLeft) << "no confirmation is left over the page";
    // A single Escape ends the warning and the list together, so the host has no layer left.
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    EXPECT_TRUE(writes().isEmpty());
}

// With one unsettled sale a total would repeat that sale's amount, so the divider and the total
// are expected from two sales on.
TEST_F(ServiceOrderStatusChangeSequenceTest, TheMoneyViewAddsStillToPayOnlyForTwoSales)
{
    struct Case {
        const char* name;
        ServiceOrderFinishMoney money;
        bool stillToPay;
    };
    ServiceOrderFinishMoney one;
    one.unsettledSales = {{QStringLiteral("order-1"), QStringLiteral("1001"), 49900}};
    ServiceOrderFinishMoney two = one;
    // Adds 300.00 to the first sale's 499.00. In hundredths that is 49900 + 30000 = 79900, which
    // the total shows as 799,00.
    two.unsettledSales.append({QStringLiteral("order-2"), QStringLiteral("1002"), 30000});
    for (const Case& c : {Case{"one sale", one, false}, Case{"two sales", two, true}}) {
        SCOPED_TRACE(c.name);
        // The view has no parent and is not shown, so its parts are found with findChild; shown()
        // would search the window and wait for visibility.
        ServiceOrderFinishMoneyWidget view(c.money);
        view.resize(420, view.sizeHint().height());
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("ServiceOrderFinishMoneyDivider")) != nullptr, c.stillToPay);
        auto* total = view.findChild<QWidget*>(QStringLiteral("ServiceOrderFinishMoneyStillToPay"));
        EXPECT_EQ(total != nullptr, c.stillToPay);
        // In the one-sale round there is no total, and the pointer is null.
        if (total) {
            const auto amounts = total->findChildren<QLabel*>(QStringLiteral("ServiceOrderFinishMoneyAmount"));
            ASSERT_EQ(amounts.size(), 1);
            EXPECT_EQ(amounts.first()->text(), QStringLiteral("799,00")) << "money as the locale writes it";
            EXPECT_TRUE(amounts.first()->alignment() & Qt::AlignRight);
        }
    }
}

TEST_F(ServiceOrderStatusChangeSequenceTest, TheStatusMenuFindsAStatusByItsStateLabelWithoutAccents)
{
    QString picked;
    auto* menu = new ServiceOrderCaseStatusMenuWidget({kBench, kReady, kDone, kCancelled},
                                                      [&](ServiceStatus s) { picked = s.serviceStatusUid; });
    // Adding the menu to the layout makes the window its parent, so the window deletes it.
    window.layout()->addWidget(menu);
    settle();
    // An empty search field hides nothing.
    EXPECT_EQ(menu->shownUids().size(), 4);
    menu->searchField()->setFocus();
    // The state label of a complete status, typed with an accent and in capitals.
    const QString completeLabel = label(ServiceStateENUM::complete);
    QString accented = completeLabel.toUpper();
    // Every capital E becomes an accented one, so the typed text matches the label only if the
    // search ignores accents as well as case.
    accented.replace(QLatin1Char('E'), QStringLiteral("\u00C9"));
    // Guards the test itself: if the label held no E, nothing would be replaced and the search
    // would say nothing about accents.
    ASSERT_NE(accented, completeLabel.toUpper());
    typeText(accented);
    settle();
    EXPECT_EQ(menu->shownUids(), QList<QString>{QStringLiteral("status-done")});
    menu->searchField()->clear();
    // The capitals and the spaces around the word must not keep the status from being found.
    typeText(QStringLiteral("  READY "));
    settle();
    EXPECT_EQ(menu->shownUids(), QList<QString>{QStringLiteral("status-ready")});
    screenshot(menu, "service_order_case_status_menu");
    // The field is not cleared this time, so the letters join the text already there and the whole
    // search matches no status.
    typeText(QStringLiteral("zzz"));
    settle();
    EXPECT_TRUE(menu->shownUids().isEmpty());
    EXPECT_NE(menu->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseStatusMenuNoMatch")), nullptr);
}

} // namespace service_order_status_change_sequence_tests
