#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/payment_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_card.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "shown_in.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

#include "features/list_search_page/list_search_page_layout.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "signed_in_app.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"

using namespace tallyra;

namespace service_workspace_requests_e2e {

const QDateTime kRequestsMorning(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);

// The whole program: another screen opens the workspace on this week, then back on one case.
class ServiceWorkspaceRequestsEndToEnd : public test::SignedInAppTest {
protected:
    // The case dialog shown over the workspace for the case, with its case read.
    static ServiceOrderCaseDialog* shownCase(test::ProgramRun& run, const QString& uid)
    {
        for (ServiceOrderCaseDialog* d : run.window().findChildren<ServiceOrderCaseDialog*>())
            if (d->isVisible() && d->cubit() && d->cubit()->serviceOrderUid() == uid && d->caseView()
                && d->cubit()->state().serviceOrder.data)
                return d;
        return nullptr;
    }
    // Presses the confirm button of the confirmation on top once it shows (not the one pressed before).
    void confirmShown(test::ProgramRun& run)
    {
        QWidget* confirm = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                confirm = nullptr;
                for (QWidget* w : run.window().findChildren<QWidget*>(QStringLiteral("confirmDialogConfirm")))
                    if (w->isVisible() && w != pressed.data())
                        confirm = w;
                return confirm != nullptr;
            },
            10000));
        pressed = confirm;
        test::pumpEvents(50);
        QTest::mouseClick(confirm, Qt::LeftButton);
    }
    // Cash chosen on its amount tile with the keys, Enter for the whole amount; true once paid.
    bool payInCash(test::ProgramRun& run)
    {
        const QString name = QStringLiteral("paymentMethodAmountTile_payment-method-demo-cash");
        if (!test::pumpUntil([&] { return test::shownIn(run.window(), name) != nullptr; }, 15000))
            return false;
        const auto inTile = [](QWidget* w) {
            for (; w; w = w->parentWidget())
                if (w->objectName().startsWith(QLatin1String("paymentMethodAmountTile_")))
                    return true;
            return false;
        };
        const auto onCash = [&] {
            QWidget* tile = test::shownIn(run.window(), name);
            return tile && tile->isAncestorOf(QApplication::focusWidget());
        };
        if (!test::pumpUntil([&] { return inTile(QApplication::focusWidget()); }, 10000))
            return false;
        for (int i = 0; i < 8 && !onCash(); ++i) {
            QWidget* before = QApplication::focusWidget();
            test::tap(Qt::Key_Down);
            test::pumpUntil([&] { return QApplication::focusWidget() != before; }, 2000);
        }
        if (!onCash())
            return false;
        test::tap(Qt::Key_Return);
        return test::pumpUntil(
            [&] { return test::shownIn(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; },
            20000);
    }

    QPointer<QWidget> pressed;
};

TEST_F(ServiceWorkspaceRequestsEndToEnd, TheWorkspaceOpensOnThisWeekAndThenOverACase)
{
    standin.setClock(kRequestsMorning);
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    test::pumpEvents(200);

    auto request = std::make_shared<ServiceOrdersOpenRequest>();
    request->builtInList = ServiceBuiltInListENUM::readyThisWeek;
    onOpenServiceOrdersPage(&run.window(), request);
    ServiceOrdersPage* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            page = run.window().findChild<ServiceOrdersPage*>();
            return page && page->isVisible() && page->weekCubit()->state().serviceOrders.isComplete();
        },
        15000));
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::week);
    EXPECT_EQ(page->weekCubit()->state().weekStart, QDate(2026, 12, 28));
    ASSERT_TRUE(page->requestInForce());
    for (const ServiceOrder& c : *page->weekCubit()->state().serviceOrders.data) {
        ASSERT_TRUE(c.readyAtEstimate) << qPrintable(c.serviceNumber);
        const QDate day = c.readyAtEstimate->toQDateTime().date();
        EXPECT_GE(day, QDate(2026, 12, 27)) << qPrintable(c.serviceNumber);
        EXPECT_LE(day, QDate(2027, 1, 4)) << qPrintable(c.serviceNumber);
    }
    // The week shows in place of the table, so the list reads nothing until the table shows:
    // the case comes from the week.
    EXPECT_FALSE(page->view()->table()->isVisible());
    const QList<ServiceOrder>& week = *page->weekCubit()->state().serviceOrders.data;
    ASSERT_FALSE(week.isEmpty());
    const QString caseUid = week.front().serviceOrderUid;

    onReturnToServiceOrder(&run.window(), caseUid);
    ServiceOrderCaseDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            dialog = run.window().findChild<ServiceOrderCaseDialog*>();
            return dialog && dialog->isVisible();
        },
        15000));
    // The page was built anew for the request; the one before may still wait for its deletion.
    ServiceOrdersPage* now = nullptr;
    for (ServiceOrdersPage* p : run.window().findChildren<ServiceOrdersPage*>())
        if (p != page)
            now = p;
    ASSERT_NE(now, nullptr);
    // A case-only request leaves the page on its own list.
    EXPECT_FALSE(now->requestInForce());
    EXPECT_EQ(now->shownView(), ServiceOrdersPage::ShownView::list);
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_service_workspace_case_request"));
}

