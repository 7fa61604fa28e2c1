// "New service order" for a finished sale against the stand-in: from the order details' actions and
// from the payment's completed view. The intake opens with the sale's customer and its one unit
// line, Register by keys makes one case that the stand-in links to the sale's line, and the case
// opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_holder.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/openers/service_intake_for_sale_openers.h"
#include "features/openers/service_sale_cases_openers.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/orders/order_details_open/order_details_new_service_order.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "given_workshop.h"
#include "l10n/localization_scope.h"
#include "payment_completed_focus.h"
#include "payment_e2e_fixture.h"
#include "service/service_order_case/sales/service_order_sale_cases_widget.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "standin/areas/orders.h"
#include "standin/store.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"
#include <QLineEdit>

using namespace tallyra;
using tallyra::test::runTask;

namespace service_intake_for_sale_e2e {

// The seeded lines' uids are fixed here so that the checks can name them: the bike's uid must turn
// up in the intake's start, in the attached sale and finally as orderProductLineUid on the
// registered case.
const QString kBikeLine = QStringLiteral("sale-intake-line-bike");
const QString kFittingLine = QStringLiteral("sale-intake-line-fitting");
const QString kBikeSerial = QStringLiteral("EB-2026-7781");

// Kari, who may register service orders, at Kasse 1 of Storgata; the case dialog is the test's.
class ServiceIntakeForSaleEndToEnd : public test::PaymentEndToEndFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the user, tenant, store, window and repositories used below come
        // from it.
        PaymentEndToEndFixture::SetUp();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        TallyraUser kari = users.user();
        kari.tenantUid = tenant;
        kari.storeUid = store;
        // Replaces the whole list of tenant permissions, so this one is all the user has at that
        // level, whatever the base fixture gave.
        kari.tenantUser->permissions.tenant = QStringList{PermissionCode::serviceOrder};
        users.setUser(kari);
        workshop.emplace(repositories);
        // No customer search is set up here, because the customer has to come from the sale. The
        // user is read when the intake opens, after setUser above has stored the changed one.
        openerSet<ServiceOrderIntakeOpeners>().environment = [this](QWidget*) {
            ServiceOrderIntakeInputs inputs{users.user(),
                                            repositories.serviceRepository(),
                                            repositories.customerRepository(),
                                            repositories.productRepository(),
                                            repositories.printerRepository(),
                                            repositories.storeRepository()};
            inputs.zone = QTimeZone("Europe/Oslo");
            ServiceOrderIntakeEnvironment environment{inputs};
            environment.currencyCode = QStringLiteral("NOK");
            return std::optional<ServiceOrderIntakeEnvironment>(environment);
        };
        // Stands in for the case dialog: it records the uid and completes at once, so the flow
        // that opened the case goes on as if it had been closed again.
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog =
            [this](QWidget*, bool, QString uid) -> QCoro::Task<std::optional<ServiceOrderCaseClosed>> {
            openedCases.append(uid);
            co_return ServiceOrderCaseClosed{};
        };
    }
    void TearDown() override
    {
        // The base tears down while the openers and the workshop still exist. The openers are
        // cleared afterwards because their lambdas hold this and would outlive the fixture in the
        // process-wide set.
        PaymentEndToEndFixture::TearDown();
        openerSet<ServiceOrderIntakeOpeners>().environment = {};
        openerSet<ServiceOrderCaseOpeners>().openCaseDialog = {};
        // Reset here so that the workshop's screens end with the test's TearDown and do not wait
        // for the fixture's destructor.
        workshop.reset();
    }

    // Ingrid's e-bike with its fitting, one order of Storgata; settled when asked, else open at
    // its total.
    Order seedBikeSale(bool settled)
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        const Order made = runTask(repositories.orderRepository().createOrder(create, store, tenant));
        standin::StandinStore& st = h.standin().store();
        // The order was created two lines above, so the lookup finds its row and can be
        // dereferenced.
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        wire.customerUid = QStringLiteral("cust-demo-1");
        wire.customerAddress.firstname = QStringLiteral("Ingrid");
        wire.customerAddress.lastname = QStringLiteral("Hansen");
        wire.customerAddress.displayName = QStringLiteral("Ingrid Hansen");
        api::OrderItemResponseSchema bike;
        bike.orderItemUid = kBikeLine;
        bike.productUid = QStringLiteral("product-demo-1");
        bike.name = QStringLiteral("Elsykkel Byline 500");
        bike.productType = api::ProductTypeENUM::stock;
        bike.productGroupScope = api::ProductGroupScopeENUM::sale;
        bike.serialnumber = kBikeSerial;
        bike.quantityOrdered = 100;
        bike.totalPrice = 2499000;
        bike.sortOrder = 1;
        // The second line is non-physical and in the service scope, unlike the stock line before
        // it. It is here to be left out: the intake must start with one line although the order
        // has two.
        api::OrderItemResponseSchema fitting;
        fitting.orderItemUid = kFittingLine;
        fitting.productUid = QStringLiteral("product-demo-fitting");
        fitting.name = QStringLiteral("Montering");
        fitting.productType = api::ProductTypeENUM::nonPhysical;
        fitting.productGroupScope = api::ProductGroupScopeENUM::service;
        fitting.quantityOrdered = 100;
        fitting.totalPrice = 49000;
        fitting.sortOrder = 2;
        wire.items = {bike, fitting};
        // 2499000 for the bike and 49000 for the fitting make 2548000. The same sum goes into the
        // grand total and into the settlement figures, so the order agrees with its lines.
        const qint64 total = bike.totalPrice + fitting.totalPrice;
        wire.orderTotals.grandTotal = total;
        // A settled order has both states complete and the sum as settled. An open one keeps its
        // states and has the sum remaining, 2548000, which the payment test then pays in full.
        if (settled) {
            wire.orderState = api::OrderOrderStateENUM::complete;
            wire.settleState = api::OrderSettleStateENUM::complete;
            wire.settlementTotals.totals = total;
        } else {
            wire.settlementTotals.remaining = total;
            wire.settlementTotals.remainingRounded = total;
        }
        // Stored under the same uid, so the filled row replaces the one createOrder made.
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        // Read back through the repository, since made was returned before the lines and totals
        // were there.
        return runTask(repositories.orderRepository().getOrder(made.orderUid, store, tenant));
    }
    // Null while no intake is open, so the tests poll it for the dialog's end as well as its
    // start.
    ServiceOrderIntakeDialog* intake() const { return window.findChild<ServiceOrderIntakeDialog*>(); }
    // Matches on the order's uid; a case without one counts as empty and is left out. The sale is
    // new in each test, so the rows found are those the test registered.
    QList<api::Json> casesOfSale(const QString& orderUid)
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
            if (QString::fromStdString(row.value("orderUid", std::string())) == orderUid)
                out.append(row);
        return out;
    }

    // The intake shows the sale's customer and line; the e-bike type, a title and the coverage by
    // keys, then Ctrl+Enter.
    void registerByKeys(const QString& title, const QString& shotName)
    {
        // A failed ASSERT leaves this helper and not the test that called it; the caller then goes
        // on to its own wait.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return intake() && intake()->typePicker() && !intake()->typePicker()->tiles().isEmpty(); }, 15000));
        std::shared_ptr<ServiceOrderIntakeCubit> cubit = intake()->cubit();
        // The start carries what the sale handed to the intake. It is checked before a type is
        // chosen, so the customer and the line can't come from anything done in the form.
        ASSERT_TRUE(cubit->state().start);
        // A copy, so the checks below read one fixed start even if the cubit moves on to a new
        // state.
        const ServiceOrderIntakeStart start = *cubit->state().start;
        EXPECT_EQ(start.customerUid, std::optional<QString>(QStringLiteral("cust-demo-1")));
        ASSERT_EQ(start.saleLines.size(), 1) << "the fitting is no unit";
        EXPECT_EQ(start.saleLines.first().orderItemUid, kBikeLine);
        EXPECT_EQ(start.saleLines.first().serialnumber, kBikeSerial);
        ServiceOrderIntakeTypePickerWidget* picker = intake()->typePicker();
        ASSERT_TRUE(test::pumpUntil([&] { return picker->tiles().first()->hasFocus(); }));
        // Finds the e-bike's place by the end of the tile's name and walks there with Right, once
        // per step from the first tile. A missing type leaves at equal to the list's size, and the
        // ASSERT stops before that index is used.
        int at = 0;
        while (at < picker->tiles().size() && !picker->tiles().at(at)->objectName().endsWith("service-type-ebike"))
            ++at;
        ASSERT_LT(at, picker->tiles().size());
        for (int i = 0; i < at; ++i)
            test::tap(Qt::Key_Right);
        ASSERT_TRUE(test::pumpUntil([&] { return picker->tiles().at(at)->hasFocus(); }));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(
            test::pumpUntil([&] { return intake()->formView() && intake()->formView()->fixedFields(); }, 15000));
        ServiceOrderIntakeFormView* form = intake()->formView();
        // The customer's details load after the form is shown, without any choice by the user.
        ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().customerDetails.isComplete(); }, 10000));
        ASSERT_TRUE(cubit->state().customer);
        EXPECT_EQ(cubit->state().customer->customerUid, "cust-demo-1");
        // The purchase is attached without a lookup or a scan, straight from the start's line.
        ASSERT_TRUE(cubit->state().attachedSale);
        EXPECT_EQ(cubit->state().attachedSale->orderItemUid, kBikeLine);

        form->fixedFields()->titleField()->editor()->setFocus(Qt::TabFocusReason);
        test::typeText(title);
        // Asked for anew at each use, because the form may build the coverage field again and a
        // kept pointer could then be stale.
        const auto coverage = [&] { return form->fixedFields()->coverage()->coverageField(); };
        ASSERT_TRUE(coverage());
        // The focus is set on the field directly, so Enter opens the menu without a refused
        // Register before it.
        coverage()->focusTarget()->setFocus(Qt::TabFocusReason);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return coverage()->isMenuOpen(); }));
        // The letters belong in the menu's search field, so typing waits until it has the focus.
        ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == coverage()->menu()->searchField(); }));
        test::typeText(QStringLiteral("Customer pays"));
        // With a single row left, Enter can't take another coverage.
        ASSERT_TRUE(test::pumpUntil([&] { return coverage()->menu()->visibleRows().size() == 1; }));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().coverage.has_value(); }));
        test::settleLayouts();
        test::pumpEvents(300);
        test::screenshot(&window, shotName);
        // Returns right after the key press without waiting for the case. Each caller waits for
        // its own sign of the end: the opener's answer, the recorded case or the payment's result.
        test::tap(Qt::Key_Return, Qt::ControlModifier);
    }
    // The one case of the sale, linked to the bike's line and made for Ingrid.
    void expectOneLinkedCase(const Order& sale, const QString& title)
    {
        // Reads the store as it is, with no wait, so it must be called after the registration has
        // finished.
        const QList<api::Json> cases = casesOfSale(sale.orderUid);
        ASSERT_EQ(cases.size(), 1);
        const api::Json& made = cases.first();
        // The link goes to the line and not just to the order: the case has to carry the bike's
        // uid, not the fitting's.
        EXPECT_EQ(made.value("orderProductLineUid", std::string()), kBikeLine.toStdString());
        EXPECT_EQ(made.value("customerUid", std::string()), "cust-demo-1");
        EXPECT_EQ(made.value("title", std::string()), title.toStdString());
        EXPECT_EQ(made.value("serviceTypeUid", std::string()), "service-type-ebike");
        // Compares whole lists, so a second opening of the same case would fail as well.
        EXPECT_EQ(openedCases, QList<QString>{QString::fromStdString(made.value("serviceOrderUid", std::string()))});
    }

    QList<QString> openedCases;
    // The workshop's screens over the test's repositories, from SetUp to TearDown.
    std::optional<test::GivenWorkshop> workshop;
};

