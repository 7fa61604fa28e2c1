#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "data/models/service/service_order_requests.h"
#include "data/repository/repository_holder.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/openers/service_sale_cases_openers.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "given_workshop.h"
#include "l10n/localization_scope.h"
#include "payment_e2e_fixture.h"
#include "service/service_order_case/parts/service_order_case_parts_holder.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/service_order_case/sales/service_order_case_sale_link_actions.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "service/service_order_case/sales/service_order_sale_cases_widget.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "standin/store.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace service_case_sales_order_e2e {

// A ready case of Storgata with priced lines on no sales order.
const QString kCase = QStringLiteral("service-case-bill-1");

class ServiceCaseSalesOrderEndToEnd : public test::PaymentEndToEndFixture {
protected:
    void SetUp() override
    {
        PaymentEndToEndFixture::SetUp();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        TallyraUser kari = users.user();
        kari.tenantUid = tenant;
        kari.storeUid = store;
        users.setUser(kari);
        workshop.emplace(repositories);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        // Stands in for the sale screen: the order is written down and the task ends at once, so a
        // test can tell from the list which order was opened and how often.
        openers.onOpenOrder = [this](QWidget*, Order order, bool) -> QCoro::Task<void> {
            openedInSale << order;
            co_return;
        };
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(
            repositories.serviceRepository(), repositories.customerRepository(), repositories.orderRepository(),
            repositories.productRepository(), false, kCase, store, kari);
        runTask(caseCubit->onInit());
        context = new QWidget(&window);
        context->resize(window.size());
        context->show();
        partsCubit = ServiceOrderCasePartsHolder::of(context, caseCubit, kari)->cubit();
    }
    void TearDown() override
    {
        // Widgets go before the cubit they work on, the openers leave AppRoot while the member
        // still exists, and the workshop goes before the base whose repositories it was built
        // over.
        delete context;
        caseCubit->close();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        workshop.reset();
        PaymentEndToEndFixture::TearDown();
    }

    // Presses the confirm button of the dialog on top once it shows.
    void confirmShownDialog()
    {
        QWidget* confirm = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The button of the dialog just confirmed can still be visible while the next
                // dialog is on its way. Passing over the last pressed one makes a second call wait
                // for a new button. The QPointer turns null when that button is deleted, so a
                // later button at the same address is not passed over by mistake.
                for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("confirmDialogConfirm")))
                    if (w->isVisible() && w != pressed.data())
                        confirm = w;
                return confirm != nullptr;
            },
            10000));
        pressed = confirm;
        QTest::mouseClick(confirm, Qt::LeftButton);
    }
    // Opens the dialog and returns without waiting for it to close. The coroutine writes the
    // outcome into result when the dialog closes, so the outer optional tells that it has closed
    // and the inner one whether it closed with a payment result.
    void openPayment(const Order& order)
    {
        PaymentDialogDeps deps;
        deps.backend =
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository());
        auto steps = std::make_shared<PaymentStepDeps>();
        steps->processing =
            PaymentProcessingBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        steps->exchangeNotes =
            ExchangeNotePrintBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        deps.steps = steps;
        deps.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                                  repositories.stockRepository());
        // Captures nothing and takes its data as parameters: those are kept in the coroutine
        // frame, while captures would live in the lambda object, which is gone when this method
        // returns and the dialog is still open.
        auto run = [](QWidget* at, QString orderUid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(at, PaymentDialogOptions{}, orderUid, storeUid, std::move(d));
            *out = co_await std::move(dialog);
        };
        spawn(run(&window, order.orderUid, order.storeUid, std::move(deps), &result));
    }
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    // Pushes the processing step straight onto the flow instead of going through the method and
    // amount controls. The flow must exist before its session and payment data are read, hence the
    // wait.
    void payCash(qint64 amount)
    {
        ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->flow(); }, 10000));
        const PaymentData& data = view()->session()->paymentData();
        ASSERT_TRUE(data.paymentMethods);
        std::optional<OrderPaymentMethod> method;
        // The optional stays empty when the store offers no cash method, and the assertion below
        // stops there. There is no break, so of several cash methods the last one counts.
        for (const OrderPaymentMethod& m : data.paymentMethods->items)
            if (m.paymentMethodCode == PaymentMethodCodeENUM::cash)
                method = m;
        ASSERT_TRUE(method);
        PaymentFlowProcessPaymentState step;
        step.paymentMethod = method;
        step.inputArgs = PaymentInputArgs{{}, amount, std::nullopt};
        view()->flow()->pushState(step);
    }
    // Returns a copy of the row as it is now: a row kept from before an action does not show what
    // the action changed, so call again afterwards. The case must be in the table, since the
    // lookup result is dereferenced.
    api::Json caseRow() { return *h.standin().store().table(QStringLiteral("serviceOrders")).find(kCase); }

    FeatureDialogOpeners openers;
    QList<Order> openedInSale;
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
    std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit;
    QWidget* context = nullptr;
    QPointer<QWidget> pressed;
    // The workshop's screens over the test's repositories, from SetUp to TearDown.
    std::optional<test::GivenWorkshop> workshop;
};

