/*
 * Renders the order and receipt sections with fixed demo data and takes a picture of each page
 * under two themes. The shot functions build orders from JSON patches; showOrder() lays an order
 * out in two columns, while the receipt and task tests build their own pages. Each test sets its
 * theme first, then places the page and ends in shootBoth(), which checks that the expected texts
 * are on screen before the picture is saved. The theme comes from the test parameter, whose name
 * also ends the picture's name.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/orders/sections/order_action_button.h"
#include "features/orders/sections/order_customer_section.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/sections/order_info_section.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_receipts_section.h"
#include "features/orders/sections/order_settlements_section.h"
#include "features/orders/sections/order_totals.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "l10n/app_localizations.h"
#include "order_section_fixtures.h"
#include "order_section_view_fixture.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/list_tiles.h"

using namespace tallyra;
using tallyra::test::orderSectionOrder;
using tallyra::test::orderSectionReceipt;
using tallyra::test::orderSectionRecord;
using tallyra::test::orderSectionRecords;
using tallyra::test::orderSectionTask;

namespace {

// The customer part of an order patch, kept apart from the order's own keys. It is constant and
// must be copied before anything is merged into it.
const api::Json kShotIngrid = {{"customerUid", "customer-demo-1"},
                               {"customerAddress",
                                {{"firstname", "Ingrid"},
                                 {"lastname", "Solberg"},
                                 {"displayName", "Ingrid Solberg"},
                                 {"address", "Thorvald Meyers gate 12"},
                                 {"postalCode", "0555"},
                                 {"city", "Oslo"},
                                 {"mobile", "+4791111111"},
                                 {"email", "ingrid.solberg@example.no"}}}};

// Open, with a pre-payment, a deviation and a handling.
Order shotOpenOrder()
{
    // A copy, so that the merge below leaves the shared customer as it is.
    api::Json o = kShotIngrid;
    // Objects are merged key by key, but arrays such as items and settlements replace those of the
    // base record whole, which is why their elements are made as complete records. The deviation
    // points at the item through line-helmet, so the two uids must stay equal. Profit 71900 and
    // cost 72000 make 143900, of which the profit is 49.97 percent, written as 4997.
    o.merge_patch({{"orderNumber", "70102"},
                   {"note", "Customer picks up on Friday"},
                   {"internalNote", "Helmet size M reserved from Bryggen"},
                   {"items", orderSectionRecords("item", {{{"orderItemUid", "line-helmet"}, {"sku", "BZ20-M"}}})},
                   {"orderTotals",
                    {{"grandTotal", 179900},
                     {"grossProfitAmount", 71900},
                     {"grossProfitPercentage", 4997},
                     {"costTotal", 72000}}},
                   {"settlementTotals", {{"totals", 50000}, {"remaining", 129900}}},
                   {"settlements",
                    orderSectionRecords(
                        "settlement",
                        {{{"settlementCode", "PREPAYMENT"}, {"settlementName", "Pre-payment"}, {"amount", -50000}}})},
                   {"deviations",
                    {{{"type", "STOCK_IS_MISSING"},
                      {"orderItemUids", {"line-helmet"}},
                      {"openedAt", "2026-03-02T10:00:00.000Z"},
                      {"description", "Not on the shelf in Storgata"}}}},
                   {"orderhandlings",
                    {{{"active", true},
                      {"createdAt", "2026-03-02T09:00:00.000Z"},
                      {"createdBy", "user-1"},
                      {"description", ""},
                      {"handlingUid", "handling-demo-assembly"},
                      {"lastModifiedAt", "2026-03-02T09:00:00.000Z"},
                      {"lastModifiedBy", "user-1"},
                      {"name", "Sykkelmontering"},
                      {"orderHandlingUid", "oh-1"},
                      {"state", "IN_PROGRESS"}}}}});
    return orderSectionOrder(o);
}

// Settled with a card and a partly paid invoice, for a company with a contact.
Order shotInvoiceOrder()
{
    // The amounts have to agree with each other: card 120000 and invoice 80000 make the 200000 of
    // both totals. The invoice has 50000 paid, which leaves 30000 outstanding. One external id has
    // a label and the other only a key, so both forms reach the info section.
    return orderSectionOrder(
        {{"orderNumber", "70103"},
         {"customerUid", "customer-demo-3"},
         {"customerAddress",
          {{"companyName", "Nordmarka Sykkelklubb"},
           {"displayName", "Nordmarka Sykkelklubb"},
           {"address", "Sognsveien 75"},
           {"postalCode", "0855"},
           {"city", "Oslo"},
           {"mobile", "+4793333333"}}},
         {"customerContact", {{"displayName", "Per Hansen"}, {"mobile", "+4792222222"}}},
         {"settleState", "COMPLETE"},
         {"deliveryState", "COMPLETE"},
         {"orderState", "COMPLETE"},
         {"externalIds",
          {{{"key", "webshop"}, {"value", "W-1001"}, {"visibility", "INTERNAL"}},
           {{"key", "erp"}, {"label", "ERP order"}, {"value", "E-77"}, {"visibility", "EXTERNAL"}}}},
         {"orderTotals", {{"grandTotal", 200000}, {"totalDiscount", 10000}}},
         {"settlementTotals", {{"totals", 200000}}},
         {"discounts", orderSectionRecords("discount", {{{"discountReference", "Club agreement 2026"}}})},
         {"settlements",
          orderSectionRecords(
              "settlement",
              {{{"settlementCode", "NETS_CARD"},
                {"settlementName", "Card"},
                {"amount", 120000},
                {"storeSettlementIssuer", {{"storeSettlementIssuerUid", "i-1"}, {"name", "Nets"}, {"code", "NETS"}}}},
               {{"settlementUid", "s-invoice"},
                {"settlementCode", "INVOICE"},
                {"settlementName", "Invoice"},
                {"amount", 80000},
                {"status", "NEW"},
                {"paymentAmount", 50000},
                {"createdAt", "2026-03-02T09:11:00.000Z"},
                {"parameters",
                 {{{"key", "DUE_DATE"}, {"value", "2026-04-01"}, {"name", "Due date"}, {"type", "DATE"}},
                  {{"key", "REFERENCE"}, {"value", "Per Hansen"}, {"name", "Reference"}, {"type", "TEXT"}}}}}})}});
}

// A refund to a guest customer.
Order shotRefundOrder()
{
    // Refund amounts are negative throughout, and the one cash settlement of -49900 equals the
    // grand total and the settled total.
    return orderSectionOrder(
        {{"orderNumber", "70104"},
         {"customerAddress",
          {{"displayName", "Eva Lund"},
           {"firstname", "Eva"},
           {"lastname", "Lund"},
           {"city", "Bergen"},
           {"mobile", "+4794444444"}}},
         {"settleState", "COMPLETE"},
         {"orderTotals", {{"grandTotal", -49900}, {"grossProfitAmount", -20000}, {"grossProfitPercentage", -4008}}},
         {"settlementTotals", {{"totals", -49900}}},
         {"settlements",
          orderSectionRecords("settlement",
                              {{{"settlementCode", "CASH"}, {"settlementName", "Cash"}, {"amount", -49900}}})}});
}

// One theme to run under. The name becomes part of both the test's name and the picture's, so it
// must be unique and limited to letters, digits and underscores.
struct ShotTheme {
    const char* name;
    RetailThemeSetting setting;
};

// Takes the window and device from the view fixture and GetParam() from the parameter interface;
// the two bases are independent, as the view fixture is an ordinary test class.
class OrderSectionsScreenshots : public test::OrderSectionViewTest, public ::testing::WithParamInterface<ShotTheme> {
protected:
    // The order's sections in two columns, as the order details dialog places them.
    void showOrder(const Order& order, bool showGrossProfit)
    {
        // Created without a parent; place() at the end puts it in the window, which then owns the
        // page and all that its layouts hold.
        auto* page = new QWidget;
        auto* columns = new QHBoxLayout(page);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(16);
        auto* left = new QVBoxLayout;
        left->setSpacing(12);
        // The section gets just the customer fields and not the order, so a field left out here
        // would be missing from the picture without an error.
        left->addWidget(new GlobalOrderCustomerSectionWidget({.customerUid = order.customerUid,
                                                              .customerAddress = order.customerAddress,
                                                              .customerContact = order.customerContact}));
        // The caller chooses which rows the info section may show, so a new kind of row must be
        // added to this list to appear in the pictures.
        left->addWidget(new GlobalOrderInfoSectionWidget(
            order,
            {GlobalOrderInfoRow::orderNumber, GlobalOrderInfoRow::paymentState, GlobalOrderInfoRow::deliveryState,
             GlobalOrderInfoRow::total, GlobalOrderInfoRow::prePaid, GlobalOrderInfoRow::seller,
             GlobalOrderInfoRow::created, GlobalOrderInfoRow::store, GlobalOrderInfoRow::externalIds}));
        left->addWidget(new GlobalOrderDeviationsFramedSectionWidget(order));
        left->addWidget(new GlobalOrderHandlingsSectionWidget(order.orderhandlings));
        // Takes up the spare height below the sections, so they are not stretched when the other
        // column is taller.
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->setSpacing(12);
        // The callbacks here and in the notes section do nothing, as no test in this class clicks
        // them.
        right->addWidget(new GlobalOrderSettlementsSectionWidget(
            {.settlements = order.settlements, .onChangeDueDate = [](const Settlement&, const QDate&) {}}));
        right->addWidget(new GlobalOrderNotesSectionWidget(
            {.note = order.note, .internalNote = order.internalNote, .onEditNote = [](int) {}}));
        // The values come from the order's totals, whereas the paid and outstanding amounts are
        // passed separately, from its settlements. For the invoice order, 30000 is outstanding.
        GlobalOrderTotalsRowArgs totals{.values = GlobalOrderTotalsValues::fromOrder(order),
                                        .showGrossProfit = showGrossProfit,
                                        .paidAmount = order.settlementTotals.totals,
                                        .outstandingAmount = order.outstandingInvoiceAmount()};
        // The remaining amount after a pre-payment is set for an open order only; for a settled
        // one the field keeps its default.
        if (!order.isSettled())
            totals.prePaidRemaining = order.remainingAfterPrePayment();
        right->addWidget(
            new GlobalSectionWidget(AppLocalizations::current().totals(), new GlobalOrderTotalsRowWidget(totals)));
        right->addStretch(1);
        // Equal stretch factors share the width evenly between the columns.
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        place(page);
    }
    // The picture, once what it is taken for is on it.
    void shootBoth(const char* name, const QStringList& shows)
    {
        // Layout and painting must be done before the texts are looked for; shoot() waits once
        // more before it takes the picture.
        pumpEvents(40);
        // Comes before the picture, so that a page lacking its content is reported by the text
        // that is missing and not just seen in the image.
        test::expectShown(&window, QString::fromLatin1(name), shows);
        // The theme name keeps the runs apart: the refund gives order_sections_refund_default and
        // order_sections_refund_chain.
        shoot(QString::fromLatin1(name) + QLatin1Char('_') + QString::fromLatin1(GetParam().name));
    }
};

TEST_P(OrderSectionsScreenshots, OpenOrderWithAPrePayment)
{
    // Set before the widgets are built and kept to the end of the test, so building, painting and
    // the picture all happen under the same theme.
    test::ScopedTheme theme(GetParam().setting);
    // Gross profit is switched on here, and the 719,00 expected below is the order's profit of
    // 71900.
    showOrder(shotOpenOrder(), true);
    shootBoth("order_sections_open_prepaid",
              {QStringLiteral("70102"), QStringLiteral("Ingrid Solberg"), QStringLiteral("Customer picks up on Friday"),
               QStringLiteral("Helmet size M reserved from Bryggen"), QStringLiteral("Not on the shelf in Storgata"),
               QStringLiteral("Sykkelmontering"), QStringLiteral("Pre-payment"), QStringLiteral("1 799,00"),
               QStringLiteral("Remaining 799,00"), QStringLiteral("719,00")});
}

TEST_P(OrderSectionsScreenshots, SettledOrderWithAnInvoice)
{
    test::ScopedTheme theme(GetParam().setting);
    // Gross profit is off for this one. The expected amounts are the total of 200000 and its two
    // parts, 120000 by card and 80000 by invoice.
    showOrder(shotInvoiceOrder(), false);
    shootBoth("order_sections_settled_invoice",
              {QStringLiteral("70103"), QStringLiteral("Nordmarka Sykkelklubb"), QStringLiteral("Per Hansen"),
               QStringLiteral("ERP order"), QStringLiteral("E-77"), QStringLiteral("Card"), QStringLiteral("Invoice"),
               QStringLiteral("2 000,00"), QStringLiteral("1 200,00"), QStringLiteral("800,00")});
}

TEST_P(OrderSectionsScreenshots, Refund)
{
    test::ScopedTheme theme(GetParam().setting);
    // Gross profit is on, so the refund's loss of 20000 must also be found, as 200,00.
    showOrder(shotRefundOrder(), true);
    shootBoth("order_sections_refund",
              {QStringLiteral("70104"), QStringLiteral("Eva Lund"), QStringLiteral("Cash"), QStringLiteral("499,00"),
               QStringLiteral("200,00")});
}

TEST_P(OrderSectionsScreenshots, ReceiptInformationAndReceipts)
{
    test::ScopedTheme theme(GetParam().setting);
    const Order invoice = shotInvoiceOrder();
    // The settlements add up to the grand total, 120000 and 80000 making 200000, and the invoice
    // is again partly paid. The external id has a label, and the check below wants that label and
    // its value in the information section.
    const ReceiptResponse first = orderSectionReceipt(
        {{"grandTotal", 200000},
         {"externalIds",
          {{{"key", "fiscal"}, {"label", "Fiscal number"}, {"value", "F-2026-00412"}, {"visibility", "INTERNAL"}}}},
         {"deliveryState", "COMPLETE"},
         {"settlements",
          orderSectionRecords("settlement",
                              {{{"settlementName", "Card"}, {"amount", 120000}},
                               {{"settlementCode", "INVOICE"},
                                {"settlementName", "Invoice"},
                                {"amount", 80000},
                                {"status", "NEW"},
                                {"paymentAmount", 50000}}})}});
    // Needs its own uid and voucher number, as the base record would otherwise give all three
    // receipts the same ones. The FAILED state is there for the chip on its row.
    const ReceiptResponse refund = orderSectionReceipt(
        {{"orderReceiptUid", "r-2"},
         {"voucherNumber", "5522"},
         {"grandTotal", -49900},
         {"orderReceiptState", "FAILED"},
         {"settlements",
          orderSectionRecords("settlement",
                              {{{"settlementCode", "CASH"}, {"settlementName", "Cash"}, {"amount", -49900}}})}});
    // Still being settled, so its row shows the state where the settled ones show their time.
    const ReceiptResponse open = orderSectionReceipt(
        {{"orderReceiptUid", "r-3"}, {"voucherNumber", "5523"}, {"settleState", "IN_PROGRESS"}, {"grandTotal", 10000}});
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->addWidget(new GlobalReceiptInfoSectionWidget(first));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    // A completed reading is needed for rows to appear. The callback is a stub, since this test
    // opens no receipt.
    right->addWidget(new GlobalOrderReceiptsSectionWidget(
        AsyncData<QList<ReceiptResponse>>::complete({first, refund, open}), [](const ReceiptResponse&) {}));
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    place(page);
    (void)invoice;
    shootBoth("order_sections_receipts",
              {QStringLiteral("Fiscal number"), QStringLiteral("F-2026-00412"), QStringLiteral("5522"),
               QStringLiteral("5523"), QStringLiteral("Card"), QStringLiteral("Invoice"), QStringLiteral("Cash")});
}

TEST_P(OrderSectionsScreenshots, TasksPendingAndFailedWithRetry)
{
    test::ScopedTheme theme(GetParam().setting);
    // Attempt 2 has the higher number, so its error is the one shown, without the spaces around
    // it. The check for "Paper out" at the end depends on this.
    const api::Json failedAttempts = {orderSectionRecord("attempt", {{"attempt", 1}, {"error", "Printer offline"}}),
                                      orderSectionRecord("attempt", {{"attempt", 2}, {"error", "  Paper out  "}})};
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    // No task here has failed and no retry callback is given, so this section has neither an error
    // nor a button. The skipped task gets no row.
    left->addWidget(new GlobalReceiptTasksSectionWidget(
        {.tasks = AsyncData<QList<OrderReceiptTask>>::complete(
             {orderSectionTask({{"taskType", "FISCAL_SIGN_RECEIPT"}, {"status", "COMPLETE"}}),
              orderSectionTask({{"taskType", "PRINT_RECEIPT"}, {"status", "IN_PROGRESS"}}),
              orderSectionTask({{"taskType", "CHECKOUT_RECEIPT_EMAIL"}, {"status", "PENDING"}}),
              orderSectionTask({{"taskType", "LOYALTY_POINTS_SYNC"}, {"status", "SKIPPED"}})})}));
    auto* shortForm = new QWidget;
    auto* shortColumn = new QVBoxLayout(shortForm);
    // One short row per listed status, so all five chip colours can be compared in one picture.
    // The expected "Skipped" comes from here, because the full section leaves skipped tasks out.
    for (OrderReceiptTaskStatusENUM s : {OrderReceiptTaskStatusENUM::pending, OrderReceiptTaskStatusENUM::inProgress,
                                         OrderReceiptTaskStatusENUM::complete, OrderReceiptTaskStatusENUM::failed,
                                         OrderReceiptTaskStatusENUM::skipped})
        shortColumn->addWidget(
            new GlobalOrderReceiptTaskWidget({OrderReceiptTaskTypeENUM::printReceipt, QString(), s}));
    // The short rows get a plain section frame with a title, as they have none of their own.
    left->addWidget(new GlobalSectionWidget(QStringLiteral("Payment"), shortForm));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    // Two of the three tasks have failed, which gives the expected "2 failed". Both the callback
    // and a failed task are needed for the retry button, and the retry error is shown along with
    // it.
    right->addWidget(new GlobalReceiptTasksSectionWidget(
        {.tasks = AsyncData<QList<OrderReceiptTask>>::complete(
             {orderSectionTask({{"taskType", "FISCAL_SIGN_RECEIPT"}, {"status", "COMPLETE"}}),
              orderSectionTask({{"taskType", "PRINT_RECEIPT"}, {"status", "FAILED"}, {"attempts", failedAttempts}}),
              orderSectionTask({{"taskType", "EHF_INVOICE_SEND"}, {"status", "FAILED"}})}),
         .retryError = QStringLiteral("The printer did not answer. Try again."),
         .onRetry = [] {}}));
    // The enumerator ends in an underscore because delete is a reserved word in C++.
    for (OrderActionENUM a : {OrderActionENUM::pay, OrderActionENUM::park, OrderActionENUM::delete_})
        right->addWidget(new OrderActionButtonWidget(a, [](OrderActionENUM) {}));
    // A second delete button, now with the optional third argument set, stands below the first so
    // the two looks can be compared.
    right->addWidget(new OrderActionButtonWidget(
        OrderActionENUM::delete_, [](OrderActionENUM) {}, true));
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    place(page);
    // A failed task shows its last attempt's error.
    shootBoth("order_sections_tasks",
              {QStringLiteral("2 failed"), QStringLiteral("Paper out"), QStringLiteral("Try again"),
               QStringLiteral("The printer did not answer. Try again."), QStringLiteral("Skipped")});
}

// Runs each of the five tests once per theme, ten runs in all. The last argument names the runs
// after the theme instead of an index, as in Themes/OrderSectionsScreenshots.Refund/chain, so a
// single one is easy to filter for.
INSTANTIATE_TEST_SUITE_P(Themes, OrderSectionsScreenshots,
                         ::testing::Values(ShotTheme{"default", RetailThemeSetting::tallyraDefault},
                                           ShotTheme{"chain", RetailThemeSetting::vikmoClassic}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
