/*
 * Checks what SaleState derives from an order: its list of order lines, which of them can be
 * selected, edited or delivered, and which customer details are still lacking. The first two tests
 * read their orders from order_lines.json: saleStateOfFixture turns a case into a state,
 * saleLineWritten turns the resulting lines into short strings, and FixtureCases compares these
 * with the strings in the case. The later tests build their orders in code, mostly looping over
 * small tables. States are not changed in place; a variant is made by passing a SaleState::Change
 * to copyWith.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include "features/sale/sale_cubit/sale_state.h"
#include "sale_test_support.h"
#include "support/test_paths.h"

namespace tallyra::test {
namespace {

using SaleJson = nlohmann::json;

SaleJson saleLinesFixture()
{
    std::ifstream in(std::string(tallyra::test::fixturesDir()) + "/sale/order_lines.json");
    // This expectation does not stop the function. With a missing file, parse still runs on the
    // failed stream and throws, so the test fails in any case, but this message comes first and
    // points at the file.
    EXPECT_TRUE(in.good());
    return SaleJson::parse(in);
}

// A missing key gives a null QString, so optional fixture fields need no check at the call. A key
// that is present but holds something other than a string makes get throw.
QString saleText(const SaleJson& j, const char* key)
{
    return j.contains(key) ? QString::fromStdString(j.at(key).get<std::string>()) : QString();
}

// The map is built once, on the first call. A name that is not in it makes at() throw
// std::out_of_range, so a misspelt link type in the fixture fails the test instead of silently
// dropping the link.
OrderLinkTypeResponseENUM saleLinkTypeNamed(const std::string& name)
{
    static const std::map<std::string, OrderLinkTypeResponseENUM> types = {
        {"insurance", OrderLinkTypeResponseENUM::insurance},
        {"insured", OrderLinkTypeResponseENUM::insured},
        {"service", OrderLinkTypeResponseENUM::service},
        {"hasService", OrderLinkTypeResponseENUM::hasService},
        {"freightService", OrderLinkTypeResponseENUM::freightService},
        {"hasFreightService", OrderLinkTypeResponseENUM::hasFreightService},
        {"package", OrderLinkTypeResponseENUM::package},
        {"packageComponent", OrderLinkTypeResponseENUM::packageComponent},
    };
    return types.at(name);
}

// An order of the fixture: its lines with their links, and its discounts.
Order saleOrderOfFixture(const SaleJson& j, const QString& defaultUid)
{
    // The uid may be left out of the fixture, in which case the caller's default is used. "items"
    // is required, since at() throws without it, while "discounts" is optional.
    Order order = saleOrder(j.contains("uid") ? saleText(j, "uid") : defaultUid);
    for (const SaleJson& i : j.at("items")) {
        OrderItem item = saleLine(saleText(i, "uid"));
        item.note = saleText(i, "note");
        item.deliveryUid = saleText(i, "deliveryUid");
        // Quantities are only overwritten when the fixture names them; otherwise the line keeps
        // what saleLine gave it. They are written in hundredths, so 100 is one piece.
        if (i.contains("quantityOrdered"))
            item.quantityOrdered = i.at("quantityOrdered").get<qint64>();
        if (i.contains("quantityCredited"))
            item.quantityCredited = i.at("quantityCredited").get<qint64>();
        // PACKAGE_FIXED is the one product type recognised here. Any other text leaves the type
        // from saleLine as it is, without an error.
        if (saleText(i, "productType") == QLatin1String("PACKAGE_FIXED"))
            item.productType = ProductTypeENUM::packageFixed;
        if (i.contains("links")) {
            for (const SaleJson& l : i.at("links")) {
                // A link without "order" points at a line of the same order. Links to an earlier
                // order have to name that order's uid.
                const QString linkedOrder = l.contains("order") ? saleText(l, "order") : order.orderUid;
                item.orderLinks << saleLink(saleLinkTypeNamed(l.at("type")), saleText(l, "item"), linkedOrder);
            }
        }
        order.items << item;
    }
    if (j.contains("discounts")) {
        for (const SaleJson& d : j.at("discounts")) {
            OrderDiscount discount;
            discount.orderDiscountUid = saleText(d, "uid");
            for (const SaleJson& uid : d.at("items"))
                discount.orderItemUids << QString::fromStdString(uid.get<std::string>());
            order.discounts << discount;
        }
    }
    return order;
}

SaleState saleStateOfFixture(const SaleJson& c)
{
    QList<OrderDeliveryWithDetails> deliveries;
    if (c.contains("deliveries")) {
        for (const SaleJson& d : c.at("deliveries"))
            deliveries << saleDelivery(saleText(d, "uid"), saleText(d, "freight"));
    }
    // The order of the case itself is called "open" when the fixture gives it no uid. Linked
    // orders get a null default instead, so they need a uid of their own to be recognisable in the
    // written lines.
    SaleState s = saleStateWith(saleOrderOfFixture(c.at("order"), QStringLiteral("open")), deliveries);
    if (c.contains("linkedOrders")) {
        QList<Order> linked;
        for (const SaleJson& o : c.at("linkedOrders"))
            linked << saleOrderOfFixture(o, QString());
        // Linked orders are not a parameter of saleStateWith as used here, so they are put in
        // afterwards through a Change. A case without the key keeps the state exactly as
        // saleStateWith built it.
        SaleState::Change change;
        change.linkedOrders = linked;
        s = s.copyWith(change);
    }
    return s;
}

QString saleLineTypeName(OrderLineType type)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when OrderLineType grows. A value outside the cases ends in an empty name.
    switch (type) {
    case OrderLineType::product:
        return QStringLiteral("product");
    case OrderLineType::insurance:
        return QStringLiteral("insurance");
    case OrderLineType::service:
        return QStringLiteral("service");
    case OrderLineType::freightService:
        return QStringLiteral("freightService");
    case OrderLineType::note:
        return QStringLiteral("note");
    }
    return {};
}

// The line in the fixture's notation.
QString saleLineWritten(const OrderLine& line)
{
    // The parts have a fixed order: type and line uid, then @ linked order, # delivery, % discount
    // and the components in brackets. A product line "a" with delivery "d1" and discount "x"
    // becomes "product:a#d1%x". The fixture strings must use the same order, as they are compared
    // as plain text.
    QString out = saleLineTypeName(line.type) + QLatin1Char(':') + line.orderItem.orderItemUid;
    if (line.linkedOrder)
        out += QLatin1Char('@') + line.linkedOrder->orderUid;
    if (line.delivery)
        out += QLatin1Char('#') + line.delivery->delivery.deliveryUid;
    if (line.discount)
        out += QLatin1Char('%') + line.discount->orderDiscountUid;
    // Components are written by the same function, so they carry their own suffixes and may be
    // nested. The recursion ends at lines without components, which get no brackets at all.
    if (!line.components.isEmpty()) {
        QStringList parts;
        for (const OrderLine& c : line.components)
            parts << saleLineWritten(c);
        out += QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return out;
}

QStringList saleLinesWritten(const QList<OrderLine>& lines)
{
    QStringList out;
    for (const OrderLine& line : lines)
        out << saleLineWritten(line);
    return out;
}

QStringList saleExpected(const SaleJson& list)
{
    QStringList out;
    for (const SaleJson& l : list)
        out << QString::fromStdString(l.get<std::string>());
    return out;
}

TEST(SaleOrderLines, FixtureCases)
{
    const SaleJson fixture = saleLinesFixture();
    // Without this lower bound the loop would pass on an empty or badly shortened list, having
    // checked nothing. New cases can be added without touching the number.
    ASSERT_GE(fixture.at("cases").size(), 8u);
    for (const SaleJson& c : fixture.at("cases")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        const SaleState s = saleStateOfFixture(c);
        EXPECT_EQ(saleLinesWritten(s.getOrderLines()), saleExpected(c.at("flat")));
        // "flat" is required in each case, but "packed" only where the fixture wants
        // getOrderLines(true) checked as well.
        if (c.contains("packed")) {
            EXPECT_EQ(saleLinesWritten(s.getOrderLines(true)), saleExpected(c.at("packed")));
        }
    }
}

TEST(SaleOrderLines, EarlierOrderLinesAndNotesAreNotSelectable)
{
    const SaleJson fixture = saleLinesFixture();
    // The case is picked by its position, the third in the file, and the uids below belong to it.
    // Inserting or moving cases before it in the fixture breaks this test, so new ones belong at
    // the end.
    const SaleState s = saleStateOfFixture(fixture.at("cases").at(2));
    EXPECT_EQ(s.selectableOrderLineUids(),
              (QList<QString>{QStringLiteral("ins-now"), QStringLiteral("svc-now"), QStringLiteral("helmet")}));
    const QList<OrderLine>& lines = s.getOrderLines();
    // This must hold before the checks on lines[2] mean anything, hence ASSERT. The note belongs
    // to "ins-now", so its id is the text "Two years" followed directly by that uid, which keeps
    // it distinct from the line's own id.
    ASSERT_EQ(lines[2].type, OrderLineType::note);
    EXPECT_EQ(lines[2].uniqueId(), QStringLiteral("Two yearsins-now")) << "note text, then the line uid";
    EXPECT_FALSE(lines[0].isReordable());
    EXPECT_TRUE(lines[2].isReordable());
    EXPECT_FALSE(lines[1].isReordable());
}

// ---- Selection

SaleState saleSelecting(const SaleState& s, QList<QString> uids)
{
    // Only the selection is set in the change. The state passed in stays as it was, which lets one
    // base state serve several selections.
    SaleState::Change c;
    c.selectedOrderItemUids = std::move(uids);
    return s.copyWith(c);
}

TEST(SaleOrderLines, Selection)
{
    // The two lines differ in one right: both may be deleted, but only "a" is payable. That
    // difference is what separates the remove and partialPay columns in the table.
    OrderItem a = saleLine(QStringLiteral("a"));
    a.allowedActions = {AllowedActionENUM::delete_, AllowedActionENUM::payable};
    OrderItem b = saleLine(QStringLiteral("b"));
    b.allowedActions = {AllowedActionENUM::delete_};
    const SaleState two = saleStateWith(saleOrder(QStringLiteral("o1"), {a, b}));
    const SaleState none = two;
    const SaleState partly = saleSelecting(two, {QStringLiteral("b")});
    const SaleState all = saleSelecting(two, {QStringLiteral("b"), QStringLiteral("a")});
    const SaleState withGone = saleSelecting(two, {QStringLiteral("gone"), QStringLiteral("a")});

    struct SelectionCase {
        const char* name;
        // A reference, so the states declared above have to outlive the table.
        const SaleState& state;
        // Three-valued, like a tri-state checkbox: false for nothing selected, nullopt for some,
        // true for all.
        std::optional<bool> selectAll;
        int selectedItems;
        bool removeDisabled;
        bool partialPayDisabled;
    };
    // With "b" selected, alone or together with "a", partialPay is disabled because "b" is not
    // payable. With "gone" and "a", the unknown uid is not counted, so one item remains and both
    // actions are open. With nothing selected, remove is disabled while partialPay is not.
    const SelectionCase cases[] = {
        {"nothing selected", none, false, 0, true, false},
        {"one of two", partly, std::nullopt, 1, false, true},
        {"both", all, true, 2, false, true},
        {"a uid no longer on the order is ignored", withGone, std::nullopt, 1, false, false},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.allOrderLinesSelectedState(), c.selectAll);
        EXPECT_EQ(c.state.selectedOrderItems().size(), c.selectedItems);
        EXPECT_EQ(c.state.isSelectedOrderItemActionDisabled(SelectedOrderItemActionENUM::remove), c.removeDisabled);
        EXPECT_EQ(c.state.isSelectedOrderItemActionDisabled(SelectedOrderItemActionENUM::partialPay),
                  c.partialPayDisabled);
    }
    // This asks about a change between two states, not about the current selection: going from
    // none to both counts, while comparing the full selection with itself does not.
    EXPECT_TRUE(all.hasSelectedAllOrderLinesSince(none));
    EXPECT_FALSE(all.hasSelectedAllOrderLinesSince(all));

    const SaleState one = saleStateWith(saleOrder(QStringLiteral("o1"), {a}));
    EXPECT_FALSE(saleSelecting(one, {QStringLiteral("a")}).hasSelectedAllOrderLinesSince(one))
        << "one selectable line is never 'all at once'";
    // The two methods differ on an order without lines. areAllOrderLinesSelected is true, as no
    // line is left unselected, but the three-valued state reports false, the same as for an empty
    // selection.
    const SaleState empty = saleStateWith(saleOrder(QStringLiteral("o1")));
    EXPECT_TRUE(empty.areAllOrderLinesSelected());
    EXPECT_EQ(empty.allOrderLinesSelectedState(), false);
}

// ---- Rights of one line

TEST(SaleOrderLines, QuantityRights)
{
    struct QuantityCase {
        const char* name;
        qint64 quantity;
        QList<AllowedActionENUM> actions;
        bool increase;
        bool decrease;
    };
    // Without quantitySold a line stays between -1 and 1: at 100 it can only go down, at -100 only
    // up, and at 0 both ways. With quantitySold the upper limit at 100 is gone.
    const QuantityCase cases[] = {
        {"limited to one at 1", 100, {}, false, true},
        {"limited to one at -1", -100, {}, true, false},
        {"limited to one at 0", 0, {}, true, true},
        {"free quantity at 1", 100, {AllowedActionENUM::quantitySold}, true, true},
    };
    for (const QuantityCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrderLine line;
        line.orderItem = saleLine(QStringLiteral("a"));
        line.orderItem.quantityOrdered = c.quantity;
        line.orderItem.allowedActions = c.actions;
        const SaleState s = saleStateWith(saleOrder(QStringLiteral("o1"), {line.orderItem}));
        EXPECT_EQ(s.orderLineCanIncreaseQuantity(line), c.increase);
        EXPECT_EQ(s.orderLineCanDecreaseQuantity(line), c.decrease);
    }
}

TEST(SaleOrderLines, WhoMayEditTheQuantity)
{
    auto lineOf = [](OrderItem item, OrderLineType type = OrderLineType::product) {
        OrderLine line;
        line.type = type;
        line.orderItem = std::move(item);
        return line;
    };
    // Each item below departs from "plain" in one respect, so a refusal can be traced to that
    // respect alone.
    OrderItem plain = saleLine(QStringLiteral("plain"));
    OrderItem giftcard = saleLine(QStringLiteral("giftcard"));
    giftcard.productType = ProductTypeENUM::tallyragiftcard;
    OrderItem insured = saleLine(QStringLiteral("insured"));
    insured.orderLinks = {saleLink(OrderLinkTypeResponseENUM::insured, QStringLiteral("x"))};
    OrderItem onReceipt = saleLine(QStringLiteral("onReceipt"));
    onReceipt.orderReceiptUid = QStringLiteral("r1");
    OrderItem paymentOnly = saleLine(QStringLiteral("paymentOnly"));
    paymentOnly.reservationType = SalesReservationTypeENUM::paymentOnly;
    OrderItem freight = saleLine(QStringLiteral("freight"));
    OrderLine linked = lineOf(saleLine(QStringLiteral("linked")));
    linked.linkedOrder = saleOrder(QStringLiteral("old"));

    // Nothing on the freight item itself marks it as freight. It becomes so because delivery d1
    // names its uid, which is why the delivery has to be part of the state.
    const SaleState s = saleStateWith(saleOrder(QStringLiteral("o1"), {plain, giftcard, insured, onReceipt, freight}),
                                      {saleDelivery(QStringLiteral("d1"), QStringLiteral("freight"))});
    EXPECT_TRUE(s.orderLineCanEditQuantity(lineOf(plain)));
    EXPECT_FALSE(s.orderLineCanEditQuantity(lineOf(giftcard)));
    EXPECT_FALSE(s.orderLineCanEditQuantity(lineOf(insured)));
    EXPECT_FALSE(s.orderLineCanEditQuantity(lineOf(onReceipt)));
    EXPECT_FALSE(s.orderLineCanEditQuantity(lineOf(paymentOnly)));
    EXPECT_FALSE(s.orderLineCanEditQuantity(lineOf(freight)));
    // The same item was editable above as a product line, so here the line type alone decides.
    EXPECT_FALSE(s.orderLineCanEditQuantity(lineOf(plain, OrderLineType::note)));
    EXPECT_FALSE(s.orderLineCanEditQuantity(linked));
}

// ---- Item flow

TEST(SaleOrderLines, ItemFlow)
{
    // Gives a line that passes as deliverable: reserved in full from a warehouse. A negative
    // quantity makes it a return.
    auto deliverable = [](const QString& uid, qint64 quantity = 100) {
        OrderItem item = saleLine(uid);
        item.quantityOrdered = quantity;
        item.quantityReserved = quantity;
        item.reservationType = SalesReservationTypeENUM::warehouse;
        return item;
    };
    OrderItem sale = deliverable(QStringLiteral("sale"));
    OrderItem ret = deliverable(QStringLiteral("return"), -100);
    OrderItem credited = deliverable(QStringLiteral("credited"));
    credited.quantityCredited = 100;
    OrderItem service = saleLine(QStringLiteral("service"));
    service.productType = ProductTypeENUM::nonPhysical;
    // Built as deliverable on purpose: only the link from d1 can then lead to the refusal with
    // Reason::freight.
    OrderItem freight = deliverable(QStringLiteral("freight"));
    OrderItem package = saleLine(QStringLiteral("package"));
    package.productType = ProductTypeENUM::packageFixed;
    package.orderLinks = {saleLink(OrderLinkTypeResponseENUM::packageComponent, QStringLiteral("part1")),
                          saleLink(OrderLinkTypeResponseENUM::packageComponent, QStringLiteral("part2"))};
    OrderItem part1 = deliverable(QStringLiteral("part1"));
    OrderItem part2 = saleLine(QStringLiteral("part2"));
    part2.productType = ProductTypeENUM::nonPhysical;

    const SaleState s =
        saleStateWith(saleOrder(QStringLiteral("o1"), {sale, ret, credited, service, freight, package, part1, part2}),
                      {saleDelivery(QStringLiteral("d1"), QStringLiteral("freight"))});

    struct FlowCase {
        const char* name;
        QList<OrderItem> items;
        QList<QString> allowed;
        QList<std::pair<QString, DeliveryNotAllowedReason>> refused;
        // Not the same as an empty refused list. Sale and return together are both in allowed and
        // still expect false, while the row with three refused lines expects true because "sale"
        // remains.
        bool isAllowed;
    };
    using Reason = DeliveryNotAllowedReason;
    // Both lists are compared in order, and refused lines follow the order of the input. In the
    // package row the package itself appears in neither list: part1 is listed once although it is
    // also passed directly, and part2 is refused though it was never passed.
    const FlowCase cases[] = {
        {"a sale line alone", {sale}, {QStringLiteral("sale")}, {}, true},
        {"a return line alone", {ret}, {QStringLiteral("return")}, {}, true},
        {"sale and return together", {sale, ret}, {QStringLiteral("sale"), QStringLiteral("return")}, {}, false},
        {"refused lines with their reasons",
         {freight, credited, service, sale},
         {QStringLiteral("sale")},
         {{QStringLiteral("freight"), Reason::freight},
          {QStringLiteral("credited"), Reason::credited},
          {QStringLiteral("service"), Reason::notDeliverable}},
         true},
        {"a package stands for its components",
         {package, part1},
         {QStringLiteral("part1")},
         {{QStringLiteral("part2"), Reason::notDeliverable}},
         true},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemFlowSelection flow = s.itemFlowSelectionOf(c.items);
        QList<QString> allowed;
        for (const OrderItem& i : flow.allowed)
            allowed << i.orderItemUid;
        QList<std::pair<QString, DeliveryNotAllowedReason>> refused;
        for (const auto& [item, reason] : flow.notAllowed)
            refused.append({item.orderItemUid, reason});
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(flow.isAllowed(), c.isAllowed);
    }
    EXPECT_EQ(deliveryNotAllowedReasonLabel(Reason::credited, QStringLiteral("Helmet")),
              QStringLiteral("Helmet has been credited"));
}

// ---- Customer information a line needs

TEST(SaleOrderLines, MissingCustomerInformation)
{
    OrderItem needsAll = saleLine(QStringLiteral("all"));
    needsAll.allowedActions = {AllowedActionENUM::customerRequired, AllowedActionENUM::customerEmailRequired};
    OrderItem needsPhone = saleLine(QStringLiteral("phone"));
    needsPhone.allowedActions = {AllowedActionENUM::customerMobileRequired,
                                 AllowedActionENUM::deliveryPostalAddressRequired};
    // The order carries an e-mail and a mobile number for a guest, but this test sets no postal
    // code on it, so the address requirement stays open until a customer is chosen.
    Order order = saleOrder(QStringLiteral("o1"), {needsAll, needsPhone});
    order.customerAddress.email = QStringLiteral("guest@example.test");
    order.customerAddress.mobile = QStringLiteral("+4791234567");

    Customer noEmail;
    noEmail.customerUid = QStringLiteral("c1");
    noEmail.mobile = QStringLiteral("+4790000000");
    noEmail.postalCode = QStringLiteral("0150");

    struct MissingCase {
        const char* name;
        std::optional<Customer> customer;
        QList<OrderItem> items;
        QList<MissingCustomerInfo> missing;
    };
    using M = MissingCustomerInfo;
    // In the first row customerRequired gives M::all, the order's address covers e-mail and
    // mobile, and the postal address gives M::address. With noEmail chosen, the customer's mobile
    // and postal code are enough, but the empty e-mail is reported even though the order has one.
    const MissingCase cases[] = {
        {"a guest's address gives e-mail and mobile", std::nullopt, {needsAll, needsPhone}, {M::all, M::address}},
        {"a customer's empty e-mail does not fall back", noEmail, {needsAll, needsPhone}, {M::email}},
        {"each value once", std::nullopt, {needsPhone, needsPhone}, {M::address}},
        {"no lines, nothing missing", std::nullopt, {}, {}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaleState s = saleStateWith(order);
        // Rows without a customer keep the state unpicked and so test the guest path.
        if (c.customer) {
            SaleState::Change pick;
            pick.selectedCustomer = Wrapped<Customer>{c.customer};
            s = s.copyWith(pick);
        }
        EXPECT_EQ(s.getMissingCustomerInfo(c.items), c.missing);
        EXPECT_EQ(s.hasRequiredCustomerInfo(c.items), c.missing.isEmpty());
    }
}

} // namespace
} // namespace tallyra::test