// The actions column is tested on its own, with the action wired to the real opener. That leaves
// out the reading of the linked cases, which the dialog's test covers.
TEST_F(ServiceIntakeForSaleEndToEnd, TheOrderDetailsActionRegistersACaseOnTheSaleAndOpensIt)
{
    const Order sale = seedBikeSale(true);
    // The offer needs the linked cases known and none of them.
    EXPECT_FALSE(orderDetailsOffersNewServiceOrder(sale, std::nullopt));
    // A sale that already has a linked case gets no offer, while zero known cases, on the next
    // line, do.
    EXPECT_FALSE(orderDetailsOffersNewServiceOrder(sale, 1));
    ASSERT_TRUE(orderDetailsOffersNewServiceOrder(sale, 0));

    OrderDetailsActionsColumnWidget::Facts facts;
    facts.offersNewServiceOrder = orderDetailsOffersNewServiceOrder(sale, 0);
    int changes = 0;
    bool registered = false;
    // Declared outside the callback so that the running task outlives the click that starts it. It
    // also comes after the counter and the flag, so it is destroyed before the two variables its
    // coroutine writes to.
    std::optional<test::Started<>> registering;
    OrderDetailsActionsColumnWidget::Callbacks callbacks;
    // Declared ahead of the callback, which captures this variable by reference.
    auto* column = new OrderDetailsActionsColumnWidget(sale, facts, {}, &window);
    callbacks.onNewServiceOrder = [&] {
        // The coroutine gets what it needs as parameters, which its frame keeps. The order is a
        // copy; the counter and the flag are pointers to the test's own variables.
        registering.emplace([](QWidget* at, Order order, int* changed, bool* done) -> QCoro::Task<void> {
            auto running = onOrderDetailsNewServiceOrder(
                at, std::move(order), [] { return true; }, [changed] { ++*changed; });
            *done = co_await std::move(running);
        }(column, sale, &changes, &registered));
    };
    delete column;
    // The callbacks go in through the constructor, so the column is built again once they are
    // filled. The callback reads the variable when it is clicked and so gets this column, not the
    // deleted one.
    column = new OrderDetailsActionsColumnWidget(sale, facts, callbacks, &window);
    // No layout manages the column, so it gets its size by hand before it is shown and clicked.
    column->setGeometry(0, 0, 320, 600);
    column->show();
    QWidget* button = column->button(QStringLiteral("newServiceOrder"));
    ASSERT_NE(button, nullptr);
    const QStringList keys = column->shownKeys();
    // Needed for the next check: indexOf gives -1 for a missing key, and -1 + 1 = 0 would match a
    // printOrDownload that stands first.
    ASSERT_GE(keys.indexOf(QStringLiteral("newServiceOrder")), 0);
    EXPECT_EQ(keys.indexOf(QStringLiteral("newServiceOrder")) + 1, keys.indexOf(QStringLiteral("printOrDownload")));
    // The new action is in the column but must not be the one that gets the focus first.
    EXPECT_NE(column->firstFocusKey(), QStringLiteral("newServiceOrder"));
    QTest::mouseClick(button, Qt::LeftButton);

    registerByKeys(QStringLiteral("Motor cuts out uphill"), QStringLiteral("service-intake-for-sale-order-details"));
    // The flag takes the opener's own answer, so the wait ends when it returned true and not
    // merely when it ended.
    ASSERT_TRUE(test::pumpUntil([&] { return registered; }, 15000));
    expectOneLinkedCase(sale, QStringLiteral("Motor cuts out uphill"));
    EXPECT_EQ(changes, 1) << "the order's cases are read again";
    EXPECT_EQ(intake(), nullptr);
}

