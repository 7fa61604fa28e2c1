/*
 * Places order line rows in a window and checks what they show and how they answer the pointer.
 * Most column content is painted by cells inside a shared host widget and has no widget of its
 * own, so the fixture looks texts up by part name and clicks are aimed at coordinates in the host.
 * Lines are built from JSON patches over a default item, with quantities and prices in hundredths.
 * Linked orders, stock state, view mode and callbacks reach the row through its arguments. Tests
 * that place several rows delete each one first, because the lookups search the whole window.
 */
#include <gtest/gtest.h>

#include "features/campaigns/campaign_name_chip.h"
#include "widgets/small_views.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include "core/lists/list_column_config.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_items/order_item_row.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "l10n/localization_scope.h"
#include "order_lines_fixtures.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "tallyra_client/features/orders/sections/order_section_view_fixture.h"
#include "widgets/copy_views.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/rich_text.h"
#include "widgets/working_indicator.h"

namespace tallyra::test {
namespace {

class OrderItemRowTest : public OrderSectionViewTest {
protected:
    // Builds a row from patches over the default line and puts it in the window. The arguments are
    // taken by value, so a test can change its own copy and place another row with it.
    GlobalOrderItemRowWidget* placeRow(const api::Json& itemPatch, GlobalOrderItemRowArgs args = {},
                                       QList<api::Json> childPatches = {})
    {
        args.line.item = orderLinesItem(itemPatch);
        for (const api::Json& p : childPatches)
            args.line.children.append(orderLinesItem(p));
        // An order is made from the line only when the caller gave none, told by its empty uid. A
        // test that needs discounts on the order fills it in beforehand, and it is then left
        // alone.
        if (args.order.orderUid.isEmpty())
            args.order = orderLinesOrder({itemPatch});
        return place(new GlobalOrderItemRowWidget(std::move(args)));
    }
    // The text of a label, or of a part a cell draws, on screen.
    QString labelText(const char* name) const
    {
        if (auto* label = find<QLabel>(QLatin1String(name)))
            return label->text();
        for (ListPaintedCell* cell : window.findChildren<ListPaintedCell*>())
            if (const ListCellPart* part = cell->part(QLatin1String(name)); part && cell->isVisibleTo(&window))
                return part->text;
        for (const GlobalOrderItemRowWidget::PaintedCell& c : paintedCells())
            if (const ListCellPart* part = c.cell->part(QLatin1String(name)); part && c.host->isVisibleTo(&window))
                return part->text;
        return QStringLiteral("<none>");
    }
    // The cells the rows' columns draw, those of that name when given.
    QList<GlobalOrderItemRowWidget::PaintedCell> paintedCells(const char* name = nullptr) const
    {
        // The search for rows goes down into child rows as well, so a line with one child gives
        // two cells of the same name. The tests below take the line's cell at index 0 and the
        // child's at index 1.
        QList<GlobalOrderItemRowWidget::PaintedCell> out;
        for (GlobalOrderItemRowWidget* row : window.findChildren<GlobalOrderItemRowWidget*>())
            for (const GlobalOrderItemRowWidget::PaintedCell& c : row->paintedCells())
                if (!name || c.cell->objectName() == QLatin1String(name))
                    out.append(c);
        return out;
    }
    // Where a part of a drawn cell is, in the widget that draws it.
    static QRect partRect(const GlobalOrderItemRowWidget::PaintedCell& c, const char* name)
    {
        // The block measures its parts from the cell's own corner. Moving the result by the cell's
        // position gives coordinates in the host, which is what mouse events need.
        const QRect box = c.cell->geometry();
        return c.cell->block().partRect(QLatin1String(name), box.size()).translated(box.topLeft());
    }
    QString richText(const char* name) const
    {
        // Reads only RichTextView widgets; texts drawn in cells are found through labelText.
        auto* view = find<RichTextView>(QLatin1String(name));
        return view ? view->text() : QStringLiteral("<none>");
    }
};

struct RowPriceCase {
    const char* name;
    api::Json item;
    QString each;
    QString amount;
    QString discountLabel;
    QString total;
};

TEST_F(OrderItemRowTest, PriceCellShowsQuantityAmountAndDiscount)
{
    // The default price is 179900, or 1 799,00. In the discounted case two pieces cost 3 598,00,
    // ten percent is 359,80, and 3 238,20 is left. The "2 ×" text is left out for a single piece,
    // also a returned one, and the total appears only beside a discount.
    const RowPriceCase cases[] = {
        {"one piece", {{"quantityOrdered", 100}}, "<none>", "1 799,00", "<none>", "<none>"},
        {"two pieces",
         {{"quantityOrdered", 200}, {"totalPrice", 359800}},
         "2 × 1 799,00",
         "3 598,00",
         "<none>",
         "<none>"},
        {"a return of one",
         {{"quantityOrdered", -100}, {"totalPrice", -179900}},
         "<none>",
         "-1 799,00",
         "<none>",
         "<none>"},
        {"discounted by ten percent",
         {{"quantityOrdered", 200},
          {"itemDiscountPercentage", 1000},
          {"totalDiscountAmount", 35980},
          {"totalPrice", 323820}},
         "2 × 1 799,00",
         "3 598,00",
         "Discount (10%)",
         "3 238,20"},
        // 1.5 pieces of 0,33: 0,495 is cut to 0,49.
        {"a fraction truncates",
         {{"quantityOrdered", 150}, {"itemPrice", 33}, {"totalPrice", 50}},
         "1.5 × 0,33",
         "0,49",
         "<none>",
         "<none>"},
    };
    for (const RowPriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalOrderItemRowWidget* row = placeRow(c.item);
        EXPECT_EQ(labelText("orderItemPriceEach"), tallyra::test::shownAmounts(c.each));
        EXPECT_EQ(labelText("orderItemPriceAmount"), tallyra::test::shownAmounts(c.amount));
        // The label takes the width the amount leaves and may end in an ellipsis.
        const QString discountLabel = labelText("orderItemPriceDiscountLabel");
        if (discountLabel.endsWith(QChar(0x2026)))
            EXPECT_TRUE(c.discountLabel.startsWith(discountLabel.chopped(1))) << discountLabel.toStdString();
        else
            EXPECT_EQ(discountLabel, c.discountLabel);
        EXPECT_EQ(labelText("orderItemPriceTotal"), tallyra::test::shownAmounts(c.total));
        // The next case must find its own row only; labelText would otherwise return the first
        // match, from this one.
        delete row;
    }
}

// The largest amounts the bounds allow in the price column, in both column widths: the amount, the
// discount and the total are drawn whole (a label beside them gives up the room).
TEST_F(OrderItemRowTest, TheLargestAmountsAreDrawnWholeInThePriceColumn)
{
    // In hundredths this is 9 999 999 999 999,99.
    const qint64 most = 999'999'999'999'999;
    // The amount is odd, so halving it drops a remainder. Taking the total as most - most / 2
    // keeps discount and total adding up exactly: 499 999 999 999 999 and 500 000 000 000 000.
    const api::Json lines[] = {
        {{"quantityOrdered", 100}, {"itemPrice", most}, {"totalPrice", most}},
        {{"quantityOrdered", -100}, {"itemPrice", most}, {"totalPrice", -most}},
        {{"quantityOrdered", 100},
         {"itemPrice", most},
         {"itemDiscountPercentage", 5000},
         {"totalDiscountAmount", most / 2},
         {"totalPrice", most - most / 2}},
    };
    for (const GlobalOrderItemsViewMode mode : {GlobalOrderItemsViewMode::normal, GlobalOrderItemsViewMode::compact})
        for (const api::Json& line : lines) {
            SCOPED_TRACE(testing::Message() << int(mode) << " " << line.dump());
            GlobalOrderItemRowArgs args;
            args.viewMode = mode;
            GlobalOrderItemRowWidget* row = placeRow(line, args);
            // Counts the parts that were looked at. Parts missing from a cell are skipped, so
            // without this count the test would pass if none of the names matched.
            int checked = 0;
            for (const GlobalOrderItemRowWidget::PaintedCell& c : paintedCells())
                for (const char* name : {"orderItemPriceAmount", "orderItemPriceDiscount", "orderItemPriceTotal"})
                    if (const ListCellPart* part = c.cell->block().part(QLatin1String(name))) {
                        ++checked;
                        // Asks the block whether the part is cut at the cell's real size after
                        // layout, so the answer depends on the column width of the view mode.
                        EXPECT_FALSE(c.cell->block().partCut(QLatin1String(name), c.cell->geometry().size()))
                            << name << " \"" << part->text.toStdString() << "\" is cut in "
                            << c.cell->geometry().width() << " px";
                    }
            EXPECT_GE(checked, 1);
            if (mode == GlobalOrderItemsViewMode::compact && line.contains("totalDiscountAmount"))
                shoot(QStringLiteral("order_item_row_largest_amounts_compact"));
            delete row;
        }
}

// A reader on a line's row hears what its columns draw: the product, its code, quantity and price.
TEST_F(OrderItemRowTest, AReaderOnTheRowHearsTheProductAndItsPrice)
{
    struct Case {
        const char* name;
        api::Json item;
        QStringList heard;
    };
    // The empty patch leaves the default helmet line. For the second line, two at 899,00 make 1
    // 798,00, and ten percent off leaves 1 618,20.
    const Case cases[] = {
        {"one piece",
         {},
         {QStringLiteral("Bell Z20 MIPS hjelm"), QStringLiteral("BELL-Z20-M"), QStringLiteral("1 799,00")}},
        {"two pieces discounted",
         {{"name", "Abus Granit X-Plus lås"},
          {"sku", "ABUS-540"},
          {"quantityOrdered", 200},
          {"itemPrice", 89900},
          {"itemDiscountPercentage", 1000},
          {"totalDiscountAmount", 17980},
          {"totalPrice", 161820}},
         {QStringLiteral("Abus Granit X-Plus lås"), QStringLiteral("ABUS-540"), QStringLiteral("Discount (10%)"),
          QStringLiteral("1 618,20")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalOrderItemRowWidget* row = placeRow(c.item);
        // The name is read from the row's button, as a screen reader would get it, since painted
        // cells are no widgets that could be read one by one.
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(row->rowButton());
        ASSERT_NE(button, nullptr);
        // Both sides go through plainSpaces, so the kind of space used inside an amount cannot
        // decide the match.
        const QString heard = plainSpaces(button->text(QAccessible::Name));
        for (const QString& text : c.heard)
            EXPECT_TRUE(heard.contains(plainSpaces(text))) << text.toStdString() << " in " << heard.toStdString();
        delete row;
    }
}

TEST_F(OrderItemRowTest, AReturnsDiscountShowsItsWholeLabelAndAmountInThePriceColumn)
{
    // The exchange's return of a light bought at 20 % off, in Swedish as at the counter.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("sv"));
    // 20 % of 399,00 is 79,80, which leaves 319,20. On a return the totals are negative while the
    // price and the discount per item stay positive; the minus on the amount comes from the
    // quantity.
    const api::Json item = {{"quantityOrdered", -100},        {"itemPrice", 39900},
                            {"itemDiscountPercentage", 2000}, {"itemDiscountAmount", 7980},
                            {"totalDiscountAmount", -7980},   {"totalPrice", -31920}};
    GlobalOrderItemRowWidget* row = placeRow(item);
    EXPECT_EQ(labelText("orderItemPriceAmount"), QStringLiteral("-399,00"));
    EXPECT_EQ(labelText("orderItemPriceDiscountLabel"), QStringLiteral("Rabatt (20%)"));
    EXPECT_EQ(labelText("orderItemPriceDiscount"), QStringLiteral("-79,80"));
    EXPECT_EQ(labelText("orderItemPriceTotal"), QStringLiteral("-319,20"));
    // Every part lies inside its cell.
    for (const GlobalOrderItemRowWidget::PaintedCell& c : paintedCells("orderItemPrice"))
        for (const char* part : {"orderItemPriceDiscountLabel", "orderItemPriceDiscount"}) {
            // The rectangle and the cell's geometry are both in the host's coordinates, so they
            // can be compared directly.
            const QRect r = partRect(c, part);
            EXPECT_TRUE(c.cell->geometry().contains(r)) << part;
        }
    shoot(QStringLiteral("order_item_row_return_discount"));
    delete row;
    // In a narrow price column, as the compact order views have, the label keeps its whole text
    // on a line of its own above the amount.
    auto* narrow = new GlobalOrderItemPriceWidget(orderLinesItem(item), columnWidth(110));
    // This price widget is never placed in the window. Its parts are read straight from it, and it
    // is deleted by hand because it has no parent.
    const ListCellPart* label = narrow->part(QStringLiteral("orderItemPriceDiscountLabel"));
    const ListCellPart* amount = narrow->part(QStringLiteral("orderItemPriceDiscount"));
    ASSERT_TRUE(label && amount);
    EXPECT_EQ(label->text, QStringLiteral("Rabatt (20%)"));
    EXPECT_EQ(amount->text, QStringLiteral("-79,80"));
    delete narrow;
    // The language belongs to one shared instance and outlives the test. Other tests here expect
    // English words such as "Discount" and "Sale".
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

TEST_F(OrderItemRowTest, ALineWithACampaignDiscountShowsTheCampaignsNameChip)
{
    // The uid ties the line to the campaign, which lists the lines it applies to in orderItemUids.
    // The discount of 179,90 leaves 1 619,10 of 1 799,00.
    const api::Json item = {{"orderItemUid", "line-c"}, {"totalDiscountAmount", 17990}, {"totalPrice", 161910}};
    GlobalOrderItemRowArgs args;
    // The order is made here and not left to placeRow, since the campaign has to be added to it
    // before the row is built.
    args.order = orderLinesOrder({item});
    OrderDiscount campaign;
    campaign.orderDiscountUid = QStringLiteral("disc-c");
    campaign.origin = DiscountOriginENUM::campaign;
    campaign.name =
        QStringLiteral("Vinterkampanje på hjelmer, hansker, luer og alt annet vinterutstyr i butikken, "
                       "med ekstra rabatt for medlemmer av sykkelklubben i hele vinter og langt inn i våren");
    campaign.orderItemUids = {QStringLiteral("line-c")};
    args.order.discounts.append(campaign);
    GlobalOrderItemRowWidget* row = placeRow(item, args);
    auto* chip = row->findChild<CampaignNameChipWidget*>();
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isVisibleTo(&window));
    EXPECT_EQ(chip->name(), campaign.name);
    // The long name must wrap and then be cut: at most 300 pixels wide, three lines, with an
    // ellipsis ending the last one.
    EXPECT_LE(chip->width(), 300);
    auto* box = chip->findChild<GlobalChipWidget*>();
    ASSERT_NE(box, nullptr);
    // Three lines of text plus 16 pixels for what surrounds them.
    EXPECT_LE(box->height(), 3 * box->fontMetrics().lineSpacing() + 16) << "the chip keeps to its lines";
    EXPECT_EQ(chip->shownLines().size(), 3);
    EXPECT_TRUE(chip->shownLines().last().endsWith(QChar(0x2026)));
    // The campaign's name stands in for the discount reason.
    EXPECT_EQ(find<QWidget>("orderItemDiscountReason"), nullptr);
    shoot(QStringLiteral("order_item_row_campaign_chip"));
    delete row;
}

TEST(OrderItemPriceAmount, DoesNotOverflowAndTruncatesTowardZero)
{
    OrderItem item;
    // -1.5 pieces at 0,33 come to -49.5 hundredths. Cutting toward zero gives -0,49, while
    // rounding down would give -0,50.
    item.quantityOrdered = -150;
    item.itemPrice = 33;
    EXPECT_EQ(GlobalOrderItemPriceWidget::amountBeforeDiscount(item).displayable(), "-0,49");
    // Even after the division the result is 2e20 hundredths, above the 64-bit limit of about
    // 9.2e18. So the returned amount needs a wider form too, not just the product.
    item.quantityOrdered = 4'000'000'000'000;
    item.itemPrice = 5'000'000'000;
    // 2e22 / 100 minor units: more than a 64-bit product holds.
    EXPECT_EQ(GlobalOrderItemPriceWidget::amountBeforeDiscount(item).displayable(),
              tallyra::test::shownAmounts("2 000 000 000 000 000 000,00"));
}

TEST_F(OrderItemRowTest, GiftCardNumbersAreMasked)
{
    // Sixteen digits keep the last four in view, seven keep only the last one, and a single digit
    // is shown as it is. The masked text is as long as the number.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567890123456", "************3456"}, {"1234567", "******7"}, {"9", "9"}};
    for (const auto& [number, shown] : cases) {
        GlobalOrderItemRowWidget* row =
            placeRow({{"productType", "TALLYRAGIFTCARD"},
                      {"properties", {{{"uid", "p1"}, {"key", "TALLYRAGIFTCARD_NUMBER"}, {"value", number}}}}});
        EXPECT_EQ(labelText("orderItemGiftCard"), QLatin1String(shown));
        delete row;
    }
}

TEST_F(OrderItemRowTest, EachGtinCopiesOnlyItself)
{
    // The empty code in the middle must leave no trace: no extra comma in the text and no part of
    // its own to click.
    placeRow({{"gtins",
               {{{"gtin", "7070000000011"}, {"primary", true}, {"type", "EAN13"}},
                {{"gtin", ""}, {"primary", false}, {"type", "EAN13"}},
                {{"gtin", "7070000000028"}, {"primary", false}, {"type", "EAN13"}}}}});
    const QList<GlobalOrderItemRowWidget::PaintedCell> drawn = paintedCells("orderItemGtins");
    ASSERT_EQ(drawn.size(), 1);
    const GlobalOrderItemRowWidget::PaintedCell& gtins = drawn[0];
    const ListCellPart* text = gtins.cell->part(QStringLiteral("orderItemGtins"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "7070000000011, 7070000000028");
    // A point on the second code.
    const qsizetype last = text->runs.size() - 1;
    const QRect box = gtins.cell->geometry();
    QPoint at(-1, -1);
    // Scans from the right edge inwards, two pixels down at a time, until a point lies in the last
    // run. The first hit is at the right end of the code, so the click is moved 4 pixels left to
    // land well inside it.
    for (int y = 1; y < box.height() && at.x() < 0; y += 2)
        for (int x = box.width() - 1; x >= 0; --x)
            if (gtins.cell->block().runAt(QStringLiteral("orderItemGtins"), QPoint(x, y), box.size()) == last) {
                at = box.topLeft() + QPoint(x - 4, y);
                break;
            }
    // Still -1 if the scan found nothing, and the click would then miss the cell.
    ASSERT_GE(at.x(), 0);
    QTest::mouseClick(gtins.host, Qt::LeftButton, {}, at);
    pumpEvents(20);
    EXPECT_EQ(QApplication::clipboard()->text(), "7070000000028");
    EXPECT_EQ(bannerText(), "GTIN copied");
}

TEST_F(OrderItemRowTest, TheNameAndTheCodesHintClickToCopyOnceThePointerComes)
{
    // Each name here is both the name of a cell and that of the text part inside it, and later
    // that of the widget that holds the hint.
    GlobalOrderItemRowWidget* row =
        placeRow({{"sku", "HELM-20"}, {"gtins", {{{"gtin", "7070000000011"}, {"primary", true}, {"type", "EAN13"}}}}});
    for (const char* name : {"orderItemName", "orderItemSku", "orderItemGtins"}) {
        SCOPED_TRACE(name);
        const QList<GlobalOrderItemRowWidget::PaintedCell> drawn = paintedCells(name);
        ASSERT_EQ(drawn.size(), 1);
        QWidget* view = drawn[0].host;
        // The hint's place over the text is made with the hint.
        EXPECT_EQ(view->findChild<QWidget*>(QLatin1String(name)), nullptr) << "no hint before the pointer comes";
        // The middle of the text and not of the cell, because the cell can be wider than what it
        // draws.
        const QPoint over = partRect(drawn[0], name).center();
        QTest::mouseMove(view, over);
        // The hand cursor is set on the host, which is shared with other cells, so it has to
        // follow the position of the pointer.
        EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
        auto* anchor = view->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(anchor, nullptr);
        auto* hint = anchor->findChild<GlobalTooltip*>();
        ASSERT_NE(hint, nullptr);
        // The hint does not have to show at once, so events are run for up to two seconds until it
        // does.
        ASSERT_TRUE(pumpUntil([hint] { return hint->isShowing(); }, 2000));
        EXPECT_EQ(hint->message(), QStringLiteral("Click to copy"));
        // The pointer leaves: the hint goes; it comes back with the pointer, the same hint.
        QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
        // Checked without running events in between: the hint must go as soon as the pointer has
        // left.
        EXPECT_FALSE(hint->isShowing());
        QTest::mouseMove(view, over);
        ASSERT_TRUE(pumpUntil([hint] { return hint->isShowing(); }, 2000));
        // A second visit must reuse the hint; one made on each visit would pile up under the
        // anchor.
        EXPECT_EQ(anchor->findChildren<GlobalTooltip*>().size(), 1);
        QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
    }
    // A click still copies the value.
    QApplication::clipboard()->clear();
    // value(0) gives a default entry when the list is empty, where an index would be out of range.
    // The check of the host then ends the test.
    const GlobalOrderItemRowWidget::PaintedCell sku = paintedCells("orderItemSku").value(0);
    ASSERT_NE(sku.host, nullptr);
    const QRect skuText = partRect(sku, "orderItemSku");
    // Aimed 4 pixels into the text from its left edge, at mid height.
    QTest::mouseClick(sku.host, Qt::LeftButton, {}, QPoint(skuText.left() + 4, skuText.center().y()));
    pumpEvents(20);
    EXPECT_EQ(QApplication::clipboard()->text(), "HELM-20");
    delete row;
}

TEST_F(OrderItemRowTest, AReturnLineIsHeadedSaleWithItsOwnQuantity)
{
    // The return line links to sale-1, and the sale below links back to ret-1, so the pair is tied
    // together from both sides.
    const api::Json returnLine = {{"orderItemUid", "ret-1"},
                                  {"quantityOrdered", -200},
                                  {"totalPrice", -359800},
                                  {"orderLinks",
                                   {{{"type", "CREDIT"},
                                     {"orderUid", "order-sale"},
                                     {"orderItemUid", "sale-1"},
                                     {"orderNumber", "70001"},
                                     {"storeUid", "store-demo-1"}}}}};
    const Order sale = orderLinesOrder({{{"orderItemUid", "sale-1"},
                                         {"quantityOrdered", 200},
                                         {"orderLinks",
                                          {{{"type", "CREDIT"},
                                            {"orderUid", "order-l1"},
                                            {"orderItemUid", "ret-1"},
                                            {"orderNumber", "70501"},
                                            {"storeUid", "store-demo-1"}}}}}},
                                       {{"orderUid", "order-sale"},
                                        {"orderNumber", "70001"},
                                        {"settleState", "COMPLETE"},
                                        {"settledAt", "2026-02-20T10:15:00.000Z"}});
    QList<Order> opened;
    GlobalOrderItemRowArgs args;
    // The link carries only uids and a number. The order handed to onOpenOrder is the whole one,
    // found among the linked orders.
    args.linkedOrders = {sale};
    args.onOpenOrder = [&opened](const Order& o) { opened << o; };
    placeRow(returnLine, args);
    // Seen from the return, the other order is the sale, hence the heading. The quantity is shown
    // as a plain "2x" though the line holds -200.
    EXPECT_EQ(labelText("orderItemLinkHeading"), "Sale");
    EXPECT_EQ(labelText("orderItemCreditQuantity"), "2x");
    auto* open = find<QAbstractButton>(QStringLiteral("orderItemCreditOrder"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "70001");
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].orderUid, "order-sale");
}

TEST_F(OrderItemRowTest, AnInsuranceCreditedInFullOnItsOrderIsHidden)
{
    const api::Json insured = {{"orderLinks",
                                {{{"type", "INSURED"},
                                  {"orderUid", "order-ins"},
                                  {"orderItemUid", "ins-1"},
                                  {"orderNumber", "70900"},
                                  {"storeUid", "store-demo-1"}}}}};
    // 100 credits the single insured piece in full, which hides the link; with 0 credited it
    // stays.
    for (const auto& [credited, shown] : {std::pair{100, false}, std::pair{0, true}}) {
        const Order insurance =
            orderLinesOrder({{{"orderItemUid", "ins-1"}, {"name", "Helmet insurance"}, {"quantityCredited", credited}}},
                            {{"orderUid", "order-ins"}, {"orderNumber", "70900"}, {"settleState", "COMPLETE"}});
        GlobalOrderItemRowArgs args;
        args.linkedOrders = {insurance};
        GlobalOrderItemRowWidget* row = placeRow(insured, args);
        // The whole block of links must be missing, not just empty, so the widget itself is looked
        // for.
        EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemAddonLinks")) != nullptr, shown) << credited;
        if (shown) {
            EXPECT_EQ(labelText("orderItemLinkHeading"), "Insurance");
            // The separator belongs to the name's text, in front of the order number that follows
            // it.
            EXPECT_EQ(labelText("orderItemAddonName"), "Helmet insurance · ");
        }
        delete row;
    }
}

TEST_F(OrderItemRowTest, CreditAndInsuranceHeadingsTellWhetherTheOtherOrdersAreSettled)
{
    // Builds one link entry; the direction lies in the uids, which name the order and line at the
    // other end.
    auto link = [](const char* type, const char* orderUid, const char* itemUid, const char* number) {
        return api::Json{{"type", type},
                         {"orderUid", orderUid},
                         {"orderItemUid", itemUid},
                         {"orderNumber", number},
                         {"storeUid", "store-demo-1"}};
    };
    // A credit order whose line credits sale-1.
    auto creditOrder = [&](const char* uid, const char* lineUid, const char* number, const char* state) {
        // The line returns one piece and links back to sale-1, so that both orders agree on the
        // link.
        return orderLinesOrder({{{"orderItemUid", lineUid},
                                 {"quantityOrdered", -100},
                                 {"orderLinks", {link("CREDIT", "order-sale", "sale-1", "70001")}}}},
                               {{"orderUid", uid}, {"orderNumber", number}, {"settleState", state}});
    };
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        const char* heading;
    };
    // The heading covers all credits of the line together: a single order still in progress is
    // enough for "Crediting started".
    for (const Case& c : {Case{"every credit settled", "COMPLETE", "COMPLETE", "Credited"},
                          Case{"one credit still open", "COMPLETE", "IN_PROGRESS", "Crediting started"}}) {
        // Three pieces were sold and the two credit orders take back one each, so the line is only
        // partly credited and must list both.
        const api::Json sold = {{"orderItemUid", "sale-1"},
                                {"quantityOrdered", 300},
                                {"orderLinks",
                                 {link("CREDIT", "order-cr1", "order-cr1-line", "70501"),
                                  link("CREDIT", "order-cr2", "order-cr2-line", "70502")}}};
        GlobalOrderItemRowArgs args;
        args.linkedOrders = {creditOrder("order-cr1", "order-cr1-line", "70501", c.first),
                             creditOrder("order-cr2", "order-cr2-line", "70502", c.second)};
        GlobalOrderItemRowWidget* row = placeRow(sold, args);
        EXPECT_EQ(labelText("orderItemLinkHeading"), c.heading) << c.name;
        // One entry for each credit order, whatever its state; the state only changes the heading.
        EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("orderItemCreditEntry")).size(), 2) << c.name;
        delete row;
    }

