/*
 * Opens the ready-offer and hand-out dialogs on a real window over a recording HTTP client and
 * checks their texts, focus, shortcuts and results. A test first scripts the replies its dialog
 * will read, then opens the dialog as a coroutine and pumps events until the reads have settled.
 * Keys and clicks drive the dialog from there, and its answer comes back through a shared result
 * or a finished task. The second fixture builds on the first, reusing its window, client and user
 * for the hand-out flow, where a held reply lets the test look at the state midway.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/ready_offer/service_order_ready_offer_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_cards.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_ready_offer_views_tests {

// The ids in these paths have to agree with the tenant and store set in SetUp and with the order
// id given to the hand-out cubit. A script under a different path would not answer the read that
// the dialog makes.
const QString kRules = QStringLiteral("/tenants/tenant-1/serviceorders/statusrules");
const QString kLinks = QStringLiteral("/tenants/tenant-1/orders/order-9/serviceorders");
const QString kStatuses = QStringLiteral("/tenants/tenant-1/serviceorders/statuses");
const QString kCase = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-ready");

// Picks one named entry out of the hand-out fixture and wraps it with onePage, so the scripted
// body has the shape of a paged list. Single objects go through bodyOf instead, which adds no page
// around them.
QByteArray handOutPage(const char* key)
{
    return QByteArray::fromStdString(onePage(loadWireFixture("service_hand_out", "hand_out.json").at(key)).dump());
}

QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// The state is readyForPickup whatever the arguments, so two statuses made here differ only in uid
// and name. That makes the name the only thing that can tell them apart in a dialog's text.
ServiceStatus offerStatus(const char* uid, const char* name)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(name);
    s.serviceState = ServiceStateENUM::readyForPickup;
    s.color = QStringLiteral("#2E7D32");
    return s;
}

// An offer of the ready status "st-ready" (whose seeded rule sends an SMS), with the customer's
// mobile number only.
ServiceOrderReadyOffer offerOf(QList<ServiceStatus> statuses)
{
    // One failed answer is enough to bring up the line about failures that the first test looks
    // for. The current status, st-bench, is none of the statuses the tests offer, and a test that
    // needs a sale or paused messages changes those fields on the returned offer.
    ServiceOrderReadyOffer offer;
    offer.statuses = std::move(statuses);
    offer.failedCount = 1;
    offer.statusUid = QStringLiteral("st-bench");
    offer.checklistUids = {QStringLiteral("job-a")};
    offer.contacts = ServiceOrderCaseContacts{QString(), QStringLiteral("+4790000000")};
    offer.messagesPaused = false;
    return offer;
}

// Holds the window, the recording client and the two cubits that a ready offer needs. GoogleTest
// builds a new fixture object for each test, so scripted replies, the declined flag and the result
// do not carry over from one test to the next.
class ServiceOrderReadyOfferViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The expectations compare whole English sentences, so the language is fixed before any
        // widget builds its text.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto* column = new QVBoxLayout(&window);
        // This line edit gives the window a focusable child, and the tests find it by type to use
        // as the context a dialog opens from.
        column->addWidget(new QLineEdit);
        window.resize(1280, 720);
        // The window has to be active, because QApplication::focusWidget() returns null while no
        // window of the application has the focus, and several checks below read it.
        showActive(&window);
        GlobalBanner::init(&window);
        // The ids are filled in before the cubits are made, since both the user and its store uid
        // are passed to them below.
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = coreApiOver(client);
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                            OrderRepository(api), ProductRepository(api), false,
                                                            QStringLiteral("so-ready"), user.storeUid, user);
        card = makeServiceOrderCaseChecklistCubit(caseCubit, user);
    }
    void TearDown() override
    {
        // Dialogs go first and get time to finish closing while the cubits they were opened with
        // are still open. The card cubit was made from the case cubit, so it is closed before it.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        card->close();
        caseCubit->close();
    }
    // Starts the dialog without waiting for its answer and returns once it is visible and the
    // rules read has ended, whether in success or failure. The rules reply must therefore be
    // scripted before the call. The pointer is null if no dialog turned up, so callers assert on
    // it first.
    ServiceOrderReadyOfferDialog* openOffer(ServiceOrderReadyOffer offer)
    {
        // The lambda captures nothing and takes all it needs as parameters, which are copied or
        // moved into the coroutine frame. Captures would live in the temporary closure, which is
        // gone by the time the coroutine resumes after the dialog closes.
        spawn(
            [](QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> c,
               std::shared_ptr<ServiceOrderChecklistCardCubit> k, ServiceOrderReadyOffer o,
               std::shared_ptr<std::optional<std::optional<ServiceStatus>>> out) -> QCoro::Task<void> {
                auto opening = ServiceOrderReadyOfferDialog::open(context, c, k, std::move(o));
                *out = co_await std::move(opening);
            }(window.findChild<QLineEdit*>(), caseCubit, card, std::move(offer), result),
            QStringLiteral("test ready offer"));
        ServiceOrderReadyOfferDialog* dialog = nullptr;
        pumpUntil([&] {
            dialog = window.findChild<ServiceOrderReadyOfferDialog*>();
            return dialog && dialog->isVisible() && !dialog->cubit()->state().rules.isInProgress();
        });
        settleLayouts();
        pumpEvents(30);
        return dialog;
    }
    // A missing label gives an empty string, so a comparison with expected text fails cleanly
    // instead of dereferencing null. With several labels of the same name only the first one found
    // is read.
    QString textOf(const QString& name) const
    {
        auto* label = window.findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }

    // Declared first and so destroyed last, after the shared pointers below have let go of the
    // cubits and the client.
    QWidget window;
    TallyraUser user;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    std::shared_ptr<ServiceOrderChecklistCardCubit> card;
    // Two levels of optional keep three outcomes apart. An empty outer value means the dialog is
    // still open, a set outer with an empty inner means it closed without a status, and both set
    // means a status was confirmed. It is shared so that the coroutine can write to it after
    // openOffer has returned.
    std::shared_ptr<std::optional<std::optional<ServiceStatus>>> result =
        std::make_shared<std::optional<std::optional<ServiceStatus>>>();
};

TEST_F(ServiceOrderReadyOfferViewsTest, OneStatusSaysItsMessageAndConfirmsAtOnceWithCtrlEnter)
{
    client->script("GET", kRules, 200, handOutPage("rules"));
    ServiceOrderReadyOfferDialog* dialog = openOffer(offerOf({offerStatus("st-ready", "Ready")}));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("ServiceOrderReadyOfferAnswered")),
              QStringLiteral("Everything on the checklist is answered."));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferFailed")), nullptr);
    ASSERT_NE(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferMessage-st-ready")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("ServiceOrderReadyOfferMessageText")),
              QStringLiteral("The customer gets the message that goes with Ready, by SMS."));
    // With a single status there is nothing to pick, so the list of cards is absent and the
    // confirm button is enabled from the start, carrying the status name.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferStatuses")), nullptr);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Ready"));
    // Focus starts on the skip button, so the Ctrl+Enter below has to confirm without the confirm
    // button being focused. The streamed text names the widget that held the focus if this fails.
    EXPECT_EQ(QApplication::focusWidget(), dialog->skipButton())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("none"));
    screenshot(&window, QStringLiteral("service-ready-offer-one-status"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value());
    EXPECT_EQ(result->value()->serviceStatusUid, QStringLiteral("st-ready"));
    EXPECT_FALSE(card->hasDeclinedReadyOffer());
}

TEST_F(ServiceOrderReadyOfferViewsTest, SeveralStatusesWaitForAPickAndTheSaleFirstBodyNamesIt)
{
    client->script("GET", kRules, 200, handOutPage("rules"));
    ServiceOrderReadyOffer offer = offerOf({offerStatus("st-ready", "Ready"), offerStatus("st-shelf", "On the shelf")});
    // Two lines are missing from a sales order, for an amount in hundredths: 123450 is shown as 1
    // 234,50, with a no-break space between the thousands.
    offer.paymentNeeded = ServiceOrderPaymentNeeded{2, 123450};
    ServiceOrderReadyOfferDialog* dialog = openOffer(offer);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferStatuses")), nullptr);
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Create sales order and set ready"));
    EXPECT_EQ(textOf(QStringLiteral("ServiceOrderReadyOfferSaleFirstTitle")),
              QStringLiteral("2 lines are not on a sales order yet"));
    // Nothing is picked yet, so the sentence falls back on the general wording "Ready for pickup".
    // After the click further down, the same label names the picked status, "On the shelf".
    EXPECT_EQ(textOf(QStringLiteral("ServiceOrderReadyOfferSaleFirstBody")),
              QStringLiteral(
                  "Before the case can be set to Ready for pickup, they go on a new sales order (1\u00a0234,50)."));
    // The card of a status with a rule names its channel; the other's says no message.
    QStringList lines;
    // Both cards use the same object name for their message label, so the texts are collected and
    // checked without relying on their order.
    for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("ServiceOrderReadyOfferMessageText")))
        lines.append(label->text());
    EXPECT_TRUE(lines.contains(QStringLiteral("The customer gets a message by SMS.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("The customer gets no message.")));
    screenshot(&window, QStringLiteral("service-ready-offer-several-sale-first"));
    // Ctrl+Enter must do nothing while confirm is disabled. Events are pumped before the check so
    // that a wrongly accepted shortcut would have time to fill the result.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    EXPECT_FALSE(result->has_value());

    auto* shelf =
        window.findChild<ServiceOrderStatusCardWidget*>(QStringLiteral("ServiceOrderReadyOfferCard-st-shelf"));
    ASSERT_NE(shelf, nullptr);
    QTest::mouseClick(shelf->tile(), Qt::LeftButton);
    // The button is asked for again on each poll, so the wait does not depend on the pick leaving
    // the same button object in place.
    ASSERT_TRUE(pumpUntil([&] { return dialog->confirmButton() && dialog->confirmButton()->isEnabled(); }));
    EXPECT_EQ(
        textOf(QStringLiteral("ServiceOrderReadyOfferSaleFirstBody")),
        QStringLiteral("Before the case can be set to On the shelf, they go on a new sales order (1\u00a0234,50)."));
    screenshot(&window, QStringLiteral("service-ready-offer-several-picked"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_EQ(result->value()->serviceStatusUid, QStringLiteral("st-shelf"));
}

TEST_F(ServiceOrderReadyOfferViewsTest, PausedMessagesAndARefusedRulesReadEachShowTheirLine)
{
    client->script("GET", kRules, 200, handOutPage("rules"));
    ServiceOrderReadyOffer paused = offerOf({offerStatus("st-ready", "Ready")});
    paused.messagesPaused = true;
    ServiceOrderReadyOfferDialog* dialog = openOffer(paused);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferPaused")), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferRulesRefused")), nullptr);
    screenshot(&window, QStringLiteral("service-ready-offer-paused"));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    // The outer optional is set, as the wait above showed, and this checks the inner one: Escape
    // closes the dialog without a status. It also marks the offer as declined on the card, which
    // confirming in the first test did not.
    EXPECT_FALSE(result->value());
    EXPECT_TRUE(card->hasDeclinedReadyOffer());

    *result = std::nullopt;
    // The same path now answers 403 for the second dialog. Clearing the outer result beforehand
    // puts it back to "still open". A refused read costs only the message preview: the dialog
    // shows the refusal line instead, and the status can still be confirmed.
    client->script("GET", kRules, 403, QByteArray(R"({"code":"ErrForbidden","message":"No rules for you"})"));
    dialog = openOffer(offerOf({offerStatus("st-ready", "Ready")}));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferRulesRefused")), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("ServiceOrderReadyOfferMessage-st-ready")), nullptr);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    screenshot(&window, QStringLiteral("service-ready-offer-rules-refused"));
}

class ServiceOrderHandOutViewsTest : public ServiceOrderReadyOfferViewsTest {
protected:
    // Each call makes a new cubit over the fixture's client, so its requests land in the same list
    // of sent requests. TearDown does not know about this cubit, so the test closes it itself.
    std::shared_ptr<ServiceOrderHandOutCubit> handOut()
    {
        return std::make_shared<ServiceOrderHandOutCubit>(QStringLiteral("order-9"),
                                                          ServiceRepository(coreApiOver(client)), user);
    }
    // The case read the status change makes, and its other facts: nothing more to ask.
    void scriptStatusWrite()
    {
        // The fixture case is rewritten to match kCase in uid and store, and its items, job types
        // and intake checklist are emptied so that no question comes up between the shortcut and
        // the POST.
        api::Json c = loadWireFixture("service_models", "case.json");
        c["serviceOrderUid"] = "so-ready";
        c["storeUid"] = "store-oslo";
        c["locationStoreUid"] = "store-oslo";
        c["serviceState"] = "READY_FOR_PICKUP";
        c["items"] = api::Json::array();
        c["serviceJobTypes"] = api::Json::array();
        c["intakeChecklistItems"] = api::Json::array();
        client->script("GET", kCase, 200, bodyOf(c));
        client->script("GET", kCase + "/events", 200, bodyOf(onePage(api::Json::array())));
        client->script("GET", kCase + "/orders", 200, bodyOf(onePage(api::Json::array())));
        const api::Json options = loadWireFixture("service_orders", "options.json");
        client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/settings"), 200,
                       bodyOf(options.at("storeSettings")));
        client->script("GET", QStringLiteral("/tenants/tenant-1/serviceorders/settings"), 200,
                       bodyOf(options.at("settings")));
        api::Json event = loadWireFixture("service_models", "events.json")["items"][0];
        event["serviceOrderUid"] = "so-ready";
        event["serviceStatusUid"] = "st-done";
        // Reading and writing events share one path and are told apart by the method. The reply
        // carries st-done as the new status of this case.
        client->script("POST", kCase + "/events", 201, bodyOf(event));
    }
};

TEST_F(ServiceOrderHandOutViewsTest, DoneHasTheFocusCtrlUHandsOutAndTheDialogWaitsForIt)
{
    client->script("GET", kLinks, 200, handOutPage("links"));
    client->script("GET", kStatuses, 200, handOutPage("statusesOne"));
    auto cubit = handOut();
    auto closing = test::start([](QWidget* context, std::shared_ptr<ServiceOrderHandOutCubit> c) -> QCoro::Task<void> {
        auto opening = ServiceOrderHandOutDialog::open(context, c);
        co_await std::move(opening);
    }(window.findChild<QLineEdit*>(), cubit));
    ServiceOrderHandOutDialog* dialog = nullptr;
    // The hand-out button depends on what the links and statuses reads return, so the test waits
    // for the offers to be complete, not just for the dialog to exist.
    ASSERT_TRUE(pumpUntil([&] {
        dialog = window.findChild<ServiceOrderHandOutDialog*>();
        return dialog && cubit->state().offers.isComplete();
    }));
    settleLayouts();
    pumpEvents(30);
    EXPECT_EQ(QApplication::focusWidget(), dialog->doneButton());
    auto* offerButton = window.findChild<GlobalButton*>(QStringLiteral("handOutso-ready"));
    ASSERT_NE(offerButton, nullptr);
    EXPECT_EQ(offerButton->text(), QStringLiteral("Mark service order S-7101 as Done"));
    EXPECT_EQ(offerButton->shortcutHint(), ShortcutConfig(Qt::Key_U, true).label());
    screenshot(&window, QStringLiteral("service-hand-out-dialog-offered"));

    scriptStatusWrite();
    // Holding the reply has to be set up before the shortcut is pressed. It keeps the hand-out in
    // progress for as long as the checks below need, instead of racing against an immediate
    // answer.
    client->holdNext("POST", kCase + "/events");
    tap(Qt::Key_U, Qt::ControlModifier);
    // The empty check comes first because last() must not be called on an empty list. Seeing a
    // POST as the latest request shows that the status change has got past its reads and is
    // waiting for the held reply.
    ASSERT_TRUE(
        pumpUntil([&] { return !client->sent.isEmpty() && client->sent.last().method == QLatin1String("POST"); }));
    EXPECT_TRUE(cubit->state().hasHandOutInProgress());
    // Neither Done nor Ctrl+Enter closes while the hand-out runs.
    QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    EXPECT_FALSE(closing.done());
    client->releaseOldest("POST", kCase + "/events");
    // Three waits follow the release in turn: the cubit records the case as handed out, the dialog
    // shows its handed-out widget, and the focus returns to Done.
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().handedOut.contains(QStringLiteral("so-ready")); }));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("handedOutso-ready")) != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == dialog->doneButton(); }));
    settleLayouts();
    screenshot(&window, QStringLiteral("service-hand-out-dialog-handed-out"));
    // Ctrl+U has nothing left to hand out.
    const qsizetype sent = client->sent.size();
    tap(Qt::Key_U, Qt::ControlModifier);
    pumpEvents(30);
    // An unchanged request count shows that the second Ctrl+U sent nothing, neither a read nor a
    // write.
    EXPECT_EQ(client->sent.size(), sent);
    // The same shortcut that was ignored during the hand-out now closes the dialog, which lets the
    // opening task finish.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closing.done(); }));
    cubit->close();
}

} // namespace service_order_ready_offer_views_tests