// The real order details: the offer shows once the order's linked cases are read and are none; a
// click on it registers a case on the sale's line, and the details list the case and offer no more.
TEST_F(ServiceIntakeForSaleEndToEnd, TheOrderDetailsDialogOffersItAfterReadingTheCasesAndListsTheNewCase)
{
    const Order sale = seedBikeSale(true);
    int changes = 0;
    OrderDetailsOpenDialogParams params{sale, {}};
    // The callback writes to a local of this test, so the dialog must be closed before the test
    // returns; the last two lines see to that.
    params.options.onServiceOrderChanged = [&changes] { ++changes; };
    // Shared with the coroutine, which sets it when the details close, possibly after a failed
    // ASSERT has left the test.
    auto closed = std::make_shared<bool>(false);
    spawn(
        [](QWidget* at, OrderDetailsOpenDialogParams p, OrderDetailsOpenDialogContext c,
           std::shared_ptr<bool> done) -> QCoro::Task<void> {
            auto opening = OrderDetailsOpenDialog::open(at, std::move(p), std::move(c));
            co_await std::move(opening);
            *done = true;
        }(&window, params, OrderDetailsOpenDialogContext::of(repositories), closed),
        QStringLiteral("e2e order details"));
    // The column and its button are searched anew each time, because the offer comes and goes with
    // the linked cases. Null covers both a missing column and a missing button.
    const auto offer = [&]() -> QWidget* {
        auto* column = window.findChild<OrderDetailsActionsColumnWidget*>();
        return column ? column->button(QStringLiteral("newServiceOrder")) : nullptr;
    };
    const auto saleCases = [&] { return window.findChild<ServiceOrderSaleCasesWidget*>(); };
    // knownCases() is empty as an optional until the cases have been read. That keeps "not read
    // yet" apart from "read and none", which the next check asks for.
    ASSERT_TRUE(test::pumpUntil([&] { return saleCases() && saleCases()->cubit()->state().knownCases(); }, 15000))
        << "the order's linked cases are read";
    EXPECT_TRUE(saleCases()->cubit()->state().knownCases()->isEmpty());
    ASSERT_TRUE(test::pumpUntil([&] { return offer() && offer()->isVisible(); }, 5000)) << "none linked: offered";
    test::settleLayouts();
    test::pumpEvents(300);
    test::screenshot(&window, QStringLiteral("service-intake-for-sale-details-dialog-offer"));
    QTest::mouseClick(offer(), Qt::LeftButton);

    registerByKeys(QStringLiteral("Brakes squeal"), QStringLiteral("service-intake-for-sale-details-dialog-form"));
    // Both conditions are needed: the case was handed to the opener, and the intake is gone from
    // the window.
    ASSERT_TRUE(test::pumpUntil([&] { return !openedCases.isEmpty() && intake() == nullptr; }, 15000));
    expectOneLinkedCase(sale, QStringLiteral("Brakes squeal"));
    const QString made = openedCases.first();
    // linkOf looks the case up by its uid, so the entry found is the new case and not just some
    // row in the list.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return saleCases() && saleCases()->linkOf(made) && saleCases()->linkOf(made)->isVisible(); }, 15000))
        << "the details read the cases again and list the new one";
    // The button may be removed or merely hidden; either one withdraws the offer.
    EXPECT_TRUE(test::pumpUntil([&] { return offer() == nullptr || !offer()->isVisible(); }))
        << "one case linked: no longer offered";
    // One registration reports one change to whoever opened the details.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(*closed) << "the order details stay open";
    test::settleLayouts();
    test::pumpEvents(300);
    test::screenshot(&window, QStringLiteral("service-intake-for-sale-details-dialog-listed"));
    DialogHost::of(&window)->closeAll();
    // Waits for the coroutine to finish while the counter that the dialog's callback refers to is
    // still alive.
    ASSERT_TRUE(test::pumpUntil([&] { return *closed; }));
}

