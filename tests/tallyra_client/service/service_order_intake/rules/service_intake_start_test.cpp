/*
 * Checks which sale lines may become intake units, what an intake starts with when it is opened
 * from a sale, and when a sale offers an intake at all. The two builders give a line and an order
 * that meet the conditions, and the tests then spoil one property at a time, so a refused row
 * points at one rule. A start is either built from a whole order or changed through
 * withAttachedLines and withCustomer. In both cases unit() sums up whether there is nothing to
 * attach, one choice to attach or a choice to make.
 */
#include <gtest/gtest.h>

#include "service/service_order_intake/rules/service_intake_start.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using StartUnit = ServiceIntakeStartUnitENUM;

namespace {

// The defaults describe a line that can be a unit. The tests use the quantities 100, 0 and -100,
// of which only the negative one rules a line out.
OrderItem startTestItem(const char* uid, ProductGroupScopeENUM scope = ProductGroupScopeENUM::unknown,
                        qint64 quantity = 100)
{
    OrderItem item;
    item.orderItemUid = QString::fromLatin1(uid);
    // Built from the item uid set just before, so the order of these lines matters: "phone" gives
    // the product p-phone.
    item.productUid = QStringLiteral("p-") + item.orderItemUid;
    item.name = item.orderItemUid;
    item.quantityOrdered = quantity;
    item.quantityDelivered = quantity;
    item.productType = ProductTypeENUM::stock;
    item.productGroupScope = scope;
    return item;
}

Order startTestSale(QList<OrderItem> items)
{
    Order order;
    order.orderUid = QStringLiteral("o-1");
    order.orderNumber = QStringLiteral("10042");
    order.customerUid = QStringLiteral("c-1");
    // Complete, an order and confirmed: these three states together let a sale offer an intake.
    // The tests below copy such an order and change one of them.
    order.settleState = OrderSettleStateENUM::complete;
    order.orderType = OrderTypeENUM::order;
    order.orderState = OrderOrderStateENUM::confirmed;
    order.items = std::move(items);
    return order;
}

} // namespace

TEST(ServiceIntakeStart, LinesThatCanBeUnitsAndTheStartOfASale)
{
    OrderItem gift = startTestItem("gift");
    gift.productType = ProductTypeENUM::tallyragiftcard;
    OrderItem insurance = startTestItem("insurance");
    // Only the last member, the kind of link, is filled. The line stays a stock product with a
    // positive quantity, so the insurance link alone has to rule it out.
    insurance.orderLinks = {OrderLinkType{{}, {}, {}, {}, OrderLinkTypeResponseENUM::insurance}};
    OrderItem virtualItem = startTestItem("licence");
    virtualItem.productType = ProductTypeENUM::nonPhysical;
    OrderItem noProduct = startTestItem("free");
    // Undoes the product uid that the builder derives, leaving a line that names no product.
    noProduct.productUid.clear();
    struct Case {
        const char* name;
        OrderItem item;
        bool canBeUnit;
    } const cases[] = {
        {"phone", startTestItem("phone"), true},
        {"zero quantity", startTestItem("zero", ProductGroupScopeENUM::unknown, 0), true},
        {"credit line", startTestItem("credit", ProductGroupScopeENUM::unknown, -100), false},
        {"service", startTestItem("repair", ProductGroupScopeENUM::service), false},
        {"gift card", gift, false},
        {"insurance", insurance, false},
        {"non-physical", virtualItem, false},
        {"no product", noProduct, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serviceSaleLineCanBeUnit(c.item), c.canBeUnit);
    }

    // Of the three lines only the phone can be a unit, so the gift card and the insurance must be
    // gone before the start counts its lines. Were they counted, unit() would give pick instead of
    // attach.
    const ServiceOrderIntakeStart one =
        serviceOrderIntakeStartOfOrder(startTestSale({gift, insurance, startTestItem("phone")}));
    EXPECT_EQ(one.saleNumber, "10042");
    EXPECT_EQ(one.customerUid, "c-1");
    ASSERT_EQ(one.saleLines.size(), 1);
    EXPECT_EQ(one.saleLines[0].orderItemUid, "phone");
    // The key is the order uid behind the prefix "order:", so o-1 gives order:o-1. Batches compare
    // such keys to tell one sale from another.
    EXPECT_EQ(one.saleLines[0].saleKey(), "order:o-1");
    EXPECT_EQ(one.unit(), StartUnit::attach);
    // Two usable lines leave a choice open, hence pick; one line is attach and no usable line is
    // none.
    EXPECT_EQ(serviceOrderIntakeStartOfOrder(startTestSale({startTestItem("a"), startTestItem("b")})).unit(),
              StartUnit::pick);
    EXPECT_EQ(serviceOrderIntakeStartOfOrder(startTestSale({gift})).unit(), StartUnit::none);
}