    // Insurance bought on another order: started while that order is not settled.
    for (const auto& [state, heading] :
         {std::pair{"IN_PROGRESS", "Insurance started"}, std::pair{"COMPLETE", "Insurance"}}) {
        const Order insurance =
            orderLinesOrder({{{"orderItemUid", "ins-1"}, {"name", "Helmet insurance"}}},
                            {{"orderUid", "order-ins"}, {"orderNumber", "70900"}, {"settleState", state}});
        GlobalOrderItemRowArgs args;
        args.linkedOrders = {insurance};
        // The default line links to the insurance, while the insurance order has no link back. The
        // heading is still found from this side alone.
        GlobalOrderItemRowWidget* row =
            placeRow({{"orderLinks", {link("INSURED", "order-ins", "ins-1", "70900")}}}, args);
        EXPECT_EQ(labelText("orderItemLinkHeading"), heading) << state;
        delete row;
    }
}

TEST_F(OrderItemRowTest, TheDeliveredColumnShowsACheckADashOrTheUnitsDeliveredOfThoseToDeliver)
{
    struct Case {
        const char* name;
        api::Json item;
        bool check;
        const char* text;
    };
    // Fractions are cut on both sides of the slash: 150 delivered shows as 1 and 250 as 2. A line
    // with nothing delivered or reserved gets a dash and not "0 / 3". A line credited in full and
    // a gift card get the dash even with 100 still reserved.
    const Case cases[] = {
        {"all handed over", {{"quantityOrdered", 300}, {"quantityDelivered", 300}, {"quantityReserved", 0}}, true, ""},
        {"one of three",
         {{"quantityOrdered", 300}, {"quantityDelivered", 100}, {"quantityReserved", 200}},
         false,
         "1 / 3"},
        {"none yet of three",
         {{"quantityOrdered", 300}, {"quantityDelivered", 0}, {"quantityReserved", 300}},
         false,
         "0 / 3"},
        {"fractions dropped",
         {{"quantityOrdered", 250}, {"quantityDelivered", 150}, {"quantityReserved", 100}},
         false,
         "1 / 2"},
        {"nothing reserved nor delivered",
         {{"quantityOrdered", 300}, {"quantityDelivered", 0}, {"quantityReserved", 0}},
         false,
         "-"},
        {"credited in full",
         {{"quantityOrdered", 300}, {"quantityCredited", 300}, {"quantityDelivered", 0}, {"quantityReserved", 100}},
         false,
         "-"},
        {"a gift card",
         {{"productType", "TALLYRAGIFTCARD"}, {"quantityDelivered", 0}, {"quantityReserved", 100}},
         false,
         "-"},
    };
    for (const Case& c : cases) {
        GlobalOrderItemRowWidget* row = placeRow(c.item);
        EXPECT_EQ(!paintedCells("orderItemDeliveredCheck").isEmpty(), c.check) << c.name;
        EXPECT_EQ(labelText("orderItemDelivered"), c.check ? QStringLiteral("<none>") : QString::fromUtf8(c.text))
            << c.name;
        delete row;
    }
}

TEST_F(OrderItemRowTest, GrossProfitReplacesThePriceAndTheSellerTakesNoSpaceWhenHidden)
{
    GlobalOrderItemRowArgs args;
    args.showGrossProfit = true;
    args.showSellerName = false;
    // The empty patch keeps the default line, so only the two flags differ between this row and
    // the next.
    GlobalOrderItemRowWidget* row = placeRow({}, args);
    EXPECT_NE(find<GrossProfitWidget>(QStringLiteral("orderItemGrossProfit")), nullptr);
    EXPECT_TRUE(paintedCells("orderItemPrice").isEmpty());
    EXPECT_TRUE(paintedCells("orderItemSeller").isEmpty());
    // Kept for the comparison at the end, because the row is deleted before the second one is
    // placed.
    const int heightWithout = find<QWidget>(QStringLiteral("orderItemDetails"))->sizeHint().height();
    delete row;

    args.showGrossProfit = false;
    args.showSellerName = true;
    placeRow({}, args);
    EXPECT_EQ(find<GrossProfitWidget>(QStringLiteral("orderItemGrossProfit")), nullptr);
    EXPECT_EQ(paintedCells("orderItemPrice").size(), 1);
    ASSERT_EQ(paintedCells("orderItemSeller").size(), 1);
    EXPECT_EQ(labelText("orderItemSeller"), "Seller: Kari Nordmann");
    // The seller's line must add height when shown. A hidden seller that still kept its space
    // would make the two heights equal.
    EXPECT_GT(find<QWidget>(QStringLiteral("orderItemDetails"))->sizeHint().height(), heightWithout);
}

TEST_F(OrderItemRowTest, AChildRowTakesATapWithoutOpeningTheParentsActions)
{
    int actions = 0;
    GlobalOrderItemRowArgs args;
    // Tells the lines apart by uid: the parent is line-1 and the child svc-1, so a call made for
    // the child would fail here as well as raise the count.
    args.onItemActions = [&actions](QWidget*, const OrderItem& item) {
        ++actions;
        EXPECT_EQ(item.orderItemUid, "line-1");
    };
    // The child is a service linked to its parent line; it is passed as a child patch, so placeRow
    // adds it below the line.
    GlobalOrderItemRowWidget* row = placeRow({}, args,
                                             {{{"orderItemUid", "svc-1"},
                                               {"name", "Fitting"},
                                               {"orderLinks",
                                                {{{"type", "SERVICE"},
                                                  {"orderUid", "order-l1"},
                                                  {"orderItemUid", "line-1"},
                                                  {"orderNumber", "70501"},
                                                  {"storeUid", "store-demo-1"}}}}}});
    ASSERT_EQ(row->childRows().size(), 1);
    QWidget* child = row->childRows()[0];
    // Close to the left edge at mid height. The child must use up the click, or it would go on to
    // the parent and open its actions.
    QTest::mouseClick(child, Qt::LeftButton, {}, QPoint(4, child->height() / 2));
    pumpEvents(20);
    EXPECT_EQ(actions, 0);
    const QList<GlobalOrderItemRowWidget::PaintedCell> quantity = paintedCells("orderItemQuantity");
    ASSERT_EQ(quantity.size(), 2);
    // The same kind of click on the parent's own quantity does open the actions, which shows that
    // the zero above is not just a callback that never runs.
    QTest::mouseClick(quantity[0].host, Qt::LeftButton, {}, quantity[0].cell->geometry().center());
    pumpEvents(20);
    EXPECT_EQ(actions, 1);
    // A tap on the child's quantity stays in the child.
    QTest::mouseClick(quantity[1].host, Qt::LeftButton, {}, quantity[1].cell->geometry().center());
    pumpEvents(20);
    EXPECT_EQ(actions, 1);
    // The actions icon only on the parent; the child keeps the empty cell.
    EXPECT_EQ(paintedCells("orderItemActionsIcon").size(), 1);
    // Both rows have the layout cell, so their other columns keep the same width. Only the parent
    // draws an icon in it.
    EXPECT_EQ(row->findChildren<QLayout*>(QStringLiteral("orderItemActionsCell")).size(), 2);
}

TEST_F(OrderItemRowTest, AnImageWithAMainPictureOpensTheGalleryElseTheTapGoesToTheRow)
{
    // Stands in for the real dialogs: the gallery call is only recorded, as name and product uid.
    FeatureDialogOpeners openers;
    QStringList opened;
    openers.openProductImageGalleryDialog = [&opened](QWidget*, const QString& name, const QString& productUid) {
        opened << name + QLatin1Char('/') + productUid;
    };
    // The openers are registered by pointer and live on the stack, so they have to be taken out
    // again before the test returns.
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    int actions = 0;
    GlobalOrderItemRowArgs args;
    args.onItemActions = [&actions](QWidget*, const OrderItem&) { ++actions; };
    // The main picture alone decides: the thumbnail is empty, and the tap still opens the gallery.
    GlobalOrderItemRowWidget* row = placeRow(
        {{"coverImage", {{"productMediaUid", "m1"}, {"mainUrl", "http://127.0.0.1:9/main.png"}, {"thumbnailUrl", ""}}}},
        args);
    // With a picture the image is a widget of its own. The placeholder further down is only
    // painted, so it is looked up among the cells instead.
    auto* image = find<QWidget>(QStringLiteral("orderItemImage"));
    ASSERT_NE(image, nullptr);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(4, 4));
    pumpEvents(20);
    EXPECT_EQ(opened, QStringList{"Bell Z20 MIPS hjelm/product-sale-helmet"});
    EXPECT_EQ(actions, 0) << "the gallery takes the tap";
    delete row;

