/*
 * Drives the open sale dialog with keys, clicks, scans and accessibility calls and checks what it
 * draws and sends. A test usually loads an order with openOrder, opens the dialog with openSale,
 * acts and pumps events. It then reads the fixture's calls for actions, the fake's calls and item
 * updates for requests, and the sale state for the selection. Lines out of sight have no row
 * widget, and a row in sight is often just drawn, so tests fetch rows anew and call ensureCells
 * before they look for widgets inside.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include "core/money/price.h"
#include "core/state/cubit.h"
#include "core/text/form_validator.h"
#include "core/theme/app_sizes.h"
#include "core/ui/focus_node.h"
#include "features/campaigns/campaign_name_chip.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "features/sale/widgets/order_item_change_price_dialog.h"
#include "features/sale/widgets/selected_order_items_actions.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "pages/sale/keyboard/customer_section.h"
#include "pages/sale/keyboard/order_table.h"
#include "pages/sale/keyboard/order_table_input_row.h"
#include "pages/sale/keyboard/settlement_section.h"
#include "support/drawn_text.h"
#include "support/qt_warnings.h"
#include "support/scoped_scan_detector.h"
#include "support/scoped_theme.h"
#include "support/shown_amount.h"
#include "support/whole_amounts.h"
#include "support/wire_fixtures.h"
#include "tallyra_client/pages/sale/keyboard/keyboard_sale_test_support.h"
#include "widgets/amount_fields.h"
#include "widgets/confirm_dialog.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/key_values.h"
#include "widgets/rich_text.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"
#include "widgets/whole_text_label.h"

namespace tallyra::test {
namespace {

using OpenSale = KeyboardSaleFixture;

// Without an order the close button really closes the dialog and records nothing. With one it only
// asks for the exit choices, and because the recorder does nothing more, the dialog has to be
// still open afterwards.
TEST_F(OpenSale, CloseWithoutAnOrderClosesAndWithAnOrderOpensTheExitChoices)
{
    openSale();
    GlobalDialog* dialog = OpenSaleDialog::current();
    ASSERT_TRUE(dialog);
    screenshot(&window, QStringLiteral("sale_open_empty"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // Closing takes some turns of the event loop, so the test waits for the dialog to be gone
    // before it loads the next order.
    ASSERT_TRUE(pumpUntil([] { return OpenSaleDialog::current() == nullptr; }));
    EXPECT_TRUE(calls.isEmpty());

    openOrder(saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)}));
    openSale();
    QTest::mouseClick(OpenSaleDialog::current()->closeButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(calls, QStringList{"exit"});
    EXPECT_TRUE(OpenSaleDialog::current());
    // Escape without selected lines is the same way out.
    keyDown(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_EQ(calls, (QStringList{"exit", "exit"}));
}

// With no order there is no settlement, no table of lines and no hint for selecting all, and the
// chip shows dashes in place of a number.
TEST_F(OpenSale, AnEmptySaleShowsDashesAndCtrlTAsksOnlyWithoutAnOrder)
{
    OpenSaleView* view = openSale();
    EXPECT_TRUE(view->orderChip()->text().contains(QStringLiteral("---")));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("selectAllHint")));
    EXPECT_FALSE(view->settlement());
    EXPECT_FALSE(view->rows());

    keyDown(Qt::Key_T, Qt::ControlModifier);
    pumpEvents(10);
    // The recorder does not mark the sale, so the mark is set by hand below. The second Ctrl+T
    // then takes the mark off, and the list still holds the one earlier question.
    EXPECT_EQ(calls, QStringList{"vatFree"});
    // Marked: Ctrl+T takes the mark off without asking, and the chip can be removed.
    sale->onCreateNextVatFreeSet(true);
    pumpEvents(10);
    auto* chip = view->findChild<GlobalVatFreeChipWidget*>(QStringLiteral("vatFreeChip"));
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->removeButton());
    keyDown(Qt::Key_T, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_FALSE(sale->state().createNextAsVatFree);
    EXPECT_EQ(calls, QStringList{"vatFree"});
}

// VAT-free belongs to the order once there is one: Ctrl+T neither asks nor changes it, and the
// chip comes without a remove button. Before an order exists the same chip can be removed, as the
// test above shows.
TEST_F(OpenSale, AnOpenOrderIgnoresCtrlTAndShowsItsChipsWithoutRemove)
{
    Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
    order.vatFree = true;
    openOrder(order);
    sale->onReturnModeSet(true);
    OpenSaleView* view = openSale();
    keyDown(Qt::Key_T, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("returnModeChip")));
    auto* chip = view->findChild<GlobalVatFreeChipWidget*>(QStringLiteral("vatFreeChip"));
    ASSERT_TRUE(chip);
    EXPECT_FALSE(chip->removeButton());
    EXPECT_TRUE(view->orderChip()->text().contains(QStringLiteral("N-o1")));
}

// A holder that only says whose cases it holds and whether it was closed.
class BilledCasesHolder : public Cubit<int> {
public:
    explicit BilledCasesHolder(QString uid) : Cubit(0), orderUid(std::move(uid)) {}
    QString orderUid;
};

// An order that bills service work on a tenant with the workshop shows its billed cases under the
// order chip and opens them with Ctrl+J; another order gets a fresh holder, one that bills none
// shows none and Ctrl+J does nothing.
TEST_F(OpenSale, TheBilledServiceCasesFollowTheOrderAndCtrlJOpensThem)
{
    // The list of billed cases depends on the device as well as on the order, so the tenant gets
    // an active workshop extension before the dialog opens.
    DeviceInfo info = saleDeviceInfo();
    TenantExtension workshop;
    workshop.active = true;
    workshop.extensionCode = ExtensionCodeENUM::serviceWorkshop;
    info.tenantInfo.extensions = {workshop};
    runTask(device.device().setDeviceInfo(info));
    QList<std::shared_ptr<BilledCasesHolder>> made;
    QStringList opened;
    // One holder is made for each billing order. The test keeps its own shared pointers in made,
    // so it can still ask an old holder whether it was closed after the view has let it go.
    context.billedCases.makeHolder = [&made](QString uid) -> std::shared_ptr<CubitBase> {
        made << std::make_shared<BilledCasesHolder>(uid);
        return made.last();
    };
    // Adding the hint to the list's layout makes the hint a child of the list, so the two are
    // shown and destroyed together.
    context.billedCases.makeList = [](std::shared_ptr<CubitBase> holder, Qt::Orientation, QWidget* hint) -> QWidget* {
        auto* list = new QWidget;
        auto* row = new QHBoxLayout(list);
        row->addWidget(new QLabel(QStringLiteral("Service order for ")
                                  + std::static_pointer_cast<BilledCasesHolder>(holder)->orderUid));
        row->addWidget(hint);
        return list;
    };
    context.billedCases.openBilledCase = [&opened](QWidget*, std::shared_ptr<CubitBase> holder) -> QCoro::Task<void> {
        opened << std::static_pointer_cast<BilledCasesHolder>(holder)->orderUid;
        co_return;
    };
    // The reservation type paymentOnly on a line is what makes the order count as billing service
    // work; the ordinary line of order o3 below does not.
    const auto billing = [](const QString& uid) {
        OrderItem work = keyboardSaleLine(QStringLiteral("w-") + uid, 100);
        work.reservationType = SalesReservationTypeENUM::paymentOnly;
        return saleOrder(uid, {work});
    };
    openOrder(billing(QStringLiteral("o1")));
    OpenSaleView* view = openSale();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first()->orderUid, QStringLiteral("o1"));
    ASSERT_TRUE(view->billedCasesList());
    EXPECT_TRUE(view->billedCasesList()->isVisible());
    // Both positions are mapped to the view first, since y alone is relative to each widget's own
    // parent.
    EXPECT_GT(view->billedCasesList()->mapTo(view, QPoint()).y(), view->orderChip()->mapTo(view, QPoint()).y())
        << "under the order chip";
    screenshot(&window, QStringLiteral("sale_open_billed_cases"));
    keyDown(Qt::Key_J, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(opened, QStringList{"o1"});

    // Another billing order: the old holder is closed and a new one made.
    openOrder(billing(QStringLiteral("o2")));
    ASSERT_EQ(made.size(), 2);
    EXPECT_TRUE(made.first()->isClosed());
    EXPECT_EQ(made.last()->orderUid, QStringLiteral("o2"));
    // An order that bills nothing: no list, and Ctrl+J opens nothing.
    openOrder(saleOrder(QStringLiteral("o3"), {keyboardSaleLine(QStringLiteral("a"), 100)}));
    // The last holder belonged to o2. It is closed although no new one takes its place, so made
    // stays at two while the view has neither holder nor list.
    EXPECT_TRUE(made.last()->isClosed());
    EXPECT_FALSE(view->billedCasesHolder());
    EXPECT_FALSE(view->billedCasesList());
    keyDown(Qt::Key_J, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(opened, QStringList{"o1"});
    EXPECT_EQ(made.size(), 2);
}

// Escape works in steps: with lines selected it clears the selection and opens no exit choices,
// and only without a selection does it lead out of the sale.
TEST_F(OpenSale, CtrlPParksOnlyWithLinesAndEscapeFirstClearsTheSelection)
{
    // An order without lines has nothing to park, so Ctrl+P is ignored although an order is open.
    openOrder(saleOrder(QStringLiteral("o1")));
    openSale();
    keyDown(Qt::Key_P, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_TRUE(calls.isEmpty());

    openOrder(saleOrder(QStringLiteral("o2"),
                        {keyboardSaleLine(QStringLiteral("a"), 100), keyboardSaleLine(QStringLiteral("b"), 200)}));
    // The product search keeps Ctrl+A for its text; from a line it marks all lines.
    OpenSaleDialog::currentView()->rows()->rowOf(QStringLiteral("a"))->cell(4)->setFocus();
    keyDown(Qt::Key_A, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(sale->state().selectedOrderItemUids.size(), 2);
    keyDown(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_TRUE(sale->state().selectedOrderItemUids.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    // With lines and no selection left, both shortcuts reach their actions, in the order they were
    // pressed.
    keyDown(Qt::Key_P, Qt::ControlModifier);
    keyDown(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(calls, (QStringList{"park", "pay"}));
}

TEST_F(OpenSale, SelectingAllLinesMovesTheFocusToTheSelectedLinesActions)
{
    // Looks up the view and its selected-lines actions on each call, because the actions widget
    // may be missing while nothing is selected.
    const auto inActions = [this] {
        OpenSaleView* view = OpenSaleDialog::currentView();
        return view->selectedActions() && inside(view->selectedActions(), focused());
    };
    // One line selected alone is no select-all.
    openOrder(saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)}));
    OpenSaleView* view = openSale();
    view->rows()->rowOf(QStringLiteral("a"))->cell(4)->setFocus();
    keyDown(Qt::Key_A, Qt::ControlModifier);
    pumpEvents(10);
    // All lines are selected here too, but there is only one, and that must not pull the focus
    // away from the line.
    ASSERT_EQ(sale->state().selectedOrderItemUids.size(), 1);
    EXPECT_FALSE(inActions());
    EXPECT_TRUE(inside(view->rows(), focused())) << "the focus stays on the line";
    keyDown(Qt::Key_Escape);
    pumpEvents(10);

    openOrder(saleOrder(QStringLiteral("o2"),
                        {keyboardSaleLine(QStringLiteral("a"), 100), keyboardSaleLine(QStringLiteral("b"), 200)}));
    // The row is fetched again because the order has changed; line a of the second order is
    // another line than that of the first, though it has the same uid.
    view->rows()->rowOf(QStringLiteral("a"))->cell(4)->setFocus();
    keyDown(Qt::Key_A, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(sale->state().selectedOrderItemUids.size(), 2);
    EXPECT_TRUE(inActions()) << "Ctrl+A on a two-line order";
    keyDown(Qt::Key_Escape);
    pumpEvents(10);
    ASSERT_TRUE(sale->state().selectedOrderItemUids.isEmpty());

    // One by one: only the step that completes the selection moves the focus.
    QWidget* first = view->rows()->rowOf(QStringLiteral("a"))->cell(4);
    // The same end state reached by hand: after the first Space one of two lines is selected and
    // the focus stays, after the second all are and it moves to the actions.
    first->setFocus();
    keyDown(Qt::Key_Space);
    pumpEvents(10);
    EXPECT_EQ(sale->state().selectedOrderItemUids.size(), 1);
    EXPECT_FALSE(inActions());
    keyDown(Qt::Key_Down);
    pumpEvents(5);
    keyDown(Qt::Key_Space);
    pumpEvents(10);
    EXPECT_EQ(sale->state().selectedOrderItemUids.size(), 2);
    EXPECT_TRUE(inActions()) << "the second line completes the selection";
}

// ---- Order table

TEST_F(OpenSale, NoteAndLinkedLinesShowOnlyWhatTheyMayChange)
{
    // A note on an item gives the order a second table row, so one item makes two rows. The test
    // does not assume which of them comes first and picks the note row by its type.
    OrderItem withNote = keyboardSaleLine(QStringLiteral("a"), 100);
    withNote.note = QStringLiteral("Gift wrap");
    Order order = saleOrder(QStringLiteral("o1"), {withNote});
    openOrder(order);
    OpenSaleView* view = openSale();
    ASSERT_TRUE(view->rows());
    const QList<OrderTableRowWidget*> rows = view->rows()->rowsInOrder();
    ASSERT_EQ(rows.size(), 2);
    OrderTableRowWidget* noteRow = rows[0]->inputs().line.type == OrderLineType::note ? rows[0] : rows[1];
    // The columns in use: 0 is the mark, 1 delete, 2 the quantity, 3 the image, 4 the description,
    // 5 the SKU, 6 the price, 7 the discount and 8 the flow. For a column that does not apply to
    // the line, cell returns null, and a note keeps its delete.
    EXPECT_FALSE(noteRow->cell(0));
    EXPECT_TRUE(noteRow->cell(1));
    EXPECT_FALSE(noteRow->cell(2));
    EXPECT_FALSE(noteRow->cell(3));
    EXPECT_FALSE(noteRow->cell(5));
    EXPECT_FALSE(noteRow->cell(6));
    EXPECT_FALSE(noteRow->cell(9));
    // Its delete removes the note, not the line.
    QTest::mouseClick(noteRow->cell(1), Qt::LeftButton);
    // A note is part of its item, so deleting it updates the item. A deleteOrderItem call would
    // have removed the product as well.
    ASSERT_TRUE(pumpUntil([&] { return fake->calls.contains(QStringLiteral("updateOrderItem a")); }));
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("deleteOrderItem a")));
}

// A line drawn without its cells offers them to a reader as its children, read from its line: its
// mark is ticked and its line deleted there; live, its widgets are its children again.
TEST_F(OpenSale, ADrawnLinesCellsAreItsChildrenToAReaderWhoTicksAndDeletesThere)
{
    OrderItem withNote = keyboardSaleLine(QStringLiteral("a"), 100);
    withNote.note = QStringLiteral("Gift wrap");
    openOrder(saleOrder(QStringLiteral("o1"), {withNote}));
    OpenSaleView* view = openSale();
    ASSERT_TRUE(view->rows());
    const QList<OrderTableRowWidget*> rows = view->rows()->rowsInOrder();
    ASSERT_EQ(rows.size(), 2);
    // The test is about drawn rows, so it waits until both are; a row that already had live cells
    // would offer its widgets instead.
    ASSERT_TRUE(pumpUntil([&] { return rows[0]->isPainted() && rows[1]->isPainted(); }));
    const AppLocalizations& l = AppLocalizations::current();
    struct Case {
        OrderLineType type;
        // The first cells' names and, for a mark, whether it is one.
        QStringList names;
        int count;
        bool marked;
    };
    // The product lists seven names of its ten cells and the rest are checked for not being empty.
    // The note has two cells, its delete and its text.
    const Case cases[] = {
        {OrderLineType::product,
         {l.mark() + QStringLiteral(", Product a"), l.delete_() + QStringLiteral(", Product a"), QStringLiteral("1"),
          l.image() + QStringLiteral(", Product a"), QStringLiteral("Product a"), QStringLiteral("SKU-a"),
          Price::fromInt(10000).displayable()},
         10,
         true},
        {OrderLineType::note, {l.delete_() + QStringLiteral(", Gift wrap"), QStringLiteral("Gift wrap")}, 2, false},
    };
    for (const Case& c : cases) {
        OrderTableRowWidget* row = rows[0]->inputs().line.type == c.type ? rows[0] : rows[1];
        SCOPED_TRACE(row->inputs().line.orderItem.name.toStdString());
        QAccessibleInterface* r = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->role(), QAccessible::Row);
        ASSERT_EQ(r->childCount(), c.count);
        QStringList names;
        // Each child has to lead back to its row, and indexOfChild has to return the index it was
        // fetched by. A screen reader moves around by these links, so one that disagrees would
        // leave it lost in the table.
        for (int i = 0; i < r->childCount(); ++i) {
            QAccessibleInterface* cell = r->child(i);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->parent(), r);
            EXPECT_EQ(r->indexOfChild(cell), i);
            EXPECT_FALSE(cell->text(QAccessible::Name).trimmed().isEmpty()) << i;
            names << cell->text(QAccessible::Name);
        }
        EXPECT_EQ(names.mid(0, c.names.size()), c.names);
        EXPECT_EQ(bool(r->child(0)->state().checkable), c.marked);
        // Reading names, roles and states has to work from the line's data alone. If a query built
        // the live cells, a reader passing over a long sale would create widgets for each row it
        // touches.
        EXPECT_FALSE(row->hasCells()) << "read without making its cells";
    }
    // The product's mark, ticked by a reader.
    OrderTableRowWidget* product = rows[0]->inputs().line.type == OrderLineType::product ? rows[0] : rows[1];
    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(product);
    // Toggling goes through the accessibility action, not a mouse click, and has to end in the
    // sale's selection. The drawn cell reads its checked state from there, so the number of
    // children stays ten.
    r->child(0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(pumpUntil([&] { return sale->state().selectedOrderItemUids == QList<QString>{QStringLiteral("a")}; }));
    ASSERT_TRUE(pumpUntil([&] { return r->childCount() == 10 && r->child(0)->state().checked; }));
    // A press on its description takes the focus there: the row's widgets are its children then.
    r->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(pumpUntil([&] { return product->hasCells() && product->hasFocusInside(); }));
    EXPECT_EQ(QApplication::focusWidget(), product->cell(4));
    // A child that stands for a real widget returns it from object(). The loop requires that of
    // each child, and starting from live > 0 keeps an empty row from passing.
    const int live = r->childCount();
    bool widgets = live > 0;
    for (int i = 0; i < live; ++i)
        widgets = widgets && r->child(i)->object() != nullptr;
    EXPECT_TRUE(widgets) << live;
    // The note's delete, pressed by a reader: its note goes, not its line.
    OrderTableRowWidget* note = product == rows[0] ? rows[1] : rows[0];
    // The note row has not been focused, so it still offers its two drawn cells, with delete as
    // the first.
    QAccessibleInterface* n = QAccessible::queryAccessibleInterface(note);
    ASSERT_EQ(n->childCount(), 2);
    n->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(pumpUntil([&] { return fake->calls.contains(QStringLiteral("updateOrderItem a")); }));
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("deleteOrderItem a")));
}

TEST_F(OpenSale, ALinkedOrdersLineIsFadedAndOpensThatOrder)
{
    Order earlier = saleOrder(QStringLiteral("old"), {keyboardSaleLine(QStringLiteral("x"), 100)});
    // The row is built directly, without a table around it. Delete, quantity and price are all
    // allowed in its inputs, so whatever is missing below is missing because of the linked order.
    OrderTableRowInputs in;
    in.line.orderItem = earlier.items.first();
    in.line.linkedOrder = earlier;
    in.canDelete = true;
    in.canEditQuantity = true;
    in.canEditPrice = true;
    OrderTableRowWidget row(context, nullptr, &window);
    row.setInputs(in);
    row.show();
    EXPECT_FALSE(row.cell(0));
    EXPECT_FALSE(row.cell(1));
    auto* quantity = qobject_cast<GlobalEditableTableCellWidget*>(row.cell(2));
    ASSERT_TRUE(quantity);
    // The graphics effect is what fades the cell. The quantity is still shown, but price,
    // discount, flow and the column after them are left out.
    EXPECT_TRUE(quantity->graphicsEffect());
    for (int column : {6, 7, 8, 9})
        EXPECT_FALSE(row.cell(column)) << column;
    row.cell(4)->setFocus();
    keyDown(Qt::Key_Return);
    pumpEvents(10);
    // Enter on the description leads to the linked order, recorded with that order's uid "old",
    // not with the uid of the line.
    EXPECT_EQ(calls, QStringList{"linked old"});
}

TEST_F(OpenSale, AClickOnTheActivationCodeAsksForOneAndTheRestOfTheCellShowsTheProduct)
{
    // The fixture has no recorder for this action, so the test adds one before it builds a row.
    context.actions.activationCode = [this](QWidget*, OrderItem i) {
        return recordKeyboardSaleCall(&calls, "code " + i.orderItemUid);
    };
    OrderItem digital = keyboardSaleLine(QStringLiteral("d"), 100);
    // The property with this key is what gives the line its activation code row.
    OrderProductLinePropertyResponse code;
    code.key = QStringLiteral("DIGITAL_ACTIVATION_CODE");
    code.value = QStringLiteral("X7K2-99QA");
    digital.properties = {code};
    // The same digital line twice: as a line of this order, where a click on the code asks for a
    // code, and as a line of a linked order, where the same click opens that order.
    struct Case {
        bool linked;
        QStringList expected;
    };
    for (const Case& c : {Case{false, {"code d"}}, Case{true, {"linked old"}}}) {
        calls.clear();
        OrderTableRowInputs in;
        in.line.orderItem = digital;
        if (c.linked) {
            in.line.linkedOrder = saleOrder(QStringLiteral("old"), {digital});
        }
        OrderTableRowWidget row(context, nullptr, &window);
        row.setInputs(in);
        row.resize(1200, 64);
        row.show();
        pumpEvents(5);
        // The code row and the name exist as widgets only in live cells, so findChild would return
        // null on a row that is merely drawn.
        row.ensureCells();
        auto* codeRow = row.findChild<QWidget*>(QStringLiteral("orderLineActivationCode"));
        ASSERT_TRUE(codeRow);
        QTest::mouseClick(codeRow, Qt::LeftButton);
        pumpEvents(10);
        EXPECT_EQ(calls, c.expected) << "linked " << c.linked << ": the cell opens the other order";
        if (!c.linked) {
            auto* name = row.findChild<QWidget*>(QStringLiteral("orderLineName"));
            ASSERT_TRUE(name);
            QTest::mouseClick(name, Qt::LeftButton);
            pumpEvents(10);
            // The two clicks fall in the same cell but on different parts, and each gives exactly
            // one call: the click on the name must not ask for a code again.
            EXPECT_EQ(calls, (QStringList{"code d", "info d"}));
            screenshot(&row, QStringLiteral("sale_line_activation_code"));
        }
    }
}

// Quantities are stored in hundredths and lose their trailing zeros: 150 is 1,5, 200 is 2 and 125
// is 1,25, with the sign kept for returns.
TEST(OrderTableTexts, QuantityInPiecesAndTheDiscountAsTheLineShowsThem)
{
    struct QuantityCase {
        qint64 hundredths;
        QString shown;
    };
    for (const QuantityCase& c : {QuantityCase{150, "1,5"}, QuantityCase{200, "2"}, QuantityCase{-100, "-1"},
                                  QuantityCase{125, "1,25"}, QuantityCase{-250, "-2,5"}}) {
        EXPECT_EQ(orderLineQuantityText(c.hundredths), c.shown) << c.hundredths;
    }
    struct DiscountCase {
        const char* name;
        qint64 totalDiscountAmount;
        qint64 itemDiscountPercentage;
        bool hasDiscount;
        QString shown;
    };
    // A discount needs both an amount and a discount record, otherwise a dash is shown. A
    // percentage goes before the amount: 1000 is the whole number 10%, 1250 keeps two decimals as
    // 12,50%, and with percentage 0 the amount -123450 is shown as 1 234,50.
    const DiscountCase cases[] = {
        {"no discount amount", 0, 1000, true, "-"},
        {"an amount without a discount record", -5000, 0, false, "-"},
        {"a whole percentage", -1000, 1000, true, "- 10%"},
        {"a percentage with decimals", -1250, 1250, true, "- 12,50%"},
        {"an amount", -123450, 0, true, "- 1 234,50"},
    };
    for (const DiscountCase& c : cases) {
        OrderLine line;
        line.orderItem = keyboardSaleLine(QStringLiteral("a"), 100);
        line.orderItem.totalDiscountAmount = c.totalDiscountAmount;
        line.orderItem.itemDiscountPercentage = c.itemDiscountPercentage;
        if (c.hasDiscount) {
            line.discount = OrderDiscount{};
        }
        EXPECT_EQ(orderLineDiscountText(line), tallyra::test::shownAmounts(c.shown)) << c.name;
    }
}

TEST_F(OpenSale, AQuantityLimitedToOneTakesOnlyMinusOneAndOne)
{
    openOrder(saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)}));
    OrderTableRowInputs in;
    in.line.orderItem = keyboardSaleLine(QStringLiteral("a"), 100);
    in.canEditQuantity = true;
    // The limit leaves one piece sold or one piece returned. Zero is refused like any other
    // number.
    in.quantityLimitedToOne = true;
    OrderTableRowWidget row(context, nullptr, &window);
    row.setInputs(in);
    row.show();
    auto* cell = qobject_cast<GlobalEditableTableCellWidget*>(row.cell(2));
    ASSERT_TRUE(cell);
    struct Case {
        QString typed;
        bool refused;
    };
    for (const Case& c : {Case{"2", true}, Case{"0", true}, Case{"-1", false}, Case{"1", false}}) {
        // Enter on the shown cell opens its editor and a second Enter submits. Selecting the old
        // text first makes the typed value replace it; otherwise "2" would be added to the
        // quantity already there.
        cell->displayCell()->setFocus();
        keyDown(Qt::Key_Return);
        ASSERT_TRUE(cell->isEditing());
        cell->editor()->lineEdit()->selectAll();
        QTest::keyClicks(cell->editor()->lineEdit(), c.typed);
        keyDown(Qt::Key_Return);
        pumpEvents(5);
        EXPECT_EQ(cell->currentError().has_value(), c.refused) << c.typed.toStdString();
        // Leaves the editor, which a refused value may have kept open, so that the next round
        // starts from the shown cell.
        cell->displayCell()->setFocus();
        pumpEvents(5);
    }
}

TEST_F(OpenSale, ALoweredPriceOnADeviceWithReasonsAsksForTheReason)
{
    // The reason has to be known to the device before the price is typed, since it is what turns a
    // lowered price into a question.
    DeviceInfo info = saleDeviceInfo();
    DeviceReason reason;
    reason.code = QStringLiteral("P1");
    info.availableReasons.discount = {reason};
    runTask(device.device().setDeviceInfo(info));
    openOrder(saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100, 20000)}));
    OpenSaleView* view = openSale();
    OrderTableRowWidget* row = view->rows()->rowsInOrder().first();
    // The lambda refers to the variable row itself, so assigning a newly fetched row below changes
    // the one the next call works on. The ASSERT leaves only the lambda, not the test.
    auto submitPrice = [&](const QString& text) {
        auto* price = qobject_cast<GlobalEditableTableCellWidget*>(row->cell(6));
        ASSERT_TRUE(price);
        price->displayCell()->setFocus();
        keyDown(Qt::Key_Return);
        price->editor()->lineEdit()->selectAll();
        QTest::keyClicks(price->editor()->lineEdit(), text);
        keyDown(Qt::Key_Return);
        pumpEvents(10);
    };
    submitPrice(QStringLiteral("150"));
    // From 200,00 down to 150,00: the reduction is asked for with 15000 hundredths, and nothing is
    // sent to the backend until that question has an answer.
    EXPECT_EQ(calls, QStringList{"reduction a 15000"});
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("updateOrderItem a")));
    // Raised: the price changes at once.
    row = view->rows()->rowsInOrder().first();
    submitPrice(QStringLiteral("250"));
    ASSERT_TRUE(pumpUntil([&] { return fake->calls.contains(QStringLiteral("updateOrderItem a")); }));
    EXPECT_EQ(fake->itemUpdates.last().itemPrice, 25000);
}

// The search and the lines form one loop for the arrow keys: Down from the search enters the first
// line, Up from the first line and Down from the last both return to the search.
TEST_F(OpenSale, ArrowsAtTheEndsOfTheLinesReturnToTheProductSearch)
{
    openOrder(saleOrder(QStringLiteral("o1"),
                        {keyboardSaleLine(QStringLiteral("a"), 100), keyboardSaleLine(QStringLiteral("b"), 200)}));
    OpenSaleView* view = openSale();
    QWidget* search = focus()->productSearch()->widget();
    ASSERT_TRUE(search);
    search->setFocus();
    keyDown(Qt::Key_Down);
    pumpEvents(5);
    // The focused line is read from the view's focus object, which follows the keyboard focus. The
    // two Down presses further on go from the search over a to b.
    ASSERT_EQ(focus()->focusedOrderLine()->orderItem.orderItemUid, QStringLiteral("a"));
    keyDown(Qt::Key_Up);
    pumpEvents(5);
    EXPECT_TRUE(focus()->productSearch()->hasFocus());
    keyDown(Qt::Key_Down);
    keyDown(Qt::Key_Down);
    pumpEvents(5);
    ASSERT_EQ(focus()->focusedOrderLine()->orderItem.orderItemUid, QStringLiteral("b"));
    keyDown(Qt::Key_Down);
    pumpEvents(5);
    EXPECT_TRUE(focus()->productSearch()->hasFocus())
        << (focused() ? focused()->metaObject()->className() : "none") << " "
        << (focus()->productSearch()->widget() ? focus()->productSearch()->widget()->metaObject()->className()
                                               : "unbound");
    // Space marks, the header box shows some selected.
    keyDown(Qt::Key_Down);
    keyDown(Qt::Key_Space);
    pumpEvents(5);
    // One of two lines is marked, so the box in the header is partly checked. A click on it then
    // completes the selection and does not clear it.
    EXPECT_EQ(view->header()->selectAllState(), Qt::PartiallyChecked);
    QTest::mouseClick(view->header()->selectAllBox(), Qt::LeftButton);
    pumpEvents(5);
    EXPECT_EQ(sale->state().selectedOrderItemUids.size(), 2);
    screenshot(&window, QStringLiteral("sale_order_lines_selected"));
}

TEST_F(OpenSale, ALongSaleDrawsTheRowsInSightWithoutCellsAndTheArrowsReachEveryLine)
{
    // Eighty lines are far more than a window 720 pixels high can show, so most of them have no
    // row widget.
    QList<OrderItem> lines;
    for (int i = 0; i < 80; ++i)
        lines << keyboardSaleLine(QStringLiteral("l%1").arg(i), 100 * (i + 1));
    openOrder(saleOrder(QStringLiteral("o1"), lines));
    // The pointer away from where the lines come: a line under it has live cells.
    QTest::mouseMove(&window, QPoint(1, 1));
    OpenSaleView* view = openSale();
    pumpEvents(20);
    // Counts the rows that hold live cell widgets. The next lambda counts the rows that are drawn
    // from a picture; without focus or pointer on a line, each existing row has to be of the
    // second kind.
    const auto builtRows = [view] {
        int built = 0;
        for (OrderTableRowWidget* row : view->rows()->rowsInOrder())
            built += row->hasCells() ? 1 : 0;
        return built;
    };
    const auto paintedRows = [view] {
        int painted = 0;
        for (OrderTableRowWidget* row : view->rows()->rowsInOrder())
            painted += row->isPainted() ? 1 : 0;
        return painted;
    };
    ASSERT_EQ(view->rows()->lines().size(), 80);
    ASSERT_TRUE(view->rows()->rowOf(QStringLiteral("l0")));
    EXPECT_TRUE(view->rows()->rowOf(QStringLiteral("l0"))->isPainted());
    EXPECT_FALSE(view->rows()->rowOf(QStringLiteral("l79"))) << "out of sight a line has no row";
    // The bound leaves room for some rows beyond the visible ones but fails if the table starts to
    // build a widget for each line.
    EXPECT_LT(view->rows()->rowsInOrder().size(), 20);
    EXPECT_EQ(builtRows(), 0) << "no row in sight has live cells without the focus";
    EXPECT_EQ(paintedRows(), view->rows()->rowsInOrder().size());
    // The lines out of sight keep their height: the column is as tall as all the lines.
    const int rowHeight = view->rows()->rowOf(QStringLiteral("l0"))->height();
    // The scroll bar can only be right if lines without a widget still take up their height, so
    // the content is at least 80 row heights tall.
    EXPECT_GE(view->rows()->scrollArea()->widget()->height(), 80 * rowHeight);

    // Down from the search walks every line; each takes the focus in its description.
    focus()->productSearch()->widget()->setFocus();
    // Rows are made and let go while the focus moves down, so each step checks that the focus
    // arrived at the next line and was not lost with a row that went away.
    for (int i = 0; i < 80; ++i) {
        keyDown(Qt::Key_Down);
        pumpEvents(2);
        ASSERT_TRUE(focus()->focusedOrderLine()) << i;
        ASSERT_EQ(focus()->focusedOrderLine()->orderItem.orderItemUid, QStringLiteral("l%1").arg(i));
    }
    pumpEvents(20);
    OrderTableRowWidget* last = view->rows()->rowOf(QStringLiteral("l79"));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->hasFocusInside());
    EXPECT_FALSE(last->visibleRegion().isEmpty()) << "scrolled into sight";
    EXPECT_EQ(last->y(), 79 * rowHeight) << "in the place of the last line";
    EXPECT_FALSE(view->rows()->rowOf(QStringLiteral("l0"))) << "let go once out of sight";
    EXPECT_EQ(builtRows(), 1) << "only the focused line has live cells";
    screenshot(&window, QStringLiteral("sale_order_long_sale_end"));

    // A changed line out of sight is drawn again only once it comes into sight.
    Order changed = saleOrder(QStringLiteral("o1"), lines);
    // The first line has no row at this moment, so the change can only reach the line data. It has
    // to show once the row is made again at the top.
    changed.items[0].name = QStringLiteral("Renamed first line");
    runTask(sale->onUpdateOrder(changed));
    pumpEvents(20);
    EXPECT_FALSE(view->rows()->rowOf(QStringLiteral("l0")));
    view->rows()->scrollArea()->verticalScrollBar()->setValue(0);
    pumpEvents(20);
    OrderTableRowWidget* first = view->rows()->rowOf(QStringLiteral("l0"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isPainted());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->y(), 0) << "the lines above kept their places";
    EXPECT_TRUE(first->accessibleName().startsWith(QStringLiteral("Renamed first line, ")))
        << first->accessibleName().toStdString();
    // The accessible name was checked on the drawn row; the live cells are made now to check that
    // they carry the new name too.
    first->ensureCells();
    auto* name = first->findChild<GlobalCellTextWidget*>(QStringLiteral("orderLineName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Renamed first line"));
}

// Whether two pictures of one size look alike: every 8 by 8 block within a few steps of grey on
// average (a text drawn again may land its glyphs a fraction of a pixel aside; a text left out
// darkens or lightens its blocks by far more).
bool looksAlike(const QImage& a, const QImage& b)
{
    // Pictures of different sizes are never alike, and the loops below rely on equal sizes when
    // they read both images by the same coordinates.
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    // Steps through blocks of 8 by 8 pixels. At the right and lower edges the blocks are smaller,
    // and count holds their real number of pixels.
    for (int top = 0; top < x.height(); top += 8)
        for (int left = 0; left < x.width(); left += 8) {
            int sum = 0;
            int count = 0;
            for (int row = top; row < std::min(top + 8, x.height()); ++row)
                for (int col = left; col < std::min(left + 8, x.width()); ++col, ++count)
                    sum += int(x.constScanLine(row)[col]) - int(y.constScanLine(row)[col]);
            // The differences are added with their sign, so a glyph shifted within a block cancels
            // itself out. For a full block of 64 pixels the sum may reach 24 * 64 = 1536, an
            // average of 24 grey levels out of 255.
            if (std::abs(sum) > 24 * count)
                return false;
        }
    return true;
}

// The rows in sight draw their cells without a widget of their own; the focus, Tab, the pointer
// and a click reach live cells.
TEST_F(OpenSale, TheRowsInSightDrawTheirCellsAndMakeThemLiveForTheFocusAndThePointer)
{
    // The figures agree with each other: 10 % of 24900 is 2490, which leaves 22410. The serial
    // number and the discount give the compared row more to draw than a plain line.
    OrderItem discounted = keyboardSaleLine(QStringLiteral("b"), 200, 24900);
    discounted.totalDiscountAmount = -2490;
    discounted.itemDiscountPercentage = 1000;
    discounted.totalPrice = 22410;
    discounted.serialnumber = QStringLiteral("SN-4411");
    openOrder(saleOrder(
        QStringLiteral("o1"),
        {keyboardSaleLine(QStringLiteral("a"), 100), discounted, keyboardSaleLine(QStringLiteral("c"), 300)}));
    // The pointer away from where the lines come.
    QTest::mouseMove(&window, QPoint(1, 1));
    OpenSaleView* view = openSale();
    pumpEvents(20);
    OrderTableRowsWidget* rows = view->rows();
    ASSERT_EQ(rows->rowsInOrder().size(), 3);
    // A drawn row has no child widgets at all, keeps what it needs in less than 4096 bytes and
    // still tells a screen reader its product name first.
    for (OrderTableRowWidget* row : rows->rowsInOrder()) {
        EXPECT_FALSE(row->hasCells()) << row->inputs().line.uniqueId().toStdString();
        EXPECT_TRUE(row->findChildren<QWidget*>().isEmpty()) << "no widget inside a drawn row";
        EXPECT_GT(row->paintedBytes(), 0);
        EXPECT_LT(row->paintedBytes(), 4096) << "a drawn row holds a few kB";
        EXPECT_TRUE(row->accessibleName().startsWith(row->inputs().line.orderItem.name + QStringLiteral(", ")))
            << row->accessibleName().toStdString();
    }
    screenshot(&window, QStringLiteral("sale_order_rows_drawn"));

    // Drawn, the row looks as its live cells do.
    OrderTableRowWidget* b = rows->rowOf(QStringLiteral("b"));
    // Both pictures are taken without events in between. Pumping would let the row drop its live
    // cells again, since neither focus nor pointer holds them, and the second picture would show
    // the drawing once more.
    const QImage drawn = b->grab().toImage();
    b->ensureCells();
    ASSERT_TRUE(b->hasCells());
    const QImage live = b->grab().toImage();
    EXPECT_TRUE(looksAlike(drawn, live));
    // Neither the focus nor the pointer holds the live cells: they go for the drawing again.
    pumpEvents(10);
    EXPECT_FALSE(b->hasCells());

    // Down from the search: the first line's cells are live, the others stay drawn.
    focus()->productSearch()->widget()->setFocus();
    keyDown(Qt::Key_Down);
    pumpEvents(10);
    OrderTableRowWidget* a = rows->rowOf(QStringLiteral("a"));
    ASSERT_TRUE(a->hasCells());
    EXPECT_FALSE(b->hasCells());
    // Tab from the first line's last cell reaches the second line's first cell, Shift+Tab goes back.
    const QList<QWidget*> aCells = a->focusables();
    // Tab has to make the cells of the next row live before it can focus one of them, because a
    // drawn row has no widget to move to. The same holds backwards for Shift+Tab and the last cell
    // of the row above.
    ASSERT_FALSE(aCells.isEmpty());
    aCells.last()->setFocus(Qt::TabFocusReason);
    pumpEvents(5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    pumpEvents(10);
    ASSERT_TRUE(b->hasCells());
    ASSERT_FALSE(b->focusables().isEmpty());
    // The focus lands on the first focusable cell of the second line, and the first line goes back
    // to being drawn as soon as the focus has left it.
    EXPECT_EQ(QApplication::focusWidget(), b->focusables().first());
    EXPECT_EQ(focus()->focusedOrderLine()->orderItem.orderItemUid, QStringLiteral("b"));
    EXPECT_FALSE(a->hasCells()) << "the line the focus left is drawn again";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    pumpEvents(10);
    ASSERT_TRUE(a->hasCells());
    EXPECT_EQ(QApplication::focusWidget(), a->focusables().last());

    // The pointer over a drawn row makes its cells live; a click on its delete cell removes the line.
    OrderTableRowWidget* c = rows->rowOf(QStringLiteral("c"));
    ASSERT_FALSE(c->hasCells());
    // The column widths are unscaled, so the middle of the delete column is calculated first and
    // then multiplied by the current scale of the app.
    const int deleteX = int((OrderTableDimensions::select + OrderTableDimensions::deleteColumn / 2)
                            * AppSizesScaler::instance().factor());
    // Moving the pointer over the row makes its cells live. The click is sent to the row at the
    // same place and has to delete this line and no other.
    QTest::mouseMove(c, QPoint(deleteX, c->height() / 2));
    pumpEvents(5);
    EXPECT_TRUE(c->hasCells());
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(deleteX, c->height() / 2));
    ASSERT_TRUE(pumpUntil([&] { return fake->calls.contains(QStringLiteral("deleteOrderItem c")); }));
    EXPECT_FALSE(fake->calls.contains(QStringLiteral("deleteOrderItem a")));
}

// The table reads the sale's own lines: no copy of its own, whatever it did with them.
TEST_F(OpenSale, TheTableKeepsTheSalesLinesWithoutACopyOfItsOwn)
{
    // Forty lines, so that scrolling and arrow keys make and drop rows during the steps below.
    QList<OrderItem> lines;
    for (int i = 0; i < 40; ++i)
        lines << keyboardSaleLine(QStringLiteral("l%1").arg(i), 100 * (i + 1));
    openOrder(saleOrder(QStringLiteral("o1"), lines));
    OpenSaleView* view = openSale();
    pumpEvents(20);
    // Qt lists share one buffer until one of them is changed. Equal addresses therefore mean that
    // no copy was made, and constData is used because a non-const access could detach the list and
    // cause the very copy the test looks for.
    const auto shared = [&] { return view->rows()->lines().constData() == sale->state().getOrderLines().constData(); };
    ASSERT_EQ(view->rows()->lines().size(), 40);
    EXPECT_TRUE(shared()) << "opened";

    // Each step is something that could make the table copy its lines: new order data, moving the
    // focus, scrolling and selecting. They run in turn on the same dialog, and the address is
    // compared again after each.
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a changed line",
         [&] {
             Order changed = saleOrder(QStringLiteral("o1"), lines);
             changed.items[3].name = QStringLiteral("Renamed");
             runTask(sale->onUpdateOrder(changed));
         }},
        {"the arrows down the lines",
         [&] {
             focus()->productSearch()->widget()->setFocus();
             for (int i = 0; i < 40; ++i) {
                 keyDown(Qt::Key_Down);
                 pumpEvents(1);
             }
         }},
        {"scrolled to the top", [&] { view->rows()->scrollArea()->verticalScrollBar()->setValue(0); }},
        {"a line selected with Space",
         [&] {
             focus()->productSearch()->widget()->setFocus();
             keyDown(Qt::Key_Down);
             pumpEvents(2);
             keyDown(Qt::Key_Space);
         }},
    };
    for (const auto& step : steps) {
        step.act();
        pumpEvents(20);
        EXPECT_TRUE(shared()) << step.what;
    }
}

TEST_F(OpenSale, ALongSkuEndsWithAnEllipsisInsideItsColumn)
{
    OrderItem longSku = keyboardSaleLine(QStringLiteral("a"), 100);
    longSku.sku = QStringLiteral("SYKKELHJELM-PRO-MIPS-XL-MATT-SORT-2026-NORDIC-EDITION");
    OrderItem shortSku = keyboardSaleLine(QStringLiteral("b"), 200);
    openOrder(saleOrder(QStringLiteral("o1"), {longSku, shortSku}));
    OpenSaleView* view = openSale();
    pumpEvents(20);
    // The rows' live cells: what their drawing shows.
    const auto skuText = [view](const char* uid) {
        OrderTableRowWidget* row = view->rows()->rowOf(QString::fromLatin1(uid));
        row->ensureCells();
        return row->findChild<QLabel*>(QStringLiteral("orderLineSkuText"));
    };
    QLabel* cut = skuText("a");
    ASSERT_TRUE(cut);
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    // The shortened text is measured with the label's own font, so it has to fit the label, and
    // the next check then keeps the label inside the column.
    EXPECT_LE(cut->fontMetrics().horizontalAdvance(cut->text()), cut->contentsRect().width());
    QWidget* cell = view->rows()->rowOf(QStringLiteral("a"))->findChild<QWidget*>(QStringLiteral("orderLineSku"));
    ASSERT_TRUE(cell);
    EXPECT_LE(cut->mapTo(cell, QPoint(cut->width(), 0)).x(), cell->width()) << "the text stays in its column";
    EXPECT_GT(cut->mapTo(cell, QPoint(0, 0)).x(), 0) << "kept off the column's line";
    EXPECT_EQ(skuText("b")->text(), QStringLiteral("SKU-b"));
    screenshot(&window, QStringLiteral("sale_order_long_sku"));
    // Squeezed and widened again: the short SKU is whole again.
    window.resize(500, 720);
    pumpEvents(20);
    // At 500 pixels even the short SKU is cut. Widening has to bring back all of it, which works
    // only if the text is shortened from the full SKU each time and not from what was last shown.
    EXPECT_NE(skuText("b")->text(), QStringLiteral("SKU-b"));
    window.resize(1280, 720);
    pumpEvents(20);
    EXPECT_EQ(skuText("b")->text(), QStringLiteral("SKU-b"));
}

// A line total and an amount to pay longer than their room keep every digit: the text is drawn
// smaller, never cut.
TEST_F(OpenSale, LongTotalsAreShownWhole)
{
    // 999 999 999 999 helmets light at 399,00 and the order's total of it.
    OrderItem many = keyboardSaleLine(QStringLiteral("many"), 100, 39900);
    // Quantity and price are both in hundredths: 999 999 999 999 pieces at 39900 give
    // 39899999999960100, which still fits a 64-bit integer.
    many.quantityOrdered = 99999999999900;
    many.totalPrice = 39899999999960100;
    Order order = saleOrder(QStringLiteral("o1"), {many});
    // The same figure is used for the order's total, so one expected text serves both the line and
    // the settlement.
    order.orderTotals.grandTotal = many.totalPrice;
    openOrder(order);
    OpenSaleView* view = openSale();
    pumpEvents(20);
    OrderTableRowWidget* row = view->rows()->rowOf(QStringLiteral("many"));
    row->ensureCells();
    const QString whole = Price::fromInt(many.totalPrice).displayable();
    // Whole means that the label holds the complete text and that its width, times the scale it is
    // drawn at, fits the label. One pixel is allowed for rounding. A label of another kind counts
    // as drawn at full size.
    const auto drawnWhole = [&](const QLabel* label) {
        const auto* fitted = qobject_cast<const WholeTextLabel*>(label);
        const qreal scale = fitted ? fitted->shownScale() : 1.0;
        return label->text() == whole
            && label->fontMetrics().horizontalAdvance(label->text()) * scale <= label->contentsRect().width() + 1;
    };
    const auto* total = row->findChild<QLabel*>(QStringLiteral("orderLineTotalText"));
    ASSERT_TRUE(total);
    EXPECT_TRUE(drawnWhole(total)) << total->text().toStdString() << " in " << total->contentsRect().width();
    const auto* toPay = window.findChild<QLabel*>(QStringLiteral("settlementTotalAmount"));
    ASSERT_TRUE(toPay);
    EXPECT_TRUE(drawnWhole(toPay)) << toPay->text().toStdString() << " in " << toPay->contentsRect().width();
    screenshot(&window, QStringLiteral("sale_order_long_totals"));
}

// The largest quantity, price, discount and total the bounds allow, of both signs, at 1280 and
// 1600 wide: each is drawn whole at its size in its column, which takes the room before the texts.
TEST_F(OpenSale, TheLargestAmountsAndQuantitiesOfALineAreShownWhole)
{
    // In hundredths, so it is shown as 9 999 999 999 999,99.
    constexpr qint64 kLargest = 999'999'999'999'999;
    OrderItem up = keyboardSaleLine(QStringLiteral("up"), 100, kLargest);
    up.quantityOrdered = kLargest;
    up.totalPrice = kLargest;
    up.totalDiscountAmount = -kLargest;
    up.name = QStringLiteral("Sykkelhjelm MIPS med lys og visir, matt sort, str. L");
    OrderItem down = keyboardSaleLine(QStringLiteral("down"), 200, -kLargest);
    down.quantityOrdered = -kLargest;
    down.totalPrice = -kLargest;
    down.name = up.name;
    Order order = saleOrder(QStringLiteral("o1"), {up, down});
    // The discount record is needed for the discount column to show anything but a dash, and as an
    // amount it is shown with all its digits and not as a percentage.
    OrderDiscount own;
    own.orderDiscountUid = QStringLiteral("d-own");
    own.origin = DiscountOriginENUM::manual;
    own.type = DiscountTypeENUM::amount;
    own.amount = kLargest;
    own.orderItemUids = {QStringLiteral("up")};
    order.discounts = {own};
    openOrder(order);
    // Two looks at two widths make four rounds. Each opens the dialog again, because theme and
    // window width are set before the view is built.
    for (const RetailThemeSetting look : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic})
        for (const int width : {1280, 1600}) {
            SCOPED_TRACE(toString(look).toStdString() + " " + std::to_string(width));
            const ScopedTheme theme(look);
            window.resize(width, 720);
            OpenSaleView* view = openSale();
            pumpEvents(20);
            for (const char* uid : {"up", "down"})
                view->rows()->rowOf(QString::fromLatin1(uid))->ensureCells();
            // The live cells have just been made and change the widths of the columns, so the
            // layouts have to come to rest before anything is measured.
            settleLayouts();
            const QString name = QStringLiteral("sale_order_largest_amounts_%1_%2").arg(toString(look)).arg(width);
            expectDrawnWholeAtFullSize(&window, name, largestAmountsShown());
            expectDrawnWholeAtFullSize(&window, name, {QStringLiteral("- 9 999 999 999 999,99")});
            // The description keeps a room of its own beside them.
            QWidget* description = view->rows()->rowOf(QStringLiteral("up"))->cell(4);
            ASSERT_TRUE(description);
            // The amount columns take their room first; this keeps them from squeezing the
            // description away entirely.
            EXPECT_GE(description->width(), 100) << "the description gave up its whole room";
            // At 1280 with every column of amounts at the largest amounts, the SKU's title gives way.
            if (width == 1280)
                screenshot(&window, name, AllowedCuts{{AppLocalizations::current().sku()}});
            else
                screenshot(&window, name);
            // Closed before the next round so that openSale builds a new view under the next theme
            // and width.
            DialogHost::of(&window)->closeAll();
            pumpEvents(20);
        }
}

// A line discounted by a campaign shows the campaign's tag before its discount; a seller's own
// discount shows the discount alone.
TEST_F(OpenSale, ACampaignsDiscountShowsTheCampaignBesideIt)
{
    // 20 % of 39900 is 7980, leaving 31920. The second line has 10 % of 24900, which is 2490,
    // leaving 22410.
    OrderItem light = keyboardSaleLine(QStringLiteral("light"), 100, 39900);
    light.totalDiscountAmount = -7980;
    light.itemDiscountPercentage = 2000;
    light.totalPrice = 31920;
    OrderItem visor = keyboardSaleLine(QStringLiteral("visor"), 200, 24900);
    visor.totalDiscountAmount = -2490;
    visor.itemDiscountPercentage = 1000;
    visor.totalPrice = 22410;
    Order order = saleOrder(QStringLiteral("o1"), {light, visor});
    // A discount finds its line through orderItemUids. The two differ in origin, and that alone
    // decides whether the tag appears, since both are percentages.
    OrderDiscount campaign;
    campaign.orderDiscountUid = QStringLiteral("d-campaign");
    campaign.name = QStringLiteral("Lys 20 prosent");
    campaign.origin = DiscountOriginENUM::campaign;
    campaign.type = DiscountTypeENUM::percentage;
    campaign.amount = 2000;
    campaign.orderItemUids = {QStringLiteral("light")};
    OrderDiscount own;
    own.orderDiscountUid = QStringLiteral("d-own");
    own.origin = DiscountOriginENUM::manual;
    own.type = DiscountTypeENUM::percentage;
    own.amount = 1000;
    own.orderItemUids = {QStringLiteral("visor")};
    order.discounts = {campaign, own};
    openOrder(order);
    OpenSaleView* view = openSale();
    pumpEvents(20);
    const auto discountCell = [view](const char* uid) {
        return view->rows()->rowOf(QString::fromLatin1(uid))->cell(7);
    };
    ASSERT_TRUE(discountCell("light"));
    ASSERT_TRUE(discountCell("visor"));
    // Searched for within the discount cell of this one line, so a tag elsewhere in the table
    // cannot make the test pass. The seller's discount is checked the same way for having none.
    auto* tag = discountCell("light")->findChild<CampaignIconWidget*>();
    ASSERT_TRUE(tag) << "the campaign's tag before its discount";
    EXPECT_TRUE(tag->isVisibleTo(discountCell("light")));
    EXPECT_TRUE(discountCell("light")->findChild<QLabel*>() != nullptr);
    EXPECT_FALSE(discountCell("visor")->findChild<CampaignIconWidget*>()) << "a seller's own discount has no tag";
    screenshot(&window, QStringLiteral("sale_order_campaign_discount"));
}

// A price that a price-list gives the line (a price-list campaign's, the customer's) carries the
// campaign's tag in the discount cell too, as a campaign's discount does; the product's own price
// and a price the seller set carry none.
TEST_F(OpenSale, APricelistPriceShowsTheTagOfWhereItComesFrom)
{
    // Four lines that differ only in where their price comes from. None has a discount, so a tag
    // in the discount cell can only come from the origin of the price.
    const struct {
        const char* uid;
        ItemPriceOriginENUM origin;
        bool tagged;
    } lines[] = {{"product", ItemPriceOriginENUM::product, false},
                 {"campaign", ItemPriceOriginENUM::campaign, true},
                 {"customer", ItemPriceOriginENUM::customer, true},
                 {"manual", ItemPriceOriginENUM::manual, false}};
    QList<OrderItem> items;
    qint64 sort = 100;
    for (const auto& l : lines) {
        OrderItem item = keyboardSaleLine(QString::fromLatin1(l.uid), sort, 19900);
        item.itemPriceOrigin = l.origin;
        items.append(item);
        sort += 100;
    }
    openOrder(saleOrder(QStringLiteral("o1"), items));
    OpenSaleView* view = openSale();
    pumpEvents(20);
    for (const auto& l : lines) {
        SCOPED_TRACE(l.uid);
        QWidget* cell = view->rows()->rowOf(QString::fromLatin1(l.uid))->cell(7);
        ASSERT_TRUE(cell);
        auto* tag = cell->findChild<CampaignIconWidget*>(QStringLiteral("orderLinePriceOriginTag"));
        // The lookup returns null for the product's own price and for a manual one. Where the tag
        // is found, its tooltip has to say that the price comes from a price list.
        EXPECT_EQ(tag != nullptr, l.tagged);
        if (tag)
            EXPECT_EQ(tag->toolTip(), AppLocalizations::current().orderLinePriceFromPricelist());
    }
    screenshot(&window, QStringLiteral("sale_order_pricelist_price"));
}

// The order table's column titles show whole at 1280 by 720 in every language.
TEST_F(OpenSale, TheOrderTablesColumnTitlesShowWholeInEveryLanguage)
{
    // The language is remembered so it can be put back at the end; the loop changes it for the
    // whole process.
    const QString before = LocalizationScope::instance().appLanguageCode();
    openOrder(saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)}));
    // The dialog is opened anew in each language, so the header is laid out with its titles in
    // that language from the start.
    for (const char* code : {"en", "da", "de", "fi", "nb", "nn", "sv"}) {
        SCOPED_TRACE(code);
        LocalizationScope::instance().setAppLanguageCode(QLatin1String(code));
        OpenSaleView* view = openSale();
        ASSERT_TRUE(view);
        pumpEvents(20);
        auto* header = view->findChild<GlobalTableHeaderWidget*>();
        ASSERT_TRUE(header);
        // Comparing with an empty list makes a failure print the titles that were cut.
        EXPECT_EQ(clippedLabels(header), QStringList());
        screenshot(&window, QStringLiteral("sale_order_header_%1").arg(QLatin1String(code)));
        DialogHost::of(&window)->closeAll();
        pumpUntil([] { return OpenSaleDialog::current() == nullptr; });
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

// A line reserved on a purchase order the supplier has not confirmed says so whole in its row.
TEST_F(OpenSale, ThePurchaseOrderLinesFlowCellShowsItsUnconfirmedStatusWhole)
{
    const QString before = LocalizationScope::instance().appLanguageCode();
    // The whole ordered quantity is reserved on the purchase order, and no delivery date is set on
    // it. The flow cell then has to show the status that stands for a delivery not yet confirmed.
    OrderItem reserved = keyboardSaleLine(QStringLiteral("a"), 100);
    reserved.reservationType = SalesReservationTypeENUM::purchaseorder;
    reserved.quantityReserved = reserved.quantityOrdered;
    SalesReservationPurchaseOrder po;
    po.purchaseOrderUid = QStringLiteral("po-1");
    po.purchaseOrderItemUid = QStringLiteral("poi-1");
    po.purchaseOrderNumber = QStringLiteral("40048");
    po.quantityOrdered = 100;
    reserved.reservationDetails.purchaseOrder = po;
    openOrder(saleOrder(QStringLiteral("o1"), {reserved}));
    // One language whose text fits the row and two with longer texts, which may need the ellipsis.
    for (const char* code : {"nb", "de", "fi"}) {
        SCOPED_TRACE(code);
        LocalizationScope::instance().setAppLanguageCode(QLatin1String(code));
        OpenSaleView* view = openSale();
        ASSERT_TRUE(view);
        pumpEvents(20);
        QWidget* cell = view->rows()->rowOf(QStringLiteral("a"))->cell(8);
        ASSERT_TRUE(cell);
        auto* text = cell->findChild<RichTextView*>();
        ASSERT_TRUE(text);
        const QString status = AppLocalizations::current().orderItemPurchaseOrderExpectedDeliveryDateLabel();
        EXPECT_TRUE(text->text().contains(status)) << text->text().toStdString();
        // Norwegian reads whole in the row's two lines; a longer language ends its second line with
        // an ellipsis and is read whole in the tooltip, never cut off below the row.
        if (QLatin1String(code) == QLatin1String("nb")) {
            // Norwegian has to fit without being cut; for the other two languages both outcomes
            // are allowed and each is checked below.
            EXPECT_FALSE(text->isCutOff());
        }
        // Where the text is cut, the status comes first and reads whole; the ellipsis falls on
        // the place the goods come from.
        if (text->isCutOff()) {
            EXPECT_TRUE(text->text().startsWith(status)) << text->text().toStdString();
        } else {
            // When everything fits, the status does not come first. Moving it to the front is kept
            // for the cut text, where the end gets lost.
            EXPECT_FALSE(text->text().startsWith(status)) << text->text().toStdString();
        }
        // The height the text needs at its present width may not exceed the height it has, or its
        // last line would be drawn below the edge.
        EXPECT_LE(text->heightForWidth(text->width()), text->height()) << text->text().toStdString();
        // The tooltip is asked for by an event sent straight to the widget, without waiting for
        // the pointer to rest. Hiding any earlier tooltip first keeps the one from the previous
        // language from being taken for this one.
        QHelpEvent tip(QEvent::ToolTip, QPoint(4, 4), text->mapToGlobal(QPoint(4, 4)));
        QToolTip::hideText();
        QApplication::sendEvent(text, &tip);
        // A tooltip appears only for a text that is cut, and it then holds the full text.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), text->isCutOff() ? text->text() : QString());
        EXPECT_LE(text->mapTo(cell, QPoint(0, text->height())).y(), cell->height()) << "inside its row";
        screenshot(&window, QStringLiteral("sale_order_flow_unconfirmed_%1").arg(QLatin1String(code)));
        DialogHost::of(&window)->closeAll();
        pumpUntil([] { return OpenSaleDialog::current() == nullptr; });
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

// ---- Shortcuts and hints

TEST_F(OpenSale, RowShortcutsActOnTheFocusedLineAndItsHintsFollowItsKind)
{
    // Line a has a note and therefore a second row of its own; line b allows no actions at all.
    OrderItem product = keyboardSaleLine(QStringLiteral("a"), 100);
    product.note = QStringLiteral("Wrap it");
    OrderItem noDiscount = keyboardSaleLine(QStringLiteral("b"), 200);
    noDiscount.allowedActions = {};
    openOrder(saleOrder(QStringLiteral("o1"), {product, noDiscount}));
    OpenSaleView* view = openSale();
    OrderTableRowsWidget* rows = view->rows();
    ASSERT_TRUE(rows);
    // The hints belong to the focused line, so there are none while the focus is still elsewhere.
    EXPECT_TRUE(rows->hintTexts().isEmpty());
    rows->rowOf(QStringLiteral("a"))->cell(4)->setFocus();
    pumpEvents(5);
    const QStringList hints = rows->hintTexts();
    EXPECT_TRUE(hints.filter(QStringLiteral("Product info")).size() == 1) << hints.join('|').toStdString();
    EXPECT_TRUE(hints.filter(QStringLiteral("Discount")).size() == 1);
    EXPECT_TRUE(hints.filter(QStringLiteral("Extras")).size() == 1);
    // Single letters without Ctrl work because the focus is on a line's description. Each reaches
    // its own action with the uid of the focused line.
    keyDown(Qt::Key_I);
    keyDown(Qt::Key_D);
    keyDown(Qt::Key_E);
    pumpEvents(5);
    EXPECT_EQ(calls, (QStringList{"info a", "discount a", "addons a"}));

    // The line without actions: no discount, no extras.
    calls.clear();
    rows->rowOf(QStringLiteral("b"))->cell(4)->setFocus();
    pumpEvents(5);
    // The hint and the shortcut have to agree: where the discount is not allowed, D does nothing
    // either.
    EXPECT_TRUE(rows->hintTexts().filter(QStringLiteral("Discount")).isEmpty());
    keyDown(Qt::Key_D);
    pumpEvents(5);
    EXPECT_TRUE(calls.isEmpty());

    // The note line: only its edit hint; Delete removes the note.
    const QString noteId = QStringLiteral("Wrap it") + QStringLiteral("a");
    for (OrderTableRowWidget* r : rows->rowsInOrder())
        if (r->inputs().line.type == OrderLineType::note)
            r->cell(4)->setFocus();
    pumpEvents(5);
    // A note offers neither product info nor discount or extras, so a single hint is left. Delete
    // updates the item that carries the note.
    EXPECT_EQ(rows->hintTexts().size(), 1);
    keyDown(Qt::Key_Delete);
    ASSERT_TRUE(pumpUntil([&] { return fake->calls.contains(QStringLiteral("updateOrderItem a")); }));
    // Bare letters typed in the product search are text, not shortcuts.
    focus()->productSearch()->requestFocus();
    calls.clear();
    keyDown(Qt::Key_I);
    pumpEvents(5);
    EXPECT_TRUE(calls.isEmpty());
    // The key still does something here: it is typed into the field, and no shortcut takes it away
    // on its way there.
    EXPECT_EQ(view->inputRow()->searchField()->text(), QStringLiteral("i"));
}

// ---- Moving lines

TEST_F(OpenSale, AKeyboardMoveShowsItsTargetAndSendsOneSortOrder)
{
    // The insurance has sort order 199, just below the 200 of the product b it belongs to, but the
    // table shows it after b. The lines stand as a, b, insurance, c.
    OrderItem a = keyboardSaleLine(QStringLiteral("a"), 100);
    OrderItem b = keyboardSaleLine(QStringLiteral("b"), 200);
    OrderItem insurance = keyboardSaleLine(QStringLiteral("ins"), 199);
    insurance.orderLinks = {saleLink(OrderLinkTypeResponseENUM::insurance, QStringLiteral("b"))};
    b.orderLinks = {saleLink(OrderLinkTypeResponseENUM::insured, QStringLiteral("ins"))};
    OrderItem c = keyboardSaleLine(QStringLiteral("c"), 300);
    openOrder(saleOrder(QStringLiteral("o1"), {a, b, insurance, c}));
    OpenSaleView* view = openSale();
    OrderTableRowsWidget* rows = view->rows();
    const QList<OrderLine>& lines = rows->lines();
    ASSERT_EQ(lines.size(), 4);
    ASSERT_EQ(lines[2].orderItem.orderItemUid, QStringLiteral("ins"));

    rows->rowOf(QStringLiteral("b"))->cell(4)->setFocus();
    pumpEvents(5);
    // M starts moving the focused line. While it moves, the hints change to the three for moving,
    // and its delete cell is gone.
    keyDown(Qt::Key_M);
    pumpEvents(5);
    ASSERT_TRUE(rows->isKeyboardDragging());
    EXPECT_EQ(rows->hintTexts().size(), 3);
    EXPECT_FALSE(rows->rowOf(QStringLiteral("b"))->cell(1));
    // In front of the insurance line: red, Enter is refused and the move goes on.
    keyDown(Qt::Key_Down);
    pumpEvents(5);
    // The target index counts gaps: 2 is the gap in front of the line at index 2, the insurance. A
    // drop there would come between b and its own insurance, so it is marked red and Enter does
    // not end the move.
    EXPECT_EQ(rows->keyboardDragTargetIndex(), 2);
    EXPECT_EQ(rows->dropIndicatorColor(), QColor::fromRgba(0xFFD5110F));
    ASSERT_TRUE(rows->dropIndicator());
    EXPECT_TRUE(rows->dropIndicator()->isVisible());
    // QRect::bottom is the last pixel row inside the rectangle, so one is added to get the edge
    // that meets the next line.
    EXPECT_EQ(rows->dropIndicator()->geometry().bottom() + 1, rows->rowOf(QStringLiteral("ins"))->y())
        << "the drop line stands right above the target line";
    keyDown(Qt::Key_Return);
    pumpEvents(5);
    EXPECT_TRUE(rows->isKeyboardDragging());
    // Past the end it stops after the last line.
    for (int i = 0; i < 4; ++i) {
        // More presses than there are gaps left: from 2 the target goes to 3 and 4 and stays
        // there, since four lines have their last gap at index 4.
        keyDown(Qt::Key_Down);
    }
    pumpEvents(5);
    EXPECT_EQ(rows->keyboardDragTargetIndex(), 4);
    EXPECT_EQ(rows->dropIndicator()->objectName(), QStringLiteral("last-item-drag-line"));
    screenshot(&window, QStringLiteral("sale_keyboard_move"));
    keyDown(Qt::Key_Return);
    // Moving b takes its insurance along, so two updates have to arrive before the sort orders are
    // compared.
    ASSERT_TRUE(pumpUntil([&] { return fake->itemUpdates.size() >= 2; }))
        << fake->itemUpdates.size() << " " << rows->isKeyboardDragging() << " "
        << rows->keyboardDragTargetIndex().value_or(-1) << " "
        << (focused() ? focused()->objectName().toStdString() : "none");
    pumpEvents(20);
    EXPECT_FALSE(rows->isKeyboardDragging());
    // The line after the last (300 + 99) and its insurance just before it, each sent once.
    QList<qint64> sent;
    for (const OrderItemUpdate& u : fake->itemUpdates)
        sent << u.sortOrder.value_or(-1);
    // The last line has 300, so b gets 399 and the insurance 398, one below the product it
    // follows. The other lines keep their numbers and are not sent.
    EXPECT_EQ(sent, (QList<qint64>{399, 398}));
    EXPECT_EQ(focus()->focusedOrderLine()->orderItem.orderItemUid, QStringLiteral("b"));

    // Ctrl+M cancels; M alone does nothing while moving.
    keyDown(Qt::Key_M);
    pumpEvents(5);
    ASSERT_TRUE(rows->isKeyboardDragging());
    keyDown(Qt::Key_Up);
    // Up moves the target first, so cancelling has something to throw away. The number of updates
    // staying at two shows that nothing was sent.
    keyDown(Qt::Key_M, Qt::ControlModifier);
    pumpEvents(5);
    EXPECT_FALSE(rows->isKeyboardDragging());
    EXPECT_EQ(fake->itemUpdates.size(), 2);
}

TEST_F(OpenSale, AMouseDropBesideAnInsuranceChangesNothing)
{
    // The lines stand as a, insurance, c, with sort orders 200, 199 and 300. The insurance again
    // has the lower number but is shown after its product.
    OrderItem a = keyboardSaleLine(QStringLiteral("a"), 200);
    OrderItem insurance = keyboardSaleLine(QStringLiteral("ins"), 199);
    insurance.orderLinks = {saleLink(OrderLinkTypeResponseENUM::insurance, QStringLiteral("a"))};
    a.orderLinks = {saleLink(OrderLinkTypeResponseENUM::insured, QStringLiteral("ins"))};
    OrderItem c = keyboardSaleLine(QStringLiteral("c"), 300);
    openOrder(saleOrder(QStringLiteral("o1"), {a, insurance, c}));
    OpenSaleView* view = openSale();
    // Arguments are the index of the dragged line and the gap it is dropped into. Dropping c at
    // gap 1 would part a from its insurance, and moving the insurance to gap 0 would part it from
    // a; both are dropped without a request.
    view->rows()->onMouseDrop(2, 1);
    view->rows()->onMouseDrop(1, 0);
    pumpEvents(10);
    EXPECT_TRUE(fake->itemUpdates.isEmpty());
    // In front of the first line (200): 99.
    view->rows()->onMouseDrop(2, 0);
    ASSERT_TRUE(pumpUntil([&] { return !fake->itemUpdates.isEmpty(); }));
    // The new number lies below the product's 200 and also below the 199 of its insurance, so c
    // comes before both of them.
    EXPECT_EQ(fake->itemUpdates.first().sortOrder, 99);
}

// ---- Customer

TEST_F(OpenSale, TheInputRowsQuantityIsTakenOnlyWithEnterAndGoesBackToOneAfterAnAddition)
{
    QStringList asked;
    // The question asked on an unlikely quantity is answered with no, and its text is kept. The
    // factory has to be set before the dialog opens with this context.
    context.makeAddProduct = [this, &asked] {
        AddProductChainSteps steps;
        steps.confirm = [&asked](QWidget*, GlobalConfirmDialogType,
                                 GlobalConfirmDialogOptions o) -> QCoro::Task<std::optional<bool>> {
            asked << o.bodyText.value_or(QString());
            co_return false;
        };
        return std::make_shared<AddProductToOrder>(sale, steps);
    };
    openOrder(saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)}));
    OpenSaleView* view = openSale();
    OrderTableInputRowWidget* row = view->inputRow();
    GlobalEditableTableCellWidget* cell = row->quantityCell();
    // Opens the quantity editor, replaces its text and leaves with the given key, so that Enter
    // and Tab can be compared.
    const auto type = [&](const QString& text, Qt::Key leaveWith) {
        cell->displayCell()->setFocus();
        keyDown(Qt::Key_Return);
        ASSERT_TRUE(cell->isEditing());
        cell->editor()->lineEdit()->selectAll();
        QTest::keyClicks(cell->editor()->lineEdit(), text);
        keyDown(leaveWith);
        pumpEvents(10);
    };
    struct Case {
        QString typed;
        Qt::Key leaveWith;
        int quantity;
        bool refused;
        bool toSearch;
    };
    // The rounds build on each other. After 5 and -1 have been taken, the refused 0 and the 7 left
    // with Tab both leave the quantity at -1, and only an accepted value sends the focus on to the
    // product search.
    const QList<Case> cases{
        {"5", Qt::Key_Return, 5, false, true},
        {"-1", Qt::Key_Return, -1, false, true},
        {"0", Qt::Key_Return, -1, true, false},
        {"7", Qt::Key_Tab, -1, false, false},
    };
    for (const Case& c : cases) {
        type(c.typed, c.leaveWith);
        EXPECT_EQ(row->quantity(), c.quantity) << c.typed.toStdString();
        EXPECT_EQ(cell->currentError().has_value(), c.refused) << c.typed.toStdString();
        if (c.refused) {
            // The message has to be the one the shared validator gives for the same text, so the
            // cell and the validator cannot drift apart.
            EXPECT_EQ(cell->currentError().value_or(QString()),
                      FormValidator::ensureQuantity(c.typed, false).value_or(QString()));
        }
        EXPECT_EQ(focus()->productSearch()->hasFocus(), c.toSearch) << c.typed.toStdString();
        // A refused value leaves the editor open; Escape closes it so the next round can begin.
        if (cell->isEditing()) {
            keyDown(Qt::Key_Escape);
            pumpEvents(5);
        }
    }
    EXPECT_TRUE(asked.isEmpty());
    // Thirteen digits look like a product code: asked, and declining keeps the quantity cell.
    type(QStringLiteral("7038010069307"), Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !asked.isEmpty(); }));
    EXPECT_TRUE(asked.first().contains(QStringLiteral("7038010069307")));
    pumpEvents(10);
    EXPECT_TRUE(inside(cell, focused())) << "declined: back in the quantity cell";
    EXPECT_FALSE(focus()->productSearch()->hasFocus());
    // The code was neither taken as a quantity nor as a product, so the last accepted value is
    // still there.
    EXPECT_EQ(row->quantity(), -1);
    keyDown(Qt::Key_Escape);
    pumpEvents(5);
    // A product added from anywhere brings the next one back to one piece.
    StoreProduct product;
    product.productUid = QStringLiteral("p-1");
    // The addition does not go through the input row at all, yet the row follows the sale's state
    // and sets itself back from -1 to 1.
    runTask(sale->onProductAdded(product, {}, 1));
    pumpEvents(10);
    ASSERT_TRUE(sale->state().productAddState.isComplete());
    EXPECT_EQ(row->quantity(), 1);
    EXPECT_EQ(cell->value(), QStringLiteral("1"));
}

// A scanner: every key 2 ms after the one before, the event loop running in between.
void scannerTypes(const QString& code, quint64& timestampMs)
{
    // The code has to consist of digits, as each is turned into a key by its value. The carriage
    // return added at the end becomes Enter, which a scanner sends after its code.
    for (const QChar c : code + QChar(u'\r')) {
        const Qt::Key key = c == u'\r' ? Qt::Key_Return : Qt::Key(Qt::Key_0 + c.digitValue());
        keyDown(key, {}, timestampMs);
        keyUp(key, {}, timestampMs);
        // The caller's stamp moves on as well, so a following scan continues from it and never
        // goes back in time. The short wait lets the event loop deal with each key before the
        // next.
        timestampMs += 2;
        QTest::qWait(2);
    }
}

// The store's exact search: a 13-digit code starting 70900 is the product "p-" and the code.
std::optional<api::HttpResponse> scannedProductAnswer(const RecordingClient::Sent& sent)
{
    // Requests to any other path get no answer from here and are left to the recording client.
    if (!sent.url.path().endsWith(QStringLiteral("/products/search")))
        return std::nullopt;
    const api::Json body = api::Json::parse(sent.bodyText().value_or(QStringLiteral("{}")).toStdString());
    const std::string query = body.value("query", std::string());
    api::Json items = api::Json::array();
    // Both conditions count: thirteen characters and the prefix. Any other query gives an empty
    // page, as a search without a match would.
    if (query.size() == 13 && query.rfind("70900", 0) == 0) {
        // A plain product: sold and handed out now, no notice, reference or serial number.
        api::Json product = loadWireFixture("catalogue", "store_product.json");
        product["productUid"] = "p-" + query;
        product["name"] = query;
        product["allowSale"] = "YES";
        product["allowDelivery"] = "YES";
        product["internalInfo"] = "";
        product["serialNoRequired"] = "NO";
        product["requirements"]["orderItemReference"] = "";
        items.push_back(product);
    }
    // The page has the shape of the search answer, with a total that is 1 for a match and 0
    // otherwise.
    const api::Json page{{"items", items},
                         {"paging", {{"pageNumber", 1}, {"pageSize", 1}, {"totalCount", items.size()}}}};
    return RecordingClient::respond(200, QByteArray::fromStdString(page.dump()));
}

TEST_F(OpenSale, ScansBackToBackAreAddedOneAfterTheOtherInTheOrderTheyCame)
{
    // Sets up scan detection for the length of this test; being declared first, it is also the
    // last local to be taken down.
    ScopedScanDetector detector;
    QStringList searched;
    // A scan that finds its product must not open the search dialog. If one does, its text is
    // recorded here and shown when the test fails.
    openers.openStoreProductSearchDialog =
        [&searched](QWidget*,
                    StoreProductSearchDialogArgs args) -> QCoro::Task<std::optional<StoreProductSearchChoice>> {
        searched << args.initialSearchText;
        co_return std::nullopt;
    };
    client->responder = scannedProductAnswer;
    context.makeAddProduct = [this] {
        AddProductChainSteps steps;
        steps.deviceInfo = [this] { return fake->device; };
        return std::make_shared<AddProductToOrder>(sale, steps);
    };
    openOrder(saleOrder(QStringLiteral("o1"), {}));
    OpenSaleView* view = openSale();
    focus()->productSearch()->requestFocus();
    pumpEvents(5);
    ASSERT_TRUE(focus()->productSearch()->hasFocus());
    QStringList codes;
    // The prefix of five digits and a number padded to eight make thirteen: the scan with i = 7 is
    // 7090000000007.
    for (int i = 0; i < 100; ++i)
        codes << QStringLiteral("70900%1").arg(i, 8, 10, QChar(u'0'));
    // The first line's answer is slow: the next scans come while it is being added.
    const QString first = "createOrderItem o1 p-" + codes.first();
    // The backend holds back the answer to the first addition until the tenth scan is in. Nine
    // scans thus have to wait in line, and they must neither overtake the first nor get lost.
    fake->hold(first);
    quint64 stamp = 100000000;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        scannerTypes(codes.at(i), stamp);
        if (i == 9)
            fake->release(first);
    }
    ASSERT_TRUE(pumpUntil([&] { return fake->itemCreates.size() >= codes.size(); }, 30000)) << fake->itemCreates.size();
    // Waits for submits still in the search field as well; the backend having all the items does
    // not yet mean that the field has finished with them.
    ASSERT_TRUE(pumpUntil([&] { return view->inputRow()->searchField()->field()->pendingSubmits() == 0; }, 10000));
    pumpEvents(20);
    QStringList added;
    for (const OrderItemCreate& create : fake->itemCreates)
        added << create.productUid.mid(2);
    // The product uid is "p-" and the code, so dropping two characters gives back the code.
    // Comparing the lists checks number and order at once, and a code scanned twice or run
    // together with its neighbour would show.
    EXPECT_EQ(added, codes);
    EXPECT_EQ(sale->state().getOrderLines().size(), codes.size());
    EXPECT_TRUE(searched.isEmpty()) << searched.join(u' ').toStdString();
    EXPECT_EQ(view->inputRow()->searchField()->text(), QString());
    EXPECT_TRUE(focus()->productSearch()->hasFocus());
    screenshot(&window, QStringLiteral("sale_hundred_scans"));
}

TEST_F(OpenSale, AScanIntoThePriceDialogsAmountIsHeldAndAddedWhenTheDialogCloses)
{
    ScopedScanDetector detector;
    client->responder = scannedProductAnswer;
    context.makeAddProduct = [this] {
        AddProductChainSteps steps;
        steps.deviceInfo = [this] { return fake->device; };
        return std::make_shared<AddProductToOrder>(sale, steps);
    };
    // The price dialog reads the device, so it gets the same device info as the fake backend.
    runTask(device.device().setDeviceInfo(fake->device));
    OrderItem unpriced = keyboardSaleLine(QStringLiteral("a"), 100, 0);
    openOrder(saleOrder(QStringLiteral("o1"), {unpriced}));
    OpenSaleView* view = openSale();
    spawn(OrderItemChangePriceDialog::open(view, sale, unpriced), QStringLiteral("test"));
    GlobalAmountTextFieldWidget* amount = nullptr;
    // The field has to have the focus before anything is typed, or the keys would go to the sale
    // behind the dialog.
    ASSERT_TRUE(pumpUntil([&] {
        amount = window.findChild<GlobalAmountTextFieldWidget*>(QStringLiteral("changePriceAmount"));
        return amount && amount->field()->lineEdit()->hasFocus();
    }));
    QTest::keyClicks(amount->field()->lineEdit(), QStringLiteral("125"));
    // Read back from the field instead of using "125", as the field may write the amount in its
    // own form.
    const QString typed = amount->field()->lineEdit()->text();
    quint64 stamp = 100000000;
    scannerTypes(QStringLiteral("7090000000043"), stamp);
    pumpEvents(20);
    EXPECT_EQ(amount->field()->lineEdit()->text(), typed) << "the scan is not typed into the amount";
    EXPECT_TRUE(window.findChild<GlobalAmountTextFieldWidget*>(QStringLiteral("changePriceAmount")));
    // The dialog lies over the sale, so the scan may neither change the amount nor add a line
    // under it. It is kept until the dialog is gone.
    EXPECT_TRUE(fake->itemCreates.isEmpty()) << "nothing is added under the dialog";
    screenshot(&window, QStringLiteral("sale_scan_held_by_price_dialog"));
    keyDown(Qt::Key_Escape);
    // Escape closes the dialog without a new price, and only then is the held scan added, exactly
    // once.
    ASSERT_TRUE(pumpUntil([&] { return fake->itemCreates.size() == 1; }, 10000));
    EXPECT_EQ(fake->itemCreates.first().productUid, QStringLiteral("p-7090000000043"));
    EXPECT_EQ(view->inputRow()->searchField()->text(), QString());
}

TEST_F(OpenSale, AfterACancelledReferenceTheNextScanStartsInAnEmptyField)
{
    ScopedScanDetector detector;
    client->responder = scannedProductAnswer;
    int asked = 0;
    context.makeAddProduct = [this, &asked] {
        AddProductChainSteps steps;
        steps.deviceInfo = [this] { return fake->device; };
        // The first product asks for a reference, which the seller cancels.
        steps.orderItemReference = [&asked](QWidget*, QString, QString) -> QCoro::Task<std::optional<QString>> {
            // Counts how often a reference is asked for; the empty answer stands for the seller
            // cancelling.
            ++asked;
            co_return std::nullopt;
        };
        return std::make_shared<AddProductToOrder>(sale, steps);
    };
    openOrder(saleOrder(QStringLiteral("o1"), {}));
    OpenSaleView* view = openSale();
    focus()->productSearch()->requestFocus();
    pumpEvents(5);
    client->responder = [](const RecordingClient::Sent& sent) {
        std::optional<api::HttpResponse> answer = scannedProductAnswer(sent);
        // 7090000000001 wants a reference.
        if (answer && sent.bodyText().value_or(QString()).contains(QStringLiteral("7090000000001"))) {
            // The normal answer is taken and one field in it is filled, so this product differs
            // from the others only in wanting a reference.
            api::Json page = api::Json::parse(answer->bodyBytes.toStdString());
            page["items"][0]["requirements"]["orderItemReference"] = "########";
            answer = RecordingClient::respond(200, QByteArray::fromStdString(page.dump()));
        }
        return answer;
    };
    quint64 stamp = 100000000;
    scannerTypes(QStringLiteral("7090000000001"), stamp);
    ASSERT_TRUE(pumpUntil([&] { return asked == 1; }));
    EXPECT_EQ(view->inputRow()->searchField()->text(), QString()) << "the cancelled code left the field";
    // If the first code were still in the field, the second would be typed after it and find no
    // product. Its plain thirteen digits getting through shows that the field was empty.
    scannerTypes(QStringLiteral("7090000000002"), stamp);
    ASSERT_TRUE(pumpUntil([&] { return fake->itemCreates.size() == 1; }, 10000));
    EXPECT_EQ(fake->itemCreates.first().productUid, QStringLiteral("p-7090000000002"));
    // The second product wants no reference, so the count stays at one, and the cancelled product
    // has not been created.
    EXPECT_EQ(asked, 1);
}

TEST_F(OpenSale, ShiftEnterInTheEmptyProductSearchLeavesAndUpGoesToTheCustomer)
{
    openOrder(saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)}));
    OpenSaleView* view = openSale();
    focus()->productSearch()->requestFocus();
    pumpEvents(5);
    // The hint for leaving belongs to an empty field and goes as soon as there is text, in step
    // with what Shift+Enter does.
    EXPECT_TRUE(view->inputRow()->searchField()->isCompletionHintShown());
    QTest::keyClicks(focused(), QStringLiteral("ab"));
    EXPECT_FALSE(view->inputRow()->searchField()->isCompletionHintShown());
    keyDown(Qt::Key_Return, Qt::ShiftModifier);
    pumpEvents(5);
    EXPECT_TRUE(calls.isEmpty()) << "with text Shift+Enter does nothing";
    // With the field empty again the same keys lead to the exit choices.
    view->inputRow()->searchField()->clear();
    keyDown(Qt::Key_Return, Qt::ShiftModifier);
    pumpEvents(5);
    EXPECT_EQ(calls, QStringList{"exit"});
    // No customer: Up goes to the customer search.
    focus()->productSearch()->requestFocus();
    pumpEvents(5);
    keyDown(Qt::Key_Up);
    pumpEvents(5);
    // Up from the product search reaches the customer search because no customer is attached.
    EXPECT_TRUE(focus()->customerSearch()->hasFocus());
}

TEST_F(OpenSale, ABlankCustomerAddressKeepsTheSearchAndCtrlNThereAddsAGuest)
{
    Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
    // The address holds only spaces. These count as no customer, or the section would show an
    // empty customer box instead of the search.
    order.customerAddress.firstname = QStringLiteral("   ");
    order.customerAddress.city = QStringLiteral(" ");
    openOrder(order);
    OpenSaleView* view = openSale();
    CustomerSectionWidget* section = view->customerSection();
    ASSERT_TRUE(section->isSearchMode());
    // The guest button comes with the focus in the customer search, the one place where Ctrl+N
    // adds a guest.
    EXPECT_FALSE(section->guestButton()->isVisible());
    focus()->customerSearch()->requestFocus();
    pumpEvents(5);
    EXPECT_TRUE(section->guestButton()->isVisible());
    keyDown(Qt::Key_N, Qt::ControlModifier);
    pumpEvents(5);
    EXPECT_EQ(calls, QStringList{"guest"});
    // Arrow Down goes to the product search; Ctrl+N elsewhere focuses it too.
    keyDown(Qt::Key_Down);
    pumpEvents(5);
    EXPECT_TRUE(focus()->productSearch()->hasFocus());
    keyDown(Qt::Key_N, Qt::ControlModifier);
    pumpEvents(5);
    // In the product search Ctrl+N only keeps the focus there, so no second guest is recorded.
    EXPECT_EQ(calls, QStringList{"guest"});
}

TEST_F(OpenSale, AnAttachedCustomerShowsItsRowsAndItsOptions)
{
    Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
    order.customerUid = QStringLiteral("c1");
    order.customerAddress.firstname = QStringLiteral("Ingrid");
    order.customerAddress.displayName = QStringLiteral("Ingrid Solberg");
    order.customerAddress.mobile = QStringLiteral("+4791234567");
    order.customerAddress.address = QStringLiteral("Storgata 1");
    order.customerAddress.postalCode = QStringLiteral("0155");
    order.customerAddress.city = QStringLiteral("Oslo");
    openOrder(order);
    OpenSaleView* view = openSale();
    CustomerSectionWidget* section = view->customerSection();
    ASSERT_FALSE(section->isSearchMode());
    const auto rows = section->customerRows();
    // The rows are pairs of a title and a value. The address is one row, made of the street,
    // postal code and city joined by spaces.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].second, QStringLiteral("Ingrid Solberg"));
    EXPECT_EQ(rows[2].second, QStringLiteral("912 34 567")) << "the mobile as the staff read it, not as stored";
    EXPECT_EQ(rows[3].second, QStringLiteral("Storgata 1 0155 Oslo"));
    screenshot(&window, QStringLiteral("sale_order_with_customer"));
    // Ctrl+K lands on the box; Enter asks what to do; Escape changes nothing.
    keyDown(Qt::Key_K, Qt::ControlModifier);
    pumpEvents(5);
    EXPECT_TRUE(focus()->activeCustomer()->hasFocus());
    keyDown(Qt::Key_Return);
    // The sale dialog is the first layer and the question on top of it the second. Counting layers
    // shows that Escape closes just the question and leaves the sale open.
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    keyDown(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 1; }));
    EXPECT_TRUE(calls.isEmpty());
    keyDown(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
    // The first choice is selected when the question opens, so one step down reaches the removal.
    keyDown(Qt::Key_Down);
    keyDown(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList{"removeCustomer"});
}

TEST_F(OpenSale, TheFocusedLinesHintsShowWholeBesideACustomerInNorwegianAndGerman)
{
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const char* code : {"nb", "de"}) {
        // Set before the order is opened, so that the whole view is built in this language.
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
        Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
        order.customerUid = QStringLiteral("c1");
        order.customerAddress.displayName = QStringLiteral("Ingrid Solberg");
        order.customerAddress.mobile = QStringLiteral("+4791234567");
        order.customerAddress.address = QStringLiteral("Storgata 1");
        order.customerAddress.postalCode = QStringLiteral("0155");
        order.customerAddress.city = QStringLiteral("Oslo");
        openOrder(order);
        OpenSaleView* view = openSale();
        ASSERT_FALSE(view->customerSection()->isSearchMode()) << code;
        // The hints appear with the focus on a line. Together with a filled customer box this
        // leaves them little room, and Norwegian and German are the languages tried for it.
        view->rows()->rowOf(QStringLiteral("a"))->cell(4)->setFocus();
        pumpEvents(5);
        settleLayouts();
        EXPECT_GE(view->rows()->hintTexts().size(), 3) << code;
        EXPECT_EQ(clippedTexts(view), QStringList()) << code;
        screenshot(&window, QStringLiteral("sale_line_hints_with_customer_%1").arg(QLatin1String(code)));
        DialogHost::of(&window)->closeAll();
        // The next round must not find this dialog when openSale waits for a current view, so its
        // end is awaited here.
        ASSERT_TRUE(pumpUntil([] { return OpenSaleDialog::current() == nullptr; })) << code;
        calls.clear();
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST_F(OpenSale, LoyaltyPointsReadAsHundredthsAndOfferTheirRefresh)
{
    struct Case {
        qint64 balance;
        QString shown;
    };
    // Points are stored in hundredths: 123456 is 1 234,56, and 5 is 0,05 with its leading zeros.
    for (const Case& c : {Case{123456, "Available balance: 1 234,56"}, Case{5, "Available balance: 0,05"}}) {
        // A copy of the fake's backend with one call replaced. The fixture's own sale was built
        // from the original in SetUp, so a second sale is created on this one.
        SaleBackend backend = fake->backend();
        backend.getCustomerLoyaltyPoints = [c](QString, QString) -> QCoro::Task<CustomerLoyaltyPoints> {
            CustomerLoyaltyPoints points;
            points.balance = c.balance;
            co_return points;
        };
        Customer customer;
        customer.customerUid = QStringLiteral("c1");
        customer.loyaltyId = QStringLiteral("LOY-1");
        fake->customers.insert(customer.customerUid, customer);
        Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
        order.customerUid = customer.customerUid;
        // The order has to allow loyalty points, and its customer carries a loyalty id.
        order.allowedActions = {AllowedOrderActionENUM::loyaltyPoints};
        fake->orders.insert(order.orderUid, order);
        auto loyal = SaleCubit::create(backend);
        CustomerLoyaltyPointsWidget widget(loyal, &window);
        // The widget is made before the order is opened, so it has no balance to show and stands
        // at three dots.
        EXPECT_EQ(widget.shownText(), QStringLiteral("Available balance: ..."));
        runTask(loyal->onOpenOrder(order.orderUid, order.storeUid));
        ASSERT_TRUE(loyal->state().selectedCustomer);
        QTest::mouseClick(widget.refreshButton(), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return loyal->state().customerLoyaltyPoints.isComplete(); }));
        // Grouping may use a no-break space or a narrow one, so both are turned into plain spaces
        // before comparing.
        EXPECT_EQ(widget.shownText().replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' '), c.shown);
        loyal->close();
    }
}

// ---- Settlement

TEST_F(OpenSale, TheSettlementShowsRefundsPrePaymentsAndIsMutedWhileSelected)
{
    Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
    // A negative total means money going back to the customer: -5000 is shown as -50,00 in a red
    // box.
    order.orderTotals.grandTotal = -5000;
    openOrder(order);
    OpenSaleView* view = openSale();
    SettlementSectionWidget* s = view->settlement();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->totalLabel()->text(), QStringLiteral("Payment"));
    EXPECT_EQ(withoutAmountGrouping(s->totalAmount()->text()), QStringLiteral("-50,00"));
    // The amount reads with its label, as the label reads now.
    const QString read = QAccessible::queryAccessibleInterface(s->totalAmount())->text(QAccessible::Name);
    EXPECT_TRUE(read.startsWith(QStringLiteral("Payment, "))) << read.toStdString();
    // "Payment, " is nine characters long, so what follows it is the amount alone.
    EXPECT_EQ(withoutAmountGrouping(read.mid(9)), QStringLiteral("-50,00"));
    EXPECT_EQ(s->totalBoxColor(), QColor::fromRgba(0xFFD5110F));
    EXPECT_FALSE(s->prePaidRows()->isVisible());
    QTest::mouseClick(s, Qt::LeftButton);
    pumpEvents(5);
    EXPECT_EQ(calls, QStringList{"exit"});

    view->rows()->rowOf(QStringLiteral("a"))->cell(4)->setFocus();
    keyDown(Qt::Key_A, Qt::ControlModifier);
    pumpEvents(5);
    // While lines are selected the box loses its red and a click on it does nothing, so the
    // recorded list stays as it was.
    EXPECT_NE(s->totalBoxColor(), QColor::fromRgba(0xFFD5110F));
    QTest::mouseClick(s, Qt::LeftButton);
    pumpEvents(5);
    EXPECT_EQ(calls, QStringList{"exit"});
    // The margin is given in hundredths of a percent, so 2534 reads 25.34 with a point as the
    // decimal sign.
    EXPECT_EQ(SettlementSectionWidget::grossProfitPercentText(2534), QStringLiteral("25.34%"));
    EXPECT_FALSE(s->marginBox()->isVisible());
}

TEST_F(OpenSale, TheSettlementFiguresAreALittleLargerThanTheBodyTextAroundThem)
{
    // Created before the dialog so that it also catches warnings given while the view is being
    // built.
    QtWarningsRecorder warnings;
    Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
    order.orderTotals.grandTotal = 24900;
    openOrder(order);
    OpenSaleView* view = openSale();
    SettlementSectionWidget* s = view->settlement();
    ASSERT_TRUE(s);
    // The body text is a pixel size; the settlement is drawn from it, 15 % larger.
    const int body = QFontInfo(view->font()).pixelSize();
    ASSERT_GT(body, 0);
    for (QLabel* label : {s->totalLabel(), s->totalAmount()}) {
        const int shown = QFontInfo(label->font()).pixelSize();
        // With a body text of 14 pixels, 14 * 1.15 is 16.1 and rounds to 16, so 15 or more passes.
        // The one pixel allows for rounding, and the next check still demands a size above the
        // body text.
        EXPECT_GE(shown, qRound(body * 1.15) - 1) << label->text().toStdString() << " body " << body;
        EXPECT_GT(shown, body) << label->text().toStdString();
    }
    // A font set in pixels has the point size -1. Scaling that number instead of the pixel size
    // makes Qt warn about the point size, so such a warning would show that the wrong one was
    // used.
    for (const QString& w : warnings.unexpected())
        EXPECT_FALSE(w.contains(QLatin1String("Point size"))) << w.toStdString();
    screenshot(&window, QStringLiteral("sale_settlement_total"));
}

} // namespace
} // namespace tallyra::test