TEST(ServiceIntakeStart, AFinishedSaleOffersAnIntakeOnlyForAPaidServiceTable)
{
    const OrderItem phone = startTestItem("phone");
    const OrderItem repair = startTestItem("repair", ProductGroupScopeENUM::service);
    // The three orders below hold the same lines as the row that is accepted, so each is refused
    // for its one changed state.
    Order offer = startTestSale({phone, repair});
    offer.orderType = OrderTypeENUM::offer;
    Order cancelled = startTestSale({phone, repair});
    cancelled.orderState = OrderOrderStateENUM::canceled;
    Order unsettled = startTestSale({phone, repair});
    unsettled.settleState = OrderSettleStateENUM::unknown;
    struct Case {
        const char* name;
        Order order;
        bool fullySettled = true;
        bool alreadyRegistered = false;
        // An empty value means that the number of linked cases is not known, which differs from a
        // known 0. Only the known 0 lets the offer through; both 1 and the empty value refuse it.
        std::optional<qsizetype> linked = 0;
        bool offers;
    } const cases[] = {
        {"phone and repair", startTestSale({phone, repair}), true, false, 0, true},
        {"only a phone", startTestSale({phone}), true, false, 0, false},
        {"not fully settled by the view", startTestSale({phone, repair}), false, false, 0, false},
        {"settle state not complete", unsettled, true, false, 0, false},
        {"an offer", offer, true, false, 0, false},
        {"cancelled", cancelled, true, false, 0, false},
        {"service credited", startTestSale({phone, startTestItem("r", ProductGroupScopeENUM::service, -100)}), true,
         false, 0, false},
        {"already linked", startTestSale({phone, repair}), true, false, 1, false},
        {"links not known", startTestSale({phone, repair}), true, false, std::nullopt, false},
        {"registered from the view", startTestSale({phone, repair}), true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call takes alreadyRegistered before fullySettled, while the table lists them the
        // other way round. Both are bool, so a swap would compile without a word. The two fixed
        // true arguments keep the remaining conditions met in each row.
        EXPECT_EQ(
            serviceFinishedSaleOffersServiceOrder(c.order, c.alreadyRegistered, c.fullySettled, true, c.linked, true),
            c.offers);
    }
    // This order passes with all flags set, so the two refusals below come from the one flag that
    // is false. The function called here takes no count of linked cases, so its answer does not
    // depend on one.
    const Order paid = startTestSale({phone, repair});
    EXPECT_FALSE(serviceFinishedSaleMayOfferServiceOrder(paid, true, false, true)) << "user without the right";
    EXPECT_FALSE(serviceFinishedSaleMayOfferServiceOrder(paid, true, true, false)) << "tenant without service";
}

TEST(ServiceIntakeStart, AttachedLinesAndCustomer)
{
    ServiceIntakeSaleLine a;
    a.orderItemUid = QStringLiteral("i-a");
    // A single space instead of an empty text, so the fallback to the voucher number has to treat
    // blanks as missing.
    a.orderNumber = QStringLiteral(" ");
    a.voucherNumber = QStringLiteral("K-77");
    a.customerUid = QStringLiteral("c-line");
    // A copy, so both lines share voucher number and customer and differ only in their item uid.
    ServiceIntakeSaleLine b = a;
    b.orderItemUid = QStringLiteral("i-b");

    ServiceOrderIntakeStart start;
    // The start already has a number and a customer of its own, which shows in each case below
    // whether a value was taken over or kept.
    start.saleNumber = QStringLiteral("10042");
    start.customerUid = QStringLiteral("c-1");

    // No customer is given, so the one of the line, c-line, takes the place of c-1.
    const ServiceOrderIntakeStart one = start.withAttachedLines({a}, std::nullopt);
    EXPECT_EQ(one.saleNumber, "K-77") << "the voucher number stands in for a blank order number";
    EXPECT_EQ(one.customerUid, "c-line");
    // A single line gives attach through its count, without this flag.
    EXPECT_FALSE(one.attachesAll);
    EXPECT_EQ(one.unit(), StartUnit::attach);

    const ServiceOrderIntakeStart two = start.withAttachedLines({a, b}, QStringLiteral("c-given"));
    // The flag is what turns two lines from pick into attach; a start built from an order with two
    // lines, as in the first test, gives pick.
    EXPECT_TRUE(two.attachesAll);
    EXPECT_EQ(two.unit(), StartUnit::attach) << "lines attached together are all taken";
    EXPECT_EQ(two.customerUid, "c-given");

    // An empty text is not the same as no value. No value takes the line's customer, c-line, while
    // the empty text keeps c-1 from the start.
    const ServiceOrderIntakeStart blank = start.withAttachedLines({a}, QStringLiteral(""));
    EXPECT_EQ(blank.customerUid, "c-1") << "a blank customer keeps the one before";
    // Without lines there is no number to take over, so the start keeps its 10042, and there is
    // nothing to attach.
    const ServiceOrderIntakeStart none = start.withAttachedLines({}, std::nullopt);
    EXPECT_EQ(none.saleNumber, "10042");
    EXPECT_EQ(none.unit(), StartUnit::none);

    EXPECT_EQ(start.withCustomer(QStringLiteral("c-2")).customerUid, "c-2");
    EXPECT_EQ(start.withCustomer(QStringLiteral("c-2")).saleNumber, "10042");
}

TEST(ServiceIntakeStart, TheOrderDetailsOfferAnIntakeForASettledSaleWithoutLinkedCases)
{
    const OrderItem phone = startTestItem("phone");
    const OrderItem repair = startTestItem("repair", ProductGroupScopeENUM::service);
    // Here the line is ruled out as non-physical. Together with the service line it forms a
    // settled sale in which no line can be a unit.
    OrderItem gift = startTestItem("gift");
    gift.productType = ProductTypeENUM::nonPhysical;
    Order offer = startTestSale({phone});
    offer.orderType = OrderTypeENUM::offer;
    Order cancelled = startTestSale({phone});
    cancelled.orderState = OrderOrderStateENUM::canceled;
    Order unsettled = startTestSale({phone});
    unsettled.settleState = OrderSettleStateENUM::unknown;
    struct Case {
        const char* name;
        Order order;
        bool mayRegister;
        // As long as the count is still loading there is no value, and the offer waits: only a
        // known 0 passes.
        std::optional<qsizetype> linked;
        bool tenantHasService;
        bool offers;
    } const cases[] = {
        {"settled, no cases linked, one unit line", startTestSale({phone, repair}), true, 0, true, true},
        {"linked cases still loading", startTestSale({phone}), true, std::nullopt, true, false},
        {"a case already linked", startTestSale({phone}), true, 1, true, false},
        {"a quote", offer, true, 0, true, false},
        {"cancelled", cancelled, true, 0, true, false},
        {"not fully settled", unsettled, true, 0, true, false},
        {"only a service and a non-physical line", startTestSale({repair, gift}), true, 0, true, false},
        {"a user who may not register", startTestSale({phone}), false, 0, true, false},
        {"a tenant without the service extension", startTestSale({phone}), true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refused row has one condition unmet, so a row that suddenly passes names the
        // condition that is no longer looked at.
        EXPECT_EQ(serviceSaleOffersServiceOrder(c.order, c.mayRegister, c.linked, c.tenantHasService), c.offers);
    }
}
