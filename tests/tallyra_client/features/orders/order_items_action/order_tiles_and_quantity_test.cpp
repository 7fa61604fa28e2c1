/*
 * Drives the handling tiles and the dialog for an order line's quantity with simulated clicks and
 * key presses in a shown window. Callbacks in the options or arguments write to local variables,
 * and the checks compare those with what the widgets display. Events are pumped after showing,
 * focusing or closing something, since Qt does part of that work through the event loop. Tiles are
 * parented to the fixture's window and deleted by hand, so one case does not overlap the next.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "features/orders/order_item_change_quantity/order_item_change_quantity_dialog.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_widget.h"
#include "order_action_fixture.h"
#include "support/keys.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

Handling quantityTileHandling(const char* uid, const char* name)
{
    Handling h;
    h.handlingUid = QString::fromLatin1(uid);
    h.name = QString::fromLatin1(name);
    h.active = true;
    return h;
}

// Both handlings are in the list, but counts are set for just one of them and for the deviations
// key. With counted set, Picking shows 3 and Packing, which has no entry, falls back to 0; without
// it ordersCounts stays at its default and the tiles show a dash.
OrderHandlingTilesState tilesState(bool counted)
{
    OrderHandlingTilesState s;
    s.handlingList = AsyncData<QList<Handling>>::complete(
        {quantityTileHandling("handling-pick", "Picking"), quantityTileHandling("handling-pack", "Packing")});
    if (counted)
        s.ordersCounts = AsyncData<OrderCounts>::complete(
            OrderCounts{{OrderCount{QStringLiteral("handling-pick"), 3}, OrderCount{kDeviationsQueryKey, 1}}});
    return s;
}

class OrderTilesViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    OrderActionContext context;
    QWidget window;
};

TEST_F(OrderTilesViewTest, TilesCountPerHandlingWithAndWithoutTheDeviationTile)
{
    QStringList opened;
    struct TileCase {
        bool deviation;
        bool horizontal;
        bool counted;
        QStringList texts;
        const char* shot;
    };
    // Texts are in tile order. The deviation tile, when enabled, comes first and shows its bare
    // count, hence "1" ahead of "3 new" and "0 new".
    const TileCase cases[] = {
        {true, true, true, {"1", "3 new", "0 new"}, "order_handling_tiles_row"},
        {false, false, true, {"3 new", "0 new"}, "order_handling_tiles_wrap"},
        {false, false, false, {"–", "–"}, nullptr},
    };
    for (const TileCase& c : cases) {
        OrderHandlingTilesOptions o;
        o.horizontal = c.horizontal;
        o.hasDeviationExtension = c.deviation;
        o.onOpenHandling = [&](const Handling& h) { opened << h.name; };
        o.onOpenDeviations = [&] { opened << QStringLiteral("deviations"); };
        auto* tiles = new OrderHandlingTilesWidget(o, &window);
        tiles->setGeometry(20, 20, 1200, 300);
        tiles->render(tilesState(c.counted));
        tiles->show();
        pumpEvents(30);
        QStringList texts;
        for (OrderHandlingTileWidget* t : tiles->tiles())
            texts << t->countText();
        EXPECT_EQ(texts, c.texts);
        // The deviation tile shifts the handlings by one, so Picking sits at index 1 with it and
        // at 0 without. Its 3 waiting orders give the warning colour, Packing's 0 the green one.
        if (c.counted) {
            EXPECT_EQ(tiles->tiles()[c.deviation ? 1 : 0]->countColor(), statusWarningColor()) << "orders waiting";
            EXPECT_EQ(tiles->tiles().last()->countColor(), orderPaidGreen()) << "none waiting";
        }
        if (c.shot)
            test::screenshot(&window, QString::fromLatin1(c.shot));
        // The first tile is the deviation tile in the first case and Picking in the other two,
        // which gives the three entries compared after the loop.
        QTest::mouseClick(tiles->tiles().first()->tile(), Qt::LeftButton);
        delete tiles;
    }
    EXPECT_EQ(opened, (QStringList{"deviations", "Picking", "Picking"}));

    OrderHandlingTilesOptions none;
    auto* empty = new OrderHandlingTilesWidget(none, &window);
    OrderHandlingTilesState nothing;
    nothing.handlingList = AsyncData<QList<Handling>>::complete({});
    empty->render(nothing);
    EXPECT_TRUE(empty->tiles().isEmpty());
    EXPECT_FALSE(empty->findChild<QWidget*>(QStringLiteral("orderHandlingTitle")));
    delete empty;
}

// Which tile holds the keyboard focus; -1 for none.
int focusedTileIndex(const OrderHandlingTilesWidget* tiles)
{
    QWidget* focus = QApplication::focusWidget();
    const auto all = tiles->tiles();
    // isAncestorOf is false for the widget itself, so a focused tile and a focused child of a tile
    // need separate tests.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (focus && (focus == all[i] || all[i]->isAncestorOf(focus)))
            return int(i);
    return -1;
}

TEST_F(OrderTilesViewTest, TheRowWalksTheTilesWithLeftAndRightAndLeavesDownwardsOnlyWhenAsked)
{
    for (const bool withLeave : {true, false}) {
        SCOPED_TRACE(withLeave ? "with leave-downwards" : "without");
        int left = 0;
        // The options hold a plain pointer to this node, and the delete at the end of the pass
        // removes the tiles before the node goes out of scope.
        FocusNode first(&window);
        OrderHandlingTilesOptions o;
        o.horizontal = true;
        o.hasDeviationExtension = true;
        o.focusNode = &first;
        if (withLeave)
            o.onLeaveDownwards = [&] { ++left; };
        auto* tiles = new OrderHandlingTilesWidget(o, &window);
        tiles->setGeometry(20, 20, 1200, 300);
        tiles->render(tilesState(true));
        tiles->show();
        pumpEvents(30);
        first.requestFocus(Qt::OtherFocusReason);
        pumpEvents(10);
        // The steps below count from here: Right, Right, Left goes 0, 1, 2, 1.
        ASSERT_EQ(focusedTileIndex(tiles), 0) << "the focus node is the deviation tile's";
        keyDown(Qt::Key_Right);
        EXPECT_EQ(focusedTileIndex(tiles), 1);
        keyDown(Qt::Key_Right);
        EXPECT_EQ(focusedTileIndex(tiles), 2);
        keyDown(Qt::Key_Left);
        EXPECT_EQ(focusedTileIndex(tiles), 1);
        keyDown(Qt::Key_Down);
        EXPECT_EQ(left, withLeave ? 1 : 0);
        if (withLeave) {
            EXPECT_EQ(focusedTileIndex(tiles), 1) << "the caller moves the focus, the row does not";
        }
        keyDown(Qt::Key_Up);
        EXPECT_EQ(left, withLeave ? 1 : 0);
        delete tiles;
    }
}

TEST_F(OrderTilesViewTest, TheQuantityDialogStepsRefusesOutOfRangeAndRemovesAtZero)
{
    OrderItem line = actionOrder().items.first();
    line.quantityOrdered = 50;
    std::optional<qint64> changed;
    int removed = 0;
    OrderItemChangeQuantityArgs args;
    args.item = line;
    // The range is in whole pieces, as typed, while quantities are stored in hundredths: 50 is
    // shown as "0,5" and a typed 1 comes back as 100.
    args.minimum = -1;
    args.maximum = 1;
    args.onQuantityChanged = [&](QWidget*, const OrderItem&, qint64 q) { changed = q; };
    args.onRemove = [&](QWidget*, const OrderItem&) { ++removed; };
    auto running = OrderItemChangeQuantityDialog::open(&window, args);
    OrderItemChangeQuantityDialog* dialog = nullptr;
    // The dialog is waited for because it may not exist yet when open returns; the predicate also
    // stores the pointer that the following lines use.
    ASSERT_TRUE(pumpUntil([&] { return (dialog = window.findChild<OrderItemChangeQuantityDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->quantityInput(), "0,5");
    QTest::mouseClick(dialog->findChild<GlobalButton*>(QStringLiteral("quantityMinus")), Qt::LeftButton);
    EXPECT_EQ(dialog->quantityInput(), "0,4");
    pumpEvents(50);
    test::screenshot(&window, "order_item_change_quantity_dialog");

    // The same line edit serves the three submits below, so the dialog has to stay alive until
    // closeAll. Selecting the text first makes typing replace the old number instead of adding to
    // it.
    QLineEdit* edit = dialog->field()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    test::typeText("2");
    dialog->submit();
    EXPECT_FALSE(changed) << "2 lies outside -1..1";
    edit->selectAll();
    test::typeText("1.5");
    args.maximum.reset();
    edit->selectAll();
    test::typeText("0");
    dialog->submit();
    EXPECT_EQ(removed, 1) << "0 removes the line";
    edit->selectAll();
    test::typeText("1");
    dialog->submit();
    EXPECT_EQ(changed, 100);
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    // Without a range, a point or a comma gives the same hundredths.
    args.minimum.reset();
    args.maximum.reset();
    for (const char* typed : {"1.5", "1,5"}) {
        // Clearing the result keeps the 150 of the first pass from satisfying the second.
        changed.reset();
        auto again = OrderItemChangeQuantityDialog::open(&window, args);
        dialog = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            // A closed dialog may still be a child of the window, so the search takes a visible
            // one rather than the first match.
            for (auto* d : window.findChildren<OrderItemChangeQuantityDialog*>())
                if (d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        }));
        QLineEdit* field = dialog->field()->lineEdit();
        ASSERT_TRUE(test::holdsTheKeys(field));
        field->selectAll();
        test::typeText(typed);
        dialog->submit();
        EXPECT_EQ(changed, 150) << typed;
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

} // namespace
