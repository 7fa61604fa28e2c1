#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tenant_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/messages/service_order_case_message_dialog.h"
#include "service/service_order_case/messages/service_order_case_text_event_dialog.h"
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"
#include "service/service_order_case/quote/service_order_quote_decision_dialog.h"
#include "service/service_order_case/quote/service_order_quote_dialog.h"
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"
#include "service/service_order_case/quote/service_order_quote_offer_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/timeline/service_order_case_timeline_row.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "standin/areas/service_quotes.h"
#include "standin/request.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_quotes_e2e_tests {

const QString kQuoteCaseUid = QStringLiteral("service-case-detail-2");
// The third test stores a copy of the case above under this uid, with another customer, before it
// opens it.
const QString kEmailOnlyCaseUid = QStringLiteral("service-case-quote-1");

// Googletest builds a new fixture object for each test, so window, user, harness and cubit start
// afresh and no test may count on what an earlier one did.
class ServiceQuotesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot gets plain pointers to fixture members. TearDown must set them back to nullptr
        // before those members are destroyed, or AppRoot would point at dead objects.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // The tenant's language (Norwegian) and currency, as the app holds them once signed in.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        KeyRouter::instance().install();
        // The line edit plays the page behind the dialogs: the open functions get it as their
        // starting widget, and it holds the focus before they run. Adding it to the layout makes
        // the window its parent, so the window deletes it.
        auto* column = new QVBoxLayout(&window);
        pageField = new QLineEdit;
        column->addWidget(pageField);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
    }
    void TearDown() override
    {
        // Dialogs close first, and the event loop then runs for a moment, so that work queued by
        // the closing still finds the banner, the cubit and the AppRoot objects in place.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // Only openCase creates the cubit, so it is still null when a test ends before that call.
        if (caseCubit)
            caseCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Builds the case cubit without the case dialog and runs its first load to the end. The offer
    // cubit and every open function in these tests rely on it, so it comes first in a test, after
    // any rows the case needs are stored. The assertion ends only this helper, not the test that
    // calls it.
    void openCase(const QString& uid)
    {
        const auto api = h.api().coreApi;
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                            OrderRepository(api), ProductRepository(api), false, uid,
                                                            "store-demo-1", kari);
        runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().serviceOrder.isComplete());
    }
    // Returns a copy, so a caller has to ask again after each write to see new values. The uid
    // must be in the table, because the result of find is dereferenced at once.
    standin::Json caseRow(const QString& uid) { return *h.standin().store().table("serviceOrders").find(uid); }
    // Goes through the whole event table and keeps the rows of one case and one type. The empty
    // default lets a row without the field count as no match. Nothing is sorted, so the position
    // in the list says nothing about time.
    QList<standin::Json> eventsOf(const QString& uid, const char* type)
    {
        QList<standin::Json> found;
        for (const auto& [eventUid, row] : h.standin().store().table("serviceEvents").rows())
            if (row.value("serviceOrderUid", "") == uid.toStdString() && row.value("eventType", "") == type)
                found.append(row);
        return found;
    }
    // A message belongs to an event through the serviceEventUid inside its inner notification
    // object. Rows without that object are passed over, and the inner object is what is returned,
    // so callers read messageType and recipient from it directly.
    QList<standin::Json> messagesOf(const std::string& eventUid)
    {
        QList<standin::Json> found;
        for (const auto& [uid, row] : h.standin().store().table("notifications").rows())
            if (row.contains("notification") && row.at("notification").value("serviceEventUid", "") == eventUid)
                found.append(row.at("notification"));
        return found;
    }
    // Takes the uid from caseCubit, so openCase must have run. Each call gives a new cubit with no
    // dialog around it, which lets a test save a price without going through the widgets. What it
    // writes does not pass through caseCubit.
    std::shared_ptr<ServiceOrderQuoteOfferCubit> offerCubit()
    {
        const auto api = h.api().coreApi;
        return std::make_shared<ServiceOrderQuoteOfferCubit>(kari, ServiceRepository(api), TemplateRepository(api),
                                                             caseCubit->serviceOrderUid(), "store-demo-1", "nb");
    }
    // Skips hidden widgets, because a closed dialog can stay a child of the window until it is
    // deleted. Null means that none is visible, which the tests also use to wait for a dialog to
    // close.
    template <class T>
    T* shown() const
    {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Presses and releases in the middle of the widget, then runs the event loop so that work
    // queued by the click is under way before the next line. Slower results still need pumpUntil.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // The open coroutine is spawned and not run to its end, so the test can work in the dialog
    // while it is open. Either dialog ends the wait; the caller then fetches the one it expects
    // and checks it for null.
    void openQuote()
    {
        spawn(onOpenServiceOrderQuote(pageField, caseCubit), "test");
        ASSERT_TRUE(
            pumpUntil([&] { return shown<ServiceOrderQuoteDialog>() || shown<ServiceOrderQuoteOfferDialog>(); }, 8000));
        settle();
    }
    // No such content and hidden content both read as not shown, so this can be polled before the
    // confirm dialog exists.
    bool confirmShown() const
    {
        auto* content = window.findChild<QWidget*>(QStringLiteral("confirmDialogContent"));
        return content && content->isVisible();
    }
    // Gives an empty string when there is no current banner, so a comparison fails as a normal
    // test failure and no null pointer is followed.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Members are destroyed in reverse order: the cubit and the window go first, while the
    // harness, the user manager and the notifier still exist. Keep the window and the cubit below
    // them.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    TallyraUser kari;
    QWidget window;
    QLineEdit* pageField = nullptr;
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
};

