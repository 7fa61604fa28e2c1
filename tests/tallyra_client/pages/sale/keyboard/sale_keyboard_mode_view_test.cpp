/*
 * Shows the keyboard sale page in a real window over a fake sale backend and checks what it asks
 * for, where the focus goes and which colours it paints. The fixture swaps the page's callbacks
 * for recorders that append names to one shared list, so a test reads that list to learn what was
 * opened. Tests about the start of a sale first hold or lose the backend's answer to the order
 * read, then run the cubit's onInit, and show the page last, because the state the page meets is
 * the thing under test. The others send keys and look at the focus, the pixels or the recorded
 * names.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <cmath>

#include "features/navigation/app_page_widget.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_widget.h"
#include "features/sale/widgets/sale_start_failure_view.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "support/scoped_theme.h"
#include "tallyra_client/pages/sale/keyboard/keyboard_sale_test_support.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/error_view.h"

namespace tallyra::test {
namespace {

// A test sets up the backend and the context first and calls showPage last, since the page is
// built from the context as it stands then.
class SalePage : public KeyboardSaleFixture {
protected:
    void SetUp() override
    {
        KeyboardSaleFixture::SetUp();
        // The recorders take the list by pointer, so they write into the fixture's own calls, and
        // a calls.clear() between two cases empties what they see as well.
        QStringList* c = &calls;
        context.createOrder = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("createOrder")); };
        context.openReturnOrExchange = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("return")); };
        context.openTillStatus = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("till")); };
        context.openMore = [c](QWidget*) { return recordKeyboardSaleCall(c, QStringLiteral("more")); };
        context.openChainThemeDialog = [c](QWidget*) { *c << QStringLiteral("chainTheme"); };
    }
    // The window does not lay the page out, so it is sized by hand to fill it. The pumping lets
    // the show and focus events run before the test looks at anything.
    SaleKeyboardModeView* showPage()
    {
        page = new SaleKeyboardModeView(context, &window);
        page->resize(window.size());
        page->show();
        pumpEvents(20);
        return page;
    }
    // Becomes null when the page is destroyed, by a test's own delete or with the window that is
    // its parent. Tests that need a second page delete this one first and call showPage again.
    QPointer<SaleKeyboardModeView> page;
};

// Shows that the page does not open the till's order while the restore is running, and that what
// happens afterwards depends on the order's settle state: notStarted leads to one recorded
// "createOrder", complete to none.
TEST_F(SalePage, TheReopeningWaitsForTheRestoreAndSkipsASettledOrder)
{
    struct Case {
        OrderSettleStateENUM settle;
        bool reopens;
    };
    for (const Case& c : {Case{OrderSettleStateENUM::notStarted, true}, Case{OrderSettleStateENUM::complete, false}}) {
        calls.clear();
        // Each case gets its own backend and cubit, so neither the order nor the finished restore
        // of the first case reaches the second.
        fake = std::make_shared<FakeSaleBackend>();
        fake->device = saleDeviceInfo(QStringLiteral("o1"));
        Order order = saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 100)});
        order.settleState = c.settle;
        fake->orders.insert(order.orderUid, order);
        // The hold has to be in place before onInit. Otherwise the read would be answered at once,
        // the restore would already be over, and the assertion on isInProgress below would fail.
        fake->hold(QStringLiteral("getOrderByOrderUid o1"));
        sale = SaleCubit::create(fake->backend());
        context.sale = sale;
        // The task ends although the order read is still held, so from here on the restore runs on
        // its own and the page can be shown in the middle of it.
        runTask(sale->onInit());
        ASSERT_TRUE(sale->state().initState.isInProgress());
        showPage();
        EXPECT_TRUE(calls.isEmpty());
        fake->release(QStringLiteral("getOrderByOrderUid o1"));
        ASSERT_TRUE(pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        // The end of the restore is not yet the reopening. The extra pumping gives the page time
        // to react, which matters most where nothing may happen: a check made too early would pass
        // without proving anything.
        pumpEvents(30);
        EXPECT_EQ(calls.contains(QStringLiteral("createOrder")), c.reopens);
        delete page.data();
    }
}

// Counts the owners of the sale's shared pointer to show that the waiting page holds it only for
// as long as the page lives, even though the read it waits for has not ended.
TEST_F(SalePage, APageGoneBeforeTheRestoreLeavesNothingWaitingOnTheSale)
{
    fake->device = saleDeviceInfo(QStringLiteral("o1"));
    fake->orders.insert(QStringLiteral("o1"),
                        saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 1)}));
    fake->hold(QStringLiteral("getOrderByOrderUid o1"));
    sale = SaleCubit::create(fake->backend());
    context.sale = sale;
    runTask(sale->onInit());
    // Taken after onInit and before the page exists, so it covers the fixture, the context and
    // whatever the running restore holds. Anything above this number belongs to the page.
    const long owners = sale.use_count();
    showPage();
    EXPECT_GT(sale.use_count(), owners); // the page's own
    // A read that may never end (the program closing): nothing of the page keeps the sale.
    delete page.data();
    // Gives cleanup that is queued behind the delete a chance to run before the owners are counted
    // again.
    pumpEvents(10);
    EXPECT_EQ(sale.use_count(), owners);
    // Now the read does end, with no page left. The restore must still finish, and no leftover of
    // the page may answer it by opening the order.
    fake->release(QStringLiteral("getOrderByOrderUid o1"));
    ASSERT_TRUE(pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
    pumpEvents(30);
    EXPECT_TRUE(calls.isEmpty());
}

// The same kind of order opens by itself when nothing covers the page, as the test of the failed
// read shows, so here the dialog is what keeps "createOrder" out of the list.
TEST_F(SalePage, ADialogOverThePageKeepsTheSaleClosed)
{
    fake->device = saleDeviceInfo(QStringLiteral("o1"));
    fake->orders.insert(QStringLiteral("o1"),
                        saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 1)}));
    fake->hold(QStringLiteral("getOrderByOrderUid o1"));
    sale = SaleCubit::create(fake->backend());
    context.sale = sale;
    runTask(sale->onInit());
    showPage();
    // Spawned and not awaited, because the test has to go on while the dialog stays up. The wait
    // that follows makes sure it is on top before the read is released; otherwise the page could
    // open the order first.
    spawn(GlobalConfirmDialog::open(&window, GlobalConfirmDialogType::confirm, {}), QStringLiteral("cover"));
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }));
    fake->release(QStringLiteral("getOrderByOrderUid o1"));
    ASSERT_TRUE(pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
    pumpEvents(30);
    EXPECT_TRUE(calls.isEmpty());
}

// Follows one failure from start to end: the first read times out, the page says so in place of
// opening the order, and a second try from the keyboard reads the order and opens it.
TEST_F(SalePage, AFailedReadOfTheTillsOpenOrderIsSaidAndTryingAgainOpensIt)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // The expected texts come from the same localizations the page uses, so the test does not
    // depend on the wording.
    const AppLocalizations& l = AppLocalizations::current();
    fake->device = saleDeviceInfo(QStringLiteral("o1"));
    fake->orders.insert(QStringLiteral("o1"),
                        saleOrder(QStringLiteral("o1"), {keyboardSaleLine(QStringLiteral("a"), 1)}));
    // Only the first read is lost. The second try asks for the same order again and gets it once
    // its hold is released.
    fake->loseAnswer(QStringLiteral("getOrderByOrderUid o1"), std::make_exception_ptr(RequestTimedOutException()));
    sale = SaleCubit::create(fake->backend());
    context.sale = sale;
    runTask(sale->onInit());
    ASSERT_TRUE(pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
    showPage();
    // The view is asked for after the restore has ended in failure; the same object is used
    // further down to see that it hides once the order opens.
    SaleStartFailureView* failure = page->startFailure();
    ASSERT_NE(failure, nullptr);
    ASSERT_TRUE(failure->isVisible());
    GlobalErrorWidget* error = failure->errorView();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->findChild<QLabel*>(QStringLiteral("errorMessage"))->text(), l.saleOpenOrderReadFailed());
    EXPECT_EQ(error->findChild<QLabel*>(QStringLiteral("errorSubtitle"))->text(), l.requestTimedOutExceptionMessage());
    screenshot(&window, QStringLiteral("sale_page_start_failed"));
    EXPECT_TRUE(calls.isEmpty());

    // Ctrl+Enter tries again; the button works until the order is read.
    fake->hold(QStringLiteral("getOrderByOrderUid o1"));
    // The shortcut below goes to the widget with the focus, so the key must not be sent before the
    // focus has arrived inside the error view.
    ASSERT_TRUE(pumpUntil([&] { return error->isAncestorOf(QApplication::focusWidget()); }))
        << "the focus is on the button";
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return sale->state().initState.isInProgress(); }));
    pumpEvents(20);
    ASSERT_TRUE(failure->isVisible());
    // Asked for again instead of using the earlier pointer, so the check also holds if the second
    // try has given the failure view a new error view.
    ASSERT_NE(failure->errorView(), nullptr);
    EXPECT_TRUE(failure->errorView()->buttons().first()->isWorking());
    screenshot(&window, QStringLiteral("sale_page_start_again"));
    fake->release(QStringLiteral("getOrderByOrderUid o1"));
    // Waits for the recorded call and not for the end of the read, as the page opens the order
    // some time after the restore is done.
    ASSERT_TRUE(pumpUntil([&] { return calls.contains(QStringLiteral("createOrder")); })) << "the order opens";
    EXPECT_FALSE(failure->isVisible());
    EXPECT_EQ(sale->state().order.data->orderUid, QStringLiteral("o1"));
}

// Walks the bar with the keyboard alone. Return opens a tab's action and leaves the focus on the
// tab, so each Right moves on by one: sale, return, more, till.
TEST_F(SalePage, TheTabsStartASaleTakeAReturnOpenMoreAndShowTheTill)
{
    showPage();
    screenshot(&window, QStringLiteral("sale_page"));
    auto* saleTab = page->navBar()->tab(SaleNavBarTabENUM::sale);
    ASSERT_TRUE(saleTab);
    EXPECT_TRUE(saleTab->hasFocus());
    keyDown(Qt::Key_Return);
    keyDown(Qt::Key_Right);
    keyDown(Qt::Key_Return);
    keyDown(Qt::Key_Right);
    keyDown(Qt::Key_Return);
    keyDown(Qt::Key_Right);
    keyDown(Qt::Key_Return);
    pumpEvents(10);
    // The list is compared as a whole, so a wrong order or an action opened twice fails too.
    EXPECT_EQ(calls, (QStringList{"createOrder", "return", "more", "till"}));
    // Before the till is known the dot is red.
    EXPECT_EQ(page->navBar()->tillDot()->color(), QColor::fromRgba(0xFFD5110F));
}

// Contrast of two colours as the web's accessibility guidelines measure it, 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance, from 0 for black to 1 for white. The three weights add up to 1, with
    // green counting most and blue least.
    const auto luminance = [](const QColor& c) {
        // Turns an sRGB channel between 0 and 1 into linear light: a straight line for very dark
        // values, a power curve above them.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Judges the bar by its painted pixels, once for each theme, so a theme that gives the focused tab
// an unreadable label is caught here.
TEST_F(SalePage, TheBarHasOneColourAndTheFocusedTabsLabelReadsOnIt)
{
    for (const RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        ScopedTheme theme(setting);
        showPage();
        SaleAppNavBarWidget* bar = page->navBar();
        // This local is the tab and hides the fixture's sale cubit of the same name inside the
        // loop.
        BottomNavBarTabWidget* sale = bar->tab(SaleNavBarTabENUM::sale);
        BottomNavBarTabWidget* more = bar->tab(SaleNavBarTabENUM::more);
        ASSERT_TRUE(sale && more);
        ASSERT_TRUE(sale->hasFocus());
        // One picture serves all samples, so the pulsing bar cannot change between two of them.
        // Widget coordinates are used directly as pixel positions, which holds at a device pixel
        // ratio of 1.
        const QImage shot = bar->grab().toImage();
        // Above the label and the pulsing bar: the tab's own background.
        const auto backgroundOf = [&](QWidget* tab) { return shot.pixelColor(tab->geometry().left() + 4, 4); };
        const QColor free = shot.pixelColor((sale->geometry().right() + more->geometry().left()) / 2, 4);
        // Compared as #rrggbb text, so a failure prints readable colours. The alpha value is not
        // part of that text.
        const auto hex = [](const QColor& c) { return c.name().toStdString(); };
        EXPECT_EQ(hex(backgroundOf(more)), hex(free)) << "an unfocused tab has the bar's colour";
        EXPECT_EQ(hex(backgroundOf(bar->tab(SaleNavBarTabENUM::returnExchange))), hex(free));
        EXPECT_NE(hex(backgroundOf(sale)), hex(free)) << "the focused tab is highlighted";
        auto* label = sale->findChild<QLabel*>(QStringLiteral("bottomNavBarTabLabel"));
        ASSERT_NE(label, nullptr);
        // The label's rectangle in the bar's coordinates, which are those of the picture.
        const QRect text(label->mapTo(bar, QPoint(0, 0)), label->size());
        // Starts at 1, the lowest ratio there is. The edges of the letters are blended with the
        // background, so the pixel that stands out most comes closest to the real text colour.
        double best = 1;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                best = std::max(best, contrast(shot.pixelColor(x, y), backgroundOf(sale)));
        // 4.5 is the least contrast the guidelines ask of normal-sized text at level AA.
        EXPECT_GE(best, 4.5) << "the focused tab's label reads on its background";
        screenshot(&window,
                   setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("sale_page_bar_chain")
                                                               : QStringLiteral("sale_page_bar"));
        // Deleted while its theme is still in scope; the next round builds a new page under its
        // own theme.
        delete page.data();
    }
}

// Runs on the fixture's clock, which the test moves by hand, so the gaps between the keys are
// exact and no real time passes.
TEST_F(SalePage, F2F1F3WithinASecondEachOffersTheChainTheme)
{
    showPage();
    struct Case {
        QList<Qt::Key> keys;
        int gapMs;
        bool offers;
    };
    // The gap is the time before each key. With 900 ms the whole sequence takes 1800 ms from F2 to
    // F3 and still counts, so the limit applies to each step and not to the sum; 1100 ms breaks
    // it. The last case has the right keys in the wrong order.
    const QList<Case> cases{{{Qt::Key_F1}, 100, false},
                            {{Qt::Key_F2, Qt::Key_F1, Qt::Key_F3}, 1100, false},
                            {{Qt::Key_F2, Qt::Key_F1, Qt::Key_F3}, 900, true},
                            {{Qt::Key_F3, Qt::Key_F2, Qt::Key_F1}, 100, false}};
    for (const Case& c : cases) {
        calls.clear();
        // Well over a second, so keys left from the case before cannot become the start of this
        // one.
        clock.advance(5000);
        for (Qt::Key k : c.keys) {
            clock.advance(c.gapMs);
            keyDown(k);
        }
        pumpEvents(5);
        EXPECT_EQ(calls.contains(QStringLiteral("chainTheme")), c.offers) << c.gapMs;
    }
}

// First a page without handling tiles, where Up has nowhere to go, then one with two tiles, where
// the way up and back is followed.
TEST_F(SalePage, UpFromTheBarGoesToTheHandlingTilesAndDownComesBackToTheSameTab)
{
    showPage();
    auto* saleTab = page->navBar()->tab(SaleNavBarTabENUM::sale);
    ASSERT_TRUE(saleTab && saleTab->hasFocus());
    keyDown(Qt::Key_Up);
    pumpEvents(5);
    EXPECT_TRUE(saleTab->hasFocus()) << "no tiles on screen: Up does nothing";
    delete page.data();

    // The device info is set without an order this time, so the new page has no open order to go
    // back to.
    runTask(device.device().setDeviceInfo(saleDeviceInfo()));
    int counted = 0;
    // Without this factory the page has no tiles. It is set between the two pages because the
    // first one must be built without it.
    context.makeHandlingTiles = [&counted] {
        OrderHandlingTilesBackend b;
        b.listHandlings = [](QString) -> QCoro::Task<QList<Handling>> {
            QList<Handling> list;
            for (const char* name : {"Picking", "Packing"}) {
                Handling h;
                h.handlingUid = QString::fromLatin1(name).toLower();
                h.name = QLatin1String(name);
                h.active = true;
                list << h;
            }
            co_return list;
        };
        b.countOrders = [&counted](OrderCountsRequest request, QString) -> QCoro::Task<OrderCounts> {
            ++counted;
            OrderCounts counts;
            // Answers each query under its own key, which is how a count finds its way back to the
            // tile that asked.
            for (const auto& q : request.queries)
                counts.results.append({q.queryKey, 2});
            co_return counts;
        };
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        return OrderHandlingTilesCubit::create(std::move(b), user);
    };
    showPage();
    ASSERT_TRUE(page->handlingTiles());
    // The tiles appear only after the list of handlings has been read, so their number is waited
    // for.
    ASSERT_TRUE(pumpUntil([&] { return page->handlingTiles()->tiles().size() == 2; }));
    pumpEvents(20);
    screenshot(&window, QStringLiteral("sale_page_handling_tiles"));
    auto* returnTab = page->navBar()->tab(SaleNavBarTabENUM::returnExchange);
    ASSERT_TRUE(returnTab);
    // Starts from a tab other than the one that has the focus when the page opens. Coming back
    // here then proves that the tab was remembered.
    returnTab->setFocus(Qt::OtherFocusReason);
    keyDown(Qt::Key_Up);
    pumpEvents(5);
    EXPECT_TRUE(page->handlingTiles()->tiles().first()->isAncestorOf(QApplication::focusWidget()))
        << "the first tile takes the focus";
    // Moves to the second tile before going down, so the return to the tab does not depend on
    // leaving from the tile that Up entered.
    keyDown(Qt::Key_Right);
    pumpEvents(5);
    EXPECT_TRUE(page->handlingTiles()->tiles().at(1)->isAncestorOf(QApplication::focusWidget()));
    keyDown(Qt::Key_Down);
    pumpEvents(5);
    EXPECT_TRUE(returnTab->hasFocus()) << "back to the tab Up left from";
    // No sale is open: the tiles keep refreshing.
    EXPECT_FALSE(page->handlingTilesCubit()->isPaused());
}

} // namespace
} // namespace tallyra::test
