/*
 * Works the till dialogs with keys and checks what reaches the fake till operations. A test first
 * reads a till, because the dialogs act on the state the cubit holds, then starts a dialog and
 * keeps its task, pumps events so that it shows, and types. Running the kept task waits for the
 * dialog to close and gives its result. Amounts sent are in hundredths of the currency unit, so 1
 * 500,50 on screen is 150050 in the operations. The counting tests at the end also cover the sums
 * behind the count without a window.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include "features/till/close_till/close_till_dialog.h"
#include "features/till/counting_help/counting_help_cubit.h"
#include "features/till/counting_help/counting_help_dialog.h"
#include "features/till/open_till/open_till_dialog.h"
#include "support/shown_amount.h"
#include "till_views_fixture.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;
using test::FakeTillOperations;

namespace {

using M = CurrencyDenominationMaterialENUM;

class OpenTillViewsTest : public test::TillViewsTest {};

TEST_F(OpenTillViewsTest, ATypedFloatOpensTheTillAndTheDialogSaysTrue)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::closed));
    // The task stays unfinished while the dialog is open, so it is kept and awaited after the keys
    // have been sent.
    auto opened = OpenTillDialog::open(&window, context());
    test::pumpEvents(30);
    ASSERT_NE(find("openTillAmount"), nullptr);
    EXPECT_EQ(focusedName(), "openTillAmount");
    EXPECT_NE(find("openTillDrawer"), nullptr) << "a controlled drawer can be opened";

    // An empty float is refused and the focus stays in the field.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Checked before an amount is typed: a refused confirm must not have sent anything.
    EXPECT_FALSE(ops.calls.contains("setStatus"));
    EXPECT_EQ(focusedName(), "openTillAmount");

    test::typeText(QStringLiteral("1500,50"));
    EXPECT_EQ(find<GlobalAmountTextFieldWidget>("openTillAmount")->field()->text(),
              tallyra::test::shownAmounts("1 500,50"));
    shoot("open_till_typed");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    const std::optional<bool> result = test::runTask(std::move(opened));
    EXPECT_EQ(result, true);
    EXPECT_EQ(ops.sentCash, 150050);
    // The float goes out twice, as the cash and as the bank deposit, with the same value.
    EXPECT_EQ(ops.sentBankdeposit, 150050);
    ASSERT_TRUE(ops.sentDetails);
    // Without a count the details are sent as an empty list, not left out.
    EXPECT_TRUE(ops.sentDetails->isEmpty());
    EXPECT_EQ(bannerText(), "The till was opened");
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(OpenTillViewsTest, APointTypedFloatIsReadByTheOneMoneyParser)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::closed));
    auto opened = OpenTillDialog::open(&window, context());
    test::pumpEvents(30);
    test::typeText(QStringLiteral("1500.50"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(opened)), true);
    // The same 150050 as for the comma: the point is taken as the decimal sign, not as a thousands
    // separator.
    EXPECT_EQ(ops.sentCash, 150050);
}

TEST_F(OpenTillViewsTest, ACountFillsTheFloatReadOnlyAndGoesWithTheOpen)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::closed));
    auto opened = OpenTillDialog::open(&window, context());
    test::pumpEvents(30);
    // Ctrl+H opens the counting help as a second dialog over the open till dialog.
    test::tap(Qt::Key_H, Qt::ControlModifier);
    test::pumpEvents(30);
    ASSERT_NE(find("countingHelpContent"), nullptr);
    EXPECT_EQ(focusedName(), "countQuantity");
    EXPECT_EQ(find("countingSummary"), nullptr) << "no expected cash while opening";
    // 15 notes of 100 and one coin of 20: 1 520.
    find("note-10000")->findChild<GlobalTextFieldWidget*>()->editor()->setFocus();
    test::typeText(QStringLiteral("15"));
    find("coin-2000")->findChild<GlobalTextFieldWidget*>()->editor()->setFocus();
    test::typeText(QStringLiteral("1"));
    shoot("counting_help_opening");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    auto* amount = find<GlobalAmountTextFieldWidget>("openTillAmount")->field();
    EXPECT_EQ(amount->text(), tallyra::test::shownAmounts("1 520"));
    // The amount now belongs to the count. If it could be typed over, the float and the details
    // sent with it could disagree.
    EXPECT_FALSE(amount->isEnabled());
    shoot("open_till_counted");

    // The help opens again with the same quantities.
    test::tap(Qt::Key_H, Qt::ControlModifier);
    test::pumpEvents(30);
    // Leaving the help with Escape this time must keep the earlier count, which the open below
    // still sends.
    EXPECT_EQ(find("note-10000")->findChild<GlobalTextFieldWidget*>()->text(), "15");
    test::tap(Qt::Key_Escape);
    test::pumpEvents(30);

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(opened)), true);
    // 15 x 10000 + 1 x 2000 = 152000.
    EXPECT_EQ(ops.sentCash, 152000);
    ASSERT_TRUE(ops.sentDetails);
    ASSERT_EQ(ops.sentDetails->size(), 6) << "every denomination, zero quantities included";
    // Coins come before notes, so index 3 is still a coin and the note of 100 is last. Each detail
    // carries its face value, quantity and product.
    EXPECT_EQ(ops.sentDetails->at(0).material, M::coin);
    EXPECT_EQ(ops.sentDetails->at(3), (CashDetail{"NOK", 2000, M::coin, 1, 2000}));
    EXPECT_EQ(ops.sentDetails->at(5), (CashDetail{"NOK", 10000, M::note, 15, 150000}));
}

TEST_F(OpenTillViewsTest, TheOverlayShowsOnceForTheOpenAndAReadInBetweenDoesNotDropIt)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::closed));
    Completer<bool> gate;
    // The answer waits on the gate, which keeps the open running for as long as the test needs.
    // The lambda holds a copy, and completing the gate below releases that copy too.
    ops.setStatusAnswer = [gate] {
        return FakeTillOperations::Answer{test::cashReport("cr-2", TillStatusENUM::open, 1000), nullptr, gate};
    };
    auto opened = OpenTillDialog::open(&window, context());
    test::pumpEvents(30);
    test::typeText(QStringLiteral("10"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(&window);
    EXPECT_EQ(overlay->holdCount(), 1);
    // This read starts and ends while the open is still waiting. If it released the overlay, the
    // user could work the dialog in the middle of an open.
    test::runTask(cubit->onFetchTill());
    EXPECT_EQ(overlay->holdCount(), 1) << "the open still runs";
    // A second confirm while the first is running must not send another open.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ops.calls.count("setStatus"), 1);
    gate.complete(true);
    EXPECT_EQ(test::runTask(std::move(opened)), true);
    EXPECT_EQ(overlay->holdCount(), 0);
}

TEST_F(OpenTillViewsTest, EscapeGivesNoResultAndOpensNothing)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::closed));
    auto opened = OpenTillDialog::open(&window, context());
    test::pumpEvents(30);
    test::tap(Qt::Key_Escape);
    // Dismissing gives no value at all, which callers can tell apart from true.
    EXPECT_EQ(test::runTask(std::move(opened)), std::nullopt);
    EXPECT_FALSE(ops.calls.contains("setStatus"));
}

TEST_F(OpenTillViewsTest, ErrorViewsOfTheTillRead)
{
    // Set before the read, so that the cubit already holds the error when the dialog opens.
    ops.fetchAnswer = [] {
        return FakeTillOperations::Answer{std::nullopt, test::tillRefusal("ErrTillNotFound", 404)};
    };
    test::runTask(cubit->onFetchTill());
    auto opened = OpenTillDialog::open(&window, context());
    test::pumpEvents(30);
    ASSERT_NE(find("openTillError"), nullptr);
    shoot("open_till_not_found");
    // Connect parks the sale, links the device and reads the till again.
    ops.fetchAnswer = [] { return FakeTillOperations::Answer{test::cashReport("cr-1", TillStatusENUM::closed)}; };
    // The dialog stays open: a successful second read swaps the error view for the amount field in
    // place.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([this] { return find("openTillAmount") != nullptr; }));
    // The order matters: the sale is parked before the device is linked.
    EXPECT_EQ(actionsRun, (QStringList{"park", "onboarding"}));
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(test::runTask(std::move(opened)), std::nullopt);
}

// Arrow down on the drawer's text button goes back to the control before it, in each of the
// three forms that have one, and opens no drawer.
TEST_F(OpenTillViewsTest, ArrowDownOnTheDrawerButtonGoesBackToThePreviousControl)
{
    // One form with a drawer button and how to open it.
    struct DrawerDownCase {
        const char* drawer;
        const char* previous; // the control just above it
        std::function<void()> openForm;
    };
    // The forms return two different types, so there is a holder for each. A round fills one of
    // them and leaves the other empty.
    std::optional<QCoro::Task<std::optional<bool>>> pending;
    std::optional<QCoro::Task<std::optional<CashDetailsWithTotalAmount>>> counting;
    // Each form gets a till in the state it needs: closed for opening, and open with cash in it
    // for closing and counting.
    const DrawerDownCase cases[] = {
        {"openTillDrawer", "openTillCountHelp",
         [&] {
             readTill(test::cashReport("cr-1", TillStatusENUM::closed));
             pending.emplace(OpenTillDialog::open(&window, context()));
         }},
        {"closeTillDrawer", "closeTillReference",
         [&] {
             readTill(test::cashReport("cr-2", TillStatusENUM::open, 150000));
             pending.emplace(CloseTillDialog::open(&window, context()));
         }},
        {"countingOpenDrawer", "countQuantity",
         [&] {
             readTill(test::cashReport("cr-3", TillStatusENUM::open, 150000));
             counting.emplace(CountingHelpDialog::open(&window, context(), {}));
         }},
    };
    for (const DrawerDownCase& c : cases) {
        SCOPED_TRACE(c.drawer);
        c.openForm();
        test::pumpEvents(30);
        auto* drawer = find<GlobalButton>(c.drawer);
        ASSERT_NE(drawer, nullptr);
        // Focus is set directly, so the round does not depend on how many steps lead to the
        // button.
        drawer->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Down);
        EXPECT_EQ(focusedName(), c.previous);
        QWidget* reached = QApplication::focusWidget();
        ASSERT_NE(reached, nullptr);
        // The names alone would not show that the focus moved upwards, so the positions on screen
        // are compared as well.
        EXPECT_LT(reached->mapToGlobal(QPoint(0, 0)).y(), drawer->mapToGlobal(QPoint(0, 0)).y()) << "above it";
        EXPECT_FALSE(ops.calls.contains("drawer"));
        // Enter on it still opens the drawer.
        drawer->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Return);
        test::pumpEvents(10);
        EXPECT_EQ(ops.calls.count("drawer"), 1);
        // Cleared so that the count of one holds for the next form too.
        ops.calls.clear();
        test::tap(Qt::Key_Escape);
        test::pumpEvents(30);
        if (pending) {
            // Escape must not end in true, the result of a till dialog that did its work.
            EXPECT_NE(test::runTask(std::move(*pending)), std::optional<bool>(true));
        }
        if (counting) {
            EXPECT_FALSE(test::runTask(std::move(*counting)).has_value());
        }
        // Moving the task out leaves the optional filled. Without the reset the next round would
        // take it for a running dialog and await a task that is already spent.
        pending.reset();
        counting.reset();
        // Stops here if a dialog is left over, since it would take the keys of the next form.
        ASSERT_EQ(layerCount(), 0);
    }
}

class DrawerlessOpenTillTest : public test::TillViewsTest {
protected:
    // The drawer name is three spaces, not an empty string, so these tests also show that blanks
    // count as no drawer.
    DrawerlessOpenTillTest() : TillViewsTest(test::tillDeviceInfo(QStringLiteral("   "))) {}
};

TEST_F(DrawerlessOpenTillTest, ABlankDrawerOpensAtOnceWithZero)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::closed));
    // No keys are sent. Without a drawer there is no float to ask for, so the till opens by itself
    // and the task ends.
    EXPECT_EQ(test::runTask(OpenTillDialog::open(&window, context())), true);
    EXPECT_EQ(ops.sentCash, 0);
    EXPECT_EQ(ops.sentBankdeposit, 0);
    EXPECT_EQ(bannerText(), "The till was opened");
}

TEST_F(DrawerlessOpenTillTest, AFailedOpenEndsItsEmptyLayerAfterTheBanner)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::closed));
    ops.setStatusAnswer = [] { return FakeTillOperations::Answer{std::nullopt, test::tillRefusal("ErrTillOpen")}; };
    // There is no form on which to try again, so the refusal has to end the task too. It gives no
    // value, and the empty layer must not stay behind to block the window.
    EXPECT_EQ(test::runTask(OpenTillDialog::open(&window, context())), std::nullopt);
    EXPECT_EQ(bannerText(), "Refused: ErrTillOpen");
    EXPECT_EQ(layerCount(), 0);
}

TEST(CountingHelpCubitRules, CountsCoinsAndNotesApart)
{
    // A coin and a note of the same value.
    auto cubit = CountingHelpCubit::create({}, {{2000, M::coin}, {500, M::coin}, {2000, M::note}, {5000, M::note}});
    // Quantities start at zero and keep the order in which the denominations were given.
    EXPECT_EQ(cubit->state().coins, (CountingHelpState::Quantities{{2000, 0}, {500, 0}}));
    cubit->onQuantityCountedChanged(M::coin, 2000, 12);
    cubit->onQuantityCountedChanged(M::note, 2000, 1);
    // A negative quantity is stored as zero, so the note of 5000 adds nothing to the total.
    cubit->onQuantityCountedChanged(M::note, 5000, -3);
    // The coin and the note of 2000 are counted apart: 24000 + 2000 = 26000. Keyed by value alone,
    // one would overwrite the other.
    EXPECT_EQ(cubit->state().totalValueOfCounted(), 12 * 2000 + 2000);
    const QList<CashDetail> details = cubit->state().cashDetails("NOK");
    EXPECT_EQ(details,
              (QList<CashDetail>{{"NOK", 2000, M::coin, 12, 24000},
                                 {"NOK", 500, M::coin, 0, 0},
                                 {"NOK", 2000, M::note, 1, 2000},
                                 {"NOK", 5000, M::note, 0, 0}}));

    // An earlier count lists exactly its denominations, zero ones too.
    auto again = CountingHelpCubit::create({{"NOK", 2000, M::note, 0, 0}, {"NOK", 100, M::coin, 3, 300}}, {});
    EXPECT_EQ(again->state().coins, (CountingHelpState::Quantities{{100, 3}}));
    // The earlier count decides the rows even when no denominations are passed, so the uncounted
    // note of 2000 still has its place.
    EXPECT_EQ(again->state().notes, (CountingHelpState::Quantities{{2000, 0}}));

    // Blanks are dropped, even between digits, so " 1 2 " reads as 12. Text that is not a whole
    // number gives 0: "1,5" becomes neither 1 nor 15.
    const std::pair<const char*, qint64> typed[] = {{"12", 12}, {" 1 2 ", 12}, {"", 0}, {"1,5", 0}, {"x", 0}};
    for (const auto& [text, value] : typed)
        EXPECT_EQ(parseCountedQuantity(QString::fromUtf8(text)), value) << text;
}

class CountingHelpViewsTest : public test::TillViewsTest {
protected:
    // The base takes the device info in its constructor, so the lambda builds it first. A coin and
    // a note of 20 share a value on purpose, and the note of 50 gives the arrow key a next row to
    // reach.
    CountingHelpViewsTest()
        : TillViewsTest([] {
              DeviceInfo info = test::tillDeviceInfo(QStringLiteral("External"));
              info.currencyDenominations = {test::denominationOf(2000, M::coin), test::denominationOf(2000, M::note),
                                            test::denominationOf(5000, M::note)};
              return info;
          }())
    {}
};

TEST_F(CountingHelpViewsTest, AtClosingTheCountIsHeldAgainstTheExpectedCash)
{
    // Expected 1 500,00 + 520,00 - 200,00 = 1 820,00.
    readTill(test::cashReport("cr-1", TillStatusENUM::open, 150000, 52000, 20000));
    auto counted = CountingHelpDialog::open(&window, context(), {});
    test::pumpEvents(30);
    EXPECT_EQ(find<QLabel>("expectedAmount")->text(), tallyra::test::shownAmounts("1 820,00"));
    EXPECT_EQ(find("countingOpenDrawer"), nullptr) << "an external drawer is not opened from here";
    auto* coin = find("coin-2000")->findChild<GlobalTextFieldWidget*>();
    auto* note = find("note-2000")->findChild<GlobalTextFieldWidget*>();
    ASSERT_NE(coin, note) << "a coin and a note of equal value have fields of their own";
    // Their buttons read the face value and whether it is a coin or a note.
    const auto read = [this](const char* row, const char* button) {
        return QAccessible::queryAccessibleInterface(find(row)->findChild<GlobalButton*>(QLatin1String(button)))
            ->text(QAccessible::Name);
    };
    EXPECT_EQ(read("coin-2000", "countPlus"), QStringLiteral("One more, 20, Coins"));
    EXPECT_EQ(read("coin-2000", "countMinus"), QStringLiteral("One fewer, 20, Coins"));
    EXPECT_EQ(read("note-2000", "countPlus"), QStringLiteral("One more, 20, Notes"));
    EXPECT_EQ(read("note-2000", "countMinus"), QStringLiteral("One fewer, 20, Notes"));
    EXPECT_EQ(focusedName(), "countQuantity");
    test::typeText(QStringLiteral("1"));
    // Tab from the last coin goes to the first note.
    test::tap(Qt::Key_Tab);
    EXPECT_TRUE(note->hasFocusInside());
    test::typeText(QStringLiteral("1"));
    EXPECT_EQ(coin->text(), "1");
    EXPECT_EQ(note->text(), "1");
    // The arrow down reaches the next note.
    test::tap(Qt::Key_Down);
    test::typeText(QStringLiteral("36"));
    // 1 x 20 + 1 x 20 + 36 x 50 = 1 840.
    EXPECT_EQ(find<QLabel>("countedAmount")->text(), tallyra::test::shownAmounts("1 840,00"));
    // Counted less expected: 1 840 - 1 820 = 20, so cash beyond the expected amount shows as
    // positive.
    EXPECT_EQ(find<QLabel>("differenceAmount")->text(), "20,00");
    shoot("counting_help_closing");
    // Taking the one coin away brings the count down to 1 820, which matches the expected cash.
    find("coin-2000")->findChild<GlobalButton*>("countMinus")->click();
    EXPECT_EQ(coin->text(), "0");
    find("coin-2000")->findChild<GlobalButton*>("countMinus")->click();
    EXPECT_EQ(coin->text(), "0") << "minus stops at zero";
    EXPECT_EQ(find<QLabel>("differenceAmount")->text(), "0,00");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    const auto result = test::runTask(std::move(counted));
    ASSERT_TRUE(result);
    // The note of 20 and 36 notes of 50: 2000 + 180000 = 182000.
    EXPECT_EQ(result->totalAmount, 182000);
    // The coin now stands at zero and is still listed, so there is one detail for each of the
    // three denominations.
    EXPECT_EQ(result->cashDetails.size(), 3);
}

} // namespace
