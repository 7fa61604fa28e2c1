// The sale and the sign-in through network faults between the program and the stand-in: what
// the stand-in holds afterwards, what the screen shows once the network is back, and that no
// write is done twice.

#include <gtest/gtest.h>

#include <QPointer>

#include <QApplication>
#include <QSet>
#include <QTemporaryDir>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "fault_proxy.h"
#include "features/payment/order_statuses_view.h"
#include "features/payment/payment_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "payment_completed_focus.h"
#include "sale_pin_gate.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"

using namespace tallyra;
using test::NetworkFault;

namespace {

// A stalled request ends at this time-out, not at the program's 30 seconds.
constexpr int kFaultTimeoutMs = 1500;

const char* faultName(NetworkFault fault)
{
    switch (fault) {
    case NetworkFault::closedBeforeSent:
        return "closed before sent";
    case NetworkFault::answerLost:
        return "answer lost";
    case NetworkFault::stalled:
        return "stalled";
    case NetworkFault::proxyErrorPage:
        return "a proxy's error page";
    case NetworkFault::invalidJson:
        return "invalid JSON";
    case NetworkFault::cutBody:
        return "body cut";
    case NetworkFault::shortBody:
        return "short body";
    }
    return "?";
}

// Every fault after which the stand-in did the write.
const NetworkFault kFaultsAfterTheWrite[] = {
    NetworkFault::answerLost,  NetworkFault::stalled, NetworkFault::proxyErrorPage,
    NetworkFault::invalidJson, NetworkFault::cutBody, NetworkFault::shortBody,
};

class NetworkFaultsEndToEnd : public test::StandinClientTest {
protected:
    void SetUp() override
    {
        StandinClientTest::SetUp();
        ASSERT_NE(proxy.listen(), 0);
        qputenv("TALLYRA_BACKEND", proxy.backendUrl().toUtf8());
    }

