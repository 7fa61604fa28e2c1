/*
 * Checks the loaders and text helpers behind an order's additional data against in-memory answers
 * instead of a backend. A test builds an order from stock lines and links, fills the answer tables
 * of a recorder and runs a loader to its end; the recorder then shows which reads were made. The
 * checks on links, insurance and reservation texts are plain function calls and need neither
 * recorder nor device. Quantities are in hundredths of a piece, so 100 is one piece and 250 is
 * shown as 2,5.
 */
#include <gtest/gtest.h>

#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "features/orders/order_additional_data.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include <stdexcept>

using namespace tallyra;

namespace {

using LinkT = OrderLinkTypeResponseENUM;

// Builds a line that qualifies for the stock read: stock type, warehouse reservation and, when
// given, a warehouse uid. Tests then change one property to take a line out. No delivery uid is
// set, so such a line alone causes no deliveries read.
OrderItem stockLine(const char* uid, const char* product, std::optional<QString> warehouse)
{
    OrderItem item;
    item.orderItemUid = QString::fromUtf8(uid);
    item.productUid = QString::fromUtf8(product);
    item.productType = ProductTypeENUM::stock;
    item.quantityOrdered = 100;
    item.quantityReserved = 100;
    item.reservationType = SalesReservationTypeENUM::warehouse;
    item.warehouseUid = std::move(warehouse);
    item.warehouseName = QStringLiteral("Storgata Lager");
    return item;
}

OrderLinkType additionalLink(const char* order, const char* item, LinkT type)
{
    OrderLinkType l;
    l.orderUid = QString::fromUtf8(order);
    l.orderItemUid = QString::fromUtf8(item);
    l.storeUid = QStringLiteral("store-t");
    l.type = type;
    return l;
}

// Records the reads and answers from tables given by the test.
struct AdditionalReadsRecorder {
    QList<ProductSearchStockRequest> stockRequests;
    QList<std::optional<qint64>> pageSizes;
    QStringList calls;
    ProductSearchStockListResponse stock;
    OrderDeliveryListResponse deliveries;
    DeliveryProviderWithMethodListResponse methods;
    bool methodsFail = false;

    // The returned functions hold a pointer to this recorder, and a lambda coroutine reads its
    // captures through the closure, not from its own frame. The recorder and the functions must
    // therefore live until the task has finished; the tests run each task to its end within the
    // expression that calls reads().
    OrderAdditionalDataReads reads()
    {
        OrderAdditionalDataReads r;
        r.getStockListForProductsAndLocations =
            [this](ProductSearchStockRequest request, QString,
                   std::optional<qint64> pageSize) -> QCoro::Task<ProductSearchStockListResponse> {
            stockRequests.append(request);
            pageSizes.append(pageSize);
            co_return stock;
        };
        r.listDeliveriesForAnOrder = [this](QString, QString, QString) -> QCoro::Task<OrderDeliveryListResponse> {
            calls.append(QStringLiteral("deliveries"));
            co_return deliveries;
        };
        r.listDeliveryMethodsWithProvider = [this](QString) -> QCoro::Task<DeliveryProviderWithMethodListResponse> {
            calls.append(QStringLiteral("methods"));
            // The throw happens inside the coroutine, so it is kept in the task and comes out
            // where the loader awaits it. The name is recorded first, so a failing read still
            // counts in calls.
            if (methodsFail)
                throw std::runtime_error("methods are down");
            co_return methods;
        };
        return r;
    }
};

ProductSearchStockDetails stockOf(const char* product, QList<std::pair<const char*, qint64>> warehouses)
{
    ProductSearchStockDetails d;
    d.productUid = QString::fromUtf8(product);
    for (const auto& [uid, quantity] : warehouses) {
        WarehouseStockDetails w;
        w.warehouseUid = QString::fromUtf8(uid);
        w.quantityStock = quantity;
        d.warehouseStockDetails.append(w);
    }
    return d;
}

class OrderAdditionalDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-t");
        test::runTask(context.device().setDeviceInfo(info));
    }
    test::TestDeviceContext context;
    AdditionalReadsRecorder recorder;
};

