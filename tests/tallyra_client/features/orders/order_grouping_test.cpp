/*
 * Checks how order lines are sorted into display groups and how settlements are paired into rows,
 * by flattening each result into a short string and comparing it with the expected one. The line
 * cases sit in one table that feeds a parameterised test; a builder makes a plain line and small
 * wrappers add a link, a delivery or a credit. The settlement cases are looped over inside a
 * single test, with a builder and string form of their own. No state passes from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include "features/orders/utils/get_grouped_order_settlements.h"
#include "features/orders/utils/order_item_grouping.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

using Kind = OrderItemGroupKind;
using Mode = OrderItemGroupingMode;
using LinkT = OrderLinkTypeResponseENUM;

// A stock line of one piece, not delivered, on no receipt and without a delivery.
OrderItem groupingLine(const char* uid, qint64 sortOrder)
{
    OrderItem item;
    item.orderItemUid = QString::fromUtf8(uid);
    item.sortOrder = sortOrder;
    item.productType = ProductTypeENUM::stock;
    // Quantities count hundredths, so 100 is one piece and the return case's -100 is one piece
    // coming back.
    item.quantityOrdered = 100;
    item.reservationType = SalesReservationTypeENUM::none;
    return item;
}

// Takes the line by value and returns the changed copy, as the two helpers below do, so that calls
// can be nested. The order uid is the same for every link, so the "elsewhere" case rests on the
// parent's item uid matching no line.
OrderItem linkedTo(OrderItem item, LinkT type, const char* parentUid)
{
    OrderLinkType link;
    link.orderUid = QStringLiteral("order-1");
    link.orderItemUid = QString::fromUtf8(parentUid);
    link.type = type;
    item.orderLinks.append(link);
    return item;
}

OrderItem onDelivery(OrderItem item, const char* deliveryUid)
{
    item.deliveryUid = QString::fromUtf8(deliveryUid);
    return item;
}

OrderItem creditedUndelivered(OrderItem item)
{
    item.orderReceiptUid = QStringLiteral("receipt-1");
    item.quantityCredited = item.quantityOrdered;
    return item;
}

// "kind:uid(child,child) uid | kind..." of the groups, for readable comparisons.
QString groupingShape(const QList<OrderItemGroup>& groups)
{
    // Indexed by the enum's integer value, so the order must follow the declaration of
    // OrderItemGroupKind. A kind added there needs a name at the same position, or the lookup
    // picks a wrong name or reads past the end.
    static const char* const names[] = {"store", "collect", "atPayment", "later", "delivery", "never", "takenBack"};
    QStringList out;
    for (const OrderItemGroup& g : groups) {
        QStringList lines;
        for (const OrderItemLine& line : g.lines) {
            QStringList children;
            // Children are plain items without children of their own, so a deeper descendant shows
            // beside its parent: insurance on component c1 gives pkg(c1,ins).
            for (const OrderItem& c : line.children)
                children.append(c.orderItemUid);
            lines.append(children.isEmpty() ? line.item.orderItemUid
                                            : line.item.orderItemUid + "(" + children.join(',') + ")");
        }
        QString head = QString::fromUtf8(names[int(g.kind)]);
        if (g.kind == Kind::delivery)
            head += "[" + g.deliveryUid + "]";
        out.append(head + ":" + lines.join(' '));
    }
    return out.join(" | ");
}

// The optional set tells two situations apart: nullopt means the deliveries are not loaded, an
// empty set means they are loaded and none can form a group. An open line on d1 gives delivery[d1]
// with nullopt, but not with a set that lacks d1.
struct GroupingCase {
    const char* name;
    std::optional<QSet<QString>> groupable;
    QList<OrderItem> items;
    Mode mode;
    const char* shape;
};

class OrderItemGroupingCases : public ::testing::TestWithParam<GroupingCase> {};

OrderItem packageLine()
{
    // The component cases name this uid as their parent, so the two must stay the same.
    OrderItem p = groupingLine("pkg", 1);
    p.productType = ProductTypeENUM::packageFixed;
    return p;
}

const GroupingCase kOrderGroupingCases[] = {
    {"OpenWithoutDeliveriesLoadedGroupsByDeliveryUid",
     std::nullopt,
     {onDelivery(groupingLine("a", 1), "d1"), groupingLine("b", 2)},
     Mode::open,
     "atPayment:b | delivery[d1]:a"},
    {"SettledWithoutDeliveriesLoadedHasNoDeliveryGroups",
     std::nullopt,
     {onDelivery(groupingLine("a", 1), "d1")},
     Mode::settled,
     "collect:a"},
    {"OpenDeliveryUidNotInSetIsLaterOrAtPayment",
     QSet<QString>{QStringLiteral("d2")},
     {onDelivery(groupingLine("a", 1), "d1"),
      [] {
          // Line a is on d1 too, and the set holds only d2. The warehouse reservation is what
          // makes this line later instead of atPayment.
          OrderItem r = onDelivery(groupingLine("r", 2), "d1");
          r.reservationType = SalesReservationTypeENUM::warehouse;
          return r;
      }()},
     Mode::open,
     "atPayment:a | later:r"},
    {"PackageWithAllComponentsNeverDelivered",
     QSet<QString>{},
     {packageLine(), creditedUndelivered(linkedTo(groupingLine("c1", 2), LinkT::package, "pkg")),
      creditedUndelivered(linkedTo(groupingLine("c2", 3), LinkT::package, "pkg"))},
     Mode::settled,
     "never:pkg(c1,c2)"},
    {"PackageWithOneDeliveredComponentTakesItsOwnKind",
     QSet<QString>{},
     {packageLine(), creditedUndelivered(linkedTo(groupingLine("c1", 2), LinkT::package, "pkg")),
      [] {
          // One delivered component is enough to keep the package out of never, although c1 is
          // credited in full.
          OrderItem c = linkedTo(groupingLine("c2", 3), LinkT::package, "pkg");
          c.quantityDelivered = 100;
          return c;
      }()},
     Mode::settled,
     "collect:pkg(c1,c2)"},
    {"InsuranceOfAComponentHangsUnderThePackage",
     QSet<QString>{},
     {linkedTo(groupingLine("ins", 5), LinkT::insurance, "c1"), packageLine(),
      linkedTo(groupingLine("c1", 2), LinkT::package, "pkg")},
     Mode::open,
     "atPayment:pkg(c1,ins)"},
    {"ServiceOfALineInAnotherOrderIsTopLevel",
     QSet<QString>{},
     {linkedTo(groupingLine("svc", 1), LinkT::service, "elsewhere")},
     Mode::open,
     "atPayment:svc"},
    {"DeliveryGroupsInOrderOfFirstOccurrence",
     QSet<QString>{QStringLiteral("A"), QStringLiteral("B")},
     {onDelivery(groupingLine("x3", 3), "B"), onDelivery(groupingLine("x2", 2), "A"),
      onDelivery(groupingLine("x1", 1), "B")},
     Mode::open,
     "delivery[B]:x1 x3 | delivery[A]:x2"},
    {"SettledGiftcardIsDeliveredFromStore",
     QSet<QString>{},
     {[] {
         // No delivered quantity is set; the product type alone turns collect into store.
         OrderItem g = groupingLine("gift", 1);
         g.productType = ProductTypeENUM::tallyragiftcard;
         return g;
     }()},
     Mode::settled,
     "store:gift"},
    {"EqualSortOrdersKeepTheGivenOrder",
     QSet<QString>{},
     {groupingLine("first", 1), groupingLine("second", 1), groupingLine("third", 1)},
     Mode::open,
     "atPayment:first second third"},
    {"ParentCycleMakesTopLevelLines",
     QSet<QString>{},
     {linkedTo(groupingLine("p", 1), LinkT::service, "q"), linkedTo(groupingLine("q", 2), LinkT::service, "p")},
     Mode::open,
     "atPayment:p q"},
    {"AnExchangesReturnLineIsTakenBackAtPaymentAfterTheLinesHandedOut",
     QSet<QString>{},
     {[] {
          // The return sorts before the sale, 1 against 2, yet its group comes last: the order of
          // kinds outranks the sort order of lines.
          OrderItem r = groupingLine("ret", 1);
          r.quantityOrdered = -100;
          return r;
      }(),
      groupingLine("sale", 2)},
     Mode::open,
     "atPayment:sale | takenBack:ret"},
    {"GroupsInDisplayOrder",
     QSet<QString>{QStringLiteral("D")},
     {creditedUndelivered(groupingLine("never", 1)), onDelivery(groupingLine("dl", 2), "D"),
      [] {
          // The lines run never, dl, later, done, pay by sort order, so a result that merely
          // followed them would start with never.
          OrderItem r = groupingLine("later", 3);
          r.reservationType = SalesReservationTypeENUM::purchaseorder;
          return r;
      }(),
      [] {
          OrderItem s = groupingLine("done", 4);
          s.quantityDelivered = 100;
          return s;
      }(),
      groupingLine("pay", 5)},
     Mode::open,
     "atPayment:pay | store:done | later:later | delivery[D]:dl | never:never"},
};

TEST_P(OrderItemGroupingCases, Groups)
{
    const GroupingCase& c = GetParam();
    EXPECT_EQ(groupingShape(groupOrderItems(c.groupable, c.items, c.mode)), QString::fromUtf8(c.shape));
}

// Row names become test names, so gtest needs them unique and made of letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(OrderGrouping, OrderItemGroupingCases, ::testing::ValuesIn(kOrderGroupingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the minute varies between settlements, so it alone decides which was created first and must
// stay within 0 to 59.
Settlement groupingSettlement(const char* uid, const char* receipt, qint64 amount, SettlementCodeENUM code, int minute,
                              SettlementStateENUM state = SettlementStateENUM::complete)
{
    Settlement s;
    s.settlementUid = QString::fromUtf8(uid);
    s.orderReceiptUid = QString::fromUtf8(receipt);
    s.amount = amount;
    s.settlementCode = code;
    s.state = state;
    s.createdAt = api::DateTime::utc(2026, 3, 2, 10, minute);
    return s;
}

// A pair prints as payment+use, and rows keep the order returned, so the string checks sorting as
// well as pairing.
QString settlementShape(const QList<GroupedOrderSettlement>& rows)
{
    QStringList out;
    for (const GroupedOrderSettlement& r : rows)
        out.append(r.prePayment ? r.settlement.settlementUid + "+" + r.prePayment->settlementUid
                                : r.settlement.settlementUid);
    return out.join(' ');
}

TEST(OrderSettlementGrouping, PairsPrePaymentUsesWithCompletedPayments)
{
    using C = SettlementCodeENUM;
    struct Case {
        const char* name;
        QList<Settlement> settlements;
        const char* shape;
    };
    // In the first case either use of -50000 would cancel the card's 50000; the earlier one, at
    // minute 2, is expected to pair and the one at minute 3 to stay alone.
    const Case cases[] = {
        {"one receipt: a payment and its pre-payment use pair, a second use stays alone",
         {groupingSettlement("card", "r1", 50000, C::netsCard, 1),
          groupingSettlement("use1", "r1", -50000, C::prePayment, 2),
          groupingSettlement("use2", "r1", -50000, C::prePayment, 3)},
         "card+use1 use2"},
        {"a payment in progress is not paired",
         {groupingSettlement("card", "r1", 50000, C::netsCard, 1, SettlementStateENUM::inProgress),
          groupingSettlement("use", "r1", -50000, C::prePayment, 2)},
         "card use"},
        {"without a receipt each settlement is its own bucket",
         {groupingSettlement("cash", "", 50000, C::cash, 1), groupingSettlement("use", "", -50000, C::prePayment, 2)},
         "cash use"},
        {"rows by creation time",
         {groupingSettlement("late", "r2", 100, C::cash, 9), groupingSettlement("early", "r1", 100, C::netsCard, 1)},
         "early late"},
    };
    // All rows share one test, so the streamed name tells which failed, and EXPECT lets the later
    // rows still run.
    for (const Case& c : cases)
        EXPECT_EQ(settlementShape(getGroupedOrderSettlements(c.settlements)), QString::fromUtf8(c.shape)) << c.name;
}

} // namespace