    QString folder() const { return dir.filePath(QStringLiteral("data")); }
    LoginFormUserWidget* loginForm(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    void link(test::ProgramRun& run)
    {
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        test::typeText(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // The page goes once the PC is linked, maybe before the wait saw its success view.
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return loginForm(run) != nullptr; }, 10000));
    }
    // Kari's user and PIN and Enter on the sign-in form.
    void signIn(test::ProgramRun& run)
    {
        ASSERT_TRUE(test::pumpUntil([&] { return loginForm(run) != nullptr; }, 10000));
        test::typeText(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        test::typeText(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
    }
    bool signedIn(test::ProgramRun& run)
    {
        return test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000);
    }
    // From the sale page, Enter on Sale (and the PIN gate of a slow run): the open sale with the
    // product search focused.
    OpenSaleView* openSale(test::ProgramRun& run)
    {
        SaleCubit& sale = run.root().lookup<SaleCubit>();
        if (!test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000)
            || !test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000))
            return nullptr;
        test::pumpEvents(100);
        test::tap(Qt::Key_Return);
        if (!test::passSalePinGate(run.window()))
            return nullptr;
        OpenSaleView* view = OpenSaleDialog::currentView();
        return test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000) ? view : nullptr;
    }
    // Linked, signed in and on the open sale.
    void signInToTheSale(test::ProgramRun& run, OpenSaleView*& view)
    {
        ASSERT_NO_FATAL_FAILURE(link(run));
        ASSERT_NO_FATAL_FAILURE(signIn(run));
        ASSERT_TRUE(signedIn(run));
        view = openSale(run);
        ASSERT_TRUE(view);
    }
    // A scan on the open sale without an order: the order is made with the scan's line. The visor
    // by default; the stand-in holds six of them.
    static void scanAFirstLine(SaleCubit& sale, QString& uid, const QString& code = QStringLiteral("7090020000770"))
    {
        test::typeText(code);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::untilDoneAnsweringThePin(
            *OpenSaleDialog::currentView()->window(), [&] { return shownLines(sale).size() == 1; }, 15000));
        uid = sale.state().order.data->orderUid;
    }
    std::optional<api::OrderResponseSchema> storedOrder(const QString& uid)
    {
        return standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
    }
    // The line uids of the order as the stand-in holds it and as the sale shows it.
    QStringList storedLines(const QString& uid)
    {
        QStringList out;
        if (const auto order = storedOrder(uid))
            for (const auto& item : order->items)
                out << item.orderItemUid;
        out.sort();
        return out;
    }
    static QStringList shownLines(const SaleCubit& sale)
    {
        QStringList out;
        if (sale.state().order.data)
            for (const OrderItem& item : sale.state().order.data->items)
                out << item.orderItemUid;
        out.sort();
        return out;
    }

    template <class T = QWidget>
    static T* shown(QWidget& window, const QString& name)
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Ctrl+Enter on the open sale, the till opened with a float the first time: the payment's
    // methods, cash focused.
    bool openPayment(test::ProgramRun& run)
    {
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        const auto tillOrPayment = [&] {
            return shown(run.window(), QStringLiteral("openTillView"))
                || shown(run.window(), QStringLiteral("paymentMethodsView"))
                || shown<OrderStatusesView>(run.window(), QString());
        };
        if (!test::pumpUntil(tillOrPayment, 15000))
            return false;
        if (shown(run.window(), QStringLiteral("openTillView"))) {
            test::pumpEvents(250);
            test::typeText(QStringLiteral("1000"));
            test::tap(Qt::Key_Return, Qt::ControlModifier);
        }
        if (!test::pumpUntil(
                [&] {
                    return shown(run.window(), QStringLiteral("paymentMethodsView"))
                        || shown<OrderStatusesView>(run.window(), QString());
                },
                15000))
            return false;
        if (!shown(run.window(), QStringLiteral("paymentMethodsView"))) {
            test::tap(Qt::Key_Return, Qt::ControlModifier);
            if (!test::pumpUntil([&] { return shown(run.window(), QStringLiteral("paymentMethodsView")) != nullptr; },
                                 10000))
                return false;
        }
        QWidget* cash = shown(run.window(), QStringLiteral("paymentMethodAmountTile_payment-method-demo-cash"));
        return cash && test::pumpUntil([&] { return cash->isAncestorOf(QApplication::focusWidget()); }, 5000);
    }
    QList<api::SettlementResponseSchema> cashOf(const QString& uid)
    {
        QList<api::SettlementResponseSchema> out;
        if (const auto order = storedOrder(uid))
            for (const auto& s : order->settlements)
                if (s.settlementCode == QLatin1String("CASH"))
                    out << s;
        return out;
    }

    test::FaultProxy proxy{standin};
    QTemporaryDir dir;
};

} // namespace

