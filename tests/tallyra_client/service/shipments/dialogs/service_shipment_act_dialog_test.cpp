/*
 * Runs the send and receive dialogs for a shipment, the result dialog after a receive and the
 * message preview as real widgets, against a recording client that returns scripted answers. The
 * fixture shows a window, hands the openers repositories built over that client and signs in a
 * user whose tenant and store ids match the scripted paths. A dialog test scripts the reads,
 * starts the opener as a coroutine, pumps events until the panes show, scripts the write and
 * submits. It then checks the widgets, the last request body or the end the opener returned. Reads
 * have to be scripted before the opener starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "data/user/user_manager.h"
#include "features/exclude_focus/exclude_focus.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/send_text/service_order_case_send_text_preview.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/shipments/dialogs/service_shipment_act_dialog.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/dialogs/service_shipment_receive_result_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/write_dialog_cases.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_shipment_act_dialog_tests {

// Rebuilt parts linger hidden until they are deleted.
template <class T>
QList<T*> actViewShown(QWidget* root, const QString& name = {})
{
    QList<T*> out;
    // findChildren walks the whole subtree, and the null default name matches children of any
    // name. isVisible is also false while an ancestor is hidden, so the root has to be shown first
    // or the list comes back empty.
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible())
            out.append(w);
    return out;
}

// The ids in these two prefixes have to equal the tenantUid and storeUid that SetUp gives the
// user. Otherwise the requests go to paths that have no scripted answer.
const QString kActViewTenant = QStringLiteral("/tenants/tenant-1");
// Built from the constant above, so it has to stay below it: globals within one source file are
// initialised in the order they are written.
const QString kActViewStore = kActViewTenant + "/stores/store-1";

QByteArray actViewDumped(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
// Returns its own copy of one section of the fixture, so the helpers below can overwrite fields
// without changing what another test gets.
api::Json actViewConfig(const char* key) { return loadWireFixture("service_models", "configuration.json")[key]; }

// The type doubles as the name. To be picked for a status it has to be the same string as the
// templateType of a rule made by actViewRule, such as SMS_SERVICE_ORDER_UPDATED.
api::Json actViewTemplate(const char* uid, const char* type, const char* body, const char* subject, const char* mime)
{
    return api::Json{{"type", type},
                     {"name", type},
                     {"template", body},
                     {"subject", subject},
                     {"mimeType", mime},
                     {"templateUid", uid},
                     {"language", "nb"},
                     {"createdAt", "2025-01-01T00:00:00.000Z"},
                     {"createdBy", "admin"},
                     {"lastModifiedAt", "2025-01-01T00:00:00.000Z"},
                     {"lastModifiedBy", "admin"}};
}

// Starts from the fixture rule, so fields a test doesn't care about keep valid values, and
// replaces the ones that link a status to a channel and a template type. active is forced to true
// so the result doesn't hang on the fixture's own value.
api::Json actViewRule(const char* uid, const char* status, const char* channel, const char* type)
{
    api::Json rule = actViewConfig("statusRule");
    rule["serviceStatusRuleUid"] = uid;
    rule["serviceStatusUid"] = status;
    rule["messageType"] = channel;
    rule["templateType"] = type;
    rule["active"] = true;
    return rule;
}

// Same approach as actViewRule: a full fixture status with the telling fields replaced, and
// deprecated forced to false.
api::Json actViewStatus(const char* uid, const char* name, const char* state, const char* color)
{
    api::Json status = actViewConfig("status");
    status["serviceStatusUid"] = uid;
    status["name"] = name;
    status["state"] = state;
    status["deprecated"] = false;
    status["color"] = color;
    return status;
}

// A case still under way: receivedAt and takenBackAt are null and no sale is awaited. Its status,
// status-bench, is one of the three that scriptReads lists, so it can be looked up by uid.
api::Json actViewItem(const char* uid, const char* number, const char* title, const char* leg = "TO_STORE")
{
    return api::Json{{"serviceOrderUid", uid}, {"serviceNumber", number},
                     {"title", title},         {"leg", leg},
                     {"receivedAt", nullptr},  {"receivedBy", ""},
                     {"takenBackAt", nullptr}, {"serviceStatusUid", "status-bench"},
                     {"awaitingSale", false}};
}

// With the default stores the box leaves the user's own store, store-1, as a send needs. Receive
// tests pass the two the other way round. The JSON goes through the response schema and
// fromTallyraCore, so the dialogs get a model parsed from wire data rather than one filled in by
// hand.
ServiceShipment actViewBox(const char* status, api::Json items, const char* sender = "store-1",
                           const char* receiver = "store-2")
{
    api::Json box = loadWireFixture("service_shipments", "box_packing.json");
    box["serviceShipmentUid"] = "box-1";
    box["shipmentNumber"] = "SH-0100";
    box["status"] = status;
    box["senderStoreUid"] = sender;
    box["receiverStoreUid"] = receiver;
    box["items"] = std::move(items);
    return ServiceShipment::fromTallyraCore(api::ServiceShipmentResponseSchema::fromJson(box));
}

// Catches what an opener returns, so a test can pump events and look at the result later. run
// writes through this, so the object has to stay at its address for as long as the coroutine
// lives.
struct ActViewOutcome {
    bool done = false;
    ServiceShipmentActEnd end;
    QCoro::Task<void> run(QCoro::Task<ServiceShipmentActEnd> task)
    {
        // end is stored before done is set, so a test that pumps until done can read end straight
        // away.
        end = co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

// Shared setup for tests that open a dialog from a page. The same client object sits behind both
// repositories, so a test can script answers and read the sent requests in one place.
class ServiceShipmentActDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The default locale belongs to the whole process, so TearDown sets it back to C.
        // Otherwise later tests in the same binary would format with Norwegian rules.
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        column->addWidget(new ExcludeFocusWidget(pageField));
        window.resize(1280, 900);
        // Shown and made active before setFocus below, because a widget gets keyboard focus only
        // in an active window.
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
        user.tenantUid = "tenant-1";
        user.storeUid = "store-1";
        // The app root is given the address of a fixture member. TearDown has to replace it with
        // null before users is destroyed.
        AppRoot::self().replace<UserManager>(&users);
        users.setUser(user);
        auto api = coreApiOver(client);
        // The openers build their repositories through these factories, so this is where the
        // scripted client gets in. Each lambda holds its own copy of api.
        openerSet<ServiceShipmentActRepositories>().service = [api] { return ServiceRepository(api); };
        openerSet<ServiceShipmentActRepositories>().templates = [api] { return TemplateRepository(api); };
    }
    void TearDown() override
    {
        // Close the dialogs first and pump, so that coroutines waiting on them can finish while
        // the banner, the factories and the user manager are still there. The lines after this
        // take those away.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        openerSet<ServiceShipmentActRepositories>() = {};
        AppRoot::self().replace<UserManager>(nullptr);
        QLocale::setDefault(QLocale::c());
    }
    // Scripts the six reads a dialog makes while it loads. Sending in either direction leads to
    // status-way, receiving at a store to status-ready and receiving at a workshop to
    // status-bench. paused stops customer messages for the tenant, and html becomes the body of
    // the email template.
    void scriptReads(bool paused = false, const char* html = "<p>{{.serviceNumber}} er på vei.</p>")
    {
        api::Json settings = actViewConfig("settings");
        settings["serviceMessagesPaused"] = paused;
        settings["shipmentSentToWorkshopStatusUid"] = "status-way";
        settings["shipmentSentToStoreStatusUid"] = "status-way";
        settings["shipmentReceivedAtStoreStatusUid"] = "status-ready";
        settings["shipmentReceivedAtWorkshopStatusUid"] = "status-bench";
        client->script("GET", kActViewTenant + "/serviceorders/settings", 200, actViewDumped(settings));
        client->script("GET", kActViewTenant + "/serviceorders/statuses", 200,
                       actViewDumped(onePage(api::Json::array(
                           {actViewStatus("status-way", "On the way", "IN_TRANSIT", "#1565C0"),
                            actViewStatus("status-bench", "On the bench", "IN_PROGRESS", "#6A1B9A"),
                            actViewStatus("status-ready", "Ready for pickup", "READY_FOR_PICKUP", "#2E7D32")}))));
        // status-way has an SMS and an email rule, status-ready has SMS only and status-bench has
        // none. So which channels apply depends on whether the box is sent or received, and where.
        client->script("GET", kActViewTenant + "/serviceorders/statusrules", 200,
                       actViewDumped(onePage(
                           api::Json::array({actViewRule("r1", "status-way", "SMS", "SMS_SERVICE_ORDER_UPDATED"),
                                             actViewRule("r2", "status-way", "EMAIL", "EMAIL_SERVICE_ORDER_UPDATED"),
                                             actViewRule("r3", "status-ready", "SMS", "SMS_SERVICE_ORDER_UPDATED")}))));
        client->script(
            "GET", kActViewTenant + "/templates", 200,
            actViewDumped(onePage(api::Json::array(
                {actViewTemplate("t1", "SMS_SERVICE_ORDER_UPDATED",
                                 "{{.serviceNumber}} har status {{.serviceStatus}}. {{- .serviceNote }}", "", "TEXT"),
                 actViewTemplate("t2", "EMAIL_SERVICE_ORDER_UPDATED", html, "Ny status for {{.serviceNumber}}",
                                 "HTML")}))));
        client->script("GET", kActViewTenant + "/serviceorders/templatevariables", 200,
                       actViewDumped(actViewConfig("templateVariables")));
        // Only the other store is listed. Its name is what the dialog descriptions are checked
        // for, as in "2 cases to Bryggen" and "From Bryggen".
        client->script("GET", kActViewTenant + "/serviceorders/stores", 200,
                       actViewDumped(api::Json{{"items",
                                                api::Json::array({{{"storeUid", "store-2"},
                                                                   {"name", "Bryggen"},
                                                                   {"organizationUid", "org-1"},
                                                                   {"isActive", true}}})}}));
    }
    // Opens the send dialog for a two-case box from store-1 to store-2, with one case on each leg.
    // The coroutine is kept in out.running, so it lives as long as the outcome does.
    ServiceShipmentActDialog* openSend(ActViewOutcome& out)
    {
        const ServiceShipment box =
            actViewBox("NOT_SENT",
                       api::Json::array({actViewItem("so-1", "SO-1001", "Cracked screen"),
                                         actViewItem("so-2", "SO-1002", "No sound", "TO_WORKSHOP")}));
        out.running.emplace(out.run(onSendServiceShipment(pageField, box)));
        return loaded();
    }
    // The mirror of openSend: the box is in transit from store-2 to the user's store-1. The uids
    // passed to the opener are those of the two items in the box.
    ServiceShipmentActDialog* openReceive(ActViewOutcome& out)
    {
        const ServiceShipment box = actViewBox("IN_TRANSIT",
                                               api::Json::array({actViewItem("so-1", "SO-1001", "Cracked screen"),
                                                                 actViewItem("so-2", "SO-1002", "No sound")}),
                                               "store-2", "store-1");
        out.running.emplace(out.run(onReceiveServiceShipment(pageField, {"so-1", "so-2"}, box)));
        return loaded();
    }
    // Waits in two steps, as the dialog appears before its reads are answered and keeps its panes
    // hidden until then. Returns null if no dialog turns up, so tests that use the pointer assert
    // it first.
    ServiceShipmentActDialog* loaded()
    {
        pumpUntil([&] { return window.findChild<ServiceShipmentActDialog*>() != nullptr; });
        auto* dialog = window.findChild<ServiceShipmentActDialog*>();
        if (dialog)
            pumpUntil([&] { return dialog->panes()->isVisible(); });
        pumpEvents(30);
        return dialog;
    }
    void press(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Before the window: a dialog that ends at tear-down still writes its end here.
    ActViewOutcome outcome;
    QWidget window;
    QLineEdit* pageField = nullptr;
    TallyraUser user;
    UserManager users;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceShipmentActDialogTest, EscapeDuringASendDoesNotCloseAndTheBannerNamesTheReceiver)
{
    scriptReads();
    ActViewOutcome& out = outcome;
    auto* dialog = openSend(out);
    ASSERT_TRUE(dialog);
    screenshot(&window, "service_shipment_act_send_loaded");
    auto* description = dialog->findChild<QLabel*>("ServiceShipmentActDescription");
    ASSERT_TRUE(description);
    // The count comes from the items in the box and the store name from the scripted stores read,
    // so this also shows that the reads have arrived.
    EXPECT_EQ(description->text(), "2 cases to Bryggen");
    EXPECT_EQ(dialog->title(), "Send shipment SH-0100");
    const QString send = kActViewStore + "/serviceshipments/box-1/send";
    client->script("POST", send, 200, actViewDumped(loadWireFixture("service_shipments", "box_packing.json")));
    // Holds the scripted answer back, which keeps the send under way until release is called
    // further down.
    client->hold("POST", send);
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The working state has to be seen before Escape is pressed. Pressed earlier, Escape would
    // reach a dialog that isn't sending yet, and the test would be about something else.
    ASSERT_TRUE(pumpUntil([&] { return dialog->submitButton()->isWorking(); }));
    tap(Qt::Key_Escape);
    // Closing may take a few turns of the event loop, so the dialog gets time to go away before
    // the test says that it stayed.
    pumpEvents(50);
    EXPECT_TRUE(window.findChild<ServiceShipmentActDialog*>()) << "no closing while the send runs";
    EXPECT_FALSE(out.done);
    client->release("POST", send);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    // A send that worked ends with an outcome holding the shipment and writeFailed false. The test
    // with the uncertain refusal ends the opposite way on both.
    ASSERT_TRUE(out.end.outcome);
    EXPECT_TRUE(out.end.outcome->shipment);
    EXPECT_FALSE(out.end.writeFailed);
}

// Runs one table of writes through the shared dialog checks. Each entry gives the method and path
// of the write, how to open the dialog, what to do once it's open and how to submit; an entry may
// add the expected end and a last check.
TEST_F(ServiceShipmentActDialogTest, WhileASendOrReceiveRunsTheDialogStaysAndSendsOnce)
{
    using Case = WriteDialogCase<ServiceShipmentActDialogTest>;
    using H = ServiceShipmentActDialogTest;
    const QString send = kActViewStore + "/serviceshipments/box-1/send";
    const QString receive = kActViewStore + "/serviceshipments/box-1/receive";
    const auto ctrlEnter = [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); };
    const auto openSending = [this](H&) {
        scriptReads();
        const ServiceShipment box =
            actViewBox("NOT_SENT", api::Json::array({actViewItem("so-1", "SO-1001", "Cracked screen")}));
        // Spawned rather than kept in outcome.running, so resetting outcome between cases doesn't
        // end a task. The coroutine writes to the fixture's outcome, which is assigned anew but
        // never moves.
        spawn(outcome.run(onSendServiceShipment(pageField, box)), QStringLiteral("test"));
    };
    const Case cases[] = {
        {"ShipmentSend", "POST", [send](const H&) { return send; }, openSending,
         [this, send](H&) {
             loaded();
             client->script("POST", send, 200, actViewDumped(loadWireFixture("service_shipments", "box_packing.json")));
         },
         ctrlEnter},
        {"ShipmentSendAnswerUncertain", "POST", [send](const H&) { return send; }, openSending,
         [this, send](H&) {
             loaded();
             // A 502 doesn't tell whether the send took effect, so this case expects the dialog to
             // stay open and show its refusal instead of ending like the others.
             client->script("POST", send,
                            RecordingClient::respond(502, R"({"code":"ErrBadGateway","message":"Upstream closed"})"));
         },
         ctrlEnter, WriteDialogEnd::staysOpen,
         [this](const H&) {
             auto* dialog = window.findChild<ServiceShipmentActDialog*>();
             return dialog && dialog->findChild<QWidget*>("ServiceShipmentActRefusal") != nullptr;
         }},
        {"ShipmentReceive", "POST", [receive](const H&) { return receive; },
         [this](H&) {
             scriptReads();
             const ServiceShipment box =
                 actViewBox("IN_TRANSIT", api::Json::array({actViewItem("so-1", "SO-1001", "Cracked screen")}),
                            "store-2", "store-1");
             spawn(outcome.run(onReceiveServiceShipment(pageField, {"so-1"}, box)), QStringLiteral("test"));
         },
         [this, receive](H&) {
             loaded();
             // notReady is empty, so no case is held back. The test with a held-back case puts an
             // entry here and gets the result dialog.
             const api::Json answer{{"shipment", loadWireFixture("service_shipments", "box_packing.json")},
                                    {"notReady", api::Json::array()}};
             client->script("POST", receive, 200, actViewDumped(answer));
         },
         ctrlEnter},
    };
    // The cases share one window and one client, so each starts with a fresh outcome, an empty
    // list of sent requests and a new banner. Without that, requests from one case would be
    // counted in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = ActViewOutcome{};
        client->sent.clear();
        GlobalBanner::reset();
        GlobalBanner::init(&window);
        runWriteDialogCase(*this, window, *client, c);
    }
    // A second pass over the cases that withCloseWays makes from the same table, with the same
    // reset before each.
    for (const Case& c : withCloseWays(cases)) {
        SCOPED_TRACE(c.name);
        outcome = ActViewOutcome{};
        client->sent.clear();
        GlobalBanner::reset();
        GlobalBanner::init(&window);
        runWriteDialogCase(*this, window, *client, c);
    }
}

TEST_F(ServiceShipmentActDialogTest, AMissingOwnTextFocusesItsFieldAndAnUncertainRefusalLeavesOnlyClose)
{
    scriptReads();
    ActViewOutcome& out = outcome;
    auto* dialog = openSend(out);
    ASSERT_TRUE(dialog);
    press(dialog->choice()->modeTile(ServiceShipmentCustomerMessageModeENUM::ownText));
    ASSERT_TRUE(pumpUntil([&] { return dialog->choice()->ownTextBox()->isVisible(); }));
    // Submits with no text and no channel ticked. Both gaps are reported at once, and focus goes
    // to the text field, which is the reason typeText below needs no click first.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog->choice()->ownTextField()->hasFocusInside(); }));
    EXPECT_EQ(dialog->choice()->ownTextField()->shownError(), "Write the text.");
    EXPECT_TRUE(dialog->findChild<QWidget*>("ServiceShipmentActChannelMissing")->isVisible());
    screenshot(&window, "service_shipment_act_own_text_refused");

    typeText("Back on Friday");
    press(dialog->choice()->channelTicks()->tile(MessageTypeENUM::sms)->row());
    pumpEvents(20);
    // Make sure the typing and the tick arrived before submitting, so that a failure further down
    // points at the send and not at the input.
    ASSERT_EQ(dialog->choice()->ownTextField()->text(), "Back on Friday");
    ASSERT_EQ(dialog->choice()->channelTicks()->tile(MessageTypeENUM::sms)->value(), std::optional<bool>(true));
    const QString send = kActViewStore + "/serviceshipments/box-1/send";
    // Scripted only now, because the first submit is meant to be refused inside the dialog without
    // a request.
    client->script("POST", send,
                   RecordingClient::respond(502, R"({"code":"ErrBadGateway","message":"Upstream closed"})"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog->findChild<QWidget*>("ServiceShipmentActRefusal") != nullptr; }));
    pumpEvents(30);
    // After an answer that leaves the result open, the only way on is to close: submitting again
    // could send the box twice. Focus moves to the Close button, so the keyboard still works.
    EXPECT_EQ(dialog->cancelButton()->text(), "Close");
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    EXPECT_TRUE(pumpUntil([&] { return dialog->cancelButton()->hasFocus(); }));
    auto* core = dialog->findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceShipmentActCoreMessage");
    ASSERT_TRUE(core);
    // sent.last() is the most recent request of any kind, here the POST. The body has to carry
    // both the chosen mode and the typed text.
    const QString body = client->sent.last().bodyText().value_or("");
    EXPECT_TRUE(body.contains(R"("mode":"OWN_TEXT")") && body.contains(R"("text":"Back on Friday")"))
        << body.toStdString();
    screenshot(&window, "service_shipment_act_uncertain");
    press(dialog->cancelButton());
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    // No outcome together with writeFailed true is how the opener learns that the box may have
    // changed on the server.
    EXPECT_FALSE(out.end.outcome);
    EXPECT_TRUE(out.end.writeFailed) << "the opener reads the box again";
}

TEST_F(ServiceShipmentActDialogTest, PausedMessagesCloseTheOwnText)
{
    scriptReads(true);
    ActViewOutcome& out = outcome;
    auto* dialog = openReceive(out);
    ASSERT_TRUE(dialog);
    auto* own = dialog->choice()->modeTile(ServiceShipmentCustomerMessageModeENUM::ownText);
    // The pause closes just the own text. Sending no message stays possible, so the shipment
    // itself isn't blocked.
    EXPECT_FALSE(own->isEnabled());
    EXPECT_TRUE(dialog->choice()->modeTile(ServiceShipmentCustomerMessageModeENUM::none)->isEnabled());
    EXPECT_EQ(dialog->choice()->ownTextClosedReason(),
              QString("Messages are paused for the whole tenant, so nothing can be sent right now."));
    EXPECT_TRUE(dialog->findChild<QWidget*>("ServiceShipmentActPreviewPausedHeld"));
    EXPECT_TRUE(dialog->choice()->createSalesTile()->isVisible()) << "cases come back to their store";
    screenshot(&window, "service_shipment_act_receive_paused");
    // Clicks the disabled tile on purpose: the text box has to stay hidden even so.
    press(own);
    pumpEvents(20);
    EXPECT_FALSE(dialog->choice()->ownTextBox()->isVisible());
}

TEST_F(ServiceShipmentActDialogTest, ReceivingShowsTheReadingStateThenTheCountsAndTheHeldBackCaseWaits)
{
    scriptReads();
    // Holding just the settings read is enough to keep the dialog in its reading state, though the
    // other reads are answered.
    client->hold("GET", kActViewTenant + "/serviceorders/settings");
    ActViewOutcome& out = outcome;
    const ServiceShipment box = actViewBox("IN_TRANSIT",
                                           api::Json::array({actViewItem("so-1", "SO-1001", "Cracked screen"),
                                                             actViewItem("so-2", "SO-1002", "No sound")}),
                                           "store-2", "store-1");
    // openReceive can't be used here, since it waits for the panes, and those stay hidden until
    // the settings are released.
    spawn(out.run(onReceiveServiceShipment(pageField, {"so-1", "so-2"}, box)), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ServiceShipmentActDialog*>() != nullptr; }));
    auto* dialog = window.findChild<ServiceShipmentActDialog*>();
    pumpEvents(50);
    EXPECT_FALSE(dialog->panes()->isVisible());
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    screenshot(&window, "service_shipment_act_receive_reading");
    client->release("GET", kActViewTenant + "/serviceorders/settings");
    ASSERT_TRUE(pumpUntil([&] { return dialog->panes()->isVisible(); }));
    pumpEvents(30);
    EXPECT_EQ(dialog->title(), "Receive 2 cases");
    EXPECT_EQ(dialog->findChild<QLabel*>("ServiceShipmentActDescription")->text(), "From Bryggen");
    auto* count = dialog->findChild<QLabel*>("ServiceShipmentActPreviewCaseCount-one");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), "2 cases");
    screenshot(&window, "service_shipment_act_receive_loaded");

    // Without sales orders the owing case is held back; the result opens after the dialog closed.
    press(dialog->choice()->createSalesTile()->findChild<GlobalTouchSwitchWidget*>()->switchButton());
    // Lets the switch change reach the dialog before submitting; the createSales check on the
    // request body below depends on it.
    pumpEvents(20);
    // Only so-2 is listed as not ready, so so-1 counts as done. The one entry is what makes the
    // result dialog open.
    const api::Json answer{{"shipment", loadWireFixture("service_shipments", "box_packing.json")},
                           {"notReady",
                            api::Json::array({{{"serviceOrderUid", "so-2"},
                                               {"serviceNumber", "SO-1002"},
                                               {"reason", "SALE_NOT_REQUESTED"},
                                               {"message", ""}}})}};
    client->script("POST", kActViewStore + "/serviceshipments/box-1/receive", 200, actViewDumped(answer));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ServiceShipmentReceiveResultDialog*>() != nullptr; }));
    // Waits instead of checking once, because a closed dialog can stay in the widget tree until
    // its deletion has run.
    EXPECT_TRUE(pumpUntil([&] { return !window.findChild<ServiceShipmentActDialog*>(); }))
        << "the act dialog closed first";
    const QString body = client->sent.last().bodyText().value_or("");
    EXPECT_TRUE(body.contains(R"("createSales":false)")) << body.toStdString();
    pumpEvents(30);
    screenshot(&window, "service_shipment_receive_result_held_back");
}

// The height is the screen less 350, held between 240 and a cap. A screen of 500 gives 150, raised
// to 240; 700 gives 350, used as it is; 1080 gives 730, cut to 480, or to 560 when the flag is
// true.
TEST(ServiceShipmentActDialogSizes, PanesKeepBetween240AndTheScreenLess350)
{
    EXPECT_EQ(ServiceShipmentActDialog::paneHeightFor(500, false), 240);
    EXPECT_EQ(ServiceShipmentActDialog::paneHeightFor(700, false), 350);
    EXPECT_EQ(ServiceShipmentActDialog::paneHeightFor(1080, false), 480);
    EXPECT_EQ(ServiceShipmentActDialog::paneHeightFor(1080, true), 560);
}

// ---- The receive result

ServiceShipmentReceiveOutcome actViewHeldBackOutcome()
{
    // Three cases, of which so-1 and so-2 are held back for different reasons and so-3 is ready.
    // The numbers are made from the uids, which gives "SO-so-1", and the notReady entries below
    // have to use the same form.
    ServiceShipmentReceiveOutcome outcome;
    for (const char* uid : {"so-1", "so-2", "so-3"}) {
        ServiceShipmentItem item;
        item.serviceOrderUid = uid;
        item.serviceNumber = QString("SO-") + uid;
        item.title = QString("Title of ") + uid;
        outcome.items.append(item);
    }
    outcome.notReady = {
        {"so-1", "SO-so-1", ServiceShipmentReceiveNotReadyReasonENUM::saleNotRequested, ""},
        {"so-2", "SO-so-2", ServiceShipmentReceiveNotReadyReasonENUM::saleRefused, "No customer to bill"}};
    return outcome;
}

TEST(ServiceShipmentReceiveResult, SettingOneOfTwoHeldBackCasesReadyLowersTheWaitingCount)
{
    ensureAppLook();
    int calls = 0;
    // The callback stands in for the step that creates the sale and sets the case ready. It
    // returns true only for so-1 with status-ready, so a click that passed another case or status
    // would leave so-1 out of done(). calls is declared before the dialog, so it outlives the
    // callback that refers to it.
    ServiceShipmentReceiveResultDialog view(actViewHeldBackOutcome(), std::nullopt, QString("status-ready"),
                                            [&calls](QString uid, QString status) -> QCoro::Task<bool> {
                                                ++calls;
                                                co_return uid == "so-1" && status == "status-ready";
                                            });
    view.resize(760, 420);
    view.show();
    pumpEvents(20);
    // The title counts all three received cases, held back or not; only the line below it tells
    // how many wait.
    EXPECT_EQ(view.title(), "3 cases received");
    auto* heldBack = view.findChild<QLabel*>("ServiceShipmentReceiveResultHeldBack");
    EXPECT_EQ(heldBack->text(),
              "2 cases are waiting for sale. They were not set ready, and their customers were not told.");
    screenshot(&view, "service_shipment_receive_result_two_waiting");
    // Looks at visible buttons only, since the rows are rebuilt after a case is set ready and the
    // old buttons may still exist, hidden. The first button belongs to so-1, the first entry in
    // notReady.
    QList<GlobalButton*> buttons = actViewShown<GlobalButton>(&view, "ServiceShipmentReceiveResultCreateSale");
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, buttons[0]->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return view.done().contains("so-1"); }));
    pumpEvents(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view.waitingCount(), 1);
    // Two waiting less one set ready leaves one, and the whole sentence has to switch to the
    // singular.
    EXPECT_EQ(heldBack->text(), "1 case is waiting for sale. It was not set ready, and its customer was not told.");
    EXPECT_TRUE(view.findChild<QWidget*>("ServiceShipmentReceiveResultReady"));
    EXPECT_EQ(actViewShown<GlobalButton>(&view, "ServiceShipmentReceiveResultCreateSale").size(), 1);
    screenshot(&view, "service_shipment_receive_result_one_ready");
}

TEST(ServiceShipmentReceiveResult, ListsCasesNotReceivedFirstAndReceivedOnesLast)
{
    ensureAppLook();
    ServiceShipmentReceiveOutcome outcome = actViewHeldBackOutcome();
    outcome.notReady.clear();
    outcome.isAcrossBoxes = true;
    // so-1 stays in items and is also listed as not received, so the title below counts 3 - 1 = 2.
    // Its note, "Screen swapped", went nowhere because the case wasn't received, and is expected
    // under NoteNeverSent.
    outcome.notReceived = {{outcome.items[0],
                            {"The cases may already have been received.", true, QString("Gateway gone")},
                            "Screen swapped"}};
    // so-2 was received, but saving its note ended without a clear answer, so it's expected under
    // NoteMayHaveSaved. so-3 has neither problem and shows as plainly received.
    outcome.notesNotSaved.insert("so-2",
                                 {"Battery dead", {"The note may already have been saved.", true, std::nullopt}});
    // Nothing is held back, so no sale can be started from this view and an empty callback is
    // enough.
    ServiceShipmentReceiveResultDialog view(outcome, QString("Statuses could not be read"), std::nullopt, {});
    view.resize(760, 420);
    view.show();
    pumpEvents(20);
    EXPECT_EQ(view.title(), "2 cases received");
    EXPECT_TRUE(view.findChild<QWidget*>("ServiceShipmentReceiveResultNotReceived-so-1"));
    EXPECT_TRUE(view.findChild<QWidget*>("ServiceShipmentReceiveResultNoteNeverSent"));
    EXPECT_TRUE(view.findChild<QWidget*>("ServiceShipmentReceiveResultReceived-so-2"));
    EXPECT_TRUE(view.findChild<QWidget*>("ServiceShipmentReceiveResultNoteMayHaveSaved"));
    EXPECT_TRUE(view.findChild<QWidget*>("ServiceShipmentReceiveResultReceived-so-3"));
    screenshot(&view, "service_shipment_receive_result_across_boxes");
}

// ---- The preview

class ServiceShipmentActPreviewTest : public ServiceShipmentActDialogTest {};

TEST_F(ServiceShipmentActPreviewTest, TheOwnTextSettles300MsAfterTheLastKeystroke)
{
    // The email body has a place for .serviceNote, and that is where the customer's own text ends
    // up in the preview.
    scriptReads(false, "<p>{{.serviceNumber}}:</p><p>{{ .serviceNote }}</p>");
    // Time moves only when the test advances it, so the delay can be checked to the millisecond.
    // Created before the cubit and the preview so that it's in place when they start their timers.
    ScopedVirtualClock clock;
    ServiceShipmentActSetup setup;
    setup.act = ServiceShipmentActENUM::send;
    setup.boxes = {ServiceShipmentActBox{
        actViewBox("NOT_SENT", api::Json::array({actViewItem("so-1", "SO-1001", "Cracked")})), {}}};
    setup.tenantLanguage = "nb";
    setup.userLanguage = "nb";
    auto act = ServiceShipmentActCubit::create(user, ServiceRepository(coreApiOver(client)),
                                               TemplateRepository(coreApiOver(client)), setup);
    // Runs the reads to their end before the preview is built, as there's no dialog here to wait
    // for.
    runTask(act->onInit());
    ServiceShipmentMessagePreviewWidget preview(act);
    // Without a dialog the test has to connect the two itself; otherwise the preview wouldn't hear
    // of the changes made below.
    QObject::connect(act.get(), &CubitBase::changed, &preview, &ServiceShipmentMessagePreviewWidget::sync);
    preview.resize(640, 480);
    preview.show();
    act->onModeChosen(ServiceShipmentCustomerMessageModeENUM::ownText);
    act->onChannelToggled(MessageTypeENUM::email);
    act->onTextChanged("Hi");
    clock->advance(200);
    // This change comes 200 ms after the first and has to restart the wait. If it didn't, the text
    // would settle 100 ms later, well before the 299 ms checked next.
    act->onTextChanged("Hi <there>\nsee you");
    clock->advance(299);
    EXPECT_EQ(preview.settledText(), "") << "still typing";
    // The last millisecond of the 300 counted from the second change, 500 ms after the first.
    clock->advance(1);
    EXPECT_EQ(preview.settledText(), "Hi <there>\nsee you");
    pumpEvents(20);
    auto cards = actViewShown<ServiceOrderCaseSendTextPreviewWidget>(&preview);
    ASSERT_EQ(cards.size(), 1);
    // The card's object name carries the message it shows. Typed angle brackets have to be escaped
    // so they appear as text, while the line break becomes a br tag.
    EXPECT_TRUE(cards[0]->objectName().contains("Hi &lt;there&gt;<br>see you")) << cards[0]->objectName().toStdString();
    screenshot(&preview, "service_shipment_act_preview_own_text");
    // The test made the cubit itself, so it also closes it; no dialog does that here.
    act->close();
}

TEST_F(ServiceShipmentActPreviewTest, AnImageOfTheTemplateIsNeverFetched)
{
    QTcpServer server;
    // No port is given, so the system picks a free one, and the image address below is built from
    // serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const QByteArray html = "<p>{{.serviceNumber}}</p><img src=\"http://127.0.0.1:"
        + QByteArray::number(server.serverPort()) + "/logo.png\" alt=\"Logo\">";
    scriptReads(false, html.constData());
    ActViewOutcome& out = outcome;
    auto* dialog = openSend(out);
    ASSERT_TRUE(dialog);
    // There has to be an HTML view at all. Without one, zero connections would prove nothing about
    // the image.
    ASSERT_FALSE(dialog->findChildren<ServiceOrderCaseTemplateHtmlView*>().isEmpty());
    // A request would go out and be accepted through the event loop, so it's given 300 ms to show
    // up before the count is checked.
    pumpEvents(300);
    EXPECT_EQ(connections, 0) << "no request leaves for the template's image";
    // The image's alt text is still in the rendered HTML. The match is case-sensitive, so the
    // lower-case logo.png in the address can't satisfy it.
    EXPECT_TRUE(dialog->findChildren<ServiceOrderCaseTemplateHtmlView*>()[0]->renderedHtml().contains("Logo"));
    screenshot(&window, "service_shipment_act_preview_image");
}

} // namespace service_shipment_act_dialog_tests
