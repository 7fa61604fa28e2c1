/*
 * Checks the rules for a service case's items and sales orders against case_items.json. Each test
 * reads the fixture, builds orders or service order items from its JSON, calls a rule and compares
 * the result with the expected answer, which mostly sits beside the input. The builders fill only
 * the fields they name, so a rule that starts to read another field needs it added to them first.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "service/service_order_case/rules/service_order_case_items.h"
#include "support/test_paths.h"

using namespace tallyra;
using Json = nlohmann::json;

namespace {

// Parses the file anew on each call, so a test owns its copy. A file that cannot be opened throws,
// which GoogleTest reports as a failure of the running test.
Json caseItemsFixture()
{
    QFile f(QString::fromUtf8(test::fixturesDir()) + QStringLiteral("/service_order_case/case_items.json"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing");
    return Json::parse(f.readAll().toStdString());
}

// An absent key gives an empty string, but a key that holds null or a number makes value() throw a
// type error, so the fixture has to leave out what is not set.
QString caseItemsText(const Json& j, const char* key) { return QString::fromStdString(j.value(key, std::string())); }

Order caseItemsOrder(const Json& j)
{
    // A state name that is missing from these tables becomes unknown instead of failing, so a
    // misspelled state in the fixture shows up only through the rule's result.
    static const QHash<QString, OrderOrderStateENUM> states{{"open", OrderOrderStateENUM::open},
                                                            {"parked", OrderOrderStateENUM::parked},
                                                            {"confirmed", OrderOrderStateENUM::confirmed},
                                                            {"canceled", OrderOrderStateENUM::canceled},
                                                            {"complete", OrderOrderStateENUM::complete}};
    static const QHash<QString, OrderSettleStateENUM> settles{{"notStarted", OrderSettleStateENUM::notStarted},
                                                              {"inProgress", OrderSettleStateENUM::inProgress},
                                                              {"complete", OrderSettleStateENUM::complete}};
    Order o;
    o.orderUid = caseItemsText(j, "orderUid");
    o.storeUid = caseItemsText(j, "storeUid");
    o.orderState = states.value(caseItemsText(j, "orderState"), OrderOrderStateENUM::unknown);
    o.settleState = settles.value(caseItemsText(j, "settleState"), OrderSettleStateENUM::unknown);
    return o;
}

ServiceOrderItem caseItemsItem(const Json& j)
{
    ServiceOrderItem item;
    item.serviceOrderItemUid = caseItemsText(j, "serviceOrderItemUid");
    item.productUid = caseItemsText(j, "productUid");
    item.stockStoreUid = caseItemsText(j, "stockStoreUid");
    item.salesOrderUid = caseItemsText(j, "salesOrderUid");
    item.priceOverride = j.value("priceOverride", false);
    item.price = j.value("price", qint64(0));
    item.totalPrice = j.value("totalPrice", qint64(0));
    item.discountReasonCode = caseItemsText(j, "discountReasonCode");
    item.discountReference = caseItemsText(j, "discountReference");
    item.orderItemReferenceValue = caseItemsText(j, "orderItemReferenceValue");
    return item;
}

} // namespace

TEST(ServiceOrderCaseItems, PayableOrdersAndWhereTheyArePaid)
{
    const Json fixture = caseItemsFixture();
    for (const Json& c : fixture["payable"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        EXPECT_EQ(serviceOrderSalesOrderIsPayable(caseItemsOrder(c["order"])), c["payable"].get<bool>());
    }
    for (const Json& c : fixture["paidHere"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        ServiceOrder serviceOrder;
        serviceOrder.storeUid = caseItemsText(c, "caseStoreUid");
        Order order;
        order.storeUid = caseItemsText(c, "orderStoreUid");
        const QString device = caseItemsText(c, "deviceStoreUid");
        EXPECT_EQ(serviceOrderSalesOrdersArePaidHere(serviceOrder, device), c["casePaidHere"].get<bool>());
        EXPECT_EQ(serviceOrderSalesOrderIsPaidHere(order, device, serviceOrder), c["orderPaidHere"].get<bool>());
    }
}

TEST(ServiceOrderCaseItems, PricedLinesLeftToBill)
{
    const Json fixture = caseItemsFixture();
    QList<Order> orders;
    for (const Json& o : fixture["salesOrders"])
        orders.append(caseItemsOrder(o));
    for (const Json& c : fixture["toBill"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        QList<ServiceOrderItem> items;
        for (const Json& i : c["items"])
            items.append(caseItemsItem(i));
        EXPECT_EQ(serviceOrderHasItemsToBill(items, orders), c["read"].get<bool>()) << "sales orders read";
        // nullopt stands for sales orders that were not read. That is a different input from a
        // list that lacks the wanted order, so the fixture stores a separate answer for it.
        EXPECT_EQ(serviceOrderHasItemsToBill(items, std::nullopt), c["unread"].get<bool>()) << "sales orders not read";
    }
}

TEST(ServiceOrderCaseItems, StockStoreAndTheReplacementDraft)
{
    const Json fixture = caseItemsFixture();
    const ServiceOrderItem fitted = caseItemsItem(fixture["replacement"]["item"]);
    // The stock store comes back only when it is known and differs from the store asked about: a
    // part from store-bergen gives store-bergen for store-oslo, but an empty uid for store-bergen
    // itself.
    EXPECT_EQ(serviceOrderPartStockStoreUid(fitted, "store-oslo"), QStringLiteral("store-bergen"));
    EXPECT_EQ(serviceOrderPartStockStoreUid(fitted, "store-bergen"), QString());
    ServiceOrderItem unknown = fitted;
    unknown.stockStoreUid.clear();
    EXPECT_EQ(serviceOrderPartStockStoreUid(unknown, "store-oslo"), QString());

    for (const Json& c : fixture["replacement"]["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        ServiceOrderItem item = fitted;
        // The default is true here, unlike in the item builder, so a case has to say false to test
        // a price that was not overridden.
        item.priceOverride = c.value("priceOverride", true);
        // Testing for the key keeps an empty reason apart from an absent one: the first clears the
        // fitted item's reason, the second leaves it in place.
        if (c.contains("discountReasonCode"))
            item.discountReasonCode = caseItemsText(c, "discountReasonCode");
        const ServiceOrderPartDraft draft = serviceOrderPartReplacementDraft(
            item, c["fromSupplier"].get<bool>(), QStringLiteral("Screen cracked again"), QStringLiteral("  SN-OLD "),
            QStringLiteral("SN-NEW"), caseItemsText(c, "warehouseUid"));
        const Json& d = c["draft"];
        EXPECT_EQ(draft.productUid, QStringLiteral("p-screen"));
        EXPECT_EQ(draft.replacedServiceOrderItemUid, QStringLiteral("soi-fitted"));
        EXPECT_EQ(draft.orderItemReferenceValue, QStringLiteral("IMEI-REF"));
        EXPECT_EQ(draft.fromSupplier, c["fromSupplier"].get<bool>());
        EXPECT_EQ(draft.serialNumber, QStringLiteral("SN-NEW"));
        // The old serial went in with blanks around it, so this also checks that the draft trims
        // it.
        EXPECT_EQ(draft.removedSerialNumber, QStringLiteral("SN-OLD"));
        EXPECT_EQ(draft.note, QStringLiteral("Screen cracked again"));
        EXPECT_EQ(draft.warehouseUid, caseItemsText(d, "warehouseUid"));
        // A null price expects a draft without a price, which is not the same as a price of zero.
        // The key must be present, because operator[] on a const JSON object may not be used for
        // an absent key.
        EXPECT_EQ(draft.price, d["price"].is_null() ? std::nullopt : std::optional<qint64>(d["price"].get<qint64>()));
        EXPECT_EQ(draft.discountReasonCode, caseItemsText(d, "discountReasonCode"));
        EXPECT_EQ(draft.discountReference, caseItemsText(d, "discountReference"));
    }
}