TEST_F(NetworkFaultsEndToEnd, EachScanThroughAFaultIsBookedOnceAndTheSaleShowsWhatTheStandinHolds)
{
    test::ProgramRun run(folder(), kFaultTimeoutMs);
    OpenSaleView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(signInToTheSale(run, view));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    QString uid;
    ASSERT_NO_FATAL_FAILURE(scanAFirstLine(sale, uid));

    // The adds that ended with their line made.
    int added = 0;
    QObject::connect(&sale, &SaleCubit::productAddCompleted, &run.window(), [&] { ++added; });
    QList<NetworkFault> faults = {std::begin(kFaultsAfterTheWrite), std::end(kFaultsAfterTheWrite)};
    faults << NetworkFault::closedBeforeSent;
    for (const NetworkFault fault : faults) {
        SCOPED_TRACE(faultName(fault));
        const qsizetype before = storedLines(uid).size();
        const int sent = proxy.seen(QStringLiteral("createOrderItem"));
        added = 0;
        const int reads = proxy.seen(QStringLiteral("getOrder"));
        proxy.inject(QStringLiteral("createOrderItem"), fault);
        ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
        test::typeText(QStringLiteral("7090020000886"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected(); }, 10000));
        const qsizetype booked = fault == NetworkFault::closedBeforeSent ? before : before + 1;
        // Once the answer is known lost, the sale reads the order: it shows what the stand-in holds.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return proxy.seen(QStringLiteral("getOrder")) > reads && shownLines(sale) == storedLines(uid); },
            kFaultTimeoutMs + 10000))
            << shownLines(sale).join(',').toStdString() << " / " << storedLines(uid).join(',').toStdString();
        EXPECT_EQ(storedLines(uid).size(), booked) << "one scan, one line";
        EXPECT_EQ(proxy.seen(QStringLiteral("createOrderItem")), sent + 1) << "the write went out once";
        // A line that was made is the scan's line: the search is empty for the next scan. One that
        // was not fails, the code kept for another try.
        test::pumpEvents(50);
        EXPECT_EQ(added, fault == NetworkFault::closedBeforeSent ? 0 : 1);
        if (fault == NetworkFault::answerLost)
            test::screenshot(&run.window(), QStringLiteral("e2e_fault_scan_answer_lost"));
    }
    test::screenshot(&run.window(), QStringLiteral("e2e_fault_scan_not_sent"));

    // The network is back: Enter tries the kept code again. Its earlier try may still land, so the
    // sale asks first; the seller's yes reads the order and adds one line; the screen agrees.
    const qsizetype before = storedLines(uid).size();
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() != nullptr; }, 10000));
    EXPECT_EQ(storedLines(uid).size(), before) << "nothing sent before the yes";
    test::pumpEvents(300);
    test::screenshot(&run.window(), QStringLiteral("e2e_fault_scan_again_asks"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return storedLines(uid).size() == before + 1; }, 15000));
    ASSERT_TRUE(test::pumpUntil([&] { return shownLines(sale) == storedLines(uid); }, 5000));
    EXPECT_EQ(storedLines(uid).size(), 1 + qsizetype(std::size(kFaultsAfterTheWrite)) + 1);
}

// The answer of a scan is lost, and so is the read of the order right after it: the sale cannot
// know whether the line was made. Trying the kept code again once the network is back reads the
// order first, finds the line and sends nothing more.
TEST_F(NetworkFaultsEndToEnd, AScanWhoseAnswerAndTheReadAfterItWereLostIsBookedOnceWhenTriedAgain)
{
    test::ProgramRun run(folder(), kFaultTimeoutMs);
    OpenSaleView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(signInToTheSale(run, view));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    QString uid;
    ASSERT_NO_FATAL_FAILURE(scanAFirstLine(sale, uid));
    int added = 0;
    QObject::connect(&sale, &SaleCubit::productAddCompleted, &run.window(), [&] { ++added; });
    // The failure of an add is in the state only until the sale's next publication (the payment
    // methods the first line asked for may come later): the test counts it when it is published.
    int failed = 0;
    bool failing = false;
    QObject::connect(&sale, &CubitBase::changed, &run.window(), [&] {
        const bool now = sale.state().productAddState.isError();
        failed += now && !failing ? 1 : 0;
        failing = now;
    });

    const int sent = proxy.seen(QStringLiteral("createOrderItem"));
    proxy.inject(QStringLiteral("createOrderItem"), NetworkFault::answerLost);
    proxy.inject(QStringLiteral("getOrder"), NetworkFault::proxyErrorPage);
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    test::typeText(QStringLiteral("7090020000886"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return failed == 1; }, kFaultTimeoutMs + 10000));
    EXPECT_EQ(storedLines(uid).size(), 2) << "the stand-in made the line";
    EXPECT_EQ(shownLines(sale).size(), 1) << "the sale could not read it";
    EXPECT_EQ(added, 0);
    test::pumpEvents(400);
    test::screenshot(&run.window(), QStringLiteral("e2e_fault_scan_and_read_lost"));

    // The network is back: the sale reads the order again while the line may still land, and shows
    // the line the stand-in made; nothing is sent again.
    ASSERT_TRUE(test::pumpUntil([&] { return shownLines(sale) == storedLines(uid); }, 15000));
    EXPECT_TRUE(sale.state().lineMayStillLandProductUid.isEmpty());
    test::pumpEvents(200);
    EXPECT_EQ(storedLines(uid).size(), 2) << "one scan, one line";
    EXPECT_EQ(proxy.seen(QStringLiteral("createOrderItem")), sent + 1) << "the write went out once";
    EXPECT_EQ(failed, 1);
}