// Create sales order bills the case's unbilled priced lines as payment-only lines of a new order,
// "pay now" opens it in the sale from the case, and the payment's completed view leads back to it.
TEST_F(ServiceCaseSalesOrderEndToEnd, TheCreatedOrderBillsTheLinesIsPaidAndLeadsBackToTheCase)
{
    // Empty while the action runs. When it ends the outer optional is set, and the inner one holds
    // an order only if the action returned one.
    std::optional<std::optional<Order>> created;
    auto run = [](QPointer<QWidget> at, std::shared_ptr<ServiceOrderCaseCubit> c,
                  std::shared_ptr<ServiceOrderCasePartsCubit> p,
                  std::optional<std::optional<Order>>* out) -> QCoro::Task<void> {
        auto creating = onCreateServiceOrderCaseSalesOrder(at, c, p);
        *out = co_await std::move(creating);
    };
    // Filled by the button's callback, so the coroutine starts with the click and not here. It is
    // declared outside the callback because the running task must outlive it.
    std::optional<test::Started<>> creating;
    auto* button = new ServiceOrderCaseCreateSaleButtonWidget(
        caseCubit, partsCubit, caseCubit->state().serviceOrder.data->items, caseCubit->state().salesOrders, nullptr,
        [&] { creating.emplace(run(context, caseCubit, partsCubit, &created)); }, context);
    button->setFixedWidth(300);
    button->show();
    ASSERT_NE(button->button(), nullptr) << "the case store may bill, and lines are left to bill";
    test::settleLayouts();
    test::screenshot(button, QStringLiteral("service-case-sales-order-e2e-create-button"));
    QTest::mouseClick(button->button(), Qt::LeftButton);
    confirmShownDialog();
    // The payment prompt, answered yes; the case's own new order opens without a take-over question.
    confirmShownDialog();
    ASSERT_TRUE(test::pumpUntil([&] { return created.has_value(); }, 15000));
    ASSERT_TRUE(created->has_value());
    const Order order = **created;

    // The stand-in's books: the priced lines carry the new order, whose lines only take payment.
    const api::Json row = caseRow();
    // Lines with a total of zero are passed over, as they are not expected on the order. With two
    // priced lines and one at zero, billed ends at 2 and the stored order must have exactly 2
    // lines.
    int billed = 0;
    for (const api::Json& item : row.at("items"))
        if (item.value("totalPrice", qint64(0)) != 0) {
            EXPECT_EQ(QString::fromStdString(item.value("salesOrderUid", "")), order.orderUid);
            ++billed;
        }
    // Guards against a case with no priced lines, where the loop would have compared nothing.
    EXPECT_GT(billed, 0);
    const Order stored = runTask(repositories.orderRepository().getOrder(order.orderUid, store, tenant));
    EXPECT_EQ(int(stored.items.size()), billed);
    EXPECT_TRUE(stored.billsServiceOrderItems());
    ASSERT_EQ(openedInSale.size(), 1) << "pay now opens the order in the sale";
    EXPECT_EQ(openedInSale.first().orderUid, order.orderUid);
    EXPECT_EQ(ServiceOrderSaleOrigin::serviceOrderUidFor(order.orderUid), kCase);

    // Read again, the case has nothing left to bill.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The case cubit may load its sales orders a little after the action has ended.
            // Handing the lines over before the new order is in that state could leave the button
            // up.
            const ServiceOrderCaseState& st = caseCubit->state();
            return st.salesOrders.data && !st.salesOrders.data->isEmpty();
        },
        10000));
    // The lines and sales orders are passed in by hand, as they were when the widget was built.
    // With nothing left to bill it has no button, and button() returns null.
    button->setLines(caseCubit->state().serviceOrder.data->items, caseCubit->state().salesOrders);
    EXPECT_EQ(button->button(), nullptr);
    auto* nothing = button->findChild<QLabel*>(QStringLiteral("ServiceOrderCaseSalesOrdersNothingToBill"));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->text(), QStringLiteral("There is nothing left to bill on this service order."));
    test::pumpEvents(100);
    test::settleLayouts();
    EXPECT_TRUE(nothing->isVisible());
    test::screenshot(button, QStringLiteral("service-case-sales-order-e2e-nothing-to-bill"));

    openPayment(order);
    payCash(order.orderTotals.grandTotal);
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<PaymentFlowSettlementCompletedView*>() != nullptr; }, 15000));
    GlobalButton* back = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            back = window.findChild<GlobalButton*>(QStringLiteral("backToCase") + kCase);
            return back && back->isVisible();
        },
        10000));
    EXPECT_EQ(back->shortcutHint(), ShortcutConfig(Qt::Key_J, true).label());
    test::settleLayouts();
    test::pumpEvents(600);
    test::screenshot(&window, QStringLiteral("service-case-sales-order-e2e-back-to-case"));

    test::tap(Qt::Key_J, Qt::ControlModifier);
    // Set by the coroutine in openPayment, so this shows that the dialog itself has closed and not
    // just that the key was taken.
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 10000)) << "Ctrl+J leaves the payment";
    EXPECT_TRUE(test::pumpUntil([&] { return !ServiceOrderSaleOrigin::serviceOrderUidFor(order.orderUid); }))
        << "the sale's origin is forgotten with the completed view";
}

