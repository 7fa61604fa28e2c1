// The touch-mode till against the stand-in: sign in on the pad, Sale makes the order at once, a
// tile adds a line, "3*" and the visor's EAN add three more, Park empties the panel and the
// parked badge counts one more.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "app/auth/auth_cubit.h"
#include "app/login/view/login_device_users_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "data/repository/repository_holder.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/navigation/main_menu.h"
#include "features/payment/payment_method_input_view.h"
#include "features/products/search/product_search_views.h"
#include "features/sale/nav_bar/nav_bar_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/localization_scope.h"
#include "pages/sale/touch/touch_mode_view.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/drawn_text.h"
#include "support/keys.h"
#include "support/product_row_texts.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/qt_warnings.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;

namespace {

// The tiles' pictures have come from the stand-in (or failed), so a screenshot shows what stays;
// a placeholder put in meanwhile shows on the next turn.
void touchSalePicturesSettled(QWidget* window)
{
    // The pictures are looked up anew on each turn, so ones created during the wait count too.
    // Failed pictures pass, since only the loading status holds the wait up, and a window without
    // pictures passes at once. A timeout is recorded as a failure, but the test goes on and still
    // takes its screenshot.
    EXPECT_TRUE(test::pumpUntil(
        [&] {
            const auto images = window->findChildren<GlobalImageWidget*>();
            return std::none_of(images.begin(), images.end(), [](const GlobalImageWidget* i) {
                return i->status() == GlobalImageWidget::Status::loading;
            });
        },
        10000));
    test::pumpEvents();
}

// Turns each character into a key press by its distance from 0 or A: '7' becomes Key_0 + 7, and
// 't', 19 places after 'a', becomes Key_A + 19, which is Key_T. Only plain digits and the letters
// a to z fit this; a star, for instance, would give a meaningless key, so the EAN entry uses
// test::typeText instead. Upper case is sent without Shift.
void typeTouchSaleKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// Adds up the product's quantity over all lines of the open order, so it does not matter whether a
// second add extends a line or makes a new one. Quantities are stored in hundredths: lines of 100
// and 300 give 400 / 100 = 4. The division comes after the sum and drops any remainder. Without an
// open order the result is 0, so it can be polled at any time.
qint64 piecesOf(const SaleCubit& sale, const QString& productUid)
{
    qint64 pieces = 0;
    if (const Order* order = sale.state().openOrder())
        for (const OrderItem& item : order->items)
            if (item.productUid == productUid)
                pieces += item.quantityOrdered;
    return pieces / 100;
}

// Holds the steps the touch sale tests share. Each test creates its own ProgramRun and passes it
// in; the helpers keep nothing between calls. Those that use ASSERT only leave themselves on a
// failure, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class TouchSaleEndToEnd : public test::StandinClientTest {
protected:
    // Gives null as long as any step on the way is missing, for example while onboarding is still
    // the current page. That lets a wait call it on each turn before the login page exists.
    LoginDeviceUsersWidget* chooser(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->deviceUsers() : nullptr;
    }
    // Links the PC with the touch-mode code and signs Ola in on the pad.
    void linkAndSignInOnThePad(test::ProgramRun& run)
    {
        // A QPointer, because the program may leave the onboarding page and delete it during the
        // wait below.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        // The keys go to whatever has the focus, so the order of the entries matters: the device
        // code, then two more fields, each reached by Return, and Ctrl+Return to finish.
        typeTouchSaleKeys(QStringLiteral("touch001"));
        test::tap(Qt::Key_Return);
        typeTouchSaleKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeTouchSaleKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Onboarding can end in two ways: the page is already gone, or it shows its success view
        // and waits. Only in the second case is there something left for the next Return to
        // confirm.
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return chooser(run) && !chooser(run)->userButtons().isEmpty(); }, 10000));
        // Lets the chooser settle before pointers to its buttons are taken, and reads the list
        // again afterwards.
        test::pumpEvents(100);
        DeviceUserButtonWidget* ola = nullptr;
        for (auto* b : chooser(run)->userButtons())
            if (b->label() == u"Ola Hansen")
                ola = b;
        ASSERT_TRUE(ola);
        QTest::mouseClick(ola, Qt::LeftButton);
        LoginDeviceUserView* pad = nullptr;
        // The pad is looked up in the topmost dialog on each turn, since the dialog opens some
        // time after the click and the host may have no top layer yet.
        ASSERT_TRUE(test::pumpUntil([&] {
            auto* host = DialogHost::of(&run.window());
            pad = host && host->top() ? host->top()->findChild<LoginDeviceUserView*>() : nullptr;
            return pad != nullptr;
        }));
        // Clicks 2345 digit by digit on the pad, the same PIN that answerPinGate later types on
        // the keyboard.
        for (int d : {2, 3, 4, 5})
            QTest::mouseClick(pad->numpad()->digitKey(d), Qt::LeftButton);
        QTest::mouseClick(pad->signInButton(), Qt::LeftButton);
        // On a timeout the banner's text goes into the failure message, which tells why the
        // sign-in was refused if the program said so.
        ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().status == AuthStatus::authenticated; }, 10000))
            << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    }
    // The PIN before a sale, when the tenant asks for it.
    void answerPinGate(test::ProgramRun& run, const std::function<bool()>& done)
    {
        // Waits for whichever comes first: the caller's condition, or a dialog, which is taken to
        // be the PIN prompt. If the condition already holds, nothing is typed. After typing, it
        // returns without waiting for the result, so the caller must wait for its condition
        // itself.
        ASSERT_TRUE(test::pumpUntil([&] { return done() || DialogHost::of(&run.window())->top() != nullptr; }, 10000));
        if (done())
            return;
        typeTouchSaleKeys(QStringLiteral("2345"));
        test::tap(Qt::Key_Return);
    }
    // Null when the products area shows something other than quick-sale tiles or has no tile of
    // that name, so it serves both as a wait condition and as a look-up.
    GlobalWrapItem* tile(TouchModeView* view, const QString& name)
    {
        auto* quick = qobject_cast<QuickSaleCategoryView*>(view->products()->body());
        if (!quick)
            return nullptr;
        for (GlobalWrapItem* t : quick->tiles())
            if (t->objectName() == name)
                return t;
        return nullptr;
    }

    // Belongs to the fixture, so the program's data folder outlives the ProgramRun inside the test
    // body.
    QTemporaryDir dir;
};

} // namespace