TEST_F(NetworkFaultsEndToEnd, EachQuantityChangeThroughAFaultIsBookedOnceAndShownAsTheStandinHoldsIt)
{
    test::ProgramRun run(folder(), kFaultTimeoutMs);
    OpenSaleView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(signInToTheSale(run, view));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    QString uid;
    ASSERT_NO_FATAL_FAILURE(scanAFirstLine(sale, uid));
    const auto storedQuantity = [&] { return storedOrder(uid)->items.first().quantityOrdered; };
    const auto shownQuantity = [&] { return sale.state().order.data->items.first().quantityOrdered; };

    QList<NetworkFault> faults = {std::begin(kFaultsAfterTheWrite), std::end(kFaultsAfterTheWrite)};
    faults << NetworkFault::closedBeforeSent;
    int typed = 1;
    for (const NetworkFault fault : faults) {
        SCOPED_TRACE(faultName(fault));
        const qint64 before = storedQuantity();
        const int sent = proxy.seen(QStringLiteral("updateOrderItem"));
        const int reads = proxy.seen(QStringLiteral("getOrder"));
        proxy.inject(QStringLiteral("updateOrderItem"), fault);
        // From the search: down to the line, left to its quantity, the new one and Enter.
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() != nullptr; }, 5000));
        view->focus()->productSearch()->requestFocus();
        test::pumpEvents(20);
        test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Left);
        test::tap(Qt::Key_Left);
        test::pumpEvents(20);
        test::tap(Qt::Key_Return);
        ++typed;
        test::typeText(QString::number(typed));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected(); }, 10000));
        ASSERT_TRUE(test::pumpUntil(
            [&] { return proxy.seen(QStringLiteral("getOrder")) > reads && shownQuantity() == storedQuantity(); },
            kFaultTimeoutMs + 10000))
            << shownQuantity() << " / " << storedQuantity();
        EXPECT_EQ(storedQuantity(), fault == NetworkFault::closedBeforeSent ? before : typed * 100);
        EXPECT_EQ(proxy.seen(QStringLiteral("updateOrderItem")), sent + 1) << "the write went out once";
        if (fault == NetworkFault::stalled)
            test::screenshot(&run.window(), QStringLiteral("e2e_fault_quantity_stalled"));
    }
    EXPECT_EQ(storedOrder(uid)->items.size(), 1);
    // The total the sale shows is the stand-in's.
    EXPECT_EQ(sale.state().order.data->orderTotals.grandTotal, storedOrder(uid)->orderTotals.grandTotal);
}

