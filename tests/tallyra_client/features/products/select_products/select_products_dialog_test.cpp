/*
 * Operates the product selection dialog in a shown window with keys and mouse clicks, and checks
 * ticks, focus and the list it gives back. Opening it starts a coroutine that waits for the choice
 * and stores it in the fixture; tests wait for done and then read result. Widgets are found by
 * object names that end in the row number, which is the line's index in the list passed in. Events
 * are pumped between inputs, since part of the dialog's reaction comes in queued calls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/products/select_products/select_products_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Quantities are in hundredths, so 100 is one piece. The order matters, as tests use the index as
// row number. The lock starts at 0, and its long title makes the text wrap.
const QList<ProductQuantityDetails> kSelectLines = {
    {"p-helmet", "Sykkelhjelm Pro", "HELM-100", 100, 61000},
    {"p-bottle", "Drikkeflaske 750 ml", "FLASKE-750", 200, 4000},
    {"p-lock", "Abus Lås Urban med en lang nok tittel til å bryte linjen i dialogen", "ABU-10007", 0, 25000},
};

// Opens the cell's editor with Enter, replaces its text and ends with Enter.
void typeSelectQuantity(GlobalEditableAmountTableCellWidget* cell, const QString& text)
{
    // Focus arrives as if by the Tab key, and the pump lets the cell react before Enter is
    // pressed.
    cell->displayCell()->setFocus(Qt::TabFocusReason);
    test::pumpEvents(5);
    test::tap(Qt::Key_Return);
    test::pumpEvents(5);
    // The typed text has to replace the old quantity. Without the selection, typing 0 into a cell
    // that holds 5 would add a digit instead of giving 0.
    if (cell->editor())
        cell->editor()->lineEdit()->selectAll();
    test::typeText(text);
    test::pumpEvents(5);
    test::tap(Qt::Key_Return);
    test::pumpEvents(5);
}

// Owns the parent window and the outcome of the dialog, so both outlive the coroutine that waits
// for the choice.
class SelectProductsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests use shortcuts such as Ctrl+Enter and Ctrl+A, and key presses and focus need an
        // active window.
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // Some tests end with the dialog still open. Closing it and pumping lets waitForChoice
        // finish while the fixture it writes to still exists.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    void open(QList<ProductQuantityDetails> lines)
    {
        // The coroutine runs on by itself, since the choice comes later from the test. A failed
        // ASSERT here leaves this helper but not the calling test.
        spawn(waitForChoice(this, std::move(lines)), QStringLiteral("test"));
        ASSERT_TRUE(test::pumpUntil([&] { return dialog() != nullptr; }));
        test::pumpEvents(10);
    }
    // Its own function: a coroutine lambda's captures die with the lambda.
    static QCoro::Task<void> waitForChoice(SelectProductsDialogTest* self, QList<ProductQuantityDetails> lines)
    {
        auto task = SelectProductsDialog::open(&self->window, std::move(lines));
        // result is set before done, so a test that sees done can read the result.
        self->result = co_await std::move(task);
        self->done = true;
    }
    GlobalDialog* dialog() const { return window.findChild<GlobalDialog*>(QStringLiteral("selectProductsDialog")); }
    template <class W>
    W* named(const QString& name) const
    {
        // Gives null when no child has this name and type; ticked() uses the pointer directly, so
        // its row must exist.
        return window.findChild<W*>(name);
    }
    bool ticked(int row) const
    {
        return named<GlobalCheckboxWidget>(QStringLiteral("selectProductsTick%1").arg(row))->value();
    }

    QWidget window;
    // Empty both while the dialog is open and after it was closed without confirming; done tells
    // the two apart.
    std::optional<QList<ProductQuantityDetails>> result;
    bool done = false;
};

// Ticks the lock before the helmet on purpose, so that a result in the order of ticking would
// fail.
TEST_F(SelectProductsDialogTest, TypedQuantitiesTickAndTheResultKeepsTheListOrder)
{
    open(kSelectLines);
    auto* confirm = named<GlobalButton>(QStringLiteral("selectProductsConfirm"));
    EXPECT_FALSE(confirm->isEnabled()) << "nothing ticked";
    // The shortcut has to obey the same rule as the disabled button: with nothing ticked the
    // dialog stays open.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(5);
    EXPECT_FALSE(done);

    // The lock first, by its box; then the helmet by typing its quantity.
    QWidget* first = named<QWidget>(QStringLiteral("selectProductsQuantity0"));
    // isAncestorOf is false for the widget itself, so focus on the cell and focus on a child
    // inside it are checked separately.
    EXPECT_TRUE(first->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == first)
        << "the first quantity has the focus";
    QTest::mouseClick(named<GlobalCheckboxWidget>(QStringLiteral("selectProductsTick2")), Qt::LeftButton);
    EXPECT_TRUE(ticked(2));
    auto cell = [this](int row) {
        return named<GlobalEditableAmountTableCellWidget>(QStringLiteral("selectProductsQuantity%1").arg(row));
    };
    typeSelectQuantity(cell(0), QStringLiteral("3"));
    EXPECT_TRUE(ticked(0));
    typeSelectQuantity(cell(1), QStringLiteral("5"));
    EXPECT_TRUE(ticked(1));
    // Ticks follow the typed quantity in both directions: 5 ticked the bottle, and 0 takes it out
    // of the result again.
    typeSelectQuantity(cell(1), QStringLiteral("0"));
    EXPECT_FALSE(ticked(1)) << "0 unticks";
    test::screenshot(dialog(), QStringLiteral("select_products"));

    // Moves the focus out of the quantity cells first; confirming from inside an open editor has
    // its own test below.
    named<QWidget>(QStringLiteral("selectProductsConfirm"))->setFocus();
    test::pumpEvents(5);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2);
    // Typing 3 gives 300, and the other fields must come back as they were. The lock below was
    // ticked by its box, which leaves its quantity at 0.
    EXPECT_EQ(result->at(0), kSelectLines[0].copyWith(300)) << "uid, SKU and unit cost unchanged";
    EXPECT_EQ(result->at(1), kSelectLines[2]);
}

// The focused quantity takes a typed digit at once, without Enter first; a unit with its serial
// number is one piece that is ticked or not, and goes back with its serial number.
TEST_F(SelectProductsDialogTest, DigitsTypeIntoTheFocusedQuantityAndASerialNumberedUnitIsTickedWhole)
{
    QList<ProductQuantityDetails> lines = kSelectLines.mid(0, 1);
    // Two lines share uid, SKU and cost and differ in the serial number alone, so a choice matched
    // by uid would mix them up.
    lines.append({"p-gps", "Garmin Edge 540", "GE540", 100, 164950, "GE-0001"});
    lines.append({"p-gps", "Garmin Edge 540", "GE540", 100, 164950, "GE-0002"});
    open(lines);
    auto* first = named<GlobalEditableAmountTableCellWidget>(QStringLiteral("selectProductsQuantity0"));
    ASSERT_TRUE(first->isAncestorOf(QApplication::focusWidget()));
    // No Enter comes first. The digit replaces the old 1, so the line ends as 200, not as 12
    // pieces.
    test::tap(Qt::Key_2);
    test::pumpEvents(5);
    EXPECT_TRUE(first->isEditing()) << "a digit opens the editor";
    EXPECT_TRUE(ticked(0)) << "and ticks the line";
    test::tap(Qt::Key_Return);
    test::pumpEvents(5);

    auto* serial = named<QLabel>(QStringLiteral("selectProductsSerial2"));
    ASSERT_TRUE(serial);
    EXPECT_TRUE(serial->text().endsWith(QStringLiteral("GE-0002")));
    auto* unit = named<GlobalEditableAmountTableCellWidget>(QStringLiteral("selectProductsQuantity1"));
    // Row 1 is the first serial-numbered unit; a digit there must neither open an editor nor tick
    // it.
    unit->displayCell()->setFocus(Qt::TabFocusReason);
    test::pumpEvents(5);
    test::tap(Qt::Key_3);
    test::pumpEvents(5);
    EXPECT_FALSE(unit->isEditing()) << "one unit, no other quantity";
    EXPECT_FALSE(ticked(1));
    // Ticks the second unit, so the result has to hold GE-0002 and not GE-0001 of the same
    // product.
    QTest::mouseClick(named<GlobalCheckboxWidget>(QStringLiteral("selectProductsTick2")), Qt::LeftButton);
    test::screenshot(dialog(), QStringLiteral("select_products_serial_numbers"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2);
    EXPECT_EQ(result->at(0), kSelectLines[0].copyWith(200));
    EXPECT_EQ(result->at(1), lines[2]) << "the unit with its serial number";
}

TEST_F(SelectProductsDialogTest, MarkAllTogglesEveryLine)
{
    open(kSelectLines);
    test::tap(Qt::Key_A, Qt::ControlModifier);
    test::pumpEvents(5);
    EXPECT_TRUE(ticked(0) && ticked(1) && ticked(2));
    // Marking all moves the focus to the confirm button, which takes a moment, so the test waits
    // before it presses Ctrl+A again.
    ASSERT_TRUE(
        test::pumpUntil([&] { return QApplication::focusWidget() == named<QWidget>("selectProductsConfirm"); }));
    test::tap(Qt::Key_A, Qt::ControlModifier);
    test::pumpEvents(5);
    EXPECT_FALSE(ticked(0) || ticked(1) || ticked(2));
    // Escape also finishes the waiting coroutine, so done becomes true while result stays empty.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    EXPECT_FALSE(result) << "closed without confirming";
}

TEST_F(SelectProductsDialogTest, AnEmptyListShowsTheTickAllTicked)
{
    open({});
    // With no lines there is none left unticked, so the box for all shows ticked. Confirming needs
    // at least one ticked line and stays disabled.
    EXPECT_TRUE(named<GlobalCheckboxWidget>(QStringLiteral("selectProductsTickAll"))->value());
    EXPECT_FALSE(named<GlobalButton>(QStringLiteral("selectProductsConfirm"))->isEnabled());
}

} // namespace

namespace {

TEST_F(SelectProductsDialogTest, EnterMovesOneRowDownAndSpaceTicksTheFocusedRow)
{
    open(kSelectLines);
    auto cell = [this](int row) {
        return named<GlobalEditableAmountTableCellWidget>(QStringLiteral("selectProductsQuantity%1").arg(row));
    };
    // Counts a row as focused when the focus is inside its cell, which includes an open editor; -1
    // means that the focus is elsewhere.
    auto focusedRow = [&]() -> int {
        for (int row = 0; row < kSelectLines.size(); ++row)
            if (cell(row)->isAncestorOf(QApplication::focusWidget()))
                return row;
        return -1;
    };
    // Enter opens the first quantity, a second Enter ends it and goes one row down.
    ASSERT_EQ(focusedRow(), 0);
    test::tap(Qt::Key_Return);
    test::pumpEvents(5);
    EXPECT_TRUE(cell(0)->isEditing());
    test::tap(Qt::Key_Return);
    // The first cell leaves its edit mode in a queued call after the focus has moved on.
    ASSERT_TRUE(test::pumpUntil([&] { return focusedRow() == 1 && !cell(0)->isEditing(); }))
        << "focused row " << focusedRow() << ", first cell editing " << cell(0)->isEditing();
    // The helmet's quantity was left at 1, so ending the edit is enough to tick the line, even
    // with nothing typed.
    EXPECT_TRUE(ticked(0)) << "a quantity above 0 ends ticked";
    EXPECT_FALSE(ticked(1));

    // Space ticks the row with the focus, and unticks it again.
    test::tap(Qt::Key_Space);
    test::pumpEvents(5);
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(2));
    test::tap(Qt::Key_Space);
    test::pumpEvents(5);
    EXPECT_FALSE(ticked(1));
}

// The typed 7 is still in the open editor when the shortcut comes, so the dialog has to take it
// over before it closes.
TEST_F(SelectProductsDialogTest, CtrlEnterWhileAQuantityIsEditedConfirmsWithTheTypedQuantity)
{
    open(kSelectLines);
    auto* cell = named<GlobalEditableAmountTableCellWidget>(QStringLiteral("selectProductsQuantity1"));
    cell->displayCell()->setFocus(Qt::TabFocusReason);
    test::pumpEvents(5);
    test::tap(Qt::Key_Return);
    test::pumpEvents(5);
    // Asserted first, because editor() is used directly on the next line.
    ASSERT_TRUE(cell->isEditing());
    cell->editor()->lineEdit()->selectAll();
    test::typeText(QStringLiteral("7"));
    test::pumpEvents(5);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    ASSERT_TRUE(result.has_value());
    // No box was clicked: typing the quantity is what ticked the bottle, and 7 pieces come back as
    // 700.
    ASSERT_EQ(result->size(), 1);
    EXPECT_EQ(result->first().productUid, "p-bottle");
    EXPECT_EQ(result->first().quantity, 700);
}

} // namespace