TEST_F(TouchSaleEndToEnd, ASaleOnThePadFromTheDashboardToParked)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignInOnThePad(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    TouchModeView* view = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Searched for on each turn, because the view appears only some time after sign-in.
            // The sale must also have finished its initial loading before the test acts on it.
            view = run.window().findChild<TouchModeView*>();
            return view && sale.state().initState.isComplete();
        },
        10000))
        << "the touch PC lands on the touch sale";
    ASSERT_TRUE(test::pumpUntil([&] { return view->orderPanel()->body() == OrderWidget::Body::dashboard; }, 10000));
    // The counts must have arrived before the number of parked orders is read. A number taken too
    // early would make the later comparison with one more meaningless.
    ASSERT_TRUE(test::pumpUntil([&] { return view->navBar()->state().orderCounts.isComplete(); }, 10000));
    const qint64 parkedBefore = view->navBar()->state().parkedOrdersCount();
    ASSERT_TRUE(
        test::pumpUntil([&] { return tile(view, QStringLiteral("quickSaleProduct:product-sale-visor")); }, 10000));
    test::pumpEvents(200);
    touchSalePicturesSettled(&run.window());
    test::screenshot(&run.window(), QStringLiteral("e2e_touch_sale_dashboard"));

    // Sale: the order exists at once, before any line.
    QTest::mouseClick(view->orderPanel()->dashboard()->saleButton(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(answerPinGate(run, [&] { return sale.state().openOrder() != nullptr; }));
    ASSERT_TRUE(test::pumpUntil([&] { return view->orderPanel()->body() == OrderWidget::Body::open; }, 10000))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    // Kept as a copy, since later changes replace the state it is read from; it is compared again
    // after the lines are added.
    const QString orderUid = sale.state().openOrder()->orderUid;
    EXPECT_FALSE(orderUid.isEmpty());
    EXPECT_TRUE(sale.state().openOrder()->items.isEmpty());

    // A tile tap adds one visor.
    GlobalWrapItem* visor = tile(view, QStringLiteral("quickSaleProduct:product-sale-visor"));
    // Looked up again after the sale was started, in case the tiles were rebuilt since the first
    // look-up.
    ASSERT_TRUE(visor);
    QTest::mouseClick(visor, Qt::LeftButton, {}, visor->rect().center());
    ASSERT_TRUE(test::pumpUntil([&] { return piecesOf(sale, QStringLiteral("product-sale-visor")) == 1; }, 15000))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());

    // "3*" and the visor's EAN: three more, the field empty again.
    QLineEdit* field = view->products()->header()->searchRow()->searchField()->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    test::typeText(QStringLiteral("3*7090020000770"));
    test::tap(Qt::Key_Return);
    // One piece from the tile and three from the EAN make 4, whichever lines they are on.
    ASSERT_TRUE(test::pumpUntil([&] { return piecesOf(sale, QStringLiteral("product-sale-visor")) == 4; }, 15000))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    EXPECT_EQ(field->text(), QString());
    // The later products must go into the order that the Sale button made, not into a new one.
    EXPECT_EQ(sale.state().openOrder()->orderUid, orderUid);
    test::pumpEvents(200);
    touchSalePicturesSettled(&run.window());
    test::screenshot(&run.window(), QStringLiteral("e2e_touch_sale_open"));

    // Park: the panel is empty again and the badge counts the parked order.
    auto* park = view->orderPanel()->findChild<GlobalButton*>(QStringLiteral("orderPark"));
    // The panel can hold several buttons with this name, so only one that is both visible within
    // the view and enabled will do. The pointer is cleared on each turn, so a button that
    // qualified earlier but no longer does is not clicked.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            park = nullptr;
            for (GlobalButton* b : view->orderPanel()->findChildren<GlobalButton*>(QStringLiteral("orderPark")))
                if (b->isVisibleTo(view) && b->isEnabled())
                    park = b;
            return park != nullptr;
        },
        5000));
    QTest::mouseClick(park, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return view->orderPanel()->body() == OrderWidget::Body::dashboard; }, 15000))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    // Relative to the count taken at the start, so the demo store may already hold parked orders:
    // with 2 before, the wait is for 3.
    ASSERT_TRUE(
        test::pumpUntil([&] { return view->navBar()->state().parkedOrdersCount() == parkedBefore + 1; }, 10000));
    // The state and the badge are checked separately, as the number can be right before it is
    // drawn. The expected text comes from the badge's own formatting function, so the check holds
    // however it writes a count.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* badge = view->rail()->parkedButton()->notification();
            return badge && badge->text() == NavBarButtonNotificationWidget::textFor(parkedBefore + 1);
        },
        5000));
    test::pumpEvents(200);
    touchSalePicturesSettled(&run.window());
    test::screenshot(&run.window(), QStringLiteral("e2e_touch_sale_parked"));

    // Escape on the sale screen: the main menu, once.
    view->orderPanel()->dashboard()->saleButton()->setFocus();
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return AppMainMenuDialog::current() != nullptr; }, 5000));
    // A pause before counting the layers, so that a second menu opened by the same key press would
    // have time to show up.
    test::pumpEvents(100);
    EXPECT_EQ(DialogHost::of(&run.window())->layers().size(), 1);
    test::screenshot(&run.window(), QStringLiteral("e2e_touch_sale_menu"));
    AppMainMenuDialog::close();
    test::pumpEvents(50);
}