// The order details list, in their header, the case that the order both bills and sold once, as a
// link to the case.
TEST_F(ServiceCaseSalesOrderEndToEnd, TheOrderDetailsListTheCaseOnceInTheHeader)
{
    // Made through the repository, without the button and its prompts. This gives the first of the
    // two relations, billed.
    const Order sale = runTask(repositories.serviceRepository().createSalesOrderForServiceOrder(kCase, store, tenant));
    ASSERT_FALSE(sale.items.isEmpty());
    // The case's sale link names a line of the same order: the order sold the unit too.
    ServiceOrderUpdate saleLink;
    saleLink.orderProductLineUid = sale.items.first().orderItemUid;
    runTask(repositories.serviceRepository().updateServiceOrder(saleLink, kCase, store, tenant));
    EXPECT_EQ(QString::fromStdString(caseRow().value("orderUid", "")), sale.orderUid);

    auto run = [](QWidget* at, Order order, OrderDetailsOpenDialogContext c) -> QCoro::Task<void> {
        auto opening = OrderDetailsOpenDialog::open(at, {std::move(order), {}}, std::move(c));
        co_await std::move(opening);
    };
    spawn(run(&window, sale, OrderDetailsOpenDialogContext::of(repositories)));
    ServiceOrderSaleCasesWidget* cases = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            cases = window.findChild<ServiceOrderSaleCasesWidget*>();
            // linkOf can give null until the case is drawn, so the conditions run from the widget
            // to its link to the link's visibility, and each guards the next.
            return cases && cases->linkOf(kCase) && cases->linkOf(kCase)->isVisible();
        },
        15000));
    const QList<ServiceOrderSaleCase> listed = *cases->cubit()->state().cases.data;
    ASSERT_EQ(listed.size(), 1) << "billed and sold, listed once";
    // Lists compare element by element, so billed has to come before soldItem.
    EXPECT_EQ(listed.first().relations,
              (QList<ServiceOrderLinkRelationENUM>{ServiceOrderLinkRelationENUM::billed,
                                                   ServiceOrderLinkRelationENUM::soldItem}));
    auto* link = qobject_cast<GlobalButton*>(cases->linkOf(kCase));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(),
              QStringLiteral("Service order ") + QString::fromStdString(caseRow().value("serviceNumber", "")));
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("orderDialogHeader"))->isAncestorOf(cases));
    test::settleLayouts();
    test::pumpEvents(600);
    test::screenshot(&window, QStringLiteral("service-case-sales-order-e2e-order-details-cases"));
}