// The way from a payment: the sale is paid in full, the completed view offers the service order,
// and registering it ends the payment before the case opens. The order of these steps is what the
// waits at the end follow.
TEST_F(ServiceIntakeForSaleEndToEnd, TheCompletedViewOffersItOnceThenLeavesThePaymentForTheNewCase)
{
    // Left open, so that there is an amount to pay and the completed view is reached by a real
    // settlement.
    const Order sale = seedBikeSale(false);
    PaymentDialogDeps deps;
    deps.backend =
        PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                  repositories.customerRepository(), repositories.customerContactRepository());
    auto steps = std::make_shared<PaymentStepDeps>();
    steps->processing = PaymentProcessingBackend::of(repositories.orderRepository(), repositories.receiptRepository());
    steps->exchangeNotes =
        ExchangeNotePrintBackend::of(repositories.orderRepository(), repositories.receiptRepository());
    deps.steps = steps;
    deps.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                              repositories.stockRepository());
    // The answer goes into the fixture's result. The outer optional is filled when the payment
    // dialog has closed, whatever the inner one holds.
    spawn(
        [](QWidget* context, Order order, PaymentDialogDeps d,
           std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog =
                PaymentDialog::open(context, PaymentDialogOptions{}, order.orderUid, order.storeUid, std::move(d));
            *out = co_await std::move(dialog);
        }(&window, sale, std::move(deps), &result),
        QStringLiteral("e2e payment"));
    // The view can exist before its flow does, and the test needs the flow to push a step.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return window.findChild<PaymentDialogView*>() && window.findChild<PaymentDialogView*>()->flow(); },
        10000));
    PaymentDialogView* view = window.findChild<PaymentDialogView*>();
    std::optional<OrderPaymentMethod> cash;
    // The method is taken from the session's own list, so the step carries the data the payment
    // was loaded with and not a hand-made copy.
    for (const OrderPaymentMethod& m : view->session()->paymentData().paymentMethods->items)
        if (m.paymentMethodCode == PaymentMethodCodeENUM::cash)
            cash = m;
    ASSERT_TRUE(cash);
    // Pushed straight onto the flow, past the choice of method and the entry of an amount. The
    // amount is the grand total, 2548000, so nothing remains and the view below is fully settled.
    PaymentFlowProcessPaymentState step;
    step.paymentMethod = cash;
    step.inputArgs = PaymentInputArgs{{}, sale.orderTotals.grandTotal, std::nullopt};
    view->flow()->pushState(step);

    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<PaymentFlowSettlementCompletedView*>() != nullptr; }, 15000));
    auto* completed = window.findChild<PaymentFlowSettlementCompletedView*>();
    ASSERT_TRUE(completed->isFullySettled());
    GlobalButton* offer = nullptr;
    // The button is searched again on each round because it appears after the linked cases have
    // been read, later than the completed view itself.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            offer = completed->findChild<GlobalButton*>(QStringLiteral("newServiceOrder"));
            return offer && offer->isVisible();
        },
        10000))
        << "offered once the sale's linked cases are read";
    EXPECT_EQ(offer->text(), QStringLiteral("New service order"));
    // Checked after the offer has appeared: the new button must not have taken the focus from the
    // completed view.
    ASSERT_TRUE(test::paymentCompletedViewHasFocus());
    test::settleLayouts();
    test::pumpEvents(600);
    test::screenshot(&window, QStringLiteral("service-intake-for-sale-completed-view"));
    QTest::mouseClick(offer, Qt::LeftButton);
    // Checked right after the click, with no pumping between, so it is the click itself that has
    // to stop the countdown.
    EXPECT_FALSE(completed->isCountingDown()) << "the seller acts";

    registerByKeys(QStringLiteral("Display flickers"), QStringLiteral("service-intake-for-sale-from-payment"));
    // A single case ends the payment, and the case opens once the payment dialog has gone.
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 15000));
    // Waited for after the payment's result, because the case is opened later than the dialog's
    // end.
    ASSERT_TRUE(test::pumpUntil([&] { return !openedCases.isEmpty(); }, 10000));
    EXPECT_EQ(window.findChild<PaymentDialogView*>(), nullptr);
    expectOneLinkedCase(sale, QStringLiteral("Display flickers"));
}

} // namespace service_intake_for_sale_e2e