// The stored case goes from NONE to SENT at 150000, to SENT at 180000 and then to APPROVED. The
// first price is saved by a bare offer cubit, the second price and the answer through the dialogs.
TEST_F(ServiceQuotesEndToEnd, AnSmsOfferWithoutItsTextIsRefusedSavedWithoutSendingThenA503AndAnAnswerOnThePhone)
{
    openCase(kQuoteCaseUid);
    // The tenant writes Norwegian; its SMS quote text is English only.
    auto offer = offerCubit();
    runTask(offer->onInit());
    ASSERT_TRUE(offer->state().quoteTexts.isComplete());
    EXPECT_EQ(*offer->state().quoteTexts.data, (QList<MessageTypeENUM>{MessageTypeENUM::email}));
    // SMS is not among the loaded quote texts, so the submit ends in a refusal and the stored case
    // stays at NONE. The refusal itself tells whether saving without sending is on offer, which is
    // the way taken next.
    runTask(offer->onSubmitted({MessageTypeENUM::sms}, 150000));
    ASSERT_TRUE(offer->state().refusal.value.has_value());
    EXPECT_TRUE(offer->state().refusal.value->offersSaveWithoutSending());
    EXPECT_EQ(caseRow(kQuoteCaseUid).value("quoteState", ""), "NONE");
    // The same price without a message still sets SENT and writes a QUOTE_SENT event, only with an
    // empty notifications list. SENT therefore means that a price has been given, not that a
    // message went out.
    runTask(offer->onSavedWithoutSending(150000));
    EXPECT_TRUE(offer->state().write.isComplete());
    EXPECT_EQ(caseRow(kQuoteCaseUid).value("quoteState", ""), "SENT");
    EXPECT_EQ(caseRow(kQuoteCaseUid).value("quotedPrice", 0), 150000);
    ASSERT_EQ(eventsOf(kQuoteCaseUid, "QUOTE_SENT").size(), 1);
    EXPECT_EQ(eventsOf(kQuoteCaseUid, "QUOTE_SENT").first().value("quoteAmount", 0), 150000);
    EXPECT_TRUE(eventsOf(kQuoteCaseUid, "QUOTE_SENT").first().at("notifications").empty());
    // The price was written past the case cubit. Without this reread the quote would be opened
    // from a case state that knows no price yet.
    runTask(caseCubit->onReread());

    // A new price by e-mail; the backend saves it and answers 503.
    openQuote();
    auto* quote = shown<ServiceOrderQuoteDialog>();
    ASSERT_NE(quote, nullptr);
    click(quote->lineOfferButton());
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteOfferDialog>() != nullptr; }));
    auto* dialog = shown<ServiceOrderQuoteOfferDialog>();
    // Which channels can be ticked depends on the quote texts, so the tiles are read only after
    // that load is complete and the layout has settled.
    ASSERT_TRUE(pumpUntil([&] { return dialog->offer()->state().quoteTexts.isComplete(); }));
    settle();
    EXPECT_FALSE(dialog->ticks()->tile(MessageTypeENUM::sms)->row()->isEnabled());
    ASSERT_TRUE(dialog->ticks()->tile(MessageTypeENUM::email)->row()->isEnabled());
    // Amounts are stored in hundredths: the typed 1 800 is expected as 180000 in the case state
    // and in the event.
    dialog->amountField()->field()->setText(QStringLiteral("1 800"));
    click(dialog->ticks()->tile(MessageTypeENUM::email)->row());
    // The fault has to be set before the save is clicked. From the 503 alone the client cannot
    // tell whether the price was stored, and that unknown outcome is what the following checks are
    // about.
    h.standin().faultRoute(QStringLiteral("sendServiceOrderQuote"),
                           {standin::RouteFault::Kind::Status, 503, QStringLiteral("ErrUnavailable"),
                            QStringLiteral("The workshop service is restarting")});
    click(dialog->saveButton());
    // Once the state is dead the dialog takes no further save: the save button is off and the
    // focus is on cancel, so the same quote cannot be sent twice from here. The test asks for no
    // reread itself; the 180000 in the case state has to come from the client's own reading.
    ASSERT_TRUE(pumpUntil([&] { return dialog->offer()->state().isDead(); }, 8000));
    ASSERT_TRUE(pumpUntil([&] { return caseCubit->state().serviceOrder.data->quotedPrice == 180000; }, 8000));
    settle();
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->cancelButton()->isEnabled());
    EXPECT_TRUE(dialog->cancelButton()->hasFocus());
    screenshot(&window, "service_quotes_e2e_offer_unknown");
    const auto sent = eventsOf(kQuoteCaseUid, "QUOTE_SENT");
    ASSERT_EQ(sent.size(), 2);
    // Both offers left a QUOTE_SENT event and their order is not assumed. The one with 180000 is
    // the new one, so if the first row holds 150000 the other is taken.
    const standin::Json& second = sent.at(0).value("quoteAmount", 0) == 180000 ? sent.at(0) : sent.at(1);
    ASSERT_EQ(second.at("notifications").size(), 1u);
    const auto mails = messagesOf(second.value("serviceEventUid", ""));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.first().value("messageType", ""), "EMAIL");
    // Escape closes only the offer dialog. The quote dialog beneath it stays open and is used for
    // the answer.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteOfferDialog>() == nullptr; }));

    // "Approved / On the phone" from the quote dialog, by the keys: the answers move on with the
    // arrows past the last one into the ways.
    click(shown<ServiceOrderQuoteDialog>()->recordAnswerButton());
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDecisionDialog>() != nullptr; }));
    settle();
    auto* decision = shown<ServiceOrderQuoteDecisionDialog>();
    // Return picks the option that has the focus, and the focus starts on the approved answer.
    tap(Qt::Key_Return);
    EXPECT_EQ(decision->decision()->state().decision, ServiceQuoteDecisionENUM::approved);
    // Three steps to the right of the approved answer land on the phone. An answer or a way added
    // between them changes this count.
    for (int i = 0; i < 3; ++i)
        tap(Qt::Key_Right);
    tap(Qt::Key_Return);
    settle();
    EXPECT_EQ(decision->decision()->state().via, ServiceQuoteDecisionViaENUM::phone);
    screenshot(&window, "service_quotes_e2e_decision");
    // Plain Return only picks an option; with Ctrl it saves the decision. A saved answer closes
    // the quote dialog as well, which is why the wait looks at that one.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDialog>() == nullptr; }, 8000));
    EXPECT_EQ(caseRow(kQuoteCaseUid).value("quoteState", ""), "APPROVED");
    ASSERT_EQ(eventsOf(kQuoteCaseUid, "QUOTE_APPROVED").size(), 1);
    EXPECT_EQ(eventsOf(kQuoteCaseUid, "QUOTE_APPROVED").first().value("quoteDecisionVia", ""), "PHONE");
    ASSERT_TRUE(pumpUntil(
        [&] { return caseCubit->state().serviceOrder.data->quoteState == ServiceOrderQuoteStateENUM::approved; },
        8000));
}

