// Taking payment for a case's sales order: only an order held at a till asks before it is taken over.

#include <gtest/gtest.h>

#include "features/openers/feature_dialog_openers.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "support/run_task.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_pay_tests {

// Two process-wide settings are changed by the test and put back here: the sale hooks held in
// AppRoot and the onOpenOrder opener. Without that, a later test in the same process would find
// lambdas that refer to lists already gone.
class ServiceOrderCasePayTest : public QuoteCaseHarness {
protected:
    void TearDown() override
    {
        // The registered hooks are a local of the test body and no longer exist at this point, so
        // the pointer is cleared before the harness takes down its own parts.
        AppRoot::self().replace<ServiceOrderCaseSaleHooks>(nullptr);
        openerSet<FeatureDialogOpeners>().onOpenOrder = previousOpener;
        QuoteCaseHarness::TearDown();
    }
    // Initialised when the fixture is constructed, before the test body assigns its own opener, so
    // it holds what was set beforehand.
    decltype(FeatureDialogOpeners::onOpenOrder)::Function previousOpener =
        openerSet<FeatureDialogOpeners>().onOpenOrder.function();
};

TEST_F(ServiceOrderCasePayTest, TheCasesOwnNewOrderOpensWithoutAskingAndOneAtATillAsksFirst)
{
    openCase();
    ServiceOrderCaseSaleHooks hooks = ServiceOrderCaseSaleHooks::standard();
    QList<QString> asked;
    // Stands in for the question: it notes the order and answers yes, so the payment goes on
    // without a dialog.
    hooks.confirmTakeOver = [&asked](QWidget*, Order order, ServiceRepository) -> QCoro::Task<std::optional<bool>> {
        asked.append(order.orderUid);
        co_return true;
    };
    AppRoot::self().replace<ServiceOrderCaseSaleHooks>(&hooks);
    QList<QString> opened;
    openerSet<FeatureDialogOpeners>().onOpenOrder = [&opened](QWidget*, Order order, bool) -> QCoro::Task<void> {
        opened.append(order.orderUid);
        co_return;
    };

    // Just made by the case: open, at no till.
    Order fresh;
    fresh.orderUid = QStringLiteral("order-new");
    fresh.storeUid = QStringLiteral("store-oslo");
    fresh.orderState = OrderOrderStateENUM::open;
    runTask(onPayServiceOrderCaseSalesOrder(page, caseCubit, fresh));
    EXPECT_TRUE(asked.isEmpty()) << "no take-over question for an order on no till";
    EXPECT_EQ(opened, QList<QString>{"order-new"});

    // Open at a till: the question comes first.
    Order atTill = fresh;
    // Being a copy of the first order, this one differs in nothing but its uid and its till, so
    // the question can be put down to the till.
    atTill.orderUid = QStringLiteral("order-till");
    atTill.tillUid = QStringLiteral("till-2");
    runTask(onPayServiceOrderCaseSalesOrder(page, caseCubit, atTill));
    EXPECT_EQ(asked, QList<QString>{"order-till"});
    EXPECT_EQ(opened, (QList<QString>{"order-new", "order-till"}));
}

} // namespace service_order_case_pay_tests