// An order that bills a service case shows the case in a strip under the order panel's header, read
// from the stand-in's cases.
TEST_F(TouchSaleEndToEnd, AnOrderThatBillsAServiceCaseShowsItsCaseStrip)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignInOnThePad(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    TouchModeView* view = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            view = run.window().findChild<TouchModeView*>();
            return view && sale.state().initState.isComplete();
        },
        10000));
    const Order billing = test::runTask(run.root().repositories().serviceRepository().createSalesOrderForServiceOrder(
        QStringLiteral("service-case-demo-1"), QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo")));
    const api::Json* caseRow =
        standin.store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-case-demo-1"));
    ASSERT_TRUE(caseRow);
    EXPECT_EQ(caseRow->at("items")[0].at("salesOrderUid"), billing.orderUid.toStdString());

    test::runTask(sale.onOpenOrder(billing.orderUid, QStringLiteral("store-demo-1")));
    // Gives the case's button only when the order is open, the strip exists and the button is
    // visible; otherwise null. Being built but hidden is therefore not enough. The object name
    // ends in the case's uid, so a button for another case does not match.
    const auto link = [&]() -> QPushButton* {
        OrderOpenWidget* open = view->orderPanel()->openOrder();
        QWidget* strip = open ? open->billedCasesStrip() : nullptr;
        auto* l = strip ? strip->findChild<QPushButton*>(QStringLiteral("serviceOrderSaleCase_service-case-demo-1"))
                        : nullptr;
        return l && l->isVisible() ? l : nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return link() != nullptr; }, 10000)) << "the billed case is in the strip";
    EXPECT_TRUE(link()->text().contains(QString::fromStdString(caseRow->at("serviceNumber").get<std::string>())));
    test::pumpEvents(200);
    touchSalePicturesSettled(&run.window());
    test::screenshot(&run.window(), QStringLiteral("e2e_touch_sale_billed_case_strip"));
}