TEST_F(NetworkFaultsEndToEnd, ACashPaymentThroughEachFaultIsBookedOnceAndCompletesTheSale)
{
    test::ProgramRun run(folder(), kFaultTimeoutMs);
    ASSERT_NO_FATAL_FAILURE(link(run));
    ASSERT_NO_FATAL_FAILURE(signIn(run));
    ASSERT_TRUE(signedIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();

    const auto lightsInStock = [&] {
        const api::Json* row =
            standin.store().table(QStringLiteral("stock")).find(QStringLiteral("product-sale-light/warehouse-demo-1"));
        return row ? row->value("quantityStock", qint64(0)) : qint64(0);
    };
    const qint64 stockBefore = lightsInStock();

    QList<NetworkFault> faults = {std::begin(kFaultsAfterTheWrite), std::end(kFaultsAfterTheWrite)};
    faults << NetworkFault::closedBeforeSent;
    for (const NetworkFault fault : faults) {
        SCOPED_TRACE(faultName(fault));
        ASSERT_TRUE(openSale(run));
        // A sale per fault, each paid and so taken from stock: the helmet light, of which the
        // stand-in holds ten.
        QString uid;
        ASSERT_NO_FATAL_FAILURE(scanAFirstLine(sale, uid, QStringLiteral("7090020000886")));
        ASSERT_TRUE(openPayment(run));

        // 399 and Enter pay what is owed in cash; the settlement's answer meets the fault.
        proxy.inject(QStringLiteral("createOrderSettlement"), fault);
        test::pumpEvents(250);
        test::tap(Qt::Key_A, Qt::ControlModifier);
        test::typeText(QStringLiteral("399"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected(); }, 10000));
        if (fault == NetworkFault::closedBeforeSent) {
            // Its answer lost and the order holding none: only the same settlement may be tried
            // again, Ctrl+Enter as its button shows, which the stand-in books at most once.
            QWidget* failed = nullptr;
            ASSERT_TRUE(test::pumpUntil(
                [&] {
                    failed = shown(run.window(), QStringLiteral("paymentProcessingStartError"));
                    return failed && failed->isAncestorOf(QApplication::focusWidget());
                },
                kFaultTimeoutMs + 10000));
            EXPECT_TRUE(cashOf(uid).isEmpty());
            test::tap(Qt::Key_Return, Qt::ControlModifier);
        }
        // After the write, the order read back holds the payment, which is followed to its end.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return shown(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; }, 15000));
        ASSERT_TRUE(test::paymentCompletedViewHasFocus());
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<PaymentDialogView*>() == nullptr; }, 10000));
        ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data; }, 10000));

        // One cash payment of what was owed, and the order settled.
        const auto cash = cashOf(uid);
        ASSERT_EQ(cash.size(), 1);
        EXPECT_EQ(cash.first().amount, 39900);
        EXPECT_EQ(storedOrder(uid)->settlements.size(), 1);
        EXPECT_EQ(storedOrder(uid)->settleState, api::OrderSettleStateENUM::complete);
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 10000));
    }
    // Each sale handed out its light once.
    EXPECT_EQ(lightsInStock(), stockBefore - 100 * faults.size());
}