// The way back after paying a case's sales order, through the program's own navigation: the case
// opened over the workspace bills its lines, "pay now" opens the order in the sale, it is paid in
// cash, and Ctrl+J in the completed view opens the workspace with the case over it again; the
// stand-in holds the order paid and the case's lines on it.
TEST_F(ServiceWorkspaceRequestsEndToEnd, CtrlJAfterPayingTheCasesSalesOrderOpensTheCaseAgain)
{
    const QString caseUid = QStringLiteral("service-case-bill-1");
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("demo1234")));
    test::pumpEvents(200);
    auto step = [&](const char* name) {
        test::pumpEvents(100);
        test::screenshot(&run.window(), QStringLiteral("e2e_service_way_back_") + QLatin1String(name));
    };

    auto request = std::make_shared<ServiceOrdersOpenRequest>();
    request->serviceOrderUid = caseUid;
    onOpenServiceOrdersPage(&run.window(), request);
    ServiceOrderCaseDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = shownCase(run, caseUid)) != nullptr; }, 15000));
    // The card's button is made anew with every read of the case: the one shown now.
    const auto createButton = [&]() -> QWidget* {
        for (auto* c : dialog->findChildren<ServiceOrderCaseCreateSaleButtonWidget*>())
            if (c->button() && c->button()->isVisible())
                return c->button();
        return nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return createButton() != nullptr; }, 15000))
        << "the card offers the sales order at the case store";
    step("1_case");
    ASSERT_TRUE(createButton());
    QTest::mouseClick(createButton(), Qt::LeftButton);
    // Create it and take payment now; the case's own new order opens without a take-over question.
    ASSERT_NO_FATAL_FAILURE(confirmShown(run));
    ASSERT_NO_FATAL_FAILURE(confirmShown(run));
    ASSERT_TRUE(test::passSalePinGate(run.window()));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    const api::Json* row = standin.store().table(QStringLiteral("serviceOrders")).find(caseUid);
    ASSERT_TRUE(row);
    const QString orderUid = QString::fromStdString(row->at("items")[0].value("salesOrderUid", ""));
    ASSERT_FALSE(orderUid.isEmpty()) << "the case's lines are on the new order";
    ASSERT_TRUE(test::pumpUntil(
        [&] { return sale.state().order.data && sale.state().order.data->orderUid == orderUid; }, 15000))
        << "the order is open in the sale";
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(view);
    step("2_sale");
    // The sale holds the keys as it opens from the case (no click needed), and Ctrl+Enter takes the
    // payment.
    const bool saleHasKeys = test::pumpUntil([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 5000);
    if (!saleHasKeys) {
        std::string chain;
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            chain += std::string(w->metaObject()->className()) + "/" + w->objectName().toStdString() + " < ";
        ADD_FAILURE() << "the keys are at " << chain;
    }
    ASSERT_TRUE(saleHasKeys);
    test::pumpEvents(300);
    ASSERT_TRUE(view->isAncestorOf(QApplication::focusWidget())) << "and they stay there";

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The till is opened with its counted float first.
    ASSERT_TRUE(
        test::pumpUntil([&] { return test::shownIn(run.window(), QStringLiteral("openTillView")) != nullptr; }, 10000));
    test::pumpEvents(250);
    test::typeDemoKeys(QStringLiteral("1000"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(payInCash(run));
    GlobalButton* back = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            back = run.window().findChild<GlobalButton*>(QStringLiteral("backToCase") + caseUid);
            return back && back->isVisible();
        },
        10000));
    const auto paid = standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(orderUid);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->settleState, api::OrderSettleStateENUM::complete) << "the stand-in holds the order paid";
    step("3_paid");

    test::tap(Qt::Key_J, Qt::ControlModifier);
    ServiceOrderCaseDialog* again = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (again = shownCase(run, caseUid)) != nullptr; }, 15000))
        << "Ctrl+J opens the case again over the workspace";
    EXPECT_FALSE(run.window().findChild<PaymentFlowSettlementCompletedView*>()) << "the payment is gone";
    const auto pages = run.window().findChildren<ServiceOrdersPage*>();
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](ServiceOrdersPage* p) { return p->isVisible(); }))
        << "the workspace is the page under the case";
    EXPECT_EQ(again->cubit()->state().serviceOrder.data->serviceNumber, QStringLiteral("S-5103"));
    // Read again, every priced line is on the paid order.
    const api::Json* after = standin.store().table(QStringLiteral("serviceOrders")).find(caseUid);
    ASSERT_TRUE(after);
    for (const api::Json& item : after->at("items")) {
        if (item.value("totalPrice", qint64(0)) != 0) {
            EXPECT_EQ(QString::fromStdString(item.value("salesOrderUid", "")), orderUid);
        }
    }
    // Paid, the case owes nothing more.
    EXPECT_EQ(after->value("paymentState", std::string()), "PAID");
    EXPECT_EQ(after->value("amountDue", qint64(-1)), 0);
    step("4_back");
}

} // namespace service_workspace_requests_e2e
