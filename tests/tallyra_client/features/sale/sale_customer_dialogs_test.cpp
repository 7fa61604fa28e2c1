/*
 * Opens the sale's customer dialogs in a shown window, works them with keys and clicks, and checks
 * the widgets, the calls the fakes recorded and the answer each dialog gives. Opening a dialog
 * returns a task that becomes ready when the dialog closes; runTask then takes the answer by
 * moving the task, so isReady has to be asked before that. The fixture holds the window, the sale
 * and its fake backend, and most lookups go to the topmost dialog only. Tests that depend on
 * polling or on today's date put a virtual clock in place before the dialog opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/repository/country_repository.h"
#include "data/repository/customer_group_repository.h"
#include "features/customers/customer_feature_context.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/sections/order_totals.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "features/sale/activation_code/digital_product_activation_code_dialog.h"
#include "features/sale/consent/customer_consent_dialog.h"
#include "features/sale/customer_requirements/customer_requirements_missing_dialog.h"
#include "features/sale/email/order_send_to_email_dialog.h"
#include "features/sale/offer/offer_dialogs.h"
#include "features/sale/order_customer/order_customer_dialog.h"
#include "features/sale/order_handling/add_order_handling_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "sale_customer_fakes.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "tallyra_client/features/customers/customer_views_fixture.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

// A fresh window, backend and sale for every test. Nothing is opened in SetUp: a test puts its
// order into the fake and opens it itself.
class SaleCustomerDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        runTask(device.device().setDeviceInfo(saleDeviceInfo()));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        // Shown and made active because the tests send keys to whatever has the focus, which needs
        // an active window.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs go first and get time to finish closing while the window and the sale are still
        // there; the sale is closed last because the dialogs work on it.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        sale->close();
    }
    // Null when no dialog is open, which is also how tests check that one has closed.
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // Looks only inside the topmost dialog. While a question lies on top, the widgets of the
    // dialog beneath are not found, and a null result can mean either that the widget is absent or
    // that no dialog is open.
    template <class T>
    T* find(const char* name)
    {
        return top() ? top()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QWidget* focus() { return QApplication::focusWidget(); }
    // Walks from the focused widget up through its parents, because a field gives the focus to an
    // editor inside it rather than holding it itself. False when nothing has the focus.
    bool focusInside(QWidget* w)
    {
        for (QWidget* f = focus(); f; f = f->parentWidget())
            if (f == w)
                return true;
        return false;
    }
    // Opens order "a1" with the customer on it.
    void openSale(const Customer& customer, QList<OrderItem> items = {})
    {
        // Customer and order must both be in the fake before the sale opens the order, since the
        // sale reads them from there.
        fake->customers.insert(customer.customerUid, customer);
        Order o = saleOrder(QStringLiteral("a1"), std::move(items));
        o.customerUid = customer.customerUid;
        // The order's address is copied from the card field by field. The e-mail is not among
        // them, so an address that shows up in a dialog later comes from the customer.
        o.customerAddress.companyName = customer.companyName;
        o.customerAddress.firstname = customer.firstname;
        o.customerAddress.lastname = customer.lastname;
        o.customerAddress.address = customer.address;
        o.customerAddress.city = customer.city;
        o.customerAddress.postalCode = customer.postalCode;
        o.customerAddress.countryCode = customer.countryCode;
        fake->orders.insert(o.orderUid, o);
        runTask(sale->onOpenOrder(o.orderUid, QStringLiteral("store-t")));
        // Drops what the opening itself recorded, so that later counts start from zero.
        fake->calls.clear();
        fake->writes.clear();
    }

    // The order line rows read the device's settings.
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    // Built from fake, so it has to stay declared after it.
    std::shared_ptr<SaleCubit> sale = SaleCubit::create(fake->backend());
};

// ---- Consent

TEST_F(SaleCustomerDialogs, ConsentWaitsThenOffersTryAgainWithTheFocus)
{
    // In place before the dialog opens, because the poll timer is started while it opens.
    ScopedVirtualClock clock;
    auto consents = std::make_shared<SaleConsentFake>();
    OrderItem plan = saleLine(QStringLiteral("line-0"));
    plan.name = QStringLiteral("Verkstedavtale Pluss, månedlig");
    plan.sku = QStringLiteral("SALE-VERKSTED-MND");
    Order order = saleOrder(QStringLiteral("o1"), {plan});
    auto dialog = CustomerConsentDialog::open(&window, order, consents->backend(), QStringLiteral("tenant-t"));
    pumpEvents(30);
    // A guard for the lookups below, which use their result without a check. The waiting and
    // timeout parts both exist from the start, and only their visibility changes.
    ASSERT_NE(find<QWidget>("customerConsentDialog"), nullptr);
    EXPECT_TRUE(find<QWidget>("customerConsentWaiting")->isVisible());
    EXPECT_FALSE(find<QWidget>("customerConsentTimeout")->isVisible());
    ASSERT_NE(find<QWidget>("customerConsentLine"), nullptr) << "the line waiting for consent";
    screenshot(top(), QStringLiteral("sale_consent_waiting"));
    // Advances one interval at a time so that every poll completes; only completed polls count,
    // and the last of them brings the timeout.
    for (int i = 0; i < CustomerConsentCubit::kMaxPolls; ++i) {
        clock->advance(CustomerConsentCubit::kPollIntervalMs);
        pumpEvents(2);
    }
    pumpEvents(20);
    EXPECT_TRUE(find<QWidget>("customerConsentTimeout")->isVisible());
    EXPECT_FALSE(find<QWidget>("customerConsentWaiting")->isVisible());
    // The focus has moved to the retry button by itself, so the Enter below needs no click or Tab
    // first.
    EXPECT_EQ(focus(), find<QWidget>("customerConsentRetry"));
    screenshot(top(), QStringLiteral("sale_consent_timed_out"));
    // Enter on the focused "Try again" asks again.
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(consents->asks, 2);
    EXPECT_TRUE(find<QWidget>("customerConsentWaiting")->isVisible());
    // Acceptance closes with true.
    consents->statuses = {OrderConsentResponseTypeENUM::accept};
    // One interval is enough: the polling restarted with the second ask, and its first poll
    // already finds the acceptance.
    clock->advance(CustomerConsentCubit::kPollIntervalMs);
    pumpEvents(30);
    // Checked before runTask, so a dialog that failed to close is reported here.
    ASSERT_TRUE(dialog.isReady());
    EXPECT_TRUE(runTask(std::move(dialog)));
    EXPECT_EQ(clock->pendingTimers(), 0) << "the holder's timer went with the dialog";
}

TEST_F(SaleCustomerDialogs, ConsentAcceptedOnTheFirstReadClosesWithoutATick)
{
    ScopedVirtualClock clock;
    auto consents = std::make_shared<SaleConsentFake>();
    // Set before opening, since the first read takes place while the dialog opens.
    consents->statuses = {OrderConsentResponseTypeENUM::accept};
    auto dialog = CustomerConsentDialog::open(&window, saleOrder(QStringLiteral("o1")), consents->backend(),
                                              QStringLiteral("tenant-t"));
    pumpEvents(30);
    // The clock has not been moved in this test, so the answer can come only from the read made
    // right after the ask.
    ASSERT_TRUE(dialog.isReady());
    EXPECT_TRUE(runTask(std::move(dialog)));
    EXPECT_EQ(consents->reads, 1);
    EXPECT_EQ(clock->pendingTimers(), 0);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(SaleCustomerDialogs, ConsentEscapeClosesWithoutConsentAndStopsPolling)
{
    ScopedVirtualClock clock;
    auto consents = std::make_shared<SaleConsentFake>();
    // The failed ask puts the dialog into its error state, from which Escape must still get out.
    consents->askFails = true;
    auto dialog = CustomerConsentDialog::open(&window, saleOrder(QStringLiteral("o1")), consents->backend(),
                                              QStringLiteral("tenant-t"));
    pumpEvents(30);
    ASSERT_NE(find<QWidget>("customerConsentError"), nullptr);
    screenshot(top(), QStringLiteral("sale_consent_error"));
    tap(Qt::Key_Escape);
    pumpEvents(30);
    ASSERT_TRUE(dialog.isReady());
    // False means the dialog was left without consent, in contrast to the true given on
    // acceptance.
    EXPECT_FALSE(runTask(std::move(dialog)));
}

// An ask whose answer was lost may have texted the customer: it is not sent again by itself; the
// consents are read back and watched (an empty list tells nothing then), and "Try again" asks
// the customer again only on the seller's yes.
TEST_F(SaleCustomerDialogs, ConsentAskWhoseAnswerWasLostIsWatchedAndSentAgainOnlyOnTheUsersYes)
{
    ScopedVirtualClock clock;
    auto consents = std::make_shared<SaleConsentFake>();
    consents->askLost = true;
    consents->statuses = {};
    // Searches the whole window and takes only a visible label, so it gives null both before the
    // question is shown and after it is hidden.
    const auto question = [&]() -> QLabel* {
        for (QLabel* w : window.findChildren<QLabel*>(QStringLiteral("confirmDialogBody")))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    auto dialog =
        CustomerConsentDialog::open(&window, saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("line-0"))}),
                                    consents->backend(), QStringLiteral("tenant-t"));
    pumpEvents(30);
    // An empty list holds no consent that is not accepted, so a plain check of all its entries
    // would pass and close the dialog with true. After a lost ask it must not count.
    EXPECT_FALSE(dialog.isReady()) << "an empty list read after a lost ask is not all accepted";
    EXPECT_EQ(consents->reads, 1) << "read back at once";
    ASSERT_NE(find<QWidget>("customerConsentAskMayHaveGone"), nullptr);
    EXPECT_TRUE(find<QWidget>("customerConsentAskMayHaveGone")->isVisible()) << "told that the ask may have gone";
    EXPECT_TRUE(find<QWidget>("customerConsentWaiting")->isVisible()) << "the customer may answer";
    // From here on the answers are real but undecided, so all the polls complete and the wait ends
    // in the timeout.
    consents->statuses = {OrderConsentResponseTypeENUM::pending};
    for (int i = 0; i < CustomerConsentCubit::kMaxPolls; ++i) {
        clock->advance(CustomerConsentCubit::kPollIntervalMs);
        pumpEvents(2);
    }
    pumpEvents(20);
    ASSERT_TRUE(find<QWidget>("customerConsentTimeout")->isVisible());
    EXPECT_EQ(focus(), find<QWidget>("customerConsentRetry"));
    screenshot(top(), QStringLiteral("sale_consent_ask_may_have_gone"));
    EXPECT_EQ(consents->asks, 1);
    // The next ask will be answered normally, so from now on only the seller's yes decides whether
    // there is one.
    consents->askLost = false;
    // Enter on "Try again" asks the seller first; No sends nothing.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }));
    pumpEvents(30);
    EXPECT_EQ(question()->text(), AppLocalizations::current().consentAskAgainAfterLostAnswer());
    screenshot(&window, QStringLiteral("sale_consent_ask_again_question"));
    // Escape closes the question alone and counts as no. The consent dialog below stays in its
    // timed-out state with asks still at 1.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
    pumpEvents(30);
    EXPECT_EQ(consents->asks, 1) << "a no asks nobody";
    EXPECT_TRUE(find<QWidget>("customerConsentTimeout")->isVisible());
    // This time the button is clicked. The question has to come back, which shows that the first
    // no did not settle the matter for good.
    QTest::mouseClick(find<QWidget>("customerConsentRetry"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
    pumpEvents(30);
    // Ctrl+Enter is the yes. Only now does the count of asks go from 1 to 2.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return consents->asks == 2; })) << "a yes asks the customer again";
    pumpEvents(30);
    EXPECT_TRUE(find<QWidget>("customerConsentWaiting")->isVisible());
    EXPECT_FALSE(find<QWidget>("customerConsentAskMayHaveGone")->isVisible()) << "answered, the ask is known";
    consents->statuses = {OrderConsentResponseTypeENUM::accept};
    // A good ask has restarted the polling, so a single interval reaches the acceptance and closes
    // the dialog.
    clock->advance(CustomerConsentCubit::kPollIntervalMs);
    pumpEvents(30);
    ASSERT_TRUE(dialog.isReady());
    EXPECT_TRUE(runTask(std::move(dialog)));
}

// ---- Create offer, expiration date

TEST_F(SaleCustomerDialogs, CreateOfferAsksForTheAddressOnlyWhileSendingAndTheSaleTakesTheOffer)
{
    openSale(saleCompanyCustomer(), {saleLine(QStringLiteral("helmet"))});
    auto offers = std::make_shared<SaleOfferFake>();
    // The offer fake gets the same order the sale has open. Its update then comes back with uid
    // a1, and the sale can take it as its own order.
    offers->order = fake->orders.value(QStringLiteral("a1"));
    // Set from the start but felt only in the last step, since the earlier ones never get as far
    // as sending.
    offers->mailFails = true;
    CreateOfferDialogArgs args{QStringLiteral("a1"), QStringLiteral("store-t"), QStringLiteral("tenant-t"),
                               offers->backend(), sale};
    auto dialog = createOfferDialog(&window, args);
    pumpEvents(50);
    auto* email = find<GlobalTextFieldWidget>("createOfferEmail");
    ASSERT_NE(email, nullptr);
    // The address field exists while sending is off and is merely hidden, so the same pointer
    // serves for the whole test as long as the dialog stays open.
    EXPECT_FALSE(email->isVisible());
    EXPECT_TRUE(focusInside(find<QWidget>("createOfferDate")));
    // The order's lines as the order views show them, grouped as an open order.
    auto* lines = find<GlobalOrderItemsSectionsWidget>("createOfferLines");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->rows().size(), 1);
    EXPECT_EQ(lines->groups().size(), 1);
    screenshot(top(), QStringLiteral("sale_create_offer"));
    // Ctrl+Shift+M held shows the gross profit; letting go hides it again.
    auto grossProfitShown = [&] {
        auto* totals = find<GlobalOrderTotalsRowWidget>("createOfferTotals");
        return totals && totals->grossProfit() && totals->grossProfit()->isVisible();
    };
    ASSERT_FALSE(grossProfitShown());
    // Pressed and released as two steps, because the profit is visible only while the keys are
    // held. Both changes are waited for.
    keyDown(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(pumpUntil(std::function<bool()>(grossProfitShown), 1000));
    keyUp(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(pumpUntil([&] { return !grossProfitShown(); }, 1000));
    // Sending on: the empty address is refused.
    QTest::mouseClick(find<GlobalCheckboxWidget>("createOfferSend")->box(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_TRUE(email->isVisible());
    // Switching sending on moves the focus into the address, which the typing further down relies
    // on.
    EXPECT_TRUE(focusInside(email));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    // The empty address is refused before anything goes out: the order is not turned into an offer
    // first with the mail failing afterwards.
    EXPECT_TRUE(offers->updates.isEmpty());
    EXPECT_EQ(email->shownError(), QStringLiteral("The field is required."));
    screenshot(top(), QStringLiteral("sale_create_offer_sending"));
    // Sending off: the empty address is fine.
    QTest::mouseClick(find<GlobalCheckboxWidget>("createOfferSend")->box(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_FALSE(email->isVisible());
    // Switching sending off also takes the error away, so it does not reappear when the field is
    // shown again.
    EXPECT_EQ(email->shownError(), QString());
    // On again with an address; the mail fails but the sale shows the offer.
    QTest::mouseClick(find<GlobalCheckboxWidget>("createOfferSend")->box(), Qt::LeftButton);
    pumpEvents(20);
    // The keys go to the focused widget, which is the address since the box was ticked again.
    typeText(QStringLiteral("kari@example.no"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    // One update over the whole test, because the refused attempt made none.
    EXPECT_EQ(offers->updates.size(), 1);
    EXPECT_EQ(offers->mails, QStringList{QStringLiteral("kari@example.no")});
    ASSERT_NE(find<QWidget>("createOfferDialog"), nullptr) << "the dialog stays open on the mail error";
    // The sale has taken the offer although the mail failed and the dialog is still open: the
    // order is handed over when the update succeeds, not when the dialog closes.
    EXPECT_EQ(sale->state().order.data->orderType, OrderTypeENUM::offer);
}

TEST_F(SaleCustomerDialogs, TheOfferToOrderQuestionConvertsOnlyOnYes)
{
    auto offers = std::make_shared<SaleOfferFake>();
    offers->order = saleOrder(QStringLiteral("a1"), {saleLine(QStringLiteral("helmet"))});
    offers->order.orderType = OrderTypeENUM::offer;
    // Escape: no answer, nothing converted.
    auto closed = openChangeOfferToOrderDialog(&window, QStringLiteral("a1"), QStringLiteral("store-t"),
                                               QStringLiteral("tenant-t"), offers->backend());
    pumpEvents(20);
    ASSERT_NE(top(), nullptr);
    tap(Qt::Key_Escape);
    // Being dismissed gives an empty result, which the caller can tell from a converted order.
    EXPECT_EQ(runTask(std::move(closed)), std::nullopt);
    EXPECT_TRUE(offers->updates.isEmpty());

    auto asking = openChangeOfferToOrderDialog(&window, QStringLiteral("a1"), QStringLiteral("store-t"),
                                               QStringLiteral("tenant-t"), offers->backend());
    pumpEvents(20);
    ASSERT_NE(top(), nullptr);
    screenshot(top(), QStringLiteral("sale_offer_to_order_question"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    const std::optional<Order> converted = runTask(std::move(asking));
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->orderType, OrderTypeENUM::order);
    // Counts both rounds together: the question closed by Escape added nothing, and the confirmed
    // one added a single update.
    ASSERT_EQ(offers->updates.size(), 1);
    EXPECT_EQ(offers->updates.first().type, OrderTypeENUM::order);
}

TEST_F(SaleCustomerDialogs, TheMissingCustomerQuestionAsksToAddOne)
{
    OrderItem line = saleLine(QStringLiteral("insurance"));
    line.name = QStringLiteral("Sykkelforsikring 2 år");
    line.allowedActions = {AllowedActionENUM::customerRequired};
    // Put in directly instead of through openSale, which would set a customer on the order, and
    // this test needs an order without one.
    fake->orders.insert(QStringLiteral("m1"), saleOrder(QStringLiteral("m1"), {line}));
    runTask(sale->onOpenOrder(QStringLiteral("m1"), QStringLiteral("store-t")));
    ASSERT_FALSE(sale->state().selectedCustomer.has_value());

    // The context is left empty apart from the sale, since neither answer in this test opens a
    // customer form. The empty last argument means that the order's own lines decide what is
    // required.
    auto dismissed =
        openCustomerRequirementsMissingInfoDialog(&window, CustomerDialogsContext{{}, {}, sale}, std::nullopt);
    pumpEvents(20);
    ASSERT_NE(top(), nullptr);
    tap(Qt::Key_Escape);
    // Escape gives no answer at all, which differs from the choice to add a customer returned
    // further down.
    EXPECT_EQ(runTask(std::move(dismissed)), std::nullopt);

    auto asking =
        openCustomerRequirementsMissingInfoDialog(&window, CustomerDialogsContext{{}, {}, sale}, std::nullopt);
    pumpEvents(20);
    ASSERT_NE(top(), nullptr);
    // The reason may stand in any label of the dialog, so all of them are searched for the start
    // of the sentence.
    bool saysWhy = false;
    for (QLabel* label : top()->findChildren<QLabel*>())
        saysWhy = saysWhy || label->text().contains(QStringLiteral("A customer is required on sale of this product"));
    EXPECT_TRUE(saysWhy);
    screenshot(top(), QStringLiteral("sale_customer_requirements_missing"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runTask(std::move(asking)), CustomerMissingDialogResultENUM::addCustomer);
}

TEST_F(SaleCustomerDialogs, AMissingEmailOpensThePresentCustomerAndAnswersChangeCustomer)
{
    FakeCustomerEditOps ops;
    auto lists = std::make_shared<CustomerListsClient>();
    auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), lists);
    // The context below takes the addresses of these two repositories, so they must stay alive
    // until the customer form and the dialog have closed.
    CountryRepository countries{api};
    CustomerGroupRepository groups{api};
    OrderItem line = saleLine(QStringLiteral("plan"));
    line.name = QStringLiteral("Verkstedavtale Pluss, månedlig");
    // The customer is present this time and what is lacking is the e-mail, so the dialog leads to
    // changing the customer instead of adding one.
    line.allowedActions = {AllowedActionENUM::customerEmailRequired};
    openSale(saleCompanyCustomer(), {line});
    ASSERT_TRUE(sale->state().selectedCustomer.has_value());

    auto asking = openCustomerRequirementsMissingInfoDialog(
        &window, CustomerDialogsContext{ops.backend(), {&countries, &groups}, sale}, std::nullopt);
    pumpEvents(20);
    auto* body = find<QLabel>("confirmDialogBody");
    ASSERT_NE(body, nullptr);
    // The expected text comes from the same function the sale uses. The check after it makes sure
    // that this text really names the e-mail.
    EXPECT_EQ(body->text(), SaleCubit::missingCustomerInfoText(true, false, {MissingCustomerInfo::email}));
    EXPECT_TRUE(body->text().contains(QStringLiteral("E-mail")));
    screenshot(top(), QStringLiteral("sale_customer_requirements_email"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>("customerFormSubmit") != nullptr; }))
        << "the present customer opens for editing";
    // The yes only opens the form. The answer is held back until the form is closed, so the caller
    // cannot go on while the customer is still being edited.
    EXPECT_FALSE(asking.isReady());
    // Closing the customer without saving still answers changeCustomer and leaves the sale alone.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return asking.isReady(); }));
    EXPECT_EQ(runTask(std::move(asking)), CustomerMissingDialogResultENUM::changeCustomer);
    // Nothing was written to the order, no update of the customer was called, and the same
    // customer is still selected.
    EXPECT_TRUE(fake->writes.isEmpty());
    EXPECT_TRUE(ops.calls.filter(QStringLiteral("update")).isEmpty());
    EXPECT_EQ(sale->state().selectedCustomer->customerUid, QStringLiteral("cust-k"));
}

TEST_F(SaleCustomerDialogs, EscapeClosesEachDialogWithoutAChange)
{
    openSale(saleCompanyCustomer(), {saleLine(QStringLiteral("helmet"))});
    // Closes one dialog and checks that none is left, so the next starts from an empty window. The
    // name goes into the message to tell which dialog failed.
    auto escapes = [&](const char* name) {
        pumpEvents(50);
        EXPECT_NE(top(), nullptr) << name << " shown";
        tap(Qt::Key_Escape);
        pumpEvents(30);
        EXPECT_EQ(top(), nullptr) << name << " closed by Escape";
    };
    auto code = DigitalProductActivationCodeDialog::open(&window, saleLine(QStringLiteral("digital")));
    escapes("activation code");
    ASSERT_TRUE(code.isReady());
    // Only here is the result itself compared; for the dialogs below it is enough that their tasks
    // have ended.
    EXPECT_EQ(runTask(std::move(code)), std::nullopt);

    auto mail = OrderSendToEmailDialog::open(&window, sale);
    escapes("send to e-mail");
    EXPECT_TRUE(mail.isReady());

    auto expiration = OfferChangeExpirationDateDialog::open(&window, sale);
    escapes("expiration date");
    EXPECT_TRUE(expiration.isReady());

    auto offers = std::make_shared<SaleOfferFake>();
    offers->order = fake->orders.value(QStringLiteral("a1"));
    auto offer = createOfferDialog(&window,
                                   CreateOfferDialogArgs{QStringLiteral("a1"), QStringLiteral("store-t"),
                                                         QStringLiteral("tenant-t"), offers->backend(), sale});
    escapes("create offer");
    EXPECT_TRUE(offer.isReady());
    // Checked once after all four: no offer update, no order write, and the order's type is still
    // what it was at the start.
    EXPECT_TRUE(offers->updates.isEmpty());
    EXPECT_TRUE(fake->writes.isEmpty());
    EXPECT_EQ(sale->state().order.data->orderType, OrderTypeENUM::order);
}

TEST_F(SaleCustomerDialogs, ExpirationConfirmWaitsForADateWhileCtrlEnterStillSubmits)
{
    // Fixes what today is, since the dialog starts at that date when the offer has none.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 3, 20), QTime(9, 0), Qt::UTC));
    openSale(saleCompanyCustomer());
    auto dialog = OfferChangeExpirationDateDialog::open(&window, sale);
    pumpEvents(30);
    auto* confirm = find<GlobalButton>("offerExpirationConfirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled()) << "an offer without a date starts at today, unchanged";
    screenshot(top(), QStringLiteral("sale_offer_expiration"));
    // The button is disabled at this point, yet the shortcut goes through and submits today's
    // date. Button and shortcut follow different rules here, unlike in the order handling dialog.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    ASSERT_FALSE(fake->writes.isEmpty()) << "Ctrl+Enter submits without a change";
    // The open order was a plain order, and setting an expiration date writes it as an offer.
    EXPECT_EQ(fake->writes.last().type, OrderTypeENUM::offer);
    // The completed update closed the dialog; open it again and type a date.
    EXPECT_TRUE(dialog.isReady());
    auto again = OfferChangeExpirationDateDialog::open(&window, sale);
    pumpEvents(30);
    // Looked up again because the earlier pointer belonged to the dialog that has closed.
    confirm = find<GlobalButton>("offerExpirationConfirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());
    // Day, month and year as digits only; the field puts in the dots itself. Typing is what makes
    // the date count as changed and enables the button.
    typeText(QStringLiteral("24042026"));
    pumpEvents(20);
    EXPECT_TRUE(confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    pumpEvents(30);
    ASSERT_TRUE(fake->writes.last().overrideValidUntil.has_value());
    // Read back in local time, because the day is chosen locally. The time must be the last second
    // of that day, so the offer is valid through the whole of it.
    EXPECT_EQ(fake->writes.last().overrideValidUntil->toQDateTime().toLocalTime().date(), QDate(2026, 4, 24));
    EXPECT_EQ(fake->writes.last().overrideValidUntil->toQDateTime().toLocalTime().time(), QTime(23, 59, 59));
}

// The store's days against a PC on UTC, 23:30 on 17 December there.
struct OfferDayCase {
    // Looked up by timeZoneByName and used as the store's zone for one round, while the process
    // itself stays on UTC.
    const char* zone;
    // The default of fourteen days ahead, from the store's today.
    const char* proposed;
    // An offer's date near the store's midnight, and its day there.
    QDateTime validUntil;
    // In the first and third rows this is one day later than the UTC date, and in the second one
    // day earlier. A dialog that read the day from the PC's clock would be wrong in each of them.
    const char* validUntilDay;
    // The end of 20 December on the store's clock.
    QDateTime endOf20December;
};

// At 23:30 UTC on 17 December it is 00:30 on the 18th in Oslo and 12:30 on the 18th in Auckland,
// so fourteen days ahead is 1 January. In New York it is 18:30 on the 17th, which gives 31
// December. The end of 20 December moves the same way: 23:59:59 less 1 hour is 22:59:59 UTC, less
// 13 hours is 10:59:59 UTC, and plus 5 hours is 04:59:59 UTC on the 21st.
const OfferDayCase offerDayCases[] = {
    {"Europe/Oslo", "01.01.2027", QDateTime(QDate(2026, 12, 20), QTime(23, 30), Qt::UTC), "21.12.2026",
     QDateTime(QDate(2026, 12, 20), QTime(22, 59, 59), Qt::UTC)},
    {"America/New_York", "31.12.2026", QDateTime(QDate(2026, 12, 21), QTime(3, 0), Qt::UTC), "20.12.2026",
     QDateTime(QDate(2026, 12, 21), QTime(4, 59, 59), Qt::UTC)},
    {"Pacific/Auckland", "01.01.2027", QDateTime(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC), "21.12.2026",
     QDateTime(QDate(2026, 12, 20), QTime(10, 59, 59), Qt::UTC)},
    // a zone name the database does not know: the PC's own clock
    {"Nowhere/Atlantis", "31.12.2026", QDateTime(QDate(2026, 12, 20), QTime(23, 30), Qt::UTC), "20.12.2026",
     QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59), Qt::UTC)},
};

// Turns a time into UTC text so that a mismatch is readable in the test output, and an absent one
// gives "none" instead of being dereferenced. The format has whole seconds, so milliseconds play
// no part in the comparison.
std::string isoUtc(const std::optional<api::DateTime>& at)
{
    return at ? at->toQDateTime().toUTC().toString(Qt::ISODate).toStdString() : std::string("none");
}

TEST_F(SaleCustomerDialogs, TheCreateOfferDatesReadTheStoresDaysNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Puts the process on UTC whatever the machine is set to; the store's zone is laid over it
    // separately in each round.
    ScopedProcessTimeZone utc("UTC0");
    // The PC's clock, as the real one gives it.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::UTC).toLocalTime());
    // Opened once for all rounds: each round's offer fake starts from this same stored order,
    // which is still a plain order there.
    openSale(saleCompanyCustomer(), {saleLine(QStringLiteral("helmet"))});
    for (const OfferDayCase& c : offerDayCases) {
        // Must be set before the dialog opens, as the proposed date is worked out then. It is
        // undone at the end of the round.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        auto offers = std::make_shared<SaleOfferFake>();
        offers->order = fake->orders.value(QStringLiteral("a1"));
        CreateOfferDialogArgs args{QStringLiteral("a1"), QStringLiteral("store-t"), QStringLiteral("tenant-t"),
                                   offers->backend(), sale};
        auto dialog = createOfferDialog(&window, args);
        pumpEvents(50);
        auto* date = find<GlobalDateFieldWidget>("createOfferDate");
        ASSERT_NE(date, nullptr) << c.zone;
        EXPECT_EQ(date->valueText(), QString::fromLatin1(c.proposed)) << c.zone;
        // Replaces the proposed date without clearing it first. The same eight digits are typed in
        // every zone, so any difference in what is sent comes from the zone alone.
        typeText(QStringLiteral("20122026"));
        pumpEvents(20);
        EXPECT_EQ(date->valueText(), QStringLiteral("20.12.2026")) << c.zone;
        EXPECT_EQ(date->shownError(), QString()) << c.zone;
        if (QByteArray(c.zone) == "Pacific/Auckland")
            screenshot(top(), QStringLiteral("sale_create_offer_auckland"));
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return dialog.isReady(); })) << c.zone;
        ASSERT_EQ(offers->updates.size(), 1) << c.zone;
        // The shown day is the same in all rows, but the moment sent differs: it is the last
        // second of that day by the store's clock.
        EXPECT_EQ(isoUtc(offers->updates.first().overrideValidUntil),
                  c.endOf20December.toString(Qt::ISODate).toStdString())
            << c.zone;
        ASSERT_NE(GlobalBanner::current(), nullptr) << c.zone;
        EXPECT_EQ(GlobalBanner::current()->text(),
                  AppLocalizations::current().theOfferWasCreatedWithExpirationDate(QStringLiteral("20.12.2026")))
            << c.zone;
        // The banner text is the same in every round, so an old banner would satisfy the next
        // round's check. Taking it down and setting it up again rules that out.
        GlobalBanner::reset();
        GlobalBanner::init(&window);
    }
}

TEST_F(SaleCustomerDialogs, TheExpirationDateReadsTheStoresDaysNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    ScopedProcessTimeZone utc("UTC0");
    ScopedVirtualClock clock(QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::UTC).toLocalTime());
    for (const OfferDayCase& c : offerDayCases) {
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        // Built anew in each round because the date under test is the offer's own; the same uid
        // replaces the order of the round before.
        Order offer = saleOrder(QStringLiteral("a1"));
        offer.orderType = OrderTypeENUM::offer;
        offer.validUntil = api::DateTime::fromQDateTime(c.validUntil);
        fake->orders.insert(offer.orderUid, offer);
        // Opens it under the store's zone already in force, and the fake's writes are cleared
        // afterwards so that the last one is the dialog's.
        runTask(sale->onOpenOrder(offer.orderUid, QStringLiteral("store-t")));
        fake->writes.clear();
        auto dialog = OfferChangeExpirationDateDialog::open(&window, sale);
        pumpEvents(30);
        auto* date = find<GlobalDateFieldWidget>("offerExpirationDate");
        ASSERT_NE(date, nullptr) << c.zone;
        EXPECT_EQ(date->valueText(), QString::fromLatin1(c.validUntilDay)) << c.zone;
        typeText(QStringLiteral("20122026"));
        pumpEvents(20);
        if (QByteArray(c.zone) == "Pacific/Auckland")
            screenshot(top(), QStringLiteral("sale_offer_expiration_auckland"));
        // In the New York row and the one with the unknown zone, the typed day is the day already
        // shown. The confirmation must still go through, because the time of day moves: in New
        // York from 22:00 to 23:59:59.
        QTest::mouseClick(find<GlobalButton>("offerExpirationConfirm"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return dialog.isReady(); })) << c.zone;
        ASSERT_FALSE(fake->writes.isEmpty()) << c.zone;
        EXPECT_EQ(isoUtc(fake->writes.last().overrideValidUntil), c.endOf20December.toString(Qt::ISODate).toStdString())
            << c.zone;
        ASSERT_NE(GlobalBanner::current(), nullptr) << c.zone;
        // The banner gives the time as well, and 23:59 shows that it too is written in the store's
        // zone and not in UTC.
        EXPECT_EQ(GlobalBanner::current()->text(),
                  AppLocalizations::current().offerValidUntilDateUpdatedBannerText(QStringLiteral("20.12.2026 23:59")))
            << c.zone;
        GlobalBanner::reset();
        GlobalBanner::init(&window);
    }
}

// ---- Order handling

Handling saleHandling(const QString& uid, const QString& name)
{
    Handling h;
    h.handlingUid = uid;
    h.name = name;
    return h;
}

TEST_F(SaleCustomerDialogs, HandlingIsPreselectedAndSavingWaitsForTheList)
{
    // The order below has the second of these, so a dropdown that simply took the first entry
    // would fail.
    fake->handlings = {saleHandling("h-pick", "Picking"), saleHandling("h-pack", "Packing")};
    openSale(saleCompanyCustomer());
    Order withHandling = fake->orders.value(QStringLiteral("a1"));
    OrderHandling onOrder;
    // The entry on the order has a uid of its own. What links it to the list, and so decides the
    // preselection, is handlingUid.
    onOrder.orderHandlingUid = QStringLiteral("oh-1");
    onOrder.handlingUid = QStringLiteral("h-pack");
    withHandling.orderhandlings = {onOrder};
    fake->orders.insert(withHandling.orderUid, withHandling);
    // The sale still holds the order as it was first opened, so it has to read the changed one
    // before the dialog looks at it.
    runTask(sale->onRefreshOrder());
    // Keeps the list call unanswered until it is released. Set before the dialog opens, since the
    // list is requested as it opens.
    fake->hold(QStringLiteral("listHandlings"));
    auto dialog = onOpenAddOrderHandlingDialog(&window, sale);
    pumpEvents(30);
    ASSERT_NE(find<QWidget>("orderHandlingLoading"), nullptr);
    auto* save = find<GlobalButton>("orderHandlingSave");
    EXPECT_FALSE(save->isEnabled()) << "no saving before the list is read";
    // The shortcut has to respect the loading state just as the button does. A save started now
    // would work without knowing the order's handling in the list.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(fake->calls.join(',').contains("deleteOrderHandling"));
    fake->release(QStringLiteral("listHandlings"));
    pumpEvents(50);
    // Looked up only after the release, when the list has taken the place of the loading part.
    auto* dropdown = find<GlobalDropDownButtonWidget<Handling>>("orderHandlingDropdown");
    ASSERT_NE(dropdown, nullptr);
    ASSERT_TRUE(dropdown->value().has_value());
    EXPECT_EQ(dropdown->value()->name, QStringLiteral("Packing")) << "the order's handling is preselected";
    EXPECT_TRUE(save->isEnabled());
    screenshot(top(), QStringLiteral("sale_order_handling"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("getOrder a1")));
    // Saving the handling that the order already has must not create a second one, yet it still
    // counts as a completed save and closes the dialog.
    EXPECT_FALSE(fake->calls.join(',').contains("createOrderHandling")) << "the order has it already";
    EXPECT_TRUE(dialog.isReady()) << "closes on the completed save";
}

TEST_F(SaleCustomerDialogs, AFailedHandlingsReadShowsTheTextAndNeverSaves)
{
    // Refuses this one call only, so the order itself still opens normally.
    fake->failing << QStringLiteral("listHandlings");
    openSale(saleCompanyCustomer());
    auto dialog = onOpenAddOrderHandlingDialog(&window, sale);
    pumpEvents(50);
    auto* error = find<QLabel>("orderHandlingError");
    ASSERT_NE(error, nullptr);
    // The refusal's own text reaches the screen unchanged.
    EXPECT_EQ(error->text(), QStringLiteral("refused: listHandlings"));
    EXPECT_FALSE(find<GlobalButton>("orderHandlingSave")->isEnabled());
    screenshot(top(), QStringLiteral("sale_order_handling_failed"));
    // There is no list to choose from, so the shortcut must do nothing, and Escape remains the way
    // out.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(fake->calls.join(',').contains("deleteOrderHandling"));
    tap(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_TRUE(dialog.isReady());
}

// ---- Activation code, e-mail

TEST_F(SaleCustomerDialogs, ActivationCodeIsRequiredAndReturnedAsTyped)
{
    OrderItem line = saleLine(QStringLiteral("digital"));
    line.name = QStringLiteral("Zwift, 12 måneder");
    line.sku = QStringLiteral("SALE-ZWIFT-12");
    auto dialog = DigitalProductActivationCodeDialog::open(&window, line);
    pumpEvents(30);
    auto* field = find<GlobalTextFieldWidget>("activationCodeField");
    ASSERT_NE(field, nullptr);
    // The focus is on the editor inside the field, so a code can be typed as soon as the dialog is
    // open.
    EXPECT_EQ(focus(), field->editor());
    typeText(QStringLiteral("   "));
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_FALSE(dialog.isReady()) << "blanks count as empty";
    screenshot(top(), QStringLiteral("sale_activation_code_required"));
    // Removes the three blanks, which would otherwise be part of the returned code.
    field->setText(QString());
    // The leading blank is deliberate input: blanks are ignored when deciding whether the field is
    // empty, but the code itself is returned untrimmed.
    typeText(QStringLiteral(" AB12-CD34"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    ASSERT_TRUE(dialog.isReady());
    EXPECT_EQ(runTask(std::move(dialog)), QStringLiteral(" AB12-CD34"));
}

TEST_F(SaleCustomerDialogs, SendToEmailStartsWithTheCustomersAddressAndSends)
{
    Customer c = saleCompanyCustomer();
    // Set on the customer only. openSale does not copy it to the order, so the address the dialog
    // starts with must come from the customer card.
    c.email = QStringLiteral("post@nordmann.example");
    openSale(c);
    auto dialog = OrderSendToEmailDialog::open(&window, sale);
    pumpEvents(30);
    auto* field = find<GlobalTextFieldWidget>("sendToEmailField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("post@nordmann.example"));
    EXPECT_EQ(focus(), field->editor());
    screenshot(top(), QStringLiteral("sale_send_to_email"));
    // The key is the whole call with its address, so the hold takes effect only if the mail goes
    // to the expected recipient.
    fake->hold(QStringLiteral("sendOrderReceipt a1 post@nordmann.example"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    // Pressed while the send is still waiting for its answer. The dialog ignores it, so the
    // outcome of the send is not lost from view.
    tap(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_FALSE(dialog.isReady()) << "no closing while sending";
    fake->release(QStringLiteral("sendOrderReceipt a1 post@nordmann.example"));
    pumpEvents(50);
    // The earlier Escape is not remembered: it is the completed send that closes the dialog.
    EXPECT_TRUE(dialog.isReady());
}

// A lost answer may have sent the mail: the dialog stays, warns, and sends again only on a yes;
// a refusal sent nothing, so the next send goes at once.
TEST_F(SaleCustomerDialogs, SendToEmailAfterALostAnswerSendsAgainOnlyOnTheUsersYes)
{
    struct LostCase {
        const char* name;
        // Null marks the row where the server refuses. The other two rows carry the exception that
        // stands for an answer that never came.
        std::exception_ptr failure;
    };
    const QString call = QStringLiteral("sendOrderReceipt a1 post@nordmann.example");
    const AppLocalizations& l = AppLocalizations::current();
    // Empty when no banner is up, so it can be polled while waiting for one to appear.
    const auto bannerText = [] { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); };
    // Counts this exact call in the fake's record. openSale clears the record, so every row starts
    // from zero.
    const auto sends = [&] { return fake->calls.count(call); };
    const auto question = [&] { return find<QLabel>("confirmDialogBody"); };
    for (const LostCase& c :
         {LostCase{"connection lost", std::make_exception_ptr(ConnectionLostException())},
          LostCase{"timed out", std::make_exception_ptr(RequestTimedOutException())}, LostCase{"refused", nullptr}}) {
        SCOPED_TRACE(c.name);
        Customer customer = saleCompanyCustomer();
        customer.email = QStringLiteral("post@nordmann.example");
        openSale(customer);
        // A banner left from the row before would end the wait for this row's message at once.
        GlobalBanner::reset();
        GlobalBanner::init(&window);
        // A lost answer hits one call, and the next goes through by itself. A refusal stays in
        // force until failing is cleared, which the branch below does before sending again.
        if (c.failure)
            fake->loseAnswer(call, c.failure);
        else
            fake->failing << call;
        auto dialog = OrderSendToEmailDialog::open(&window, sale);
        pumpEvents(30);
        ASSERT_NE(find<GlobalTextFieldWidget>("sendToEmailField"), nullptr);
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return !bannerText().isEmpty(); }));
        pumpEvents(20);
        EXPECT_EQ(sends(), 1);
        EXPECT_FALSE(dialog.isReady()) << "the dialog stays after a failure";
        if (!c.failure) {
            EXPECT_EQ(bannerText(), QStringLiteral("refused: ") + call);
            // With the refusal lifted, the same key press sends at once: two sends in all and no
            // question in between, since the first certainly delivered nothing.
            fake->failing.clear();
            tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(pumpUntil([&] { return dialog.isReady(); })) << "a refused mail is sent again at once";
            EXPECT_EQ(sends(), 2);
            EXPECT_EQ(question(), nullptr);
            continue;
        }
        EXPECT_EQ(bannerText(), l.sendEmailAnswerLostMayHaveGone());
        screenshot(&window, QStringLiteral("sale_send_to_email_answer_lost"));

        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second send is asked for";
        // The question gets time to settle before keys are sent to it; until then the count must
        // stay at 1.
        pumpEvents(300);
        EXPECT_EQ(question()->text(), l.sendEmailAgainAfterLostAnswer());
        EXPECT_EQ(sends(), 1) << "nothing goes out before the answer";
        screenshot(top(), QStringLiteral("sale_send_to_email_send_again_question"));
        // Goes to the question on top and not to the e-mail dialog beneath, which therefore stays
        // open with nothing more sent.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
        pumpEvents(50);
        EXPECT_EQ(sends(), 1) << "a no sends nothing";
        EXPECT_FALSE(dialog.isReady());

        // The doubt about the first mail is kept after a no, so this attempt has to ask again
        // instead of sending directly.
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
        pumpEvents(300);
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return dialog.isReady(); })) << "the yes sends it once more and closes";
        // The first send and the one that was agreed to. The question that was answered with no
        // left no trace in the count.
        EXPECT_EQ(sends(), 2);
        EXPECT_EQ(bannerText(), QStringLiteral("Order N-a1 was sent to post@nordmann.example"));
    }
}

// ---- The order's customer

CustomerFeatureContext saleCustomerFeature(std::shared_ptr<SaleCubit> sale)
{
    // Only the sale is filled in; everything else in the context keeps its default.
    CustomerFeatureContext feature;
    feature.dialogs.sale = std::move(sale);
    return feature;
}

// Answers every read with the same number, whatever ids it is given. The number is captured by
// value because the reader is used long after this function has returned.
AccountingConfigRead saleLedger(const QString& number)
{
    return
        [number](QString, QString, QString) -> QCoro::Task<AccountingConfigs> { co_return AccountingConfigs{number}; };
}

// Takes the visible value labels in the order findChildren returns them, and the row test compares
// that order as well as the texts.
QStringList saleCustomerRowTexts(QWidget* dialog)
{
    QStringList out;
    for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("orderCustomerValue")))
        if (l->isVisible())
            out << l->text();
    return out;
}

TEST_F(SaleCustomerDialogs, CustomerRowsForPersonCompanyAndB2B)
{
    struct SaleRowsCase {
        const char* name;
        CustomerTypeENUM type;
        // Whether the dropdown for a contact person is there, which is so for both kinds of
        // company but not for a person.
        bool contactSection;
        // The first rows only; more may follow them, so the test compares no further than this
        // list reaches.
        QStringList leading;
    };
    // A company adds its number after the name, and b2b adds credit limit and balance after that.
    // Amounts are held in hundredths: 5000000 is shown as 50 000,00 and 125000 as 1 250,00.
    const QList<SaleRowsCase> saleRowsCases = {
        {"person", CustomerTypeENUM::person, false, {"Kari Nordmann", "15010", "kari@example.no", "Not specified"}},
        {"company",
         CustomerTypeENUM::company,
         true,
         {"Kari Nordmann", "912345678", "15010", "kari@example.no", "Not specified"}},
        {"b2b",
         CustomerTypeENUM::b2b,
         true,
         {"Kari Nordmann", "912345678", "50 000,00", "1 250,00", "15010", "kari@example.no", "Not specified"}},
    };
    for (const SaleRowsCase& c : saleRowsCases) {
        SCOPED_TRACE(c.name);
        Customer customer = saleCompanyCustomer();
        customer.customerUid = QStringLiteral("cust-") + QString::fromLatin1(c.name);
        customer.customerType = c.type;
        // The same name for all three types, so the rows differ only in what the type adds.
        customer.displayName = QStringLiteral("Kari Nordmann");
        customer.vatNumber = QStringLiteral("912345678");
        customer.credit.limit = 5000000;
        customer.credit.balance = 125000;
        customer.email = QStringLiteral("kari@example.no");
        openSale(customer);
        auto dialog = OrderCustomerDialog::open(&window, saleCustomerFeature(sale), saleLedger("15010"));
        pumpEvents(50);
        QWidget* shown = find<QWidget>("orderCustomerDialog");
        ASSERT_NE(shown, nullptr);
        // The dialog must fit the width that SetUp gave the window.
        EXPECT_LE(shown->width(), 1280);
        const QStringList rows = saleCustomerRowTexts(find<QWidget>("orderCustomerContent"));
        // Checked first, so that with too few rows the test stops and prints what was found
        // instead of comparing a shortened list.
        ASSERT_GE(rows.size(), c.leading.size()) << rows.join(" | ").toStdString();
        QStringList leading;
        for (const QString& text : c.leading)
            leading.append(tallyra::test::shownAmounts(text));
        EXPECT_EQ(rows.mid(0, c.leading.size()), leading) << "the customer section's rows in order";
        EXPECT_EQ(find<QWidget>("orderCustomerContact") != nullptr, c.contactSection);
        screenshot(top(), QStringLiteral("sale_order_customer_") + QString::fromLatin1(c.name));
        // Closed before the next round, so that top() then finds the new dialog and not this one.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

TEST_F(SaleCustomerDialogs, CustomerSaveWaitsForAChangeAndEscapeAsksFirst)
{
    openSale(saleCompanyCustomer());
    auto dialog = OrderCustomerDialog::open(&window, saleCustomerFeature(sale), saleLedger(QString()));
    pumpEvents(50);
    auto* save = find<GlobalButton>("orderCustomerSave");
    ASSERT_NE(save, nullptr);
    // Nothing differs from the order yet, so there is nothing to save.
    EXPECT_FALSE(save->isEnabled());
    // A contact chosen in the dropdown is a change.
    auto* contact = find<CustomerContactDropdownWidget>("orderCustomerContact");
    ASSERT_NE(contact, nullptr);
    // The dialog opens with the keys on a control of its own, never on its addresses' scroll area.
    EXPECT_TRUE(pumpUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && find<QWidget>("orderCustomerContent")->isAncestorOf(focus)
            && !qobject_cast<QScrollArea*>(focus);
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    // Enter opens the menu, one step down reaches the contact and Enter takes it. The pumps in
    // between let the menu open and close before the next key arrives.
    contact->focusTarget()->setFocus();
    pumpEvents(150);
    tap(Qt::Key_Return);
    pumpEvents(200);
    ASSERT_TRUE(contact->isMenuOpen());
    tap(Qt::Key_Down);
    pumpEvents(20);
    tap(Qt::Key_Return);
    pumpEvents(200);
    ASSERT_TRUE(save->isEnabled()) << "a contact was chosen";
    ASSERT_TRUE(contact->value().has_value());
    // The value and the text on the dropdown's face are checked separately, since the one could
    // change without the other.
    EXPECT_EQ(contact->value()->customerContactUid, QStringLiteral("contact-kari"));
    EXPECT_EQ(contact->face()->shownText(), QStringLiteral("Kari Nordmann")) << "the dropdown shows the chosen contact";
    screenshot(top(), QStringLiteral("sale_order_customer_changed"));
    // With an unsaved change Escape no longer closes the dialog but puts a question on top of it.
    tap(Qt::Key_Escape);
    pumpEvents(30);
    auto* question = find<QLabel>("confirmDialogBody");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Close without saving?"));
    screenshot(top(), QStringLiteral("sale_order_customer_close_question"));
    // The second Escape answers the question, and it means stay. The dialog and the chosen contact
    // are kept.
    tap(Qt::Key_Escape);
    pumpEvents(30);
    EXPECT_FALSE(dialog.isReady()) << "dismissed: the dialog stays";
    EXPECT_NE(find<QWidget>("orderCustomerDialog"), nullptr);
    // Yes closes without a result and saves nothing.
    tap(Qt::Key_Escape);
    pumpEvents(30);
    ASSERT_NE(find<QLabel>("confirmDialogBody"), nullptr);
    // The yes closes the question and the dialog together. The result is empty, as for a dialog
    // without a save, and the chosen contact is never written.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    ASSERT_TRUE(dialog.isReady());
    EXPECT_EQ(runTask(std::move(dialog)), std::nullopt);
    EXPECT_TRUE(fake->writes.isEmpty());
}

} // namespace
} // namespace tallyra::test