// A card payment on the stand-in's terminal, which answers after its second status read, meets a
// fault at its start or at one of its status reads. It is booked once and completes the sale.
TEST_F(NetworkFaultsEndToEnd, ACardPaymentThroughAFaultAtItsStartOrAStatusReadIsBookedOnce)
{
    standin.parties().script("paymentTerminal", {{"outcome", "approve"}, {"reads", "2"}});
    test::ProgramRun run(folder(), kFaultTimeoutMs);
    ASSERT_NO_FATAL_FAILURE(link(run));
    ASSERT_NO_FATAL_FAILURE(signIn(run));
    ASSERT_TRUE(signedIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();

    struct CardCase {
        const char* operation;
        NetworkFault fault;
        // Which of the operation's requests from the card's Enter meets it.
        int nth;
    };
    const CardCase cases[] = {
        {"createOrderSettlement", NetworkFault::answerLost, 1},
        {"createOrderSettlement", NetworkFault::stalled, 1},
        {"getOrderSettlement", NetworkFault::stalled, 1},
        {"getOrderSettlement", NetworkFault::proxyErrorPage, 2},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + faultName(c.fault) + " #" + std::to_string(c.nth));
        ASSERT_TRUE(openSale(run));
        QString uid;
        ASSERT_NO_FATAL_FAILURE(scanAFirstLine(sale, uid, QStringLiteral("7090020000886")));
        ASSERT_TRUE(openPayment(run));
        // Down from cash to the card, and Enter pays what is owed on the terminal.
        QWidget* card = shown(run.window(), QStringLiteral("paymentMethodAmountTile_payment-method-demo-NETS_CARD"));
        ASSERT_TRUE(card);
        for (int i = 0; i < 6 && !card->isAncestorOf(QApplication::focusWidget()); ++i) {
            test::tap(Qt::Key_Down);
            test::pumpEvents(20);
        }
        ASSERT_TRUE(card->isAncestorOf(QApplication::focusWidget()));
        proxy.inject(QString::fromLatin1(c.operation), c.fault, c.nth);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected(); }, 20000));
        // A lost start answer: the order read back holds the settlement, which is followed as
        // if it had been answered; nothing asks to try again.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return shown(run.window(), QStringLiteral("paymentSettlementCompletedView")) != nullptr; }, 30000));
        ASSERT_TRUE(test::paymentCompletedViewHasFocus());
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<PaymentDialogView*>() == nullptr; }, 10000));
        ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data; }, 10000));

        // One card payment of what was owed, the order settled with one receipt.
        const auto order = storedOrder(uid);
        ASSERT_TRUE(order);
        ASSERT_EQ(order->settlements.size(), 1);
        EXPECT_EQ(order->settlements.first().settlementCode, QStringLiteral("NETS_CARD"));
        EXPECT_EQ(order->settlements.first().amount, 39900);
        EXPECT_EQ(order->settlements.first().state, api::SettlementStateENUM::complete);
        EXPECT_EQ(order->settleState, api::OrderSettleStateENUM::complete);
        int receipts = 0;
        for (const auto& [receiptUid, row] : standin.store().table(QStringLiteral("orderReceipts")).rows())
            receipts += row.value("orderUid", std::string()) == uid.toStdString();
        EXPECT_EQ(receipts, 1);
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 10000));
    }
}

TEST_F(NetworkFaultsEndToEnd, ASignInThroughEachFaultSaysSoAndTheNextTrySignsIn)
{
    test::ProgramRun run(folder(), kFaultTimeoutMs);
    ASSERT_NO_FATAL_FAILURE(link(run));

    QList<NetworkFault> faults = {std::begin(kFaultsAfterTheWrite), std::end(kFaultsAfterTheWrite)};
    faults << NetworkFault::closedBeforeSent;
    bool first = true;
    for (const NetworkFault fault : faults) {
        SCOPED_TRACE(faultName(fault));
        proxy.inject(QStringLiteral("accountLogin"), fault);
        LoginFormUserWidget* form = loginForm(run);
        ASSERT_TRUE(form);
        if (first) {
            ASSERT_NO_FATAL_FAILURE(signIn(run));
        } else {
            // The user code stays; the PIN is typed again.
            ASSERT_TRUE(test::pumpUntil([&] { return form->passwordField()->editor()->hasFocus(); }, 5000));
            test::typeText(QStringLiteral("1234"));
            test::tap(Qt::Key_Return);
        }
        first = false;
        ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected(); }, 10000));
        // The sign-in ends with the PIN empty and focused for the next try and the banner saying
        // why; the program stays on the sign-in.
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                return !form->isHeld() && form->passwordField()->editor()->hasFocus()
                    && form->passwordField()->text().isEmpty() && GlobalBanner::current();
            },
            kFaultTimeoutMs + 10000));
        EXPECT_EQ(loginForm(run), form);
        EXPECT_EQ(form->userCodeField()->text(), QStringLiteral("1001"));
        const AppLocalizations& l10n = AppLocalizations::current();
        const QString said = GlobalBanner::current()->text();
        if (fault == NetworkFault::answerLost || fault == NetworkFault::closedBeforeSent)
            EXPECT_EQ(said, l10n.connectionLostExceptionMessage());
        else if (fault == NetworkFault::stalled)
            EXPECT_EQ(said, l10n.requestTimedOutExceptionMessage());
        else if (fault == NetworkFault::proxyErrorPage)
            EXPECT_EQ(said, l10n.serverErrorExceptionMessage(502));
        else
            EXPECT_FALSE(said.isEmpty());
        EXPECT_EQ(run.auth().state().status, AuthStatus::unauthenticated);
        if (fault == NetworkFault::proxyErrorPage)
            test::screenshot(&run.window(), QStringLiteral("e2e_fault_signin_error_page"));
        GlobalBanner::clearBanner();
    }
    test::typeText(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(signedIn(run));
    EXPECT_EQ(proxy.seen(QStringLiteral("accountLogin")), faults.size() + 1) << "each try went out once";
    // No fault counted as a wrong PIN at the stand-in.
    const standin::StandinUser* kari = standin.store().userByCode(QStringLiteral("1001"));
    ASSERT_TRUE(kari);
    EXPECT_EQ(kari->wrongPins, 0);
    EXPECT_FALSE(kari->pinLocked);
}

