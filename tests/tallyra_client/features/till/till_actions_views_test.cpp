/*
 * Drives the till dialogs through key presses and checks the texts, focus and banners they show
 * and the values that reach FakeTillOperations. A dialog test sets the fake's answers, loads a
 * till, opens a dialog as a coroutine task, pumps events so that the widgets exist, and then types
 * and taps. The task is moved into runTask once a key has made the dialog finish, and yields its
 * result. The answers in ops can be swapped between steps, so one test can fail a call and then
 * let it succeed. Amounts are whole hundredths in reports and calls but localized text on screen.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

#include "core/theme/symbol_icon.h"
#include "features/till/cash_withdrawal/till_cash_withdrawal_dialog.h"
#include "features/till/close_till/close_till_dialog.h"
#include "features/till/close_till/close_till_report/close_till_report_dialog.h"
#include "features/till/store_till_status/store_till_status_cubit.h"
#include "features/till/store_till_status/store_till_status_dialog.h"
#include "features/till/till_status_dialog.h"
#include "support/shown_amount.h"
#include "till_views_fixture.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;
using test::FakeTillOperations;

namespace {

class TillActionsViewsTest : public test::TillViewsTest {
protected:
    // A missing label reads as empty text, so a match against non-empty text also proves that the
    // label exists.
    QString shownText(const QString& name) const { return find<QLabel>(name) ? find<QLabel>(name)->text() : QString(); }
    QString fieldText(const QString& name) const
    {
        // The amount widget is tried first, and the plain text field is the fallback for other
        // names. The name must belong to one of the two, since the fallback's result is used
        // straight away.
        if (auto* amount = find<GlobalAmountTextFieldWidget>(name))
            return amount->text();
        return find<GlobalTextFieldWidget>(name)->text();
    }
    // The glyph drawn before a button's label, 0 for none.
    char32_t lockOn(const QString& button) const
    {
        auto* b = find<GlobalButton>(button);
        auto* glyph = b ? b->findChild<SymbolIconView*>(QStringLiteral("buttonSymbol")) : nullptr;
        // isVisibleTo asks about visibility relative to the button, so a glyph hidden inside it
        // counts as none, while the state of the window around the button plays no part.
        return glyph && glyph->isVisibleTo(b) ? glyph->codePoint() : 0;
    }
};

TEST_F(TillActionsViewsTest, AWithdrawalOfTwelveAndAHalfIsSentInHundredths)
{
    readTill(test::cashReport("cr-7", TillStatusENUM::open, 100000));
    auto withdrawn = TillCashWithdrawalDialog::open(&window, context(), QStringLiteral("cr-7"));
    test::pumpEvents(30);
    // Zero and a blank comment are refused.
    test::typeText(QStringLiteral("0"));
    // The dialog starts in the amount field and Down moves on to the comment, which is why the
    // zero and the blanks land in different fields.
    test::tap(Qt::Key_Down);
    test::typeText(QStringLiteral("   "));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(ops.calls.contains("withdraw"));
    shoot("cash_withdrawal_refused");
    const QString shown = find<GlobalAmountTextFieldWidget>("withdrawalAmount")->field()->shownError();
    EXPECT_EQ(shown, "Must be greater than 0");
    EXPECT_EQ(find<GlobalTextFieldWidget>("withdrawalComment")->shownError(), "The field is required.");

    find<GlobalAmountTextFieldWidget>("withdrawalAmount")->field()->editor()->setFocus();
    test::tap(Qt::Key_Backspace);
    test::typeText(QStringLiteral("12,5"));
    focusEditor("withdrawalComment");
    test::typeText(QStringLiteral("Til safe  "));
    shoot("cash_withdrawal_typed");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(withdrawn)), true);
    ASSERT_TRUE(ops.sentWithdrawal);
    // 12,5 has a single decimal and still means 12 whole and 50 hundredths: 12 * 100 + 50 = 1250.
    EXPECT_EQ(ops.sentWithdrawal->amount, 1250);
    EXPECT_EQ(ops.sentWithdrawal->comment, "   Til safe") << "leading blanks kept, trailing ones dropped";
    EXPECT_EQ(ops.sentCashreport, "cr-7");
    EXPECT_EQ(ops.sentTill, "till-t") << "the device's till";
    EXPECT_EQ(ops.sentStore, "store-t");
    // The toast says what was booked: a withdrawal, and how much.
    EXPECT_EQ(bannerText(), "A withdrawal of 12,50 was registered");
}

TEST_F(TillActionsViewsTest, AFailedWithdrawalKeepsTheDialogAndItsInputs)
{
    readTill(test::cashReport("cr-7", TillStatusENUM::open));
    ops.withdrawalFailure = test::tillRefusal("ErrWithdrawal");
    auto withdrawn = TillCashWithdrawalDialog::open(&window, context(), QStringLiteral("cr-7"));
    test::pumpEvents(30);
    test::typeText(QStringLiteral("200"));
    focusEditor("withdrawalComment");
    test::typeText(QStringLiteral("Bank"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(bannerText(), "Refused: ErrWithdrawal");
    EXPECT_EQ(layerCount(), 1);
    EXPECT_EQ(fieldText("withdrawalAmount"), "200");
    // Clearing the failure lets the same inputs go through: nothing is typed again, and the second
    // Ctrl+Return ends the task with true.
    ops.withdrawalFailure = nullptr;
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(withdrawn)), true);
    EXPECT_EQ(ops.calls.count("withdraw"), 2);
}

// Pins down the expected cash in hundredths: float plus revenue less withdrawal, and less the bank
// deposit once the till is closed. All out: 100000 + 250000 - 30000 - 320000 = 0. Open: 100000 +
// 250000 - 30000 = 320000, because the deposit of 100000 is the float itself and still lies in the
// drawer.
TEST(StoreTillStatusRows, CashInDrawer)
{
    struct Row {
        const char* name;
        TillStatusENUM status;
        std::optional<qint64> withdrawal, deposit;
        qint64 expected;
    };
    const Row rows[] = {
        {"closed, all out", TillStatusENUM::closed, 30000, 320000, 0},
        {"closed, nothing out", TillStatusENUM::closed, {}, {}, 350000},
        {"open: the float sent as deposit stays", TillStatusENUM::open, 30000, 100000, 320000},
    };
    for (const auto& r : rows) {
        StoreTillStatusItem item{{}, test::cashReport("cr", r.status, 100000, 250000, r.withdrawal)};
        item.cashReport.bankdepositAmount = r.deposit;
        EXPECT_EQ(item.totalInCashDrawer(), r.expected) << r.name;
    }
}

TEST_F(TillActionsViewsTest, StoreTillsAreListedByNumberAndOneFailureFailsAll)
{
    // The list arrives as 3, 1, 2, so the sorted order checked further down cannot simply be the
    // order of the answer.
    TillListResponse tills;
    tills.items = {test::tillNamed("t3", 3, "Lager", {}), test::tillNamed("t1", 1, "Kasse 1", QStringLiteral("Star")),
                   test::tillNamed("t2", 2, "Kasse 2", {})};
    // The captured list lives in the closure, not in the coroutine's own frame, so listAnswer has
    // to stay in place while a call is running.
    ops.listAnswer = [tills]() -> QCoro::Task<TillListResponse> { co_return tills; };
    bool failOne = true;
    // failOne is captured by reference, so clearing it later changes the answer for t2 without
    // installing a new lambda.
    ops.statusAnswer = [&failOne](const QString& till) {
        if (till == "t2" && failOne)
            return FakeTillOperations::Answer{std::nullopt, test::tillRefusal("ErrStatus")};
        // Only t3 has amounts taken out: 100000 + 250000 - 30000 - 320000 leaves 0, while t2 keeps
        // the full 350000, shown as 3 500,00.
        TillCashReport r = test::cashReport("cr-" + till, till == "t1" ? TillStatusENUM::open : TillStatusENUM::closed,
                                            100000, 250000, till == "t3" ? std::optional<qint64>(30000) : std::nullopt);
        if (till == "t3")
            r.bankdepositAmount = 320000;
        r.closedByDisplayName = till == "t1" ? QString() : QStringLiteral("Kari Nordmann");
        return FakeTillOperations::Answer{r};
    };
    auto shown = StoreTillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    ASSERT_NE(find("storeTillError"), nullptr);
    EXPECT_EQ(ops.sentStore, "store-t") << "the device's store";
    shoot("store_till_status_failed");
    failOne = false;
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([this] { return find("storeTill-1") != nullptr; }));
    QWidget* rows = find("storeTillRows");
    QList<int> order;
    // The pattern admits a single digit and nothing after it, so the container storeTillRows and
    // longer names stay out. The prefix "storeTill-" is 10 characters, hence mid(10) for the
    // number.
    for (auto* item : rows->findChildren<QWidget*>(QRegularExpression("^storeTill-\\d$")))
        order.append(item->objectName().mid(10).toInt());
    EXPECT_EQ(order, (QList<int>{1, 2, 3}));
    EXPECT_EQ(find("storeTill-3")->findChild<QLabel*>("cashInDrawer")->text(), "0,00");
    EXPECT_EQ(find("storeTill-2")->findChild<QLabel*>("cashInDrawer")->text(), tallyra::test::shownAmounts("3 500,00"));
    test::pumpEvents(30);
    EXPECT_EQ(focusedName(), "storeTill-1");
    shoot("store_till_status");
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(shown));
}

TEST_F(TillActionsViewsTest, ZeroExpectedCashPrefillsZeroAndConfirmsWithTheAmount)
{
    // 500,00 float, no revenue, 500,00 withdrawn.
    readTill(test::cashReport("cr-5", TillStatusENUM::open, 50000, 0, 50000));
    // Expected cash is 50000 + 0 - 50000 = 0, so there is nothing to count or to bank: both fields
    // start at 0 and the focus goes straight to the confirm button.
    auto closed = CloseTillDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(fieldText("closeTillCounted"), "0");
    EXPECT_EQ(fieldText("closeTillBank"), "0");
    EXPECT_EQ(focusedName(), "closeTillConfirm");
    shoot("close_till_zero");
    test::tap(Qt::Key_Return);
    test::pumpEvents(30);
    ASSERT_NE(find("confirmCloseAmount"), nullptr);
    EXPECT_EQ(shownText("confirmCloseAmount"), "0,00");
    shoot("close_till_confirm");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(closed)), true);
    EXPECT_EQ(ops.sentStatus, TillStatusENUM::closed);
    EXPECT_EQ(ops.sentCash, 0);
    EXPECT_EQ(ops.sentBankdeposit, 0);
    EXPECT_EQ(ops.sentReference, std::nullopt);
    EXPECT_EQ(bannerText(), "The till was closed");
}

TEST_F(TillActionsViewsTest, ACountAndADepositEnableTheCloseWithAReference)
{
    // The expected cash is 150000 + 2000 = 152000. As it is not zero, the form starts at the count
    // help with the confirm button disabled.
    readTill(test::cashReport("cr-5", TillStatusENUM::open, 150000, 2000));
    auto closed = CloseTillDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(focusedName(), "closeTillCountHelp");
    EXPECT_FALSE(find<GlobalButton>("closeTillConfirm")->isEnabled());
    test::tap(Qt::Key_H, Qt::ControlModifier);
    test::pumpEvents(30);
    // The number in the widget name is the denomination in hundredths: 15 notes of 10000 and 1
    // coin of 2000 give 150000 + 2000 = 152000, which the form shows as 1 520.
    find("note-10000")->findChild<GlobalTextFieldWidget*>()->editor()->setFocus();
    test::typeText(QStringLiteral("15"));
    find("coin-2000")->findChild<GlobalTextFieldWidget*>()->editor()->setFocus();
    test::typeText(QStringLiteral("1"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(fieldText("closeTillCounted"), tallyra::test::shownAmounts("1 520"));
    // The counted cash is bold; the amount to the bank is a plain field.
    EXPECT_EQ(find<GlobalAmountTextFieldWidget>("closeTillCounted")->field()->lineEdit()->font().weight(), QFont::Bold);
    EXPECT_NE(find<GlobalAmountTextFieldWidget>("closeTillBank")->field()->lineEdit()->font().weight(), QFont::Bold);
    EXPECT_FALSE(find<GlobalButton>("closeTillConfirm")->isEnabled()) << "no amount to bank yet";
    EXPECT_EQ(focusedName(), "closeTillBank");
    test::typeText(QStringLiteral("1500"));
    focusEditor("closeTillReference");
    test::typeText(QStringLiteral("Pose 7"));
    EXPECT_TRUE(find<GlobalButton>("closeTillConfirm")->isEnabled());
    shoot("close_till_counted");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(shownText("confirmCloseAmount"), tallyra::test::shownAmounts("1 520,00"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(test::runTask(std::move(closed)), true);
    EXPECT_EQ(ops.sentCash, 152000);
    EXPECT_EQ(ops.sentBankdeposit, 150000);
    EXPECT_EQ(ops.sentReference, "Pose 7");
    ASSERT_TRUE(ops.sentDetails);
    EXPECT_EQ(ops.sentDetails->size(), 6);
}

// Uses a device without the value that ReconciledStoreTillTest sets to "Star". Closing then asks
// for no count, and a single Return finishes it.
class DrawerlessCloseTillTest : public test::TillViewsTest {
protected:
    DrawerlessCloseTillTest() : TillViewsTest(test::tillDeviceInfo(std::nullopt)) {}
};

TEST_F(DrawerlessCloseTillTest, OneConfirmationClosesWithNothingCountedAndAFailureEndsTheLayer)
{
    readTill(test::cashReport("cr-5", TillStatusENUM::open));
    auto closed = CloseTillDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(layerCount(), 1);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(test::runTask(std::move(closed)), true);
    // Empty rather than 0, which keeps "not counted" apart from a counted amount of zero.
    EXPECT_EQ(ops.sentCash, std::nullopt);
    EXPECT_EQ(ops.sentBankdeposit, std::nullopt);
    EXPECT_EQ(ops.sentDetails, std::nullopt);

    readTill(test::cashReport("cr-6", TillStatusENUM::open));
    // The second close in this test meets a refusal. The task yields false and no layer remains,
    // unlike a refused withdrawal, which leaves its dialog open for another try.
    ops.setStatusAnswer = [] { return FakeTillOperations::Answer{std::nullopt, test::tillRefusal("ErrClosed")}; };
    auto failed = CloseTillDialog::open(&window, context());
    test::pumpEvents(30);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(test::runTask(std::move(failed)), false);
    EXPECT_EQ(bannerText(), "Refused: ErrClosed");
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(TillActionsViewsTest, AReportWithADifferenceWantsAWordedComment)
{
    TillCashReport report = test::cashReport("cr-8", TillStatusENUM::closed, 150000, 52000, 20000);
    // The difference is counted less expected: 150000 + 52000 - 20000 = 182000 should be there,
    // 177000 was counted, and 177000 - 182000 = -5000 is shown as -50,00.
    report.cashDifferenceAmount = -5000;
    report.countedAmount = 177000;
    report.bankdepositAmount = 100000;
    report.closedByDisplayName = QStringLiteral("Kari Nordmann");
    report.closedAt = api::DateTime::utc(2026, 3, 2, 17, 30);
    readTill(report);
    auto shown = CloseTillReportDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(shownText("reportDifference"), "-50,00");
    // What was taken out of the drawer is called a withdrawal, as the X/Z report calls it.
    EXPECT_EQ(shownText("reportWithdrawalLabel"), "Withdrawal");
    EXPECT_EQ(shownText("reportWithdrawal"), "200,00");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find<QWidget>("reportWithdrawal"))->text(QAccessible::Name),
              QStringLiteral("Withdrawal, 200,00"));
    EXPECT_EQ(shownText("reportBankDepositLabel"), "Amount to bank/safe");
    EXPECT_EQ(shownText("reportTill"), "4 - Disk");
    EXPECT_EQ(shownText("reportStore"), "Storgata");
    EXPECT_EQ(focusedName(), "reportComment");
    shoot("close_till_report_difference");
    // With a difference to explain, neither key may leave the report, so the layer has to be there
    // after each of them.
    for (Qt::Key refused : {Qt::Key_Escape, Qt::Key_F1}) {
        test::tap(refused);
        EXPECT_EQ(layerCount(), 1);
    }
    // Blanks alone do not count as a comment. They stay in the field after the refusal, so the
    // words typed next follow them and the text sent starts with three blanks.
    test::typeText(QStringLiteral("   "));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(ops.calls.contains("update"));
    EXPECT_EQ(find<GlobalTextFieldWidget>("reportComment")->shownError(), "The field is required.");
    test::typeText(QStringLiteral("Feil veksel"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::runTask(std::move(shown));
    EXPECT_EQ(ops.sentComment, "   Feil veksel");
    EXPECT_EQ(bannerText(), "The till was closed");
}

TEST_F(TillActionsViewsTest, AReportWithoutADifferenceClosesOnEscapeAndSendsNothing)
{
    // The test sets neither a counted amount nor a difference. The first shows as empty and the
    // second as 0,00, so no comment is demanded and the focus starts on the finishing button.
    TillCashReport report = test::cashReport("cr-8", TillStatusENUM::closed, 150000);
    readTill(report);
    auto shown = CloseTillReportDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(focusedName(), "reportComplete");
    EXPECT_EQ(shownText("reportCounted"), "");
    EXPECT_EQ(shownText("reportDifference"), "0,00");
    shoot("close_till_report");
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(shown));
    EXPECT_FALSE(ops.calls.contains("update"));
    EXPECT_EQ(bannerText(), "The till was closed");
}

TEST_F(TillActionsViewsTest, StatusDialogOfAnOpenTill)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::open, 150000));
    auto shown = TillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(focusedName(), "tillClose");
    EXPECT_EQ(shownText("tillFloat"), tallyra::test::shownAmounts("1 500,00"));
    EXPECT_EQ(shownText("tillStatusText"), "Open");
    EXPECT_NE(find("tillOpenDrawer"), nullptr);
    EXPECT_NE(find("tillWithdraw"), nullptr);
    // The list of the store's tills is offered in a reconciled store, which in turn has no
    // withdraw button; here it is the other way round.
    EXPECT_EQ(find("tillShowTills"), nullptr);
    EXPECT_EQ(lockOn("tillClose"), ViewGlyph::lock);
    shoot("till_status_open");
    test::tap(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(layerCount(), 1) << "Ctrl+O does nothing on an open till";
    // Ctrl+S reads the till again and opens the close dialog; the read brings a sale made since,
    // and the dialog beneath, shown anew, leaves the keys with the close form on top.
    ops.fetchAnswer = [] {
        return FakeTillOperations::Answer{test::cashReport("cr-1", TillStatusENUM::open, 150000, 52000)};
    };
    test::tap(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([this] { return find("closeTillCountHelp") != nullptr; }));
    // One fetch came from readTill and one from Ctrl+S, so opening the status dialog did not read
    // the till by itself.
    EXPECT_EQ(ops.calls.count("fetch"), 2);
    test::pumpEvents(30);
    EXPECT_EQ(focusedName(), "closeTillCountHelp");
    test::tap(Qt::Key_Escape);
    test::pumpEvents(30);
    EXPECT_EQ(layerCount(), 1);
    // The drawer fails with a banner and the dialog stays.
    ops.drawerFailure = test::tillRefusal("ErrDrawer");
    find<GlobalButton>("tillOpenDrawer")->click();
    test::pumpEvents(30);
    EXPECT_EQ(bannerText(), "Refused: ErrDrawer");
    EXPECT_EQ(layerCount(), 1);
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(shown));
}

TEST_F(TillActionsViewsTest, StatusDialogOfATillClosedWithoutCountingOpensTheOpenTillDialog)
{
    TillCashReport report = test::cashReport("cr-1", TillStatusENUM::closedNotCounted);
    readTill(report);
    auto shown = TillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(shownText("tillStatusText"), "Closed, not counted");
    EXPECT_EQ(shownText("tillBy"), "-");
    EXPECT_EQ(shownText("tillAt"), "-");
    EXPECT_EQ(focusedName(), "tillOpen");
    EXPECT_EQ(lockOn("tillOpen"), ViewGlyph::lockOpen);
    shoot("till_status_closed_not_counted");
    test::tap(Qt::Key_O, Qt::ControlModifier);
    // The status dialog ends first and the open dialog takes its place instead of stacking on it,
    // so one Escape later leaves no layer.
    test::runTask(std::move(shown));
    ASSERT_TRUE(test::pumpUntil([this] { return find("openTillAmount") != nullptr; }));
    test::tap(Qt::Key_Escape);
    test::pumpEvents(30);
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(TillActionsViewsTest, StatusDialogOfAnUnknownStatusHasNoShortcut)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::unknown));
    auto shown = TillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(shownText("tillStatusText"), "Unknown");
    test::tap(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(layerCount(), 1);
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(shown));
}

TEST_F(TillActionsViewsTest, StatusDialogWhenTheDeviceHasNoTill)
{
    ops.fetchAnswer = [] {
        return FakeTillOperations::Answer{std::nullopt, test::tillRefusal("ErrTillNotFound", 404)};
    };
    test::runTask(cubit->onFetchTill());
    auto shown = TillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    shoot("till_status_not_found");
    // This device has its till in the device information: it was disconnected from it.
    EXPECT_EQ(shownText("errorMessage"), "The till has been disconnected from this device");
    // Return starts the onboarding action and the till is then read again, so the new answer must
    // be in place before the key is pressed.
    ops.fetchAnswer = [] { return FakeTillOperations::Answer{test::cashReport("cr-1", TillStatusENUM::closed)}; };
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([this] { return find("tillOpen") != nullptr; }));
    EXPECT_EQ(actionsRun, (QStringList{"onboarding"}));
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(shown));
}

// Builds the same device with the till information emptied. It is a free function because the base
// constructor needs the value before any member of the derived fixture exists.
DeviceInfo backOfficeDeviceInfo()
{
    DeviceInfo info = test::tillDeviceInfo();
    info.tillInfo = {};
    return info;
}

class BackOfficeTillTest : public test::TillViewsTest {
protected:
    BackOfficeTillTest() : TillViewsTest(backOfficeDeviceInfo()) {}
};

TEST_F(BackOfficeTillTest, ADeviceThatNeverHadATillIsNotToldItWasDisconnected)
{
    // The refusal is the same as for a disconnected till; only the device information differs, and
    // it decides between the two messages.
    ops.fetchAnswer = [] {
        return FakeTillOperations::Answer{std::nullopt, test::tillRefusal("ErrTillNotFound", 404)};
    };
    test::runTask(cubit->onFetchTill());
    auto shown = TillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    shoot("till_status_no_till");
    ASSERT_NE(find<QLabel>("errorMessage"), nullptr);
    EXPECT_EQ(find<QLabel>("errorMessage")->text(), "This device is not connected to a till");
    ASSERT_NE(find<QLabel>("errorSubtitle"), nullptr);
    EXPECT_EQ(find<QLabel>("errorSubtitle")->text(), "You must connect to a till before you can make payments");
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(shown));
}

// The flag passed as true makes the status dialog read the till again on opening and close it
// without a count.
class ReconciledStoreTillTest : public test::TillViewsTest {
protected:
    ReconciledStoreTillTest() : TillViewsTest(test::tillDeviceInfo(QStringLiteral("Star"), true)) {}
};

TEST_F(ReconciledStoreTillTest, CloseTillClosesWithoutCountingAndEndsTheDialog)
{
    readTill(test::cashReport("cr-1", TillStatusENUM::open));
    auto shown = TillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    EXPECT_EQ(ops.calls.count("fetch"), 2) << "read again on opening";
    EXPECT_NE(find("tillShowTills"), nullptr);
    EXPECT_EQ(find("tillWithdraw"), nullptr);
    shoot("till_status_reconciled");
    // With an ordinary store the same shortcut opens the close form. Here it closes the till at
    // once with closedNotCounted and no cash amount, and the status dialog ends with it.
    test::tap(Qt::Key_S, Qt::ControlModifier);
    test::runTask(std::move(shown));
    EXPECT_EQ(ops.sentStatus, TillStatusENUM::closedNotCounted);
    EXPECT_EQ(ops.sentCash, std::nullopt);
    EXPECT_EQ(bannerText(), "The till was closed");
}

} // namespace
