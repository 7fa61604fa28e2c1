#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/till/cash_withdrawal/till_cash_withdrawal_dialog.h"
#include "features/till/close_till/close_till_dialog.h"
#include "features/till/close_till/close_till_report/close_till_report_dialog.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/open_till/open_till_dialog.h"
#include "features/till/till_context.h"
#include "features/till/till_status_dialog.h"
#include "l10n/app_localizations.h"
#include "standin/areas/orders.h"
#include "standin/areas/tills.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/TillCashReportResponseSchema.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Members are destroyed from the bottom up: the window and its widgets first, then the cubit, then
// the string its failure callback writes to, and the backend, repositories and harness after that.
class TillEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root holds addresses of fixture members from here on, which is why TearDown sets
        // both entries back to null.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        readDeviceInfo();
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Closing the dialogs comes first, while the cubit they were given is still open. The pump
        // lets their closing finish before the cubit is closed and the root entries are cleared.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    void readDeviceInfo()
    {
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
    }
    // Hands out the fixture's own cubit, not a new one, so a dialog's changes are seen in
    // cubit->state().
    TillContext context() const { return TillContext{cubit, backend, {}}; }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }
    // Rows are named by kind and value in hundredths: note-10000 is the 100 note and coin-2000 the
    // 20 coin. The row must exist already, as the lookups are not checked, so tests wait for the
    // counting help first.
    QWidget* quantity(const QString& row) const { return find(row)->findChild<GlobalTextFieldWidget*>()->editor(); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // The stand-in's current cash report of the demo device's till.
    api::TillCashReportResponseSchema standinReport()
    {
        // Two lookups: the till's uid leads to the uid of its current cash report, and that uid to
        // the stored report. It is read afresh on each call, so an assertion sees what the backend
        // holds and not what the client believes.
        const auto* row = h.standin().store().table("tillCurrentCashReports").find("till-demo-1");
        // EXPECT and not ASSERT, since the function returns a value. The empty report lets the
        // caller go on and fail its own checks.
        EXPECT_NE(row, nullptr) << "the till has no current cash report";
        if (!row)
            return {};
        const QString uid = QString::fromStdString(row->at("cashreportUid").get<std::string>());
        const auto* report = h.standin().store().table("tillCashReports").find(uid);
        EXPECT_NE(report, nullptr) << "no cash report " << uid.toStdString();
        return report ? api::TillCashReportResponseSchema::fromJson(report->at("report"))
                      : api::TillCashReportResponseSchema{};
    }

    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TillBackend backend = TillBackend::of(repositories.tillRepository(), repositories.currencyRepository());
    // The failure behind a read that failed, as the cubit reports it.
    QString readFailure;
    // The callback captures the fixture and keeps the text of the latest failure, so that a test
    // can print why a read went wrong.
    std::shared_ptr<TillCubit> cubit =
        TillCubit::create(backend, [this](std::exception_ptr e, const QVariantMap&) { readFailure = errorText(e); });
    QWidget window;
};