// Find the sale links the case to the line picked in the sale lookup (here an order of the web shop,
// in the stand-in's books); Remove the sale takes the link away again.
TEST_F(ServiceCaseSalesOrderEndToEnd, FindTheSaleLinksTheCaseAndRemoveTheSaleUnlinksIt)
{
    // The standard hooks with just the lookup exchanged, so the rest of the find and remove
    // actions runs as it does with the standard set.
    ServiceOrderCaseSaleHooks hooks = ServiceOrderCaseSaleHooks::standard();
    std::optional<ServiceOrderIntakeSaleLookupDialogArgs> asked;
    hooks.saleLookup = [&asked](QWidget*, ServiceOrderIntakeSaleLookupDialogArgs args)
        -> QCoro::Task<std::optional<QList<ServiceIntakeSaleLine>>> {
        asked = args;
        ServiceIntakeSaleLine line;
        line.source = ServiceIntakeSaleSourceENUM::external;
        line.orderUid = QStringLiteral("ext-order-4713");
        line.orderNumber = QStringLiteral("WEB-4713");
        line.orderItemUid = QStringLiteral("ext-order-4713-1");
        line.customerUid = QStringLiteral("cust-demo-1");
        line.productName = QStringLiteral("Garmin Edge 540");
        co_return QList<ServiceIntakeSaleLine>{line};
    };
    AppRoot::self().replace<ServiceOrderCaseSaleHooks>(&hooks);
    ASSERT_TRUE(caseCubit->state().serviceOrder.data);
    ASSERT_TRUE(caseRow().value("externalSalesOrderNumber", "").empty());

    bool found = false;
    auto finding = [](QWidget* at, std::shared_ptr<ServiceOrderCaseCubit> c, bool* done) -> QCoro::Task<void> {
        auto run = onFindServiceOrderCaseSale(at, c);
        co_await std::move(run);
        *done = true;
    };
    auto started = test::start(finding(context, caseCubit, &found));
    ASSERT_TRUE(test::pumpUntil([&] { return found; }, 15000));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->text.isEmpty());
    EXPECT_EQ(caseRow().value("externalSalesOrderNumber", ""), "WEB-4713") << "the link is in the books";
    ASSERT_TRUE(test::pumpUntil([&] {
        return caseCubit->state().serviceOrder.data
            && caseCubit->state().serviceOrder.data->externalSalesOrderNumber == u"WEB-4713";
    }));

    bool removed = false;
    auto removing = [](QWidget* at, std::shared_ptr<ServiceOrderCaseCubit> c, bool* done) -> QCoro::Task<void> {
        auto run = onRemoveServiceOrderCaseSale(at, c);
        co_await std::move(run);
        *done = true;
    };
    auto started2 = test::start(removing(context, caseCubit, &removed));
    ASSERT_TRUE(test::pumpUntil([&] { return removed; }, 15000));
    // An absent field and an empty one both pass, since value() falls back to the empty string.
    EXPECT_EQ(caseRow().value("externalSalesOrderNumber", ""), "");
    EXPECT_EQ(caseRow().value("orderProductLineUid", ""), "");
    // The hooks are local to this test, so AppRoot must let go of them before it returns.
    AppRoot::self().replace<ServiceOrderCaseSaleHooks>(nullptr);
}

// Find the sale through the sale lookup itself: the unit's serial typed and searched in the
// stand-in's sales history, the line picked with the keys; the stand-in's case then names that
// sale line and its order.
TEST_F(ServiceCaseSalesOrderEndToEnd, FindTheSaleThroughTheSaleLookupLinksTheCaseToThePickedSoldLine)
{
    AppRoot::self().replace<ServiceOrderCaseSaleHooks>(nullptr);
    ASSERT_TRUE(caseCubit->state().serviceOrder.data);
    ASSERT_TRUE(caseRow().value("orderProductLineUid", "").empty());

    bool found = false;
    auto finding = [](QWidget* at, std::shared_ptr<ServiceOrderCaseCubit> c, bool* done) -> QCoro::Task<void> {
        auto run = onFindServiceOrderCaseSale(at, c);
        co_await std::move(run);
        *done = true;
    };
    auto started3 = test::start(finding(context, caseCubit, &found));
    ServiceOrderIntakeSaleLookupDialog* dialog = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (dialog = window.findChild<ServiceOrderIntakeSaleLookupDialog*>()); }, 10000));
    // Keys go to the widget in focus, so typing before the search box has it would lose the
    // serial.
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->searchBox()->lineEdit()->hasFocus(); }, 10000));
    test::typeText(QStringLiteral("GE540-7702"));
    test::tap(Qt::Key_Return);
    // Waits for the search to end and for exactly one line, so that the arrow key below can only
    // land on that line. On a timeout the cubit's own failure text is printed.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& st = dialog->cubit()->state();
            return st.search.isComplete() && st.drawnLines().size() == 1;
        },
        15000))
        << dialog->cubit()->state().failure().value_or("").toStdString();
    test::settleLayouts();
    test::pumpEvents(100);
    test::screenshot(&window, QStringLiteral("service-case-sales-order-e2e-find-the-sale"));
    test::tap(Qt::Key_Down);
    // Return means search in the box and pick on a row, so the focus must have moved before it is
    // pressed again.
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->firstRowFocus()->hasFocus(); }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return found; }, 15000));

    // The stand-in's case names the sold line and the sale holding it.
    const api::Json row = caseRow();
    // The reverse of an external sale: line and order are named by uid, and the external number
    // stays empty.
    EXPECT_EQ(row.value("orderProductLineUid", ""), "sold-order-80003-line-2");
    EXPECT_EQ(row.value("orderUid", ""), "sold-order-80003");
    EXPECT_EQ(row.value("externalSalesOrderNumber", ""), "");
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return caseCubit->state().serviceOrder.data
                && caseCubit->state().serviceOrder.data->orderProductLineUid == u"sold-order-80003-line-2";
        },
        10000));
}

} // namespace service_case_sales_order_e2e