// Two rounds on one case: a price that the store withdraws, then a price that the customer
// declines while the store has the quote dialog open.
TEST_F(ServiceQuotesEndToEnd, APriceIsWithdrawnAndAnAnswerFromThePortalTakesTheActionsAway)
{
    openCase(kQuoteCaseUid);
    auto offer = offerCubit();
    // Works on a cubit whose onInit has not run: a price saved without a message needs no quote
    // texts.
    runTask(offer->onSavedWithoutSending(99900));
    runTask(caseCubit->onReread());
    openQuote();
    auto* quote = shown<ServiceOrderQuoteDialog>();
    ASSERT_NE(quote, nullptr);
    click(quote->withdrawButton());
    ASSERT_TRUE(pumpUntil([&] { return confirmShown(); }));
    settle();
    // Return accepts the confirm dialog. After that the quote dialog closes too, and the banner
    // tells of the withdrawal.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderQuoteDialog>() == nullptr; }, 8000));
    EXPECT_EQ(bannerText(), "Price withdrawn");
    EXPECT_EQ(caseRow(kQuoteCaseUid).value("quoteState", ""), "NONE");
    // A withdrawn price is stored as null, not as 0, and the field stays in the row: at() would
    // throw if the key were gone.
    EXPECT_TRUE(caseRow(kQuoteCaseUid).at("quotedPrice").is_null());
    ASSERT_EQ(eventsOf(kQuoteCaseUid, "QUOTE_WITHDRAWN").size(), 1);
    EXPECT_TRUE(eventsOf(kQuoteCaseUid, "QUOTE_WITHDRAWN").first().at("notifications").empty());
    ASSERT_TRUE(pumpUntil(
        [&] { return caseCubit->state().serviceOrder.data->quoteState == ServiceOrderQuoteStateENUM::none; }, 8000));

    // A new price; the customer answers in the portal while the quote dialog is open.
    runTask(offer->onSavedWithoutSending(120000));
    runTask(caseCubit->onReread());
    openQuote();
    quote = shown<ServiceOrderQuoteDialog>();
    ASSERT_NE(quote, nullptr);
    // The focus has to be on this button now, because the button is about to disappear. Only then
    // does the check below show that the focus moves on to the close button and is not lost.
    ASSERT_TRUE(quote->recordAnswerButton()->hasFocus());
    standin::service_quote_figures::portalDecision(h.standin().store(), kQuoteCaseUid, "DECLINED", h.standin().now());
    runTask(caseCubit->onReread());
    settle();
    // The dialog stays open and changes in place: with the answer given there is nothing left to
    // record or withdraw, and closing is what remains.
    EXPECT_FALSE(quote->recordAnswerButton()->isVisible());
    EXPECT_FALSE(quote->withdrawButton()->isVisible());
    EXPECT_TRUE(quote->closeButton()->hasFocus());
    ASSERT_EQ(eventsOf(kQuoteCaseUid, "QUOTE_DECLINED").size(), 1);
    EXPECT_EQ(eventsOf(kQuoteCaseUid, "QUOTE_DECLINED").first().value("quoteDecisionVia", ""), "PORTAL");
    screenshot(&window, "service_quotes_e2e_declined_in_portal");
}