// One working day in order. Each part builds on the amounts left by the one before, so a changed
// figure moves the expected sums further down.
TEST_F(TillEndToEnd, OpenWithACountWithdrawSellCloseAndExplainTheDifference)
{
    runTask(cubit->onFetchTill());
    ASSERT_TRUE(cubit->state().tillData.isComplete());
    EXPECT_FALSE(isTillOpen(cubit->state()));

    // Open with a count: 15 notes of 100 and one coin of 20.
    auto opened = OpenTillDialog::open(&window, context());
    // The dialog is already running while its task is held in a variable. The task is awaited
    // after the keys that finish the dialog, as waiting here would block them.
    ASSERT_TRUE(test::pumpUntil([this] { return find("openTillAmount") != nullptr; }));
    // Ctrl+H opens the counting help, whose rows are then filled one by one.
    test::tap(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([this] { return find("note-10000") != nullptr; }));
    quantity("note-10000")->setFocus();
    test::typeText("15");
    quantity("coin-2000")->setFocus();
    test::typeText("1");
    // The first Ctrl+Enter takes the count over into the dialog, and the second one below submits
    // the opening.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runTask(std::move(opened)), true);
    EXPECT_TRUE(isTillOpen(cubit->state()));
    // 15 x 100,00 + 1 x 20,00 = 1 520,00.
    EXPECT_EQ(standinReport().changeAmount, 152000);
    // Two rows were filled in but nine entries are stored, so the denominations left empty are
    // sent as well.
    EXPECT_EQ(standinReport().cashDetailsAtOpen.size(), 9);

    // Withdraw 200,00.
    const QString reportUid = cubit->state().tillData.data->cashReport.cashreportUid;
    auto withdrawn = TillCashWithdrawalDialog::open(&window, context(), reportUid);
    test::pumpEvents(30);
    // Goes to the field that has the focus when the dialog opens, the amount. The comment field
    // has to be focused by hand.
    test::typeText("200");
    find<GlobalTextFieldWidget>("withdrawalComment")->editor()->setFocus();
    test::typeText("Til safe");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runTask(std::move(withdrawn)), true);
    EXPECT_EQ(standinReport().withdrawalAmount, 20000);

    // A cash sale of 520,00; expected now 1 520 + 520 - 200 = 1 840,00.
    standin::till_figures::appendCashSale(h.standin().store(), "till-demo-1", 52000);
    // The sale was added behind the client's back, so the cubit must fetch again before the
    // closing dialog can show the right expected amount.
    runTask(cubit->onFetchTill());

    auto closed = CloseTillDialog::open(&window, context());
    ASSERT_TRUE(test::pumpUntil([this] { return find("closeTillCountHelp") != nullptr; }));
    test::tap(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([this] { return find("expectedAmount") != nullptr; }));
    EXPECT_EQ(find<QLabel>("expectedAmount")->text(), tallyra::test::shownAmounts("1 840,00"));
    quantity("note-10000")->setFocus();
    // 17 x 100,00 + 5 x 20,00 = 1 800,00, which is 40,00 less than the 1 840,00 expected.
    test::typeText("17");
    quantity("coin-2000")->setFocus();
    test::typeText("5");
    EXPECT_EQ(find<QLabel>("differenceAmount")->text(), "-40,00");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    // After the count is taken over, the focus is on the amount for the bank, so this is 1 500,00
    // of the 1 800,00 counted.
    test::typeText("1500");
    find<GlobalTextFieldWidget>("closeTillReference")->editor()->setFocus();
    test::typeText("Pose 7");
    // This submits the closing, which asks for a confirmation, and the next Ctrl+Enter answers it.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runTask(std::move(closed)), true);
    EXPECT_EQ(standinReport().status, api::TillStatusENUM::closed);
    EXPECT_EQ(standinReport().countedAmount, 180000);
    EXPECT_EQ(standinReport().bankdepositAmount, 150000);
    EXPECT_EQ(standinReport().bankdepositReference, "Pose 7");

    // The report shows the stand-in's difference and saves the comment.
    auto report = CloseTillReportDialog::open(&window, context());
    // The report's comment field has to hold the focus by the time the comment is typed below.
    test::pumpEvents(30);
    EXPECT_EQ(find<QLabel>("reportDifference")->text(), "-40,00");
    test::screenshot(&window, "e2e_close_till_report");
    test::typeText("Veksel gitt feil");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(report));
    EXPECT_EQ(standinReport().comment, "Veksel gitt feil");
    EXPECT_EQ(bannerText(), AppLocalizations::current().tillClosedSuccessMessage());
}