TEST_F(OrderAdditionalDataTest, StockIsReadOnceForTheLinesThatCanShowIt)
{
    Order order;
    OrderItem onPurchase = stockLine("po", "p-po", QStringLiteral("w1"));
    onPurchase.reservationType = SalesReservationTypeENUM::purchaseorder;
    OrderItem noStock = stockLine("ns", "p-ns", QStringLiteral("w1"));
    noStock.productType = ProductTypeENUM::noStock;
    // Lines a and b repeat one product and warehouse, c adds a second warehouse and d a second
    // product. The last three must not reach the request: e has no warehouse, po is reserved on a
    // purchase order and ns is not a stock product.
    order.items = {stockLine("a", "p1", QStringLiteral("w1")),
                   stockLine("b", "p1", QStringLiteral("w1")),
                   stockLine("c", "p1", QStringLiteral("w2")),
                   stockLine("d", "p2", QStringLiteral("w1")),
                   stockLine("e", "p3", std::nullopt),
                   onPurchase,
                   noStock};
    // p2 is answered for w9 alone, which no line uses. The result must hold 0 for p2 in w1 rather
    // than leave the pair out, and w9 must not appear. The request also covers p2 in w2, since it
    // lists products and warehouses separately, but no line has that pair, so it is absent too.
    recorder.stock.items = {stockOf("p1", {{"w1", 250}, {"w2", 300}}), stockOf("p2", {{"w9", 100}})};

    const QList<ItemStockInfo> stock = test::runTask(fetchItemStockInfo(recorder.reads(), order));

    ASSERT_EQ(recorder.stockRequests.size(), 1);
    EXPECT_EQ(recorder.stockRequests[0].productUids, (QList<QString>{"p1", "p2"}));
    EXPECT_EQ(recorder.stockRequests[0].warehouseUids, (QList<QString>{"w1", "w2"}));
    EXPECT_FALSE(recorder.stockRequests[0].storeUids.has_value());
    EXPECT_EQ(recorder.pageSizes[0], 2);
    EXPECT_EQ(stock, (QList<ItemStockInfo>{{"w1", "p1", 250}, {"w2", "p1", 300}, {"w1", "p2", 0}}));
    ASSERT_NE(findItemStockInfo(stock, order.items[2]), nullptr);
    EXPECT_EQ(findItemStockInfo(stock, order.items[2])->stockQuantity, 300);
    EXPECT_EQ(findItemStockInfo(stock, order.items[4]), nullptr);
}