// In Norwegian and in German, a sale on the pad from a search to the cash payment shows every
// text of the search results (labels, buttons, the rows' names, GTINs, prices and stock) and of
// the cash payment whole (none wider or lower than its place, none cut by the views around it),
// and Qt writes no warning meanwhile.
TEST_F(TouchSaleEndToEnd, ASearchedSalePaidInCashShowsEveryLabelWholeInNorwegianAndGerman)
{
    for (const char* code : {"nb", "de"}) {
        SCOPED_TRACE(code);
        standin.reset();
        // Set after the reset, so the reset cannot undo it, and before the sign-in, so that the
        // program receives the language with the user.
        for (standin::StandinUser& user : standin.store().users)
            user.languageCode = QLatin1String(code);
        // A new folder for each language. With the first pass's data the program could start
        // already linked, while linkAndSignInOnThePad expects the onboarding page.
        QTemporaryDir folder;
        // Declared outside the inner block so that it outlives the program run: warnings written
        // while the program shuts down are counted as well.
        const test::QtWarningsRecorder warnings;
        {
            test::ProgramRun run(folder.filePath(QStringLiteral("data")));
            ASSERT_NO_FATAL_FAILURE(linkAndSignInOnThePad(run));
            SaleCubit& sale = run.root().lookup<SaleCubit>();
            TouchModeView* view = nullptr;
            ASSERT_TRUE(test::pumpUntil(
                [&] {
                    view = run.window().findChild<TouchModeView*>();
                    return view && sale.state().initState.isComplete();
                },
                10000));
            // Without this check a language that was not applied would let the pass succeed on
            // texts in the wrong language.
            ASSERT_EQ(LocalizationScope::instance().appLanguageCode(), QLatin1String(code));

            QLineEdit* field = view->products()->header()->searchRow()->searchField()->lineEdit();
            QTest::mouseClick(field, Qt::LeftButton);
            // No Return follows here: the results must come from typing alone, through the list's
            // own search.
            test::typeText(QStringLiteral("hjelm"));
            StoreProductSearchView* results = nullptr;
            ASSERT_TRUE(test::pumpUntil(
                [&] {
                    results = qobject_cast<StoreProductSearchView*>(view->products()->body());
                    return results && results->list()->rowWidgets().size() >= 3;
                },
                10000));
            test::pumpEvents(200);
            touchSalePicturesSettled(&run.window());
            // Measured only after the events and pictures have settled, when the rows have their
            // final layout. The extra checks cover the texts specific to product rows, and an
            // empty list means no text was cut.
            EXPECT_EQ(test::clippedTexts(view->products(), test::productRowTextChecks()), QStringList())
                << "the search results";
            test::screenshot(&run.window(), QStringLiteral("e2e_touch_search_results_%1").arg(QLatin1String(code)));

            // The first result's add button, then the PIN before the sale.
            GlobalButton* add = nullptr;
            // Keeps the first secondary button of the first row, as later matches are skipped once
            // one is found.
            for (GlobalButton* b : results->list()->rowWidgets().first()->findChildren<GlobalButton*>())
                if (!add && b->kind() == GlobalButtonKind::secondary)
                    add = b;
            ASSERT_TRUE(add);
            QTest::mouseClick(add, Qt::LeftButton);
            ASSERT_NO_FATAL_FAILURE(answerPinGate(
                run, [&] { return sale.state().openOrder() && !sale.state().openOrder()->items.isEmpty(); }));
            // Waits again for the same condition, because answerPinGate returns as soon as the PIN
            // is typed, before the line has been added.
            ASSERT_TRUE(test::pumpUntil(
                [&] { return sale.state().openOrder() && !sale.state().openOrder()->items.isEmpty(); }, 15000))
                << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());

            // The first featured method is cash.
            GlobalButton* cash = nullptr;
            ASSERT_TRUE(test::pumpUntil(
                [&] {
                    // The buttons are matched by the start of their name, as the rest differs by
                    // payment method. The first visible one is kept.
                    for (GlobalButton* b : view->orderPanel()->findChildren<GlobalButton*>())
                        if (!cash && b->objectName().startsWith(u"featuredPayment:") && b->isVisibleTo(view))
                            cash = b;
                    return cash != nullptr;
                },
                10000));
            QTest::mouseClick(cash, Qt::LeftButton);
            PaymentMethodInputView* input = nullptr;
            ASSERT_TRUE(test::pumpUntil(
                [&] {
                    // The view alone is not enough: the wait also asks for the denominations, the
                    // part that belongs to paying in cash. Another method's input without them
                    // would run into the timeout and not pass as cash.
                    input = run.window().findChild<PaymentMethodInputView*>();
                    return input && input->isVisible()
                        && input->findChild<QWidget*>(QStringLiteral("paymentDenominations"));
                },
                15000));
            test::pumpEvents(300);
            EXPECT_EQ(test::clippedTexts(input), QStringList()) << "the cash payment";
            test::screenshot(&run.window(), QStringLiteral("e2e_touch_cash_payment_%1").arg(QLatin1String(code)));
            // Closes the payment without completing it, and the pause that follows lets the
            // dialogs go while the window still exists.
            DialogHost::of(&run.window())->closeAll();
            test::pumpEvents(100);
        }
        // Read after the block has ended, so the whole run from start to shutdown is covered,
        // separately for each language.
        EXPECT_EQ(warnings.unexpected(), QStringList()) << "nothing but the app's own log lines";
    }
}