// Euro in the drawer are worth kroner in the expected amount but are counted and stored in euro.
// The test follows 50,00 EUR through both forms.
TEST_F(TillEndToEnd, ForeignCashTakenIsExpectedCountedByCurrencyAndOnTheReport)
{
    runTask(cubit->onFetchTill());
    // Opened through the cubit, with 1 000,00 and no list of notes, because the opening dialog is
    // not the subject here.
    runTask(cubit->onOpenTill(OpenTillParams{100000, {}}));
    ASSERT_TRUE(isTillOpen(cubit->state()));
    // A sale paid with 50,00 EUR, booked at 11,50: 575,00 in the drawer as euro notes.
    api::OrderResponseSchema order;
    order.orderUid = QStringLiteral("order-eur-1");
    order.storeUid = QStringLiteral("store-demo-1");
    order.tillUid = QStringLiteral("till-demo-1");
    order.type = api::OrderTypeENUM::order;
    order.orderState = api::OrderOrderStateENUM::complete;
    order.settleState = api::OrderSettleStateENUM::complete;
    order.orderTotals.grandTotal = 57500;
    order.settlementTotals.totals = 57500;
    api::SettlementResponseSchema eur;
    eur.settlementUid = QStringLiteral("settlement-eur-1");
    eur.settlementCode = QStringLiteral("FOREIGN_CASH");
    eur.settlementName = QStringLiteral("Utenlandsk valuta");
    eur.amount = 57500;
    eur.state = api::SettlementStateENUM::complete;
    eur.status = api::SettlementStatusENUM::captured;
    eur.tillUid = QStringLiteral("till-demo-1");
    // The time the till was opened, so that the payment falls within the current cash report.
    eur.createdAt = standinReport().openAt;
    eur.settledAt = eur.createdAt;
    eur.currency.code = QStringLiteral("EUR");
    eur.currency.amount = 5000;
    // The rate is in hundredths too: 5000 x 1150 / 100 = 57500, the amount of the settlement
    // above.
    eur.currency.exchangeRate = 1150;
    order.settlements = {eur};
    h.standin().store().table(standin::order_figures::kOrders).put(order.orderUid, order.toJson());
    runTask(cubit->onFetchTill());
    EXPECT_EQ(cubit->state().tillData.data->cashReport.cashRevenueAmount, 57500) << "the euro are in the drawer";

    auto closed = CloseTillDialog::open(&window, context());
    ASSERT_TRUE(test::pumpUntil([this] { return find("closeTillCountHelp") != nullptr; }));
    test::tap(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([this] { return find("foreignAmount-EUR") != nullptr; }, 5000));
    // 1 000,00 from the opening + 575,00 for the euro.
    EXPECT_EQ(find<QLabel>("expectedAmount")->text(), tallyra::test::shownAmounts("1 575,00"));
    // Each currency's field and its worth lie side by side inside the dialog, none over another.
    test::settleLayouts();
    // Field and worth may have different parents, so their rectangles are moved to window
    // coordinates before they are compared.
    auto inWindow = [this](QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
    QWidget* box = find<QWidget>("countingForeignCash");
    ASSERT_NE(box, nullptr);
    for (const char* code : {"EUR", "SEK", "USD"}) {
        auto* field = find<QWidget>((std::string("foreignAmount-") + code).c_str());
        auto* worth = find<QLabel>((std::string("foreignWorth-") + code).c_str());
        ASSERT_TRUE(field && worth) << code;
        // QRect::right() is the last column inside the rectangle, so the strict comparison means
        // that the two share no column.
        EXPECT_LT(inWindow(field).right(), inWindow(worth).left()) << code;
        EXPECT_TRUE(inWindow(box).contains(inWindow(worth))) << code;
        // A label narrower than its size hint would cut off the amount.
        EXPECT_GE(worth->width(), worth->sizeHint().width()) << code << " worth shown whole";
    }
    // 10 x 100,00 = 1 000,00 against 1 575,00 expected.
    quantity("note-10000")->setFocus();
    test::typeText("10");
    // The kroner alone leave the euro missing: never a silent 0,00.
    EXPECT_EQ(find<QLabel>("differenceAmount")->text(), "-575,00");
    find<GlobalTextFieldWidget>("foreignAmount-EUR")->editor()->setFocus();
    // 50 EUR x 11,50 = 575,00, which brings the count up to the expected amount.
    test::typeText("50");
    EXPECT_EQ(find<QLabel>("foreignWorth-EUR")->text(), "NOK 575,00");
    EXPECT_EQ(find<QLabel>("differenceAmount")->text(), "0,00");
    test::settleLayouts();
    EXPECT_GE(find<QLabel>("countedAmount")->width(), find<QLabel>("countedAmount")->sizeHint().width())
        << "the counted amount shows whole";
    test::screenshot(&window, "e2e_counting_help_foreign_cash");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    // Exactly what was counted goes to the bank. This is the highest amount accepted, as the test
    // after this one shows for more.
    test::typeText("1575");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runTask(std::move(closed)), true);
    const api::TillCashReportResponseSchema stored = standinReport();
    EXPECT_EQ(stored.countedAmount, 157500);
    EXPECT_EQ(stored.cashDifferenceAmount, 0);
    // Sums the entries marked EUR. Their amounts are in euro, so the result is 5000 and not the
    // 57500 they are worth in kroner.
    qint64 euro = 0;
    for (const api::CashDetailSchema& d : stored.cashDetailsAtClose)
        if (d.currencyCode == u"EUR")
            euro += d.amount;
    EXPECT_EQ(euro, 5000) << "the euro counted by currency";

    auto report = CloseTillReportDialog::open(&window, context());
    test::pumpEvents(30);
    // Checked for null first, because the next line reads its text.
    ASSERT_TRUE(find<QLabel>("reportForeign-EUR"));
    EXPECT_EQ(find<QLabel>("reportForeign-EUR")->text(), "EUR 50,00");
    EXPECT_EQ(find<QLabel>("reportWithdrawal")->text(), "0,00") << "no withdrawal is none made";
    EXPECT_EQ(find<QLabel>("reportDifference")->text(), "0,00");
    test::screenshot(&window, "e2e_close_till_report_foreign_cash");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    runTask(std::move(report));
}