TEST_F(OrderAdditionalDataTest, NothingIsReadWhenNothingQualifies)
{
    Order order;
    order.items = {stockLine("e", "p3", std::nullopt)};
    EXPECT_TRUE(test::runTask(fetchItemStockInfo(recorder.reads(), order)).isEmpty());
    EXPECT_TRUE(test::runTask(fetchOrderDeliveriesWithDetails(recorder.reads(), order)).isEmpty());
    EXPECT_TRUE(recorder.stockRequests.isEmpty());
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(OrderAdditionalDataTest, DeliveriesGetTheFirstMatchingMethodAfterTheDeliveriesRead)
{
    Order order;
    OrderItem line = stockLine("a", "p1", QStringLiteral("w1"));
    line.deliveryUid = QStringLiteral("d-ship");
    order.items = {line};
    OrderDelivery shipping;
    shipping.deliveryUid = QStringLiteral("d-ship");
    shipping.shipping.deliveryProviderMethodUid = QStringLiteral("m1");
    OrderDelivery pickup;
    pickup.deliveryUid = QStringLiteral("d-pickup");
    pickup.storePickup = OrderDeliveryStorePickup{};
    recorder.deliveries.items = {shipping, pickup};
    DeliveryProviderWithMethod first;
    first.deliveryProvider.name = QStringLiteral("Posten");
    first.deliveryProviderMethod.deliveryProviderMethodUid = QStringLiteral("m1");
    // Both entries carry method m1 and differ in provider name, so comparing with first proves
    // that the earlier entry wins. The pickup names no method and must end up without a provider.
    DeliveryProviderWithMethod second = first;
    second.deliveryProvider.name = QStringLiteral("Bring");
    recorder.methods.items = {first, second};

    const auto loaded = test::runTask(loadOrderDeliveriesWithDetails(recorder.reads(), order));

    EXPECT_EQ(recorder.calls, (QStringList{"deliveries", "methods"}));
    ASSERT_TRUE(loaded.isComplete());
    ASSERT_EQ(loaded.data->size(), 2);
    EXPECT_EQ((*loaded.data)[0].deliveryProviderWithMethod, first);
    EXPECT_FALSE((*loaded.data)[1].deliveryProviderWithMethod.has_value());
    EXPECT_EQ(groupableDeliveryUids(*loaded.data), (QSet<QString>{"d-ship", "d-pickup"}));

    // The deliveries read still succeeds here, yet the whole load becomes an error without data:
    // deliveries are not handed on without their methods.
    recorder.methodsFail = true;
    const auto failed = test::runTask(loadOrderDeliveriesWithDetails(recorder.reads(), order));
    EXPECT_TRUE(failed.isError());
    EXPECT_FALSE(failed.data.has_value());
}

TEST(OrderLinkedReferences, OneLinkPerOtherOrder)
{
    Order order;
    order.orderUid = QStringLiteral("self");
    OrderItem a = stockLine("a", "p1", QStringLiteral("w1"));
    // The three credit links name different lines, x, y and z, of one order, so duplicates are
    // judged by the order uid. The link to self is dropped, and the rest keep the order of first
    // appearance: credit-1, then ins-order.
    a.orderLinks = {additionalLink("credit-1", "x", LinkT::credit), additionalLink("self", "a2", LinkT::insured)};
    OrderItem b = stockLine("b", "p1", QStringLiteral("w1"));
    b.orderLinks = {additionalLink("credit-1", "y", LinkT::credit), additionalLink("ins-order", "i", LinkT::insured)};
    OrderItem c = stockLine("c", "p1", QStringLiteral("w1"));
    c.orderLinks = {additionalLink("credit-1", "z", LinkT::credit)};
    order.items = {a, b, c};

    QStringList uids;
    for (const OrderLinkType& l : linkedOrderRefs(order))
        uids.append(l.orderUid);
    EXPECT_EQ(uids, (QStringList{"credit-1", "ins-order"}));
    EXPECT_TRUE(linkedOrderRefs(Order{}).isEmpty());
}

TEST(OrderLinkedReferences, InsuranceCreditsAndLinkedQuantities)
{
    Order order;
    order.orderUid = QStringLiteral("self");
    OrderItem sold = stockLine("sold", "p1", QStringLiteral("w1"));
    sold.quantityOrdered = 300;
    sold.orderLinks = {additionalLink("ins-order", "ins", LinkT::insured)};
    OrderItem ret1 = stockLine("r1", "p1", QStringLiteral("w1"));
    ret1.quantityOrdered = -100;
    ret1.orderLinks = {additionalLink("self", "sold", LinkT::credit)};
    OrderItem ret2 = ret1;
    ret2.orderItemUid = QStringLiteral("r2");
    order.items = {sold, ret1, ret2};

    Order insuranceOrder;
    insuranceOrder.orderUid = QStringLiteral("ins-order");
    OrderItem insurance = stockLine("ins", "p-ins", std::nullopt);
    insurance.quantityOrdered = 100;
    insuranceOrder.items = {insurance};

    EXPECT_TRUE(hasActiveInsurance(sold, {}, order)) << "an insurance line not loaded counts as active";
    EXPECT_TRUE(hasActiveInsurance(sold, {insuranceOrder}, order));
    // One piece was insured and one is now credited, so nothing of the insurance is left. ret1
    // gives false for another reason: its one link is a credit, not an insurance.
    insuranceOrder.items[0].quantityCredited = 100;
    EXPECT_FALSE(hasActiveInsurance(sold, {insuranceOrder}, order));
    EXPECT_FALSE(hasActiveInsurance(ret1, {insuranceOrder}, order));

    // For the sold line, the returns linked to it are added without their sign: 100 + 100 = 200.
    // For a return, the result follows the line passed in: bigReturn shares uid r1 with a line
    // stored at -100 and still gives 200.
    EXPECT_EQ(linkedQuantityForOrderItem(order, sold), 200);
    EXPECT_EQ(linkedQuantityForOrderItem(order, ret1), 100);
    OrderItem bigReturn = ret1;
    bigReturn.quantityOrdered = -200;
    EXPECT_EQ(linkedQuantityForOrderItem(order, bigReturn), 200);

    OrderItem creditedSold = sold;
    creditedSold.orderLinks = {additionalLink("credit-order", "cr", LinkT::credit)};
    Order creditOrder;
    creditOrder.orderUid = QStringLiteral("credit-order");
    // This line keeps the uid r1 from ret1 although the link on the sold line names cr, so the
    // match does not hang on the linked line uid. creditOrder is passed twice below and must come
    // back once. The last check uses the plain sold line, which has no credit link; the link back
    // from creditOrder is not enough.
    OrderItem cr = ret1;
    cr.orderLinks = {additionalLink("self", "sold", LinkT::credit)};
    creditOrder.items = {cr};
    const QList<Order> credited = creditedOrdersForOrderItem({insuranceOrder, creditOrder, creditOrder}, creditedSold);
    ASSERT_EQ(credited.size(), 1);
    EXPECT_EQ(credited[0].orderUid, QStringLiteral("credit-order"));
    EXPECT_TRUE(creditedOrdersForOrderItem({creditOrder}, sold).isEmpty());
}

// Joins with a slash so that span borders show up in one comparable string. Separators are spans
// too, and an empty last span appears as a trailing slash.
QString spanTexts(const QList<SimpleTextSpanItem>& spans)
{
    QStringList out;
    for (const SimpleTextSpanItem& s : spans)
        out.append(s.text);
    return out.join(QStringLiteral("/"));
}

TEST(OrderReservationTexts, PartsByReservation)
{
    OrderItem warehouse = stockLine("a", "p1", QStringLiteral("w1"));
    // 250 prints as 2,5 and 200 as 2, without a decimal. The separator span is a line break by
    // default and a bar when multiple lines are off.
    EXPECT_EQ(spanTexts(reservationInfoSpans(warehouse, {.stockQuantity = 250})),
              QStringLiteral("Storgata Lager/\n/2,5 pcs in stock"));
    EXPECT_EQ(spanTexts(reservationInfoSpans(warehouse, {.allowMultipleLines = false, .stockQuantity = 200})),
              QStringLiteral("Storgata Lager/|/2 pcs in stock"));
    OrderItem delivered = warehouse;
    delivered.quantityDelivered = 100;
    EXPECT_EQ(spanTexts(reservationInfoSpans(delivered, {.stockQuantity = 250})), QStringLiteral("Storgata Lager"));

    OrderItem purchase = warehouse;
    purchase.reservationType = SalesReservationTypeENUM::purchaseorder;
    purchase.reservationDetails.purchaseOrder = SalesReservationPurchaseOrder{};
    purchase.reservationDetails.purchaseOrder->purchaseOrderNumber = QStringLiteral("4711");
    const auto unconfirmed =
        reservationInfoSpans(purchase, {.allowMultipleLines = false, .showColorsForPurchaseOrderStatus = true});
    EXPECT_EQ(spanTexts(unconfirmed), QStringLiteral("Purchase/4711/|/Unconfirmed/"));
    // The text above splits into five spans, the last one empty. The size is asserted before
    // indexing, and each style is checked before it is dereferenced: index 3 is the coloured
    // status, index 1 the heavier order number.
    ASSERT_EQ(unconfirmed.size(), 5);
    ASSERT_TRUE(unconfirmed[3].style && unconfirmed[3].style->color);
    EXPECT_EQ(*unconfirmed[3].style->color, QColor(0xD5, 0x11, 0x0F));
    ASSERT_TRUE(unconfirmed[1].style && unconfirmed[1].style->fontWeight);
    EXPECT_EQ(*unconfirmed[1].style->fontWeight, 600);

    OrderItem paymentOnly = warehouse;
    paymentOnly.reservationType = SalesReservationTypeENUM::paymentOnly;
    EXPECT_EQ(spanTexts(reservationInfoSpans(paymentOnly)), QStringLiteral("From service order"));
}

} // namespace