    // Without a picture the columns draw the placeholder.
    placeRow({}, args);
    const QList<GlobalOrderItemRowWidget::PaintedCell> placeholder = paintedCells("orderItemImage");
    ASSERT_EQ(placeholder.size(), 1);
    EXPECT_EQ(placeholder[0].cell->size(), QSize(32, 32));
    // The click goes to the host at a point inside the placeholder, 4 pixels from its corner.
    QTest::mouseClick(placeholder[0].host, Qt::LeftButton, {},
                      placeholder[0].cell->geometry().topLeft() + QPoint(4, 4));
    pumpEvents(20);
    // Still one, from the first row: the placeholder must not open a gallery.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(actions, 1) << "without a main picture the tap opens the line's actions";
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
}

TEST_F(OrderItemRowTest, WithoutActionsTheRowHasNoActionsColumn)
{
    GlobalOrderItemRowWidget* row = placeRow({});
    // With no callback given, the column is left out entirely and not kept empty, as it is for a
    // child of a line that has actions.
    EXPECT_TRUE(row->findChildren<QLayout*>(QStringLiteral("orderItemActionsCell")).isEmpty());
    // The list item gets no tap handler either, so the row does not take taps that would do
    // nothing.
    EXPECT_FALSE(bool(row->listItem()->options().onTap));
}

