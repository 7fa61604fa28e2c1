/*
 * Tests how the lines of an order are gathered into titled sections, and how the widget that shows
 * them lays out, updates, scrolls and passes on clicks. JSON line records become an Order, which
 * goes into the widget's arguments with its deliveries, stock and callbacks. The result is read
 * back from groups() and rows(), and from child widgets and painted cells found by object name.
 * The counters for grouping and layout, and the identity of row pointers, show what an update did
 * again and what it left alone. The fixture's delivery list has to match the deliveries in the
 * arguments and be set before titles are read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "features/orders/order_items/order_item_row.h"
#include "features/orders/order_items/order_items_sections.h"
#include "l10n/localization_scope.h"
#include "order_lines_fixtures.h"
#include "tallyra_client/features/orders/sections/order_section_view_fixture.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"

namespace tallyra::test {
namespace {

api::DateTime sectionsDay(int day) { return api::DateTime::utc(2026, 3, day, 11, 0); }

// The patch carries whatever sets a line apart, and these three keys are written over it last. The
// uid doubles as the name, so a test can tell from a drawn name which line it has.
api::Json sectionsLine(const char* uid, int sortOrder, api::Json patch = api::Json::object())
{
    patch["orderItemUid"] = uid;
    patch["name"] = uid;
    patch["sortOrder"] = sortOrder;
    return patch;
}

// Gives an array with a single SERVICE link. What matters is parentUid: when it names another line
// of the order, the linked line hangs under that one; when it names no line there, as "elsewhere"
// does, the line stands by itself.
api::Json sectionsServiceLink(const char* parentUid)
{
    return {{{"type", "SERVICE"},
             {"orderUid", "order-l1"},
             {"orderItemUid", parentUid},
             {"orderNumber", "70501"},
             {"storeUid", "store-demo-1"}}};
}

// A line of every kind, given out of their display order.
Order sectionsOpenOrder()
{
    // The fields decide the section: a credited quantity gives "Never delivered", a deliveryUid
    // the section of that delivery, a warehouse reservation alone "Pickup later", a delivered
    // quantity without a delivery "Delivered from store", and reservation NONE "Delivered at
    // payment". The eight lines make seven rows, because "fitting" links to "store" and becomes
    // its child. Changing a line here moves the row counts and positions in many tests below.
    return orderLinesOrder({
        sectionsLine("never", 1, {{"orderReceiptUid", "r1"}, {"quantityCredited", 100}, {"quantityReserved", 0}}),
        sectionsLine("on-d2", 2, {{"reservationType", "WAREHOUSE"}, {"deliveryUid", "d2"}}),
        sectionsLine("on-d1", 4, {{"reservationType", "WAREHOUSE"}, {"deliveryUid", "d1"}}),
        sectionsLine("later", 5, {{"reservationType", "WAREHOUSE"}}),
        sectionsLine("store", 6, {{"quantityDelivered", 100}, {"quantityReserved", 0}}),
        sectionsLine("fitting", 7, {{"reservationType", "NONE"}, {"orderLinks", sectionsServiceLink("store")}}),
        sectionsLine("at-pay", 8, {{"reservationType", "NONE"}}),
        sectionsLine("lone-service", 9,
                     {{"reservationType", "NONE"}, {"orderLinks", sectionsServiceLink("elsewhere")}}),
    });
}

// The second argument patches the order itself rather than a line. Tests still pass the settled
// grouping mode on their own; under it the warehouse line without a delivery is titled "To be
// collected" instead of "Pickup later".
Order sectionsSettledOrder()
{
    return orderLinesOrder(
        {
            sectionsLine("never", 1, {{"orderReceiptUid", "r1"}, {"quantityCredited", 100}, {"quantityReserved", 0}}),
            sectionsLine("on-d1", 2, {{"deliveryUid", "d1"}, {"quantityDelivered", 100}, {"quantityReserved", 0}}),
            sectionsLine("collect", 3, {{"reservationType", "WAREHOUSE"}}),
            sectionsLine("store", 4, {{"quantityDelivered", 100}, {"quantityReserved", 0}}),
        },
        {{"orderState", "CLOSED"}, {"settleState", "COMPLETE"}});
}

// Fills in each part the summary of a shipping is joined from. The freight price comes from the
// delivery's own item list: the item there has the uid named by freightOrderItemUid, and its
// totalPrice of 9900 is shown as 99,00. The two uids must stay equal.
OrderDeliveryWithDetails sectionsShippingD1()
{
    OrderDeliveryWithDetails d = orderLinesShipping(QStringLiteral("d1"), sectionsDay(12));
    d.delivery.shipping.timeslot.name = QStringLiteral("Morning");
    d.delivery.shipping.freightOrderItemUid = QStringLiteral("freight-1");
    d.delivery.shipping.deliveryAddress.firstname = QStringLiteral("Ingrid");
    d.delivery.shipping.deliveryAddress.address = QStringLiteral("Storgata 1");
    d.delivery.shipping.deliveryAddress.postalCode = QStringLiteral("0155");
    d.delivery.shipping.deliveryAddress.city = QStringLiteral("Oslo");
    d.delivery.orderItems = {orderLinesItem({{"orderItemUid", "freight-1"}, {"totalPrice", 9900}})};
    return d;
}

// Adds to the section view fixture a way to place the widget and two readers that turn what it
// shows into plain string lists.
class OrderItemsSectionsTest : public OrderSectionViewTest {
protected:
    // The arguments are taken by value, so the items filled in here do not reach the caller's
    // copy. A test that later passes the same arguments to setArgs has to set the items itself
    // first. An order without lines leaves the list empty.
    GlobalOrderItemsSectionsWidget* placeSections(GlobalOrderItemsSectionsArgs args)
    {
        if (args.items.isEmpty())
            args.items = args.order.items;
        return place(new GlobalOrderItemsSectionsWidget(std::move(args)));
    }
    // Builds each title from the group and its delivery instead of reading it from a label. The
    // delivery is looked up by uid in m_deliveries; a group with no match is titled with no
    // delivery at hand, which is how a loading delivery still reads "Being delivered".
    QStringList titles(GlobalOrderItemsSectionsWidget* view) const
    {
        QStringList out;
        for (const OrderItemGroup& g : view->groups()) {
            std::optional<OrderDelivery> delivery;
            for (const OrderDeliveryWithDetails& d : m_deliveries)
                if (d.delivery.deliveryUid == g.deliveryUid)
                    delivery = d.delivery;
            out << orderItemGroupTitle(g, delivery);
        }
        return out;
    }
    // Takes any widget, so a test can search the whole window when it has not kept the view. The
    // texts come in the order of the child widgets, which the tests index as the order of the
    // sections.
    QStringList suffixes(QWidget* view) const
    {
        QStringList out;
        for (QLabel* l : view->findChildren<QLabel*>(QStringLiteral("orderItemsSectionSuffix")))
            out << l->text();
        return out;
    }
    // Read by titles() alone; the widget gets its deliveries through the arguments. A test fills
    // both from the same list, or the titles would be worked out from other deliveries than the
    // widget has.
    QList<OrderDeliveryWithDetails> m_deliveries;
};

TEST_F(OrderItemsSectionsTest, AnOpenOrderShowsItsSectionsInDisplayOrder)
{
    // The pickup comes before the shipping here, as it does in the expected titles.
    m_deliveries = {orderLinesPickup(QStringLiteral("d2"), sectionsDay(10)), sectionsShippingD1()};
    GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    EXPECT_EQ(titles(view),
              (QStringList{"Delivered at payment", "Delivered from store", "Pickup later", "Pickup 10.03.2026",
                           "Being delivered", "Never delivered"}));
    // The fitting hangs under its line and is not counted; the lone service stands alone.
    const QList<OrderItemGroup>& groups = view->groups();
    // The two lines are "at-pay" and "lone-service", whose link names a line that is not in this
    // order.
    EXPECT_EQ(groups[0].lines.size(), 2);
    ASSERT_EQ(groups[1].lines.size(), 1);
    EXPECT_EQ(groups[1].lines[0].children.size(), 1);
    const QStringList shown = suffixes(view);
    EXPECT_EQ(shown[0], "2 lines");
    EXPECT_EQ(shown[1], "1 line");
    // The pickup shows its count alone.
    EXPECT_EQ(shown[3], "1 line");
    // One column header serves all six sections; it is not repeated for each.
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("orderItemsColumnHeader")).size(), 1);
    // Eight lines less the fitting, which is a child of the "store" line and so not in the list of
    // rows.
    EXPECT_EQ(view->rows().size(), 7);
}

TEST_F(OrderItemsSectionsTest, ASettledOrderCollectsAndDelivers)
{
    m_deliveries = {sectionsShippingD1()};
    // The mode is passed explicitly, since the closed state of the order is a separate input. The
    // line on d1 has its full quantity delivered and nothing reserved, so its section reads
    // "Delivered" and not "Being delivered".
    GlobalOrderItemsSectionsArgs args{.order = sectionsSettledOrder(), .groupingMode = OrderItemGroupingMode::settled};
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    EXPECT_EQ(titles(view), (QStringList{"Delivered from store", "To be collected", "Delivered", "Never delivered"}));
}

TEST_F(OrderItemsSectionsTest, AShippingSummaryJoinsItsParts)
{
    m_deliveries = {sectionsShippingD1()};
    GlobalOrderItemsSectionsArgs args{.order = orderLinesOrder({sectionsLine("on-d1", 1, {{"deliveryUid", "d1"}})})};
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
    QList<QString> opened;
    args.onOpenDelivery = [&opened](const OrderDeliveryWithDetails& d) { opened << d.delivery.deliveryUid; };
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    // Taken from the address itself, so this test checks where the address stands in the summary
    // and not how it is formatted.
    const QString address = m_deliveries[0].delivery.shipping.deliveryAddress.displayAddress();
    const QStringList whole{"1 line | Posten - Home delivery | 12.03.2026 (Morning) | 99,00 | " + address
                            + " | Tracking number TRK-d1"};
    // The summary takes its room once the title row is laid out at its width, however long that takes.
    pumpUntil([&] { return suffixes(view) == whole; });
    // Repeats the condition of the wait as an expectation, so that a summary which never became
    // whole fails with both lists printed.
    EXPECT_EQ(suffixes(view), whole);
    auto* open = find<QToolButton>(QStringLiteral("orderItemsOpenDelivery"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    // The callback is handed the delivery of the section whose button was clicked, and is called
    // once for one click.
    EXPECT_EQ(opened, QList<QString>{"d1"});
}

TEST_F(OrderItemsSectionsTest, APickupIsCollectedOrHasItsDate)
{
    int changes = 0;
    auto onChange = [&changes](const OrderDeliveryWithDetails&) { ++changes; };
    {
        // The first half has a pickup handed over in full: 100 delivered and 0 reserved. It is
        // titled "Collected" without a date, and there is no date left to change even though the
        // callback is set.
        m_deliveries = {orderLinesPickup(QStringLiteral("d2"), sectionsDay(10))};
        GlobalOrderItemsSectionsArgs args{
            .order = orderLinesOrder({sectionsLine(
                "on-d2", 1, {{"deliveryUid", "d2"}, {"quantityDelivered", 100}, {"quantityReserved", 0}})}),
            .groupingMode = OrderItemGroupingMode::settled};
        args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
        args.onChangeDeliveryDate = onChange;
        GlobalOrderItemsSectionsWidget* view = placeSections(args);
        EXPECT_EQ(titles(view), QStringList{"Collected"});
        EXPECT_EQ(find<QToolButton>(QStringLiteral("orderItemsChangeDeliveryDate")), nullptr);
        // The button is looked up through the fixture and not through the view, so the first view
        // has to be gone before the second is searched for.
        delete view;
    }
    // The same pickup with nothing marked as delivered: the title carries the date, and the button
    // for changing it appears.
    GlobalOrderItemsSectionsArgs args{.order = orderLinesOrder({sectionsLine("on-d2", 1, {{"deliveryUid", "d2"}})})};
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
    args.onChangeDeliveryDate = onChange;
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    EXPECT_EQ(titles(view), QStringList{"Pickup 10.03.2026"});
    auto* change = find<QToolButton>(QStringLiteral("orderItemsChangeDeliveryDate"));
    ASSERT_NE(change, nullptr);
    QTest::mouseClick(change, Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(view, nullptr);
}

// The rule has two halves: no line may have anything left to hand over, and at least one line must
// have been handed over. The third case covers the second half, where a single line with nothing
// ordered does not make the shipping delivered.
TEST_F(OrderItemsSectionsTest, AShippingIsDeliveredOnceEveryLineIsHandedOverOrHasNothingToDeliver)
{
    const api::Json handedOver = {{"deliveryUid", "d1"}, {"quantityDelivered", 100}, {"quantityReserved", 0}};
    const api::Json nothingToDeliver = {
        {"deliveryUid", "d1"}, {"quantityOrdered", 0}, {"quantityDelivered", 0}, {"quantityReserved", 0}};
    // Of 200 ordered, 100 are delivered and 100 still reserved, so one unfinished line keeps the
    // whole shipping at "Being delivered".
    const api::Json half = {
        {"deliveryUid", "d1"}, {"quantityOrdered", 200}, {"quantityDelivered", 100}, {"quantityReserved", 100}};
    // A case without a second line makes an order of one line. The name is printed with a failure,
    // since all cases run through the same expectations.
    struct Case {
        const char* name;
        api::Json first;
        std::optional<api::Json> second;
        const char* title;
        bool canChangeDate;
    };
    const Case cases[] = {
        {"handed over and nothing left", handedOver, nothingToDeliver, "Delivered", false},
        {"one line half delivered", handedOver, half, "Being delivered", true},
        {"nothing handed over yet", nothingToDeliver, std::nullopt, "Being delivered", true},
    };
    m_deliveries = {sectionsShippingD1()};
    for (const Case& c : cases) {
        const Order order = c.second
            ? orderLinesOrder({sectionsLine("first", 1, c.first), sectionsLine("second", 2, *c.second)})
            : orderLinesOrder({sectionsLine("first", 1, c.first)});
        GlobalOrderItemsSectionsArgs args{.order = order, .groupingMode = OrderItemGroupingMode::settled};
        args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
        // Set in every case, so a missing button can only come from the state of the delivery and
        // not from a missing callback.
        args.onChangeDeliveryDate = [](const OrderDeliveryWithDetails&) {};
        GlobalOrderItemsSectionsWidget* view = placeSections(args);
        EXPECT_EQ(titles(view), QStringList{QString::fromUtf8(c.title)}) << c.name;
        EXPECT_EQ(find<QToolButton>(QStringLiteral("orderItemsChangeDeliveryDate")) != nullptr, c.canChangeDate)
            << c.name;
        // Each case searches for the button by name, so the view of the case before must not still
        // be there.
        delete view;
    }
}

// A group needs only the deliveryUid of its line, so the section is there and titled before its
// delivery is known. m_deliveries stays empty to match.
TEST_F(OrderItemsSectionsTest, DeliveriesStillLoadingShowTheWorkingIndicator)
{
    GlobalOrderItemsSectionsArgs args{.order = orderLinesOrder({sectionsLine("on-d1", 1, {{"deliveryUid", "d1"}})})};
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::inProgress();
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    EXPECT_EQ(titles(view), QStringList{"Being delivered"});
    EXPECT_NE(find<QWidget>(QStringLiteral("orderItemsSectionWorking")), nullptr);
    delete view;
    // A failed read ends the indicator just as a finished one does. With no delivery to describe,
    // the suffix falls back to the count of lines.
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::failed(QStringLiteral("down"));
    placeSections(args);
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemsSectionWorking")), nullptr);
    EXPECT_EQ(suffixes(&window), QStringList{"1 line"});
}

TEST_F(OrderItemsSectionsTest, WidthPicksTheLayoutWithoutRegrouping)
{
    // The limit is 920: one pixel less is compact, 920 itself is normal. With no width known the
    // normal layout is chosen.
    EXPECT_EQ(GlobalOrderItemsViewModeX::fromAvailableWidth(919), GlobalOrderItemsViewMode::compact);
    EXPECT_EQ(GlobalOrderItemsViewModeX::fromAvailableWidth(920), GlobalOrderItemsViewMode::normal);
    EXPECT_EQ(GlobalOrderItemsViewModeX::fromAvailableWidth(std::nullopt), GlobalOrderItemsViewMode::normal);
    EXPECT_EQ(toString(GlobalOrderItemsViewMode::compact), "GlobalOrderItemsViewMode.compact");
    EXPECT_EQ(toString(OrderItemGroupKind::pickUpLater), "OrderItemGroupKind.pickUpLater");

    GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
    args.items = args.order.items;
    // Made without a parent, so resize sets its width directly. The test therefore deletes it
    // itself at the end.
    auto* view = new GlobalOrderItemsSectionsWidget(args);
    // A copy and not a reference, so that the comparison after the resizes is against the groups
    // as they were at the start.
    const QList<OrderItemGroup> groups = view->groups();
    ASSERT_EQ(groups.size(), 6);
    view->resize(919, 600);
    view->show();
    pumpEvents(10);
    EXPECT_EQ(view->viewMode(), GlobalOrderItemsViewMode::compact);
    // Only the difference is checked, not how many layouts the first showing takes. Crossing from
    // 919 to 920 adds one; going on to 1000 stays in normal mode and adds none.
    const int layouts = view->layoutCount();
    view->resize(920, 600);
    pumpEvents(10);
    EXPECT_EQ(view->viewMode(), GlobalOrderItemsViewMode::normal);
    EXPECT_EQ(view->layoutCount(), layouts + 1);
    view->resize(1000, 600);
    pumpEvents(10);
    EXPECT_EQ(view->layoutCount(), layouts + 1);
    EXPECT_EQ(view->groups(), groups);
    EXPECT_EQ(view->groupingCount(), 1) << "a change of width lays out again without grouping again";
    EXPECT_EQ(view->rows().size(), 7);
    delete view;
}

// The rows' texts in order: the warehouse cell of each line ("…" while the stock is read).
QStringList sectionsWarehouseTexts(GlobalOrderItemsSectionsWidget* view)
{
    QStringList out;
    for (GlobalOrderItemRowWidget* row : view->rows()) {
        // A cell that has been replaced can still be found as a hidden child, so finding it by
        // name is not enough. Visibility is asked relative to the row, which leaves out whether
        // the row's own ancestors are shown.
        const auto shown = [row](QWidget* w) { return w->isVisibleTo(row); };
        const QList<QWidget*> working = row->findChildren<QWidget*>(QStringLiteral("orderItemStockWorking"));
        const QList<RichTextView*> texts = row->findChildren<RichTextView*>(QStringLiteral("orderItemWarehouse"));
        // The indicator comes first, then the first visible text. A row showing neither adds
        // nothing, so the list comes out shorter than the rows, and a comparison with seven
        // entries notices it.
        if (std::any_of(working.begin(), working.end(), shown))
            out << QStringLiteral("…");
        else if (auto it = std::find_if(texts.begin(), texts.end(), shown); it != texts.end())
            out << (*it)->text();
    }
    return out;
}

TEST_F(OrderItemsSectionsTest, ASecondPublicationKeepsTheRowsItDoesNotChange)
{
    m_deliveries = {orderLinesPickup(QStringLiteral("d2"), sectionsDay(10)), sectionsShippingD1()};
    GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
    // Set here and not left to placeSections, because these arguments go to setArgs again below
    // and must carry the same items as the first time.
    args.items = args.order.items;
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::inProgress();
    args.onItemActions = [](QWidget*, const OrderItem&) {};
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    // The pointers stand for the identity of the rows: a row that is made again has another
    // address, even if it looks the same.
    const QList<GlobalOrderItemRowWidget*> made = view->rows();
    const QList<QWidget*> sections = view->findChildren<QWidget*>(QStringLiteral("orderItemsSection"));
    ASSERT_EQ(made.size(), 7);
    // One flag for each row now shown, in display order, telling whether it is among the rows
    // first made.
    auto kept = [&] {
        QList<bool> out;
        for (GlobalOrderItemRowWidget* row : view->rows())
            out << made.contains(row);
        return out;
    };
    const QList<bool> all(7, true);

    // The same inputs again: nothing made, nothing grouped.
    view->setArgs(args);
    pumpEvents(10);
    EXPECT_EQ(kept(), all);
    EXPECT_EQ(view->groupingCount(), 1);
    EXPECT_EQ(sectionsWarehouseTexts(view), QStringList(7, QStringLiteral("…")));

    // The stock arrives: the same rows, their warehouse cells with the stock of open lines only.
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::complete(
        {{QStringLiteral("warehouse-demo-1"), QStringLiteral("product-sale-helmet"), 300}});
    view->setArgs(args);
    pumpEvents(10);
    EXPECT_EQ(kept(), all);
    EXPECT_EQ(view->groupingCount(), 1);
    // The stock of 300 reads as 3 pcs. The rows come as at-pay, lone-service, store, later, on-d2,
    // on-d1 and never, which puts the two blank cells third and last.
    const QString withStock = QStringLiteral("Storgata Lager \n3 pcs in stock");
    // The delivered line and the credited one show no stock (nor a warehouse: they have no reservation).
    EXPECT_EQ(sectionsWarehouseTexts(view),
              (QStringList{withStock, withStock, "", withStock, withStock, withStock, ""}));
    for (QWidget* working : view->findChildren<QWidget*>(QStringLiteral("orderItemStockWorking")))
        EXPECT_FALSE(working->isVisibleTo(view)) << "a replaced indicator no longer shows";

    // Another stock figure and a failed read: the same rows again.
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::complete(
        {{QStringLiteral("warehouse-demo-1"), QStringLiteral("product-sale-helmet"), 100}});
    view->setArgs(args);
    // Read before any events are pumped: the new figure is in the cell as soon as setArgs returns.
    EXPECT_EQ(sectionsWarehouseTexts(view)[0], "Storgata Lager \n1 pcs in stock");
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::failed(QStringLiteral("down"));
    view->setArgs(args);
    pumpEvents(10);
    EXPECT_EQ(kept(), all);
    // A failed read drops the stock line but keeps the warehouse name, with no trailing space or
    // line break left behind.
    EXPECT_EQ(sectionsWarehouseTexts(view)[0], "Storgata Lager");
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("orderItemsSection")), sections);

    // One line renamed: only its row is made again, in its place.
    const QString renamed = args.items[2].orderItemUid;
    args.items[2].name = QStringLiteral("Renamed");
    // The order and the separate item list both hold the lines, so the new name goes into both.
    args.order.items = args.items;
    view->setArgs(args);
    pumpEvents(10);
    QList<bool> expected = all;
    const QList<GlobalOrderItemRowWidget*> now = view->rows();
    // The name a row draws for its line.
    auto nameOf = [](const GlobalOrderItemRowWidget* row) {
        for (const GlobalOrderItemRowWidget::PaintedCell& c : row->paintedCells())
            if (c.cell->objectName() == QLatin1String("orderItemName"))
                return c.cell->part(QStringLiteral("orderItemName"))->text;
        return QString();
    };
    // The changed position is found from the drawn name, so the test does not depend on where the
    // line is displayed.
    for (qsizetype i = 0; i < now.size(); ++i)
        if (nameOf(now[i]) == QLatin1String("Renamed"))
            expected[i] = false;
    // Makes sure the new name is drawn by exactly one row. Without this, a rename that was never
    // shown would leave every flag true and the next check could pass for the wrong reason.
    EXPECT_EQ(expected.count(false), 1) << renamed.toStdString();
    EXPECT_EQ(kept(), expected);
    // Changed items do group again, unlike changed stock, but the section widgets stay the same
    // ones.
    EXPECT_EQ(view->groupingCount(), 2);
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("orderItemsSection")), sections);
    delete view;
}

TEST_F(OrderItemsSectionsTest, LinkedOrdersRemakeOnlyTheRowsThatLinkToThem)
{
    // The second line already has a CREDIT link to "ret-1" of "order-c1". That alone shows
    // nothing; the linked order has to be given too.
    const Order order = orderLinesOrder({sectionsLine("plain", 1, {{"reservationType", "NONE"}}),
                                         sectionsLine("credited", 2,
                                                      {{"reservationType", "NONE"},
                                                       {"quantityCredited", 100},
                                                       {"orderLinks",
                                                        {{{"type", "CREDIT"},
                                                          {"orderUid", "order-c1"},
                                                          {"orderItemUid", "ret-1"},
                                                          {"orderNumber", "70601"},
                                                          {"storeUid", "store-demo-1"}}}}})});
    GlobalOrderItemsSectionsArgs args{.order = order};
    args.items = order.items;
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    const QList<GlobalOrderItemRowWidget*> made = view->rows();
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("orderItemCreditLinks")), nullptr);

    // The links must agree in both directions: the item "ret-1" here, with a quantity of -100,
    // points back to the line "credited", just as that line points to it.
    args.linkedOrders = {
        orderLinesOrder({{{"orderItemUid", "ret-1"},
                          {"quantityOrdered", -100},
                          {"orderLinks",
                           {{{"type", "CREDIT"},
                             {"orderUid", "order-l1"},
                             {"orderItemUid", "credited"},
                             {"orderNumber", "70501"},
                             {"storeUid", "store-demo-1"}}}}}},
                        {{"orderUid", "order-c1"}, {"orderNumber", "70601"}, {"settleState", "COMPLETE"}})};
    view->setArgs(args);
    pumpEvents(10);
    const QList<GlobalOrderItemRowWidget*> now = view->rows();
    // The rows are compared by address. Both lines belong to the same order, yet only the one
    // whose links are answered by the new argument is replaced.
    EXPECT_EQ(now[0], made[0]) << "the line without links is kept";
    EXPECT_NE(now[1], made[1]) << "the credited line shows its credit";
    EXPECT_NE(now[1]->findChild<QWidget*>(QStringLiteral("orderItemCreditLinks")), nullptr);
}

// The last three fields are positions in the list of header titles. The compact header has one
// title fewer in front of these columns, so each position is one lower than in the normal header.
struct SectionsColumnsCase {
    int width;
    GlobalOrderItemsViewMode mode;
    // The header titles of the quantity, warehouse and price columns.
    int quantity, warehouse, price;
};

TEST_F(OrderItemsSectionsTest, TheRowsColumnsLineUpWithTheHeader)
{
    const SectionsColumnsCase cases[] = {{1240, GlobalOrderItemsViewMode::normal, 1, 2, 4},
                                         {800, GlobalOrderItemsViewMode::compact, 0, 1, 3}};
    for (const SectionsColumnsCase& c : cases) {
        SCOPED_TRACE(c.width);
        GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
        args.items = args.order.items;
        args.onItemActions = [](QWidget*, const OrderItem&) {};
        auto* view = new GlobalOrderItemsSectionsWidget(args, &window);
        view->resize(c.width, 900);
        view->show();
        pumpEvents(20);
        ASSERT_EQ(view->viewMode(), c.mode);
        const QList<QLabel*> titles = view->findChildren<QLabel*>(QStringLiteral("orderItemsHeaderTitle"));
        // The price has the highest position of the three, so this one check covers all the
        // lookups below.
        ASSERT_GT(titles.size(), c.price);
        // Header and rows have different parents, so both edges are mapped into the coordinates of
        // the view before they are compared.
        auto left = [view](QWidget* w) { return w->mapTo(view, QPoint(0, 0)).x(); };
        auto right = [view](QWidget* w) { return w->mapTo(view, QPoint(w->width(), 0)).x(); };
        int lines = 0;
        for (GlobalOrderItemRowWidget* row : view->rows()) {
            QWidget* columns = row->findChild<QWidget*>(QStringLiteral("orderItemColumns"));
            ASSERT_NE(columns, nullptr);
            // The line's own cells, not those of its children.
            auto own = [columns](const char* name) -> QWidget* {
                // The search goes through all descendants, and a line with a child row holds cells
                // of the same name further down. Only a direct child of the columns widget belongs
                // to the line itself.
                for (QWidget* w : columns->findChildren<QWidget*>(QLatin1String(name)))
                    if (w->parentWidget() == columns)
                        return w;
                return nullptr;
            };
            // The cells the line's columns draw, their box in the view.
            auto drawn = [row, columns, view](const char* name) -> std::optional<QRect> {
                // The host plays the part the parent plays for widgets: it tells the line's own
                // painted cells from those of its children. The cell's box is relative to that
                // host.
                for (const GlobalOrderItemRowWidget::PaintedCell& p : row->paintedCells())
                    if (p.host == columns && p.cell->objectName() == QLatin1String(name))
                        return QRect(columns->mapTo(view, p.cell->geometry().topLeft()), p.cell->size());
                return std::nullopt;
            };
            const std::optional<QRect> quantity = drawn("orderItemQuantity");
            const std::optional<QRect> price = drawn("orderItemPrice");
            // The warehouse cell is a real widget, while quantity and price are only painted,
            // hence the two kinds of lookup.
            QWidget* stock = own("orderItemWarehouse");
            ASSERT_TRUE(quantity);
            ASSERT_TRUE(price);
            ASSERT_NE(stock, nullptr);
            EXPECT_EQ(quantity->left(), left(titles[c.quantity]));
            EXPECT_EQ(left(stock), left(titles[c.warehouse]));
            // QRect::right() is the last pixel inside the box, while right() above gives the first
            // one past it. A cell at 100 with a width of 50 has 149 and 150, so one is added.
            EXPECT_EQ(price->right() + 1, right(titles[c.price]));
            // The warehouse cell can take several lines of text; it has to end within the height
            // of its row.
            EXPECT_LE(stock->geometry().bottom(), columns->height());
            ++lines;
        }
        // Counts the rows really checked, so an empty list of rows cannot pass.
        EXPECT_EQ(lines, 7);
        delete view;
    }
}

TEST_F(OrderItemsSectionsTest, AColumnTitleCutInANarrowColumnIsWholeAgainInAWideOne)
{
    GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
    args.items = args.order.items;
    auto* view = new GlobalOrderItemsSectionsWidget(args, &window);
    auto warehouseTitle = [view] {
        // The compact header's second title: the warehouse column, which takes the free width.
        const QList<QLabel*> titles = view->findChildren<QLabel*>(QStringLiteral("orderItemsHeaderTitle"));
        return titles.size() > 1 ? titles[1]->text() : QString();
    };
    view->resize(360, 900);
    view->show();
    pumpEvents(20);
    ASSERT_EQ(view->viewMode(), GlobalOrderItemsViewMode::compact);
    // At this width the title is either cut with an ellipsis or, when not even that fits, left
    // empty.
    EXPECT_NE(warehouseTitle(), "Delivered from");
    EXPECT_TRUE(warehouseTitle().endsWith(QChar(0x2026)) || warehouseTitle().isEmpty())
        << warehouseTitle().toStdString();
    // Still below 920, so the view stays compact and it is the same kind of header that has to get
    // its full title back.
    view->resize(900, 900);
    pumpUntil([&] { return warehouseTitle() == QLatin1String("Delivered from"); }, 1000);
    EXPECT_EQ(view->viewMode(), GlobalOrderItemsViewMode::compact);
    EXPECT_EQ(warehouseTitle(), "Delivered from");
    delete view;
}

// In every language the compact header shows its quantity, delivered and price titles whole (the
// delivered column is as wide as its title needs, 60 at least), and the lines' delivered marks sit
// in the same column.
TEST_F(OrderItemsSectionsTest, TheCompactHeadersFixedTitlesShowWholeInEveryLanguage)
{
    // The language belongs to one shared instance, so it is remembered here and set again after
    // the loop for the tests that follow.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const char* code : {"en", "da", "de", "fi", "nb", "nn", "sv"}) {
        SCOPED_TRACE(code);
        LocalizationScope::instance().setAppLanguageCode(QLatin1String(code));
        GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
        args.items = args.order.items;
        // Made after the language is set, with a new view for each language, so its titles are
        // built in that language.
        auto* view = new GlobalOrderItemsSectionsWidget(args, &window);
        view->resize(800, 900);
        view->show();
        pumpEvents(20);
        ASSERT_EQ(view->viewMode(), GlobalOrderItemsViewMode::compact);
        const QList<QLabel*> titles = view->findChildren<QLabel*>(QStringLiteral("orderItemsHeaderTitle"));
        ASSERT_GE(titles.size(), 4);
        // Position 1 is left out: it is the warehouse title, which takes the free width and may be
        // cut.
        for (int i : {0, 2, 3}) {
            EXPECT_FALSE(titles[i]->text().endsWith(QChar(0x2026))) << titles[i]->text().toStdString();
            // The missing ellipsis alone would not show a title clipped at the edge of its label,
            // so the label must also be as wide as its text.
            EXPECT_GE(titles[i]->width(), titles[i]->fontMetrics().horizontalAdvance(titles[i]->text()))
                << titles[i]->text().toStdString();
        }
        const QWidget* deliveredCell = titles[2]->parentWidget();
        EXPECT_GE(deliveredCell->width(), 60);
        delete view;
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST_F(OrderItemsSectionsTest, WithoutItemActionsThereIsNoActionsColumn)
{
    GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
    GlobalOrderItemsSectionsWidget* view = placeSections(args);
    // The actions cell is a layout and not a widget, so it is searched for as a QLayout.
    EXPECT_TRUE(view->findChildren<QLayout*>(QStringLiteral("orderItemActionsCell")).isEmpty());
    delete view;
    args.onItemActions = [](QWidget*, const OrderItem&) {};
    view = placeSections(args);
    EXPECT_FALSE(view->findChildren<QLayout*>(QStringLiteral("orderItemActionsCell")).isEmpty());
}

// An order of n lines, every third on delivery d1, the others to be picked up later, each named
// "line-<i>" in its display order.
Order sectionsLongOrder(int n)
{
    api::Json record = orderLinesRecord("order");
    api::Json items = api::Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string uid = "line-" + std::to_string(i);
        // Sort orders start at 1 and follow the index. With 60 lines, 0, 3, 6 and so on up to 57
        // go to d1, which gives 20 lines on the delivery and 40 for later pickup.
        api::Json patch = sectionsLine(uid.c_str(), i + 1, {{"reservationType", "WAREHOUSE"}});
        if (i % 3 == 0)
            patch["deliveryUid"] = "d1";
        items.push_back(orderLinesRecord("item", patch));
    }
    record["items"] = items;
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(record));
}

// The name a row draws for its line.
QString sectionsRowName(const GlobalOrderItemRowWidget* row)
{
    for (const GlobalOrderItemRowWidget::PaintedCell& c : row->paintedCells())
        if (c.cell->objectName() == QLatin1String("orderItemName"))
            return c.cell->part(QStringLiteral("orderItemName"))->text;
    return QString();
}

TEST_F(OrderItemsSectionsTest, ALongOrderInAScrollingViewMakesOnlyTheRowsNearItAndTabReachesEveryLine)
{
    m_deliveries = {sectionsShippingD1()};
    GlobalOrderItemsSectionsArgs args{.order = sectionsLongOrder(60)};
    args.items = args.order.items;
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
    args.onItemActions = [](QWidget*, const OrderItem&) {};
    auto* scroll = new QScrollArea;
    // Lets the view follow the width of the viewport, which is what switches it to compact further
    // down.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* view = new GlobalOrderItemsSectionsWidget(args);
    scroll->setWidget(view);
    place(scroll);
    ASSERT_EQ(view->groups().size(), 2);
    const QList<GlobalOrderItemRowWidget*> first = view->rows();
    ASSERT_FALSE(first.isEmpty());
    // The rows made so far must be fewer than half of the 60 lines.
    EXPECT_LT(first.size(), 30) << "only the rows within reach of a 680-pixel view";
    // The column is as long as all 60 rows: the scroll bar reaches the last.
    EXPECT_GT(view->height(), 60 * first.first()->height() * 9 / 10);
    shoot(QStringLiteral("order_items_sections_long_top"));

    // Tab from the first row walks every line in display order, the view following.
    first.first()->setFocus(Qt::TabFocusReason);
    pumpEvents(5);
    QStringList reached;
    // Up to 80 steps for 60 lines leaves room for steps that stay within a row, and the limit ends
    // the loop if focus goes round without reaching new lines.
    for (int i = 0; i < 80 && reached.size() < 60; ++i) {
        GlobalOrderItemRowWidget* row = nullptr;
        // Focus may sit on a widget inside the row, so the search climbs the parents. If no row is
        // found the walk ends, and the comparison below fails with the lines reached so far.
        for (QWidget* w = QApplication::focusWidget(); w && !row; w = w->parentWidget())
            row = qobject_cast<GlobalOrderItemRowWidget*>(w);
        if (!row)
            break;
        const QString name = sectionsRowName(row);
        // Several stops within one row count once; coming back to an earlier row later would be
        // added and break the expected order.
        if (reached.isEmpty() || reached.last() != name)
            reached << name;
        // The row is mapped to the viewport, so the check is that the view has scrolled with the
        // focus and not just that the row exists.
        const QRect at(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
        EXPECT_TRUE(scroll->viewport()->rect().intersects(at)) << name.toStdString() << " in sight";
        tap(Qt::Key_Tab);
        pumpEvents(3);
    }
    // Section by section, each in its lines' order.
    QStringList expected;
    for (const OrderItemGroup& group : view->groups())
        for (const OrderItemLine& line : group.lines)
            expected << line.item.name;
    ASSERT_EQ(expected.size(), 60);
    EXPECT_EQ(reached, expected);
    // Rows made along the way are kept while the layout stays the same, so by the end all 60
    // exist.
    EXPECT_EQ(view->rows().size(), 60);
    shoot(QStringLiteral("order_items_sections_long_end"));

    // Narrower: laid out compact, again only the rows near the view.
    scroll->setMaximumWidth(800);
    scroll->verticalScrollBar()->setValue(0);
    pumpEvents(20);
    EXPECT_EQ(view->viewMode(), GlobalOrderItemsViewMode::compact);
    EXPECT_LT(view->rows().size(), 30);
    EXPECT_EQ(view->groupingCount(), 1);
    // The scroll area owns the view set on it, so the view goes with it.
    delete scroll;
}

// The sections shown in a scrolling view of the width, drawn without a focused row's border.
QImage sectionsDrawnAt(QScrollArea& scroll, int width)
{
    scroll.resize(width, 700);
    // Gives the new width time to be laid out before the picture is taken.
    pumpEvents(40);
    // Focus is cleared only when it lies inside this scroll area; elsewhere it does not affect the
    // picture. Callers that check focus have to do so before calling this.
    if (QWidget* focus = QApplication::focusWidget(); focus && scroll.isAncestorOf(focus)) {
        focus->clearFocus();
        pumpEvents(5);
    }
    return scroll.grab().toImage();
}

TEST_F(OrderItemsSectionsTest, RowsLaidOutAgainAtAnotherWidthLookAsRowsMadeThereAndKeepTheFocus)
{
    m_deliveries = {orderLinesPickup(QStringLiteral("d2"), sectionsDay(10)), sectionsShippingD1()};
    // The choices change which columns a row has, so each combination is checked for both widths.
    const struct {
        const char* name;
        bool grossProfit;
        bool actions;
    } cases[] = {{"price and actions", false, true}, {"gross profit", true, true}, {"no actions", false, false}};
    for (const auto& c : cases) {
        GlobalOrderItemsSectionsArgs args{.order = sectionsOpenOrder()};
        args.items = args.order.items;
        args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(m_deliveries);
        // A finished read without any stock, so no loading indicator gets into the pictures.
        args.stockInfo = AsyncData<QList<ItemStockInfo>>::complete({});
        args.showGrossProfit = c.grossProfit;
        args.showSellerName = true;
        if (c.actions)
            args.onItemActions = [](QWidget*, const OrderItem&) {};
        // The view is owned by the scroll area it is set on. The three scroll areas are local to
        // the loop, so each case ends with its views destroyed.
        const auto sections = [&args](QScrollArea& scroll) {
            scroll.setWidgetResizable(true);
            scroll.setFrameShape(QFrame::NoFrame);
            auto* view = new GlobalOrderItemsSectionsWidget(args);
            scroll.setWidget(view);
            return view;
        };
        QScrollArea compact;
        sections(compact);
        compact.resize(800, 700);
        compact.show();
        // The reference pictures come from views shown at the target width from the start, so they
        // hold what rows made there look like.
        const QImage madeCompact = sectionsDrawnAt(compact, 800);
        QScrollArea normal;
        sections(normal);
        normal.resize(1240, 700);
        normal.show();
        const QImage madeNormal = sectionsDrawnAt(normal, 1240);

        // The third view starts normal, turns compact and goes back, and is compared with both
        // references.
        QScrollArea changing;
        GlobalOrderItemsSectionsWidget* view = sections(changing);
        changing.resize(1240, 700);
        changing.show();
        pumpEvents(40);
        const QList<GlobalOrderItemRowWidget*> rows = view->rows();
        ASSERT_FALSE(rows.isEmpty()) << c.name;
        rows.first()->setFocus(Qt::TabFocusReason);
        pumpEvents(5);
        // Taken after the events have run, since the focus may end up on a widget inside the row.
        QWidget* focused = QApplication::focusWidget();
        changing.resize(800, 700);
        pumpEvents(40);
        EXPECT_EQ(view->viewMode(), GlobalOrderItemsViewMode::compact) << c.name;
        // Compares pointers: a change of layout mode must arrange the existing rows again and not
        // replace them.
        EXPECT_EQ(view->rows(), rows) << c.name << ": the same rows, laid out again";
        // This has to come before the pictures below, because taking them clears the focus.
        EXPECT_EQ(QApplication::focusWidget(), focused) << c.name;
        EXPECT_EQ(sectionsDrawnAt(changing, 800), madeCompact) << c.name << ": compact";
        EXPECT_EQ(sectionsDrawnAt(changing, 1240), madeNormal) << c.name << ": normal again";
        EXPECT_EQ(view->groupingCount(), 1) << c.name;
    }
}

TEST_F(OrderItemsSectionsTest, NoLinesGiveNoSectionAndNoHeader)
{
    // The fixture's filling in of items finds nothing to copy here, so the widget really gets an
    // empty list.
    GlobalOrderItemsSectionsWidget* view = placeSections({.order = orderLinesOrder({})});
    EXPECT_TRUE(view->groups().isEmpty());
    // Not even an empty section frame is made, and the column header is left out along with it.
    EXPECT_TRUE(view->findChildren<GlobalSectionWidget*>().isEmpty());
    EXPECT_TRUE(view->findChildren<QWidget*>(QStringLiteral("orderItemsColumnHeader")).isEmpty());
}

} // namespace
} // namespace tallyra::test