TEST_F(NetworkFaultsEndToEnd, AFailedReadOfTheTillsOpenOrderAtTheSignInIsSaidAndTryingAgainBringsItBack)
{
    QString uid;
    {
        test::ProgramRun run(folder(), kFaultTimeoutMs);
        OpenSaleView* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(signInToTheSale(run, view));
        ASSERT_NO_FATAL_FAILURE(scanAFirstLine(run.root().lookup<SaleCubit>(), uid));
    }
    const int orders = standin.store().table(QStringLiteral("orders")).size();

    // A read whose connection closed before its answer is sent once more by the transport, and
    // then works: these are the faults that end the read.
    for (const NetworkFault fault : {NetworkFault::proxyErrorPage, NetworkFault::invalidJson, NetworkFault::stalled,
                                     NetworkFault::cutBody, NetworkFault::shortBody}) {
        SCOPED_TRACE(faultName(fault));
        test::ProgramRun run(folder(), kFaultTimeoutMs);
        proxy.inject(QStringLiteral("getOrderByOrderUid"), fault);
        ASSERT_NO_FATAL_FAILURE(signIn(run));
        ASSERT_TRUE(signedIn(run));
        SaleCubit& sale = run.root().lookup<SaleCubit>();
        ASSERT_TRUE(test::pumpUntil([&] { return proxy.allInjected(); }, 10000));

        // The sale page says the start failed, the retry focused; no order is shown.
        GlobalErrorWidget* error = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                error = shown<GlobalErrorWidget>(run.window(), QStringLiteral("saleStartFailureError"));
                return error && error->isAncestorOf(QApplication::focusWidget());
            },
            kFaultTimeoutMs + 10000));
        EXPECT_TRUE(sale.state().startFailed);
        EXPECT_FALSE(sale.state().order.data);
        test::pumpEvents(400);
        if (fault == NetworkFault::proxyErrorPage)
            test::screenshot(&run.window(), QStringLiteral("e2e_fault_restore_failed"));

        EXPECT_EQ(standin.store().table(QStringLiteral("orders")).size(), orders);

        // Ctrl+Enter, as the button shows, reads again: the till's order is back, as the stand-in
        // holds it.
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return sale.state().order.data.has_value(); }, 10000));
        EXPECT_FALSE(sale.state().startFailed);
        EXPECT_EQ(sale.state().order.data->orderUid, uid);
        EXPECT_EQ(shownLines(sale), storedLines(uid));
        EXPECT_EQ(storedOrder(uid)->orderState, api::OrderOrderStateENUM::open);
        EXPECT_EQ(standin.store().table(QStringLiteral("orders")).size(), orders) << "no new order";
        test::pumpUntil([&] { return !shown(run.window(), QStringLiteral("saleStartFailure")); }, 5000);
        EXPECT_FALSE(shown(run.window(), QStringLiteral("saleStartFailure")));
    }
}
