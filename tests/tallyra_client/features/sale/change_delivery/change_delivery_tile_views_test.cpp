/*
 * Drives the delivery tile widgets and the not-saved dialog in a shown window with simulated
 * clicks and keys. For the tile tests a cubit is created first, with a move that says which lines
 * join or leave delivery d1, and the widgets are then built on it and placed in a shared holder.
 * The dialog test needs no cubit: it feeds hand-made task results to the dialog and waits on a
 * flag that a small coroutine sets. Events are pumped after building and clicking, before the
 * widgets are checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "../order_delivery/order_delivery_fixture.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/order_repository.h"
#include "data/repository/timeslot_repository.h"
#include "features/sale/change_delivery/change_delivery_not_saved_dialog.h"
#include "features/sale/change_delivery/change_delivery_tile_parts.h"
#include "features/sale/change_delivery/order_delivery_list_tile.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/sale/widgets/set_customer_address_dialog.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

class ChangeDeliveryTileViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        auto* column = new QVBoxLayout(&window);
        holder = new QWidget;
        // The fixed width and the top left alignment give the widgets the same room in each test,
        // whatever the size of the window.
        holder->setFixedWidth(600);
        new QVBoxLayout(holder);
        column->addWidget(holder, 0, Qt::AlignTop | Qt::AlignLeft);
        showActive(&window);
    }
    void TearDown() override
    {
        // Dialogs go first and events are pumped, so that a coroutine waiting on a dialog can
        // finish while the fixture's members still exist. The tile is null in a test that makes no
        // cubit, such as the dialog test.
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
        if (tile)
            tile->close();
    }
    // The tile of delivery d1, which holds l1 and l2, with the move given.
    void makeTile(OrderDeliveryMove move)
    {
        // Lines l1 and l2 are on d1, and l3 has an empty delivery uid, which leaves it free to
        // join. The same record d is the tile's own delivery and the one entry in the shared list.
        OrderDeliverySharedData data;
        data.order.orderUid = QStringLiteral("order-1");
        data.order.items = {deliveryLine("l1", "d1", "w1"), deliveryLine("l2", "d1", "w1"),
                            deliveryLine("l3", "", "w1")};
        data.warehouses = {deliveryWarehouse("w1"), deliveryWarehouse("w2")};
        const OrderDeliveryWithDetails d = shippingDelivery("d1", deliveryPair("p1", "m1", false, true));
        data.deliveries = {d};
        auto api = ctx.api();
        tile = OrderDeliveryCubit::create({OrderRepository(api), TimeslotRepository(api)}, d, false, false, move, data);
        pumpEvents(0);
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }

    // Awaits the dialog's task and then raises the flag, so a test that is not a coroutine can
    // poll for the close. It writes to a member, so the fixture must outlive it.
    QCoro::Task<void> waitClosed(QCoro::Task<void> dialog)
    {
        co_await std::move(dialog);
        closed = true;
    }

    // Members are destroyed in reverse order: the fixture's hold on the tile is released first,
    // and the context whose api the repositories were built with goes last.
    OrderReceiptContext ctx;
    QWidget window;
    // Owned by the window once it is added to the column layout, so it is not deleted here.
    QWidget* holder = nullptr;
    bool closed = false;
    std::shared_ptr<OrderDeliveryCubit> tile;
};

// The name ends up in the test's name, so it may hold only letters, digits and underscores. Each
// listed pair is a line's text and its mark, with an empty mark for a line that stays.
struct CaretCase {
    const char* name;
    QStringList putOn;
    QStringList takeOff;
    QString countText;
    QList<std::pair<QString, QString>> listed;
};

class ChangeDeliveryCaretCases : public ChangeDeliveryTileViewsTest, public ::testing::WithParamInterface<CaretCase> {};

// The delivery uid says where the lines are now, not where they are going: empty for lines about
// to join, "d1" for lines about to leave.
QList<OrderItem> viewsLinesOf(const QStringList& uids, const QString& deliveryUid)
{
    QList<OrderItem> out;
    for (const QString& uid : uids)
        out << deliveryLine(uid, deliveryUid, "w1");
    return out;
}

} // namespace

// The summary counts the lines after the change and lists the lines taken off after them.
TEST_P(ChangeDeliveryCaretCases, CountsTheLinesAfterTheChangeAndMarksEachLine)
{
    const CaretCase& c = GetParam();
    OrderDeliveryMove move;
    move.itemsToPutOn = viewsLinesOf(c.putOn, "");
    move.itemsToTakeOff = viewsLinesOf(c.takeOff, "d1");
    move.warehouseUid = QStringLiteral("w1");
    makeTile(move);
    auto* caret = new ChangeDeliveryItemsCaretWidget(tile);
    holder->layout()->addWidget(caret);
    pumpEvents(10);
    // An assertion, because the button is dereferenced below and a tile without lines has none.
    ASSERT_TRUE(caret->toggleButton());
    EXPECT_EQ(caret->toggleButton()->text(), c.countText);
    EXPECT_FALSE(caret->isExpanded()) << "starts collapsed";
    // The list widget must not exist while collapsed, yet listedLines already gives the rows, so
    // it can be compared before the first click.
    EXPECT_FALSE(caret->findChild<QWidget*>("changeDeliveryItemsList"));
    EXPECT_EQ(caret->listedLines(), c.listed);

    click(caret->toggleButton());
    EXPECT_TRUE(caret->isExpanded());
    QWidget* list = caret->findChild<QWidget*>("changeDeliveryItemsList");
    ASSERT_TRUE(list);
    QStringList chips;
    // Chips are collected in child order, so this checks their order as well as their texts.
    for (auto* chip : list->findChildren<ChangeDeliveryItemMarkChipWidget*>())
        chips << chip->text();
    // A line that stays has no chip, so empty marks are dropped. For oneLeaves two rows are listed
    // but one chip, "Taken off", is expected.
    QStringList expected;
    for (const auto& [name, mark] : c.listed)
        if (!mark.isEmpty())
            expected << mark;
    EXPECT_EQ(chips, expected);
    click(caret->toggleButton());
    EXPECT_FALSE(caret->isExpanded());
}

// Delivery d1 starts with two lines, so the counts are 2 - 1 = 1, 2 - 2 = 0 and 2 + 1 = 3. Lines
// taken off stay listed though they are not counted, which is why allLeave shows "0 items" above
// two rows.
INSTANTIATE_TEST_SUITE_P(
    Moves, ChangeDeliveryCaretCases,
    ::testing::Values(
        CaretCase{"oneLeaves", {}, {"l1"}, "1 items", {{"Line l2", ""}, {"Line l1", "Taken off"}}},
        CaretCase{"allLeave", {}, {"l1", "l2"}, "0 items", {{"Line l1", "Taken off"}, {"Line l2", "Taken off"}}},
        CaretCase{"oneJoins", {"l3"}, {}, "3 items", {{"Line l1", ""}, {"Line l2", ""}, {"Line l3", "Added"}}}),
    [](const ::testing::TestParamInfo<CaretCase>& info) { return std::string(info.param.name); });

TEST_F(ChangeDeliveryTileViewsTest, ANewTileWithoutLinesShowsNoSummary)
{
    OrderDeliverySharedData data;
    data.order.orderUid = QStringLiteral("order-1");
    auto api = ctx.api();
    // No delivery and an empty move leave nothing to count or list. Compare allLeave, where the
    // count is also zero but the lines taken off keep the summary in view.
    tile = OrderDeliveryCubit::create({OrderRepository(api), TimeslotRepository(api)}, std::nullopt, false, false, {},
                                      data);
    auto* caret = new ChangeDeliveryItemsCaretWidget(tile);
    holder->layout()->addWidget(caret);
    pumpEvents(10);
    EXPECT_FALSE(caret->toggleButton());
    // The holder itself is on screen, so a false result here comes from the caret and not from a
    // hidden parent.
    EXPECT_FALSE(caret->isVisible());
}

// A list tile with a mark has no chevron; one with a tap and no mark has one; without a tap it
// takes neither focus nor clicks.
TEST_F(ChangeDeliveryTileViewsTest, TheListTileShowsItsMarkOrChevronAndTapsWithItsDelivery)
{
    OrderDeliveryMove move;
    move.itemsToTakeOff = viewsLinesOf({"l1"}, "d1");
    makeTile(move);
    QStringList tapped;
    // An empty selection means no radio, while false means a radio that is not marked. Leaving
    // onTap unset is what makes a tile still. The three tiles share one cubit, so they differ only
    // in these two arguments.
    const auto build = [&](std::optional<bool> selected, bool tappable) {
        OrderDeliveryListTileArgs a;
        a.delivery = tile->state().delivery.value();
        a.title = QStringLiteral("Delivery 1");
        a.selected = selected;
        a.tile = tile;
        if (tappable)
            a.onTap = [&tapped](const OrderDeliveryWithDetails& d) { tapped << d.delivery.deliveryUid; };
        auto* w = new OrderDeliveryListTileWidget(a);
        holder->layout()->addWidget(w);
        return w;
    };
    auto* marked = build(false, true);
    auto* chevron = build(std::nullopt, true);
    auto* still = build(std::nullopt, false);
    pumpEvents(20);
    screenshot(holder, "change_delivery_list_tiles");

    EXPECT_TRUE(marked->radio());
    EXPECT_FALSE(marked->chevron());
    EXPECT_FALSE(chevron->radio());
    EXPECT_TRUE(chevron->chevron());
    EXPECT_FALSE(still->chevron());
    // Using value(1) gives an empty text if there is no such entry, so the comparison fails
    // without reading out of range.
    EXPECT_EQ(marked->body()->values().value(1), "Provider p1 - Method m1");
    ASSERT_TRUE(marked->itemsCaret()->toggleButton());
    // One of the two lines of d1 is taken off by the move, so one remains.
    EXPECT_EQ(marked->itemsCaret()->toggleButton()->text(), "1 items");

    click(marked->tileButton());
    // The key press needs the button focused, so focus is set explicitly before Return is sent.
    marked->tileButton()->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(10);
    click(still->tileButton());
    EXPECT_EQ(tapped, (QStringList{"d1", "d1"})) << "a click and Enter; the still tile does nothing";
    EXPECT_EQ(still->tileButton()->focusPolicy(), Qt::NoFocus);
}

TEST_F(ChangeDeliveryTileViewsTest, TheNotSavedDialogListsEveryTaskWithItsOutcomeAndClosesOnlyByItsOwnWays)
{
    ChangeDeliveryTileTask takeOff;
    takeOff.tileKey = QStringLiteral("d1");
    takeOff.step = OrderDeliverySaveStep::takeItemsOff;
    takeOff.tileLabel = QStringLiteral("Delivery 1");
    takeOff.itemNames = {QStringLiteral("Helmet"), QStringLiteral("Lamp")};
    ChangeDeliveryTileTask create;
    create.step = OrderDeliverySaveStep::createDelivery;
    create.tileLabel = QStringLiteral("New delivery");
    create.isNew = true;
    // Copies of create keep the same tile label and isNew flag, so the three tasks read as steps
    // of one tile and differ only in step and item names.
    ChangeDeliveryTileTask putOn = create;
    putOn.step = OrderDeliverySaveStep::putItemsOn;
    putOn.itemNames = takeOff.itemNames;
    ChangeDeliveryTileTask save = create;
    save.step = OrderDeliverySaveStep::saveDelivery;
    ChangeDeliveryItemTask line{QStringLiteral("l1"), QStringLiteral("Helmet")};
    const QList<ChangeDeliveryTask> tasks{takeOff, create, putOn, save, line};
    // Index 2 is the putOn task, so taking items off and creating the delivery count as done, and
    // saving it and changing the line count as not run.
    const QList<ChangeDeliveryTaskResult> results =
        taskResults(tasks, QStringLiteral("The delivery could not be saved"), 2);

    // Opening is asynchronous and the test body cannot await it, so the coroutine is spawned and
    // the dialog is looked for until it appears.
    spawn(waitClosed(ChangeDeliveryNotSavedDialog::open(&window, results)), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ChangeDeliveryNotSavedDialog*>() != nullptr; }));
    pumpEvents(30);
    auto* dialog = window.findChild<ChangeDeliveryNotSavedDialog*>();
    ASSERT_EQ(dialog->rows().size(), 5);
    QStringList labels;
    QList<int> statuses;
    QStringList errors;
    for (QWidget* row : dialog->rows()) {
        labels << row->findChild<QLabel*>("changeDeliveryTaskLabel")->text();
        // The row carries its status as an integer property, so the expected enum values are cast
        // to int below.
        statuses << row->property("taskStatus").toInt();
        // A row without an error has no error label at all, so the list ends up with one entry and
        // not five.
        if (auto* e = row->findChild<QLabel*>("changeDeliveryTaskError"))
            errors << e->text();
    }
    EXPECT_EQ(labels,
              (QStringList{"Take 2 items off Delivery 1", "Create new delivery", "Put 2 items on New delivery",
                           "Update New delivery", "Change Helmet"}));
    EXPECT_EQ(statuses,
              (QList<int>{int(ChangeDeliveryTaskStatus::done), int(ChangeDeliveryTaskStatus::done),
                          int(ChangeDeliveryTaskStatus::failed), int(ChangeDeliveryTaskStatus::notRun),
                          int(ChangeDeliveryTaskStatus::notRun)}));
    EXPECT_EQ(errors, QStringList{"The delivery could not be saved"}) << "only under the failed task";
    // Reads the colour the icon is painted with. Done and failed are pinned to exact opaque
    // values, while not run only has to differ from done.
    const auto iconColor = [&](int row) {
        return dialog->rows()[row]->findChild<SymbolIconView*>("changeDeliveryTaskIcon")->paintColor().rgba();
    };
    EXPECT_EQ(iconColor(0), 0xFF066F2Cu);
    EXPECT_EQ(iconColor(2), 0xFFD5110Fu);
    EXPECT_NE(iconColor(3), iconColor(0));
    // Focus has to move into the dialog when it opens, without a click or key from the test.
    EXPECT_EQ(QApplication::focusWidget(), dialog->closeButton());
    screenshot(window.findChild<QWidget*>("changeDeliveryNotSavedFrame"), "change_delivery_not_saved");

    // A press beside the dialog does not close it; Escape does.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    pumpEvents(20);
    EXPECT_FALSE(closed);
    tap(Qt::Key_Escape);
    // The flag is raised only after the dialog's task has finished, so events are pumped until
    // then instead of checking at once.
    EXPECT_TRUE(pumpUntil([&] { return closed; }));
}