// Both texts are typed in a dialog and sent with Ctrl and Return. The message also leaves a mail
// to the customer; for the diagnosis the event and its visibility are checked.
TEST_F(ServiceQuotesEndToEnd, AMessageToAnEmailOnlyCustomerAndAPublicDiagnosis)
{
    // A customer with an e-mail address only, and a case of hers at Storgata.
    standin::StandinStore& store = h.standin().store();
    // The row is copied, changed and stored under a new uid, so the fields not named here keep
    // their values and the original customer stays as it was. The case below is made the same way,
    // and both must be stored before openCase loads them.
    standin::Json customer = *store.table("customers").find("cust-demo-2");
    customer["customerUid"] = "cust-email-only";
    // Without a mobile number the SMS tile in the message dialog is disabled, which leaves e-mail
    // as the channel.
    customer["mobile"] = "";
    customer["email"] = "tone.berg@epost.example";
    store.table("customers").put("cust-email-only", customer);
    standin::Json serviceOrder = *store.table("serviceOrders").find(kQuoteCaseUid);
    serviceOrder["serviceOrderUid"] = kEmailOnlyCaseUid.toStdString();
    serviceOrder["customerUid"] = "cust-email-only";
    serviceOrder["customerName"] = "Tone Berg";
    store.table("serviceOrders").put(kEmailOnlyCaseUid, serviceOrder);
    openCase(kEmailOnlyCaseUid);
    spawn(onWriteServiceOrderCaseMessage(pageField, caseCubit), "test");
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseMessageDialog>() != nullptr; }));
    settle();
    auto* message = shown<ServiceOrderCaseMessageDialog>();
    EXPECT_FALSE(message->ticks()->tile(MessageTypeENUM::sms)->row()->isEnabled());
    // No widget is named, so the text goes to whatever has the focus. The dialog has to put the
    // focus in its text field when it opens.
    typeText(QStringLiteral("The part has arrived."));
    // A click on the disabled tile must change nothing. That shows below, where the event has
    // exactly one message and it is an e-mail.
    click(message->ticks()->tile(MessageTypeENUM::sms)->row());
    click(message->ticks()->tile(MessageTypeENUM::email)->row());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseMessageDialog>() == nullptr; }, 8000));
    const auto sent = eventsOf(kEmailOnlyCaseUid, "STORE_MESSAGE");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("note", ""), "The part has arrived.");
    EXPECT_EQ(sent.first().value("visibility", ""), "PUBLIC");
    const auto mails = messagesOf(sent.first().value("serviceEventUid", ""));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.first().value("messageType", ""), "EMAIL");
    EXPECT_EQ(mails.first().value("recipient", ""), "tone.berg@epost.example");

    spawn(onWriteServiceOrderCaseTextEvent(pageField, caseCubit, ServiceEventTypeENUM::diagnosis), "test");
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseTextEventDialog>() != nullptr; }));
    settle();
    auto* text = shown<ServiceOrderCaseTextEventDialog>();
    typeText(QStringLiteral("The brew unit seal is worn."));
    // Segment 1, the second one, makes the text public; the stored event must then read PUBLIC.
    click(text->audience()->segments().at(1));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseTextEventDialog>() == nullptr; }, 8000));
    const auto diagnoses = eventsOf(kEmailOnlyCaseUid, "DIAGNOSIS");
    ASSERT_EQ(diagnoses.size(), 1);
    EXPECT_EQ(diagnoses.first().value("visibility", ""), "PUBLIC");
    EXPECT_EQ(diagnoses.first().value("note", ""), "The brew unit seal is worn.");
}

} // namespace service_quotes_e2e_tests