TEST_F(OrderItemRowTest, WarehouseFollowsTheStockRead)
{
    const api::Json reserved = {{"reservationType", "WAREHOUSE"}};
    GlobalOrderItemRowArgs args;
    // Goes through the three states of the stock read in turn. While it runs, the indicator takes
    // the place of the warehouse text.
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::inProgress();
    GlobalOrderItemRowWidget* row = placeRow(reserved, args);
    EXPECT_NE(find<QWidget>(QStringLiteral("orderItemStockWorking")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemWarehouse")), nullptr);
    delete row;

    args.stockInfo = AsyncData<QList<ItemStockInfo>>::failed(QStringLiteral("Stock is down"));
    row = placeRow(reserved, args);
    // A failed read falls back to the warehouse name alone; the error text is not shown in the
    // cell.
    EXPECT_EQ(richText("orderItemWarehouse"), "Storgata Lager");
    delete row;

    // 400 is four pieces. The stock entry carries a warehouse uid and a product uid, which tie the
    // figure to this line.
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::complete(
        {{QStringLiteral("warehouse-demo-1"), QStringLiteral("product-sale-helmet"), 400}});
    placeRow(reserved, args);
    EXPECT_EQ(richText("orderItemWarehouse"), "Storgata Lager \n4 pcs in stock");
}

// Counts the layout requests delivered to a widget and those inside it.
class RowLayoutRequests : public QObject {
public:
    // A filter on the application sees the events of all objects, so widgets that are created
    // later are counted too, without a filter on each.
    explicit RowLayoutRequests(QWidget* within) : m_within(within) { qApp->installEventFilter(this); }
    ~RowLayoutRequests() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // Only watches: returning false lets the event go on, so counting does not change the layout
    // being measured.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is checked before the cast, because the application filter also gets events for
        // objects that are not widgets.
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // Adds one when the condition holds. The widget itself is compared separately, since
            // isAncestorOf does not count a widget as its own ancestor.
            count += w == m_within || m_within->isAncestorOf(w);
        }
        return false;
    }

private:
    // Not owned, and read on each layout request, so the widget has to outlive this counter.
    QWidget* m_within;
};

