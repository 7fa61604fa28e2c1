/*
 * Runs one table of quantities through the text makers of several widgets and of an order line,
 * and compares each result with the grouped text expected there. Quantities are whole numbers of
 * hundredths, so 250 stands for 2.5 and 300 for 3. A text maker joins the check by getting rows of
 * its own in the table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/models/order/order_item.h"
#include "features/orders/customer_orders/customer_orders.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"
#include "features/products/warehouse_selection_list.h"
#include "features/products/widgets/list_item_body_product.h"
#include "service/service_order_case/parts/service_order_case_part_dialog.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"

using namespace tallyra;

namespace {

// Every text maker of a quantity shown outside a table that can be called alone: the largest whole
// quantity the fields take, a large one with a part of a piece, and an ordinary one, each grouped by
// three as amounts are (with its own decimal mark).
TEST(ShownQuantities, EveryQuantityShownOutsideATableIsGroupedAsAmountsAre)
{
    // The order line's text is a member function, so this wraps it to fit the table's signature.
    // Just the ordered quantity is set; the other fields keep their defaults, and the full ordered
    // amount is expected as left to collect.
    const auto toCollect = [](qint64 hundredths) {
        OrderItem line;
        line.quantityOrdered = hundredths;
        return line.quantityToCollectDisplayable();
    };
    const struct {
        const char* place;
        std::function<QString(qint64)> text;
        qint64 hundredths;
        // Passed through shownAmounts before comparing. Trailing zeros of the fraction are
        // dropped: 123'456'750 ends in 7,5 and not 7,50. The decimal mark, comma or point, differs
        // by place and is part of what is checked.
        const char* shown;
    } cases[] = {
        {"a service case's part", serviceOrderCasePartQuantityText, 999'999'999'999'900, "9 999 999 999 999"},
        {"a service case's part", serviceOrderCasePartQuantityText, 123'456'750, "1 234 567,5"},
        {"a service case's part", serviceOrderCasePartQuantityText, 300, "3"},
        {"product info", productInfoPlainNumber, 999'999'999'999'900, "9 999 999 999 999"},
        {"product info", productInfoPlainNumber, 123'456'750, "1 234 567.5"},
        {"product info", productInfoPlainNumber, 250, "2.5"},
        {"a customer order's availability", ProductAvailabilityChip::quantityText, 99'999'999'999'900,
         "999 999 999 999"},
        {"a customer order's availability", ProductAvailabilityChip::quantityText, 123'456'725, "1 234 567.25"},
        {"the warehouse choice", GlobalWarehouseSelectionListWidget::quantityText, 123'456'700, "1 234 567"},
        {"the warehouse choice", GlobalWarehouseSelectionListWidget::quantityText, -150'000, "-1 500"},
        {"a product's stock", GlobalListItemBodyProduct::quantityText, 999'999'999'999'900, "9 999 999 999 999"},
        {"a product's stock", GlobalListItemBodyProduct::quantityText, 100'050, "1 000,5"},
        {"an order line to collect", toCollect, 99'999'999'999'900, "999 999 999 999"},
        {"an order line to collect", toCollect, 1'000'000, "10 000"},
        {"an order line to collect", toCollect, 700, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text(c.hundredths), test::shownAmounts(c.shown)) << c.place << ": " << c.hundredths;
}

} // namespace