namespace service_portal_quote_e2e_tests {

// The same case as in the quote tests, declared again because that constant belongs to the other
// namespace.
const QString kPortalCaseUid = QStringLiteral("service-case-detail-2");

// Turns the dialog's open task into one without a result, so that it can be spawned. The closing
// outcome is dropped, and done becomes true when the dialog has ended.
struct PortalCaseOpened {
    bool done = false;
    // After the wait the coroutine writes to this object, so the object must live as long as the
    // task. The inner task is taken by value and is kept in the coroutine's own frame.
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
};

// The customer answers a quote on the portal page the quote e-mail links, by the page's own form;
// the case dialog open at Storgata follows on its next read.
class ServicePortalQuoteEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The app speaks English while the tenant's texts are Norwegian. That is why the test
        // looks for Declared on the chip but for Avslå on the portal page.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        kari.username = QStringLiteral("1001");
        kari.password = QStringLiteral("demo1001");
        kari.tenantUid = QStringLiteral("tenant-demo");
        kari.storeUid = QStringLiteral("store-demo-1");
        TenantUser tenantUser;
        tenantUser.tenantUserUid = QStringLiteral("user-demo-1");
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Closing the dialog ends the spawned open task, and the pumped events give it time to
        // finish while opened and the AppRoot objects are still there.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The
    // open task lasts as long as the dialog does, so it is spawned and the dialog is then looked
    // up in the window.
    ServiceOrderCaseDialog* openCase()
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        spawn(opened.run(ServiceOrderCaseDialog::open(&window, r, false, kPortalCaseUid)), QStringLiteral("e2e case"));
        EXPECT_TRUE(pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
        EXPECT_TRUE(pumpUntil(
            [&] {
                // The dialog appears before its data, so its view and three loads are awaited. The
                // state is fetched anew at each poll, because the cubit may have replaced it since
                // the last one.
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                return dialog->caseView() && s.events.isComplete() && s.serviceStatuses.isComplete()
                    && s.stores.isComplete();
            },
            15000));
        settleLayouts();
        return dialog;
    }
    // A price by e-mail, as the offer dialog saves it.
    void offerByEmail(ServiceOrderCaseDialog* dialog, qint64 price)
    {
        const auto api = h.api().coreApi;
        auto offer = std::make_shared<ServiceOrderQuoteOfferCubit>(
            kari, ServiceRepository(api), TemplateRepository(api), kPortalCaseUid, kari.storeUid, "nb");
        runTask(offer->onSubmitted({MessageTypeENUM::email}, price));
        ASSERT_TRUE(offer->state().write.isComplete()) << offer->state().write.error.value_or("").toStdString();
        offer->close();
        runTask(dialog->cubit()->onReread());
    }
    // The link of the newest quote e-mail to the customer, by its path.
    QString linkOfTheLatestQuoteMail()
    {
        QString link;
        std::string at;
        for (const auto& [uid, row] : h.standin().store().table("notifications").rows()) {
            // Handles both row shapes: the message wrapped in a notification object, or the row
            // being the message itself.
            const standin::Json& m = row.contains("notification") ? row.at("notification") : row;
            if (m.value("serviceOrderUid", "") != kPortalCaseUid.toStdString() || m.value("messageType", "") != "EMAIL"
                || m.value("createdAt", "") < at)
                continue;
            const QRegularExpressionMatch found =
                QRegularExpression(QStringLiteral("href=\"http://127\\.0\\.0\\.1:\\d+(/portal/[^\"]+)\""))
                    .match(QString::fromStdString(m.value("message", "")));
            if (found.hasMatch()) {
                link = found.captured(1);
                at = m.value("createdAt", "");
            }
        }
        return link;
    }
    // The page's form sent with the button of that label, as a browser sends it.
    standin::Answer answerOnThePage(const QString& link, const QString& buttonLabel)
    {
        const standin::Answer page =
            h.standin().answer(standin::Request::make("GET", link, {}, {{"accept", "text/html"}}));
        EXPECT_EQ(page.status, 200);
        const QString html = QString::fromUtf8(page.body);
        const QRegularExpressionMatch action =
            QRegularExpression(QStringLiteral("<form method=\"post\" action=\"([^\"]+)\">")).match(html);
        const QRegularExpressionMatch button =
            QRegularExpression(QStringLiteral("<button type=\"submit\" name=\"(\\w+)\" value=\"(\\w+)\">%1</button>")
                                   .arg(QRegularExpression::escape(buttonLabel)))
                .match(html);
        EXPECT_TRUE(action.hasMatch() && button.hasMatch()) << qPrintable(html);
        // A browser sends only the submit button that was pressed, as name=value. Both parts were
        // matched as word characters, so the body needs no percent encoding.
        return h.standin().answer(standin::Request::make(
            "POST", action.captured(1), (button.captured(1) + u'=' + button.captured(2)).toUtf8(),
            {{"content-type", "application/x-www-form-urlencoded"}, {"accept", "text/html"}}));
    }
    // Returns an empty string while no chip is visible, so a condition with contains or endsWith
    // stays false and the polling goes on.
    QString quoteChipText() const
    {
        for (auto* chip :
             window.findChildren<ServiceOrderCaseStateChipWidget*>(QStringLiteral("ServiceOrderCaseQuoteChip")))
            if (chip->isVisible())
                return chip->label();
        return {};
    }
    QStringList logRows() const
    {
        QStringList rows;
        for (auto* row : window.findChildren<ServiceOrderCaseTimelineRowWidget*>())
            if (row->isVisible())
                rows.append(row->summaryText());
        return rows;
    }
    QList<standin::Json> quoteEvents(const char* type)
    {
        QList<standin::Json> found;
        for (const auto& [uid, row] : h.standin().store().table("serviceEvents").rows())
            if (row.value("serviceOrderUid", "") == kPortalCaseUid.toStdString() && row.value("eventType", "") == type)
                found.append(row);
        return found;
    }
    // Reads the stored case, not the client's, so it shows the answer before any reread.
    std::string quoteState()
    {
        return h.standin().store().table("serviceOrders").find(kPortalCaseUid)->value("quoteState", "");
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    // Built from the harness's API objects, so it has to be declared after h.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
    QWidget window;
    // Outlives the dialog, which the tear-down closes.
    PortalCaseOpened opened;
};

// One case and one link for two answers: 129900 is declined, then 119900 is accepted. Each answer
// is checked in the store first and, after a reread, on the chip and in the case log.
TEST_F(ServicePortalQuoteEndToEnd, APriceDeclinedOnThePortalPageThenARevisedOneAcceptedThereFollowInTheCase)
{
    ServiceOrderCaseDialog* dialog = openCase();
    ASSERT_NE(dialog, nullptr);
    offerByEmail(dialog, 129900);
    ASSERT_TRUE(pumpUntil([&] { return quoteChipText().contains(Price::fromInt(129900).displayable()); }));

    // The customer declines on the page the e-mail links.
    const QString link = linkOfTheLatestQuoteMail();
    ASSERT_FALSE(link.isEmpty()) << "the quote e-mail carries the portal link";
    const standin::Answer declined = answerOnThePage(link, QStringLiteral("Avslå"));
    // A 303 tells the browser to go on with a GET, as is usual after a form post. The body is
    // printed if another status comes back.
    EXPECT_EQ(declined.status, 303) << declined.body.constData();
    EXPECT_EQ(quoteState(), "DECLINED");
    ASSERT_EQ(quoteEvents("QUOTE_DECLINED").size(), 1);
    EXPECT_EQ(quoteEvents("QUOTE_DECLINED").first().value("quoteDecisionVia", ""), "PORTAL");
    EXPECT_EQ(quoteEvents("QUOTE_DECLINED").first().value("quoteAmount", 0), 129900);
    runTask(dialog->cubit()->onReread());
    ASSERT_TRUE(pumpUntil([&] { return quoteChipText().endsWith(QStringLiteral(" · Declined")); }, 8000))
        << qPrintable(quoteChipText());
    ASSERT_TRUE(pumpUntil([&] {
        return logRows().contains(QStringLiteral("Quote declined · ") + Price::fromInt(129900).displayable()
                                  + QStringLiteral(" · In the portal"));
    })) << qPrintable(logRows().join(u'\n'));
    screenshot(&window, "service_portal_quote_e2e_declined");

    // A revised price, accepted on the page again.
    offerByEmail(dialog, 119900);
    ASSERT_TRUE(pumpUntil([&] { return quoteChipText().contains(Price::fromInt(119900).displayable()); }));
    const QString again = linkOfTheLatestQuoteMail();
    EXPECT_EQ(again, link) << "the link stays until it is replaced";
    const standin::Answer accepted = answerOnThePage(again, QStringLiteral("Godta prisen"));
    EXPECT_EQ(accepted.status, 303) << accepted.body.constData();
    EXPECT_EQ(quoteState(), "APPROVED");
    ASSERT_EQ(quoteEvents("QUOTE_APPROVED").size(), 1);
    EXPECT_EQ(quoteEvents("QUOTE_APPROVED").first().value("quoteDecisionVia", ""), "PORTAL");
    EXPECT_EQ(quoteEvents("QUOTE_APPROVED").first().value("quoteAmount", 0), 119900);
    runTask(dialog->cubit()->onReread());
    ASSERT_TRUE(pumpUntil([&] { return quoteChipText().endsWith(QStringLiteral(" · Approved")); }, 8000))
        << qPrintable(quoteChipText());
    ASSERT_TRUE(pumpUntil([&] {
        return logRows().contains(QStringLiteral("Quote approved · ") + Price::fromInt(119900).displayable()
                                  + QStringLiteral(" · In the portal"));
    })) << qPrintable(logRows().join(u'\n'));
    // The link still answers after the decision and now tells the customer that the price is
    // accepted.
    EXPECT_TRUE(
        QString::fromUtf8(h.standin().answer(standin::Request::make("GET", link, {}, {{"accept", "text/html"}})).body)
            .contains("Prisen er godtatt."));
    screenshot(&window, "service_portal_quote_e2e_approved");
}

} // namespace service_portal_quote_e2e_tests