TEST_F(OrderItemRowTest, TheStockAnswerChangesTheWarehouseCellInPlace)
{
    const api::Json reserved = {{"reservationType", "WAREHOUSE"}};
    // Makes a finished read with a chosen quantity for the default line's warehouse and product.
    auto stock = [](qint64 quantity) {
        return AsyncData<QList<ItemStockInfo>>::complete(
            {{QStringLiteral("warehouse-demo-1"), QStringLiteral("product-sale-helmet"), quantity}});
    };
    GlobalOrderItemRowArgs args;
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::inProgress();
    GlobalOrderItemRowWidget* row = placeRow(reserved, args);
    // Kept as a pointer to check identity: the same widget must later be found under the warehouse
    // name, with its object name changed.
    QWidget* cell = find<QWidget>(QStringLiteral("orderItemStockWorking"));
    ASSERT_NE(cell, nullptr);

    row->setStockInfo(stock(400));
    pumpEvents(20);
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemStockWorking")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemWarehouse")), cell) << "the same view shows the text";
    EXPECT_EQ(richText("orderItemWarehouse"), "Storgata Lager \n4 pcs in stock");
    // Laid out as a row made with the answer.
    const QRect inPlace = cell->geometry();
    const int rowHeight = row->height();
    delete row;
    args.stockInfo = stock(400);
    row = placeRow(reserved, args);
    cell = find<QWidget>(QStringLiteral("orderItemWarehouse"));
    ASSERT_NE(cell, nullptr);
    // An update in place must end in the same layout as a fresh build, or a row would look
    // different depending on when the stock answer came.
    EXPECT_EQ(cell->geometry(), inPlace);
    EXPECT_EQ(row->height(), rowHeight);

    // Another figure of the same size: painted again, not laid out again.
    {
        // Handling a layout request can post another one for the parent. Several rounds clear what
        // is left from placing the row, so that only the next update is counted.
        for (int i = 0; i < 4; ++i)
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        RowLayoutRequests requests(row);
        // 500 changes one digit, "4 pcs" to "5 pcs", so the text should need no more room than
        // before.
        row->setStockInfo(stock(500));
        pumpEvents(20);
        EXPECT_EQ(richText("orderItemWarehouse"), "Storgata Lager \n5 pcs in stock");
        EXPECT_EQ(requests.count, 0);
    }
    // Read again: the indicator, in the same view.
    row->setStockInfo(AsyncData<QList<ItemStockInfo>>::inProgress());
    pumpEvents(20);
    // The view goes back to its first name, and the old text must no longer be found as the
    // warehouse.
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemStockWorking")), cell);
    EXPECT_EQ(find<QWidget>(QStringLiteral("orderItemWarehouse")), nullptr);
}