// The opposite of the closings above: the amount for the bank is refused, no confirmation appears
// and the till stays open in the backend.
TEST_F(TillEndToEnd, MoreToTheBankThanCountedIsRefused)
{
    runTask(cubit->onFetchTill());
    runTask(cubit->onOpenTill(OpenTillParams{269300, {}}));
    auto closed = CloseTillDialog::open(&window, context());
    ASSERT_TRUE(test::pumpUntil([this] { return find("closeTillCountHelp") != nullptr; }));
    test::tap(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([this] { return find("note-10000") != nullptr; }));
    // 26 x 100 + 4 x 20 + 1 x 10 + 3 x 1 = 2 693, the same as the opening amount, so the bank
    // amount is all that is wrong.
    quantity("note-10000")->setFocus();
    test::typeText("26");
    quantity("coin-2000")->setFocus();
    test::typeText("4");
    quantity("coin-1000")->setFocus();
    test::typeText("1");
    quantity("coin-100")->setFocus();
    test::typeText("3");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(find<GlobalAmountTextFieldWidget>("closeTillCounted")->text(), tallyra::test::shownAmounts("2 693"));
    test::typeText("9999999999999");
    // Counted before submitting, since a confirmation would lie as one more layer on top of the
    // closing dialog.
    const int layers = int(DialogHost::of(&window)->layers().size());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(int(DialogHost::of(&window)->layers().size()), layers) << "no confirmation asked";
    const QString shown = find<GlobalAmountTextFieldWidget>("closeTillBank")->field()->shownError();
    EXPECT_EQ(shown, AppLocalizations::current().tillCountBankAboveCounted());
    EXPECT_EQ(standinReport().status, api::TillStatusENUM::open);
    // Escape ends the dialog so that its task can finish. Its answer may be false or none, but not
    // true.
    test::tap(Qt::Key_Escape);
    EXPECT_NE(runTask(std::move(closed)), true);
}

// Without a cash drawer there is nothing to count: opening needs no key press and closing a single
// one.
TEST_F(TillEndToEnd, ADrawerlessTillOpensAtOnceAndClosesAfterOneConfirmation)
{
    // Asserted because the rest of the test rests on the till having been changed.
    ASSERT_TRUE(standin::till_figures::setCashDrawer(h.standin().store(), "till-demo-1", ""));
    // SetUp read the device information before the drawer was changed, so it is read again ahead
    // of the till.
    readDeviceInfo();
    runTask(cubit->onFetchTill());
    // The message joins the error in the state with the failure behind it, as either alone may not
    // tell why the read failed.
    ASSERT_TRUE(cubit->state().tillData.data)
        << "the till was not read: " << cubit->state().tillData.error.value_or(QString()).toStdString() << " ("
        << readFailure.toStdString() << ")";
    // The open's failure, when it fails: its dialog pops with no answer.
    QString openError;
    // The lambda writes to a local variable. Destroying this object ends the connection, and it is
    // declared after openError so that it goes first.
    QObject watch;
    QObject::connect(cubit.get(), &CubitBase::changed, &watch, [this, &openError] {
        // Catches the error while it is in the state, so it can still be printed after the dialog
        // has gone.
        if (cubit->state().openTillState.isError())
            openError = cubit->state().openTillState.error.value_or(QString());
    });
    // Can be awaited directly, since the dialog finishes without input.
    ASSERT_EQ(runTask(OpenTillDialog::open(&window, context())), true)
        << "the open failed: " << openError.toStdString();
    EXPECT_EQ(standinReport().status, api::TillStatusENUM::open);
    EXPECT_EQ(standinReport().changeAmount, 0);

    auto closed = CloseTillDialog::open(&window, context());
    test::pumpEvents(30);
    // Plain Enter this time: the dialog goes straight to its confirmation, with no amount fields
    // before it.
    test::tap(Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(closed)), true);
    EXPECT_EQ(standinReport().status, api::TillStatusENUM::closed);
    // No value differs from zero here: nothing was counted, as opposed to an empty drawer being
    // counted.
    EXPECT_FALSE(standinReport().countedAmount.has_value());
    // No fetch is made after the closing, so this shows that the cubit took over the new status by
    // itself.
    ASSERT_TRUE(cubit->state().tillData.data);
    EXPECT_EQ(cubit->state().tillData.data->cashReport.status, TillStatusENUM::closed);
}

TEST_F(TillEndToEnd, ADeviceWithoutATillShowsItsView)
{
    h.standin().store().devices[0].tillUid = "till-gone";
    runTask(cubit->onFetchTill());
    // The state holds a key and not a finished text. The view turns it into the title looked for
    // below.
    EXPECT_EQ(cubit->state().tillData.error, tillNotFoundKey());
    auto shown = TillStatusDialog::open(&window, context());
    test::pumpEvents(30);
    auto* view = find("tillStatusView");
    ASSERT_NE(view, nullptr);
    bool titled = false;
    // Any label in the view may carry the title, so the check does not depend on the layout.
    for (auto* label : view->findChildren<QLabel*>())
        titled = titled || label->text() == AppLocalizations::current().tillDialogsErrorTillNotFoundTitle();
    EXPECT_TRUE(titled);
    // Closes the dialog so that its task ends and can be awaited.
    test::tap(Qt::Key_Escape);
    runTask(std::move(shown));
}

} // namespace