TEST_F(OrderItemRowTest, AChildRowIsInsetBelowItsLine)
{
    GlobalOrderItemRowWidget* row =
        placeRow({}, {}, {{{"orderItemUid", "svc-1"}, {"name", "Fitting"}, {"reservationType", "NONE"}}});
    ASSERT_EQ(row->childRows().size(), 1);
    QWidget* child = row->childRows()[0];
    QWidget* columns = row->findChild<QWidget*>(QStringLiteral("orderItemColumns"));
    ASSERT_NE(columns, nullptr);
    // x and y are relative to the parent, so the positions below can be compared only if both
    // widgets share one.
    ASSERT_EQ(child->parentWidget(), columns->parentWidget());
    // The child starts 16 pixels further in but ends at the same right edge, so it is narrower and
    // not shifted.
    EXPECT_EQ(child->x(), columns->x() + 16);
    // QRect::bottom() is the last pixel row inside the rectangle. Adding 1 gives the first row
    // below it, and the other 4 are the gap.
    EXPECT_EQ(child->y(), columns->geometry().bottom() + 1 + 4);
    EXPECT_EQ(child->geometry().right(), columns->geometry().right());
    // The child's columns end where the line's do: its actions column is kept empty.
    auto rightOf = [](const GlobalOrderItemRowWidget::PaintedCell& c) {
        // The line and its child draw in different hosts, so the edges are mapped to the window
        // before they are compared.
        return c.host->mapTo(c.host->window(), QPoint(c.cell->geometry().right() + 1, 0)).x();
    };
    const QList<GlobalOrderItemRowWidget::PaintedCell> prices = paintedCells("orderItemPrice");
    ASSERT_EQ(prices.size(), 2);
    // Were the child to drop its actions column, its price would move right, out of line with the
    // price above.
    EXPECT_EQ(rightOf(prices[0]), rightOf(prices[1]));
}

} // namespace
} // namespace tallyra::test
