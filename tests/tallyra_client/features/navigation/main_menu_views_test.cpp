/*
 * Drives the real menu widgets in a shown window with key presses and clicks, then checks the
 * focus, the breadcrumb and the active page. The fixture joins the page cubit, the menu items and
 * the navigation, and starts on Sale because its device has a till. Time is virtual: a key press
 * is followed by a step of the clock and then by the event loop, so delays pass without waiting.
 * The same helpers read the menu whether it is open as a dialog or fills the window as a page. The
 * last test does without the fixture and checks the tabs of the bottom bar.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_widget.h"
#include "features/navigation/main_menu.h"
#include "navigation_test_support.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

class MainMenuViewsTest : public ::testing::Test {
protected:
    explicit MainMenuViewsTest(MenuDeviceSetup setup = MenuDeviceSetup{true}) : context(setup) {}

    // The order matters: the handlings are loaded before the navigation is created, so the menu
    // has its rows and Sale is active from the start. The window is shown and active before the
    // field asks for the focus.
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto menu = std::make_shared<AppMenuItems>();
        menu->targets() = fullMenuTargets(calls);
        menuItems = menu;
        pages = AppPageCubit::create(answers.backend(), menu);
        // The cubit holds the menu and the menu holds this callback. A shared pointer in the
        // callback would close the circle, and neither would ever be freed.
        std::weak_ptr<AppPageCubit> weak = pages;
        menu->setOnTouchModeToggled([weak] {
            if (auto c = weak.lock())
                c->onActivePageChanged(std::nullopt);
        });
        runTask(pages->onInit());
        navigation = std::make_unique<AppNavigation>(pages);
        // Stands in for the customer search: it notes the title and the text it was given, then
        // stays open until the test completes customerSearchOpen.
        navigation->openCustomerSearch = [this](QWidget*, QString title, QString text) -> QCoro::Task<void> {
            customerSearches << title + QStringLiteral(": ") + text;
            // The coroutine waits on its own copy, so a test can put a new completer in the member
            // without touching a search that is already running. Completing the member wakes the
            // copy too.
            const Completer<bool> wait = customerSearchOpen;
            co_await wait;
        };
        navigation->attachTo(&window);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        pageField = new QLineEdit;
        pageField->setObjectName(QStringLiteral("pageField"));
        pageField->setAccessibleName(QStringLiteral("Søk"));
        column->addWidget(pageField);
        column->addStretch(1);
        window.setCentralWidget(page);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
    }
    // Runs from the inside out: a search still waiting is let go, the dialogs close, and the
    // events this causes are handled while everything exists. The page is deleted before the cubit
    // is closed, since its widgets may use the navigation.
    void TearDown() override
    {
        customerSearchOpen.complete(true);
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        delete window.centralWidget();
        pages->close();
    }

    // The dialog's task is started and not waited for, so the test goes on while the menu is open.
    // Returns null when no menu came up.
    AppMainMenu* openMenu()
    {
        spawn(AppMainMenuDialog::open(pageField), QStringLiteral("test"));
        pumpEvents(20);
        settle();
        return AppMainMenuDialog::current();
    }
    // The clock moves first, so that the events its timers cause are handled by the pump that
    // follows.
    void settle()
    {
        clock->advance(300);
        pumpEvents(10);
    }
    // An open dialog goes before a menu page in the window. Without either the result is null, and
    // the helpers below use it unchecked, so they need a menu on screen.
    AppMainMenuNavigator* nav() const
    {
        AppMainMenu* menu = AppMainMenuDialog::current();
        return menu ? menu->navigator() : window.findChild<AppMainMenuNavigator*>();
    }
    // Looks through the level shown now and returns null for a title that is not on it. Fetch the
    // row again after moving to another level or searching.
    MainMenuRowWidget* row(const QString& title) const
    {
        for (MainMenuRowWidget* r : nav()->currentLevel()->rows())
            if (r->title() == title)
                return r;
        return nullptr;
    }
    // The placeholder makes a failed comparison say that the focus was somewhere other than on a
    // row.
    QString focusedRowTitle() const
    {
        auto* r = qobject_cast<MainMenuRowWidget*>(QApplication::focusWidget());
        return r ? r->title() : QStringLiteral("<not a row>");
    }
    bool searchHasFocus() const { return QApplication::focusWidget() == nav()->searchField()->lineEdit(); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        tap(key, mods);
        settle();
    }

    // Declared first, so the virtual clock is in place before the other members are made and
    // outlives them all.
    ScopedVirtualClock clock;
    MenuTestContext context;
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    FakeHandlingAnswers answers;
    std::shared_ptr<AppPageCubit> pages;
    std::shared_ptr<AppMenuItems> menuItems;
    std::unique_ptr<AppNavigation> navigation;
    Completer<bool> customerSearchOpen;
    QStringList customerSearches;
    QMainWindow window;
    QLineEdit* pageField = nullptr;
};

// The menu opens where the active page is: in its folder, with its row marked. The focus still
// goes to the search, so typing works at once.
TEST_F(MainMenuViewsTest, OpensAtTheActivePagesFolderWithTheFocusInTheSearch)
{
    pages->onSetActivePage(AppPageENUM::orderHandlingPickups);
    AppMainMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->size(), QSize(400, 680));
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu > Order handling"));
    ASSERT_FALSE(nav()->currentLevel()->rows().isEmpty());
    // This row is added by the view and is not in the folder's children, so the first real row
    // comes second.
    EXPECT_EQ(nav()->currentLevel()->rows().first()->title(), QStringLiteral("Back"));
    EXPECT_TRUE(row(QStringLiteral("Pickups"))->isActive());
    EXPECT_FALSE(row(QStringLiteral("Deliveries"))->isActive());
    EXPECT_TRUE(searchHasFocus());
    screenshot(&window, QStringLiteral("main_menu_dialog_in_folder"));

    // Down from the search: the back row; Up again: the search.
    press(Qt::Key_Down);
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Back"));
    press(Qt::Key_Down);
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Sold, not delivered"));
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_TRUE(searchHasFocus());
}

// Left and Escape both go up one level, and the focus returns to the row that opened the folder.
// In a folder, Escape does not close the menu.
TEST_F(MainMenuViewsTest, FoldersOpenWithRightAndGoBackToTheRowThatOpenedThem)
{
    ASSERT_EQ(pages->activePageValue(), AppPageENUM::sale);
    openMenu();
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu"));
    row(QStringLiteral("Order handling"))->setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu > Order handling"));
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Sold, not delivered"));
    press(Qt::Key_Left);
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Order handling"));
    press(Qt::Key_Right);
    press(Qt::Key_Escape);
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Order handling"));
    EXPECT_TRUE(AppMainMenuDialog::current());
    // Right on a page row is not a folder: nothing opens.
    row(QStringLiteral("Sale"))->setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu"));
}

// The menu opens inside the folder here, so no row of the top level has been used yet.
TEST_F(MainMenuViewsTest, ReopeningTheFolderOfTheActivePageFocusesItsRow)
{
    pages->onSetActivePage(AppPageENUM::orderHandlingPickups);
    openMenu();
    press(Qt::Key_Down);
    press(Qt::Key_Left);
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu"));
    // No row of the top level had the focus: the folder's own row takes it.
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Order handling"));
    press(Qt::Key_Return);
    // The folder holds the active page, so the focus goes to that page's row. In the test before,
    // Sale was active and the folder's first row got it.
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Pickups"));
}

// Escape does one of three things: in a folder it goes up a level and leaves the page alone, at
// the top with another page active it switches to Sale and closes, and with Sale active it just
// closes.
TEST_F(MainMenuViewsTest, EscapeGoesBackThenSwitchesToSaleAndCloses)
{
    pages->onSetActivePage(AppPageENUM::productsProducts);
    openMenu();
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu > Products"));
    press(Qt::Key_Escape);
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu"));
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::productsProducts);
    press(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::sale);
    EXPECT_FALSE(AppMainMenuDialog::current());

    // With Sale shown, one Escape closes.
    openMenu();
    press(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_FALSE(AppMainMenuDialog::current());
    // The focus returns to the widget the menu was opened from.
    EXPECT_EQ(QApplication::focusWidget(), pageField);
}

// Text that looks like a phone number moves to the customer search: one digit is enough, and a
// plus and spaces are accepted. The menu's own search is emptied and suspended until the customer
// search closes, then gets the focus back. "a1" has a letter in it and stays an ordinary search.
TEST_F(MainMenuViewsTest, PhoneNumberLikeSearchOpensTheCustomerSearch)
{
    openMenu();
    typeText(QStringLiteral("4"));
    settle();
    EXPECT_EQ(customerSearches, QStringList{"Customers: 4"});
    EXPECT_TRUE(nav()->isSearchSuspended());
    EXPECT_EQ(nav()->searchField()->text(), QString());
    EXPECT_TRUE(nav()->cubit().state().query.isEmpty());
    customerSearchOpen.complete(true);
    pumpEvents(20);
    EXPECT_FALSE(nav()->isSearchSuspended());
    EXPECT_TRUE(searchHasFocus());

    // The old completer is already completed, so with it the next customer search would end at
    // once.
    customerSearchOpen = Completer<bool>();
    // Inserted in one go, as a paste would be, so the whole number arrives as one text.
    nav()->searchField()->lineEdit()->insert(QStringLiteral("+47 123"));
    settle();
    EXPECT_EQ(customerSearches.last(), QStringLiteral("Customers: +47 123"));
    customerSearchOpen.complete(true);
    pumpEvents(20);

    typeText(QStringLiteral("a1"));
    settle();
    EXPECT_EQ(customerSearches.size(), 2);
    EXPECT_EQ(nav()->cubit().state().query, QStringLiteral("a1"));
}

TEST_F(MainMenuViewsTest, SearchResultsPagesCloseButtonsStayAndClearingRefocuses)
{
    pages->onSetActivePage(AppPageENUM::orderHandlingPickups);
    openMenu();
    typeText(QStringLiteral("order"));
    settle();
    // The folder path survives the search, which is what lets clearing the field return to Order
    // handling further down.
    EXPECT_EQ(nav()->cubit().state().path.size(), 1);
    QStringList titles;
    for (auto* r : nav()->currentLevel()->rows())
        titles << r->title();
    EXPECT_EQ(titles,
              (QStringList{"Customer orders", "Internal order", "RMA order", "Quick totals - Order intake",
                           "Service orders"}));
    screenshot(&window, QStringLiteral("main_menu_search_results"));

    // A button runs and the menu stays.
    press(Qt::Key_Down);
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Customer orders"));
    press(Qt::Key_Return);
    EXPECT_EQ(*calls, QStringList{"customerOrders"});
    EXPECT_TRUE(AppMainMenuDialog::current());

    // Clearing: the folder levels at the old path, the search focused after 20 ms.
    EXPECT_EQ(focusedRowTitle(), QStringLiteral("Customer orders"));
    // The click is followed by a step of exactly 20 ms and not by settle, so a slower return of
    // the focus would fail here.
    nav()->searchField()->clearButton()->click();
    clock->advance(20);
    EXPECT_TRUE(searchHasFocus());
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu > Order handling"));
    EXPECT_EQ(nav()->currentLevel()->rows().first()->title(), QStringLiteral("Back"));

    // A page result switches the page and closes the menu.
    typeText(QStringLiteral("suppl"));
    settle();
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    pumpEvents(10);
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::purchaseAndReceivementSuppliers);
    EXPECT_FALSE(AppMainMenuDialog::current());
}

// A report found by the search opens over the menu; when it closes, the menu is back at its folder
// with an empty search, so what is typed next is a new search, in the dialog and on the menu page.
TEST_F(MainMenuViewsTest, ASearchIsOverOnceWhatItsRowOpenedCloses)
{
    // Replaces the recording target with one that also opens a real dialog, since the test is
    // about what happens when that dialog closes.
    menuItems->targets().buttons[AppMenuAction::warehouseHistory] = [this](QWidget* at) {
        calls->append(QStringLiteral("warehouseHistory"));
        spawn(GlobalConfirmDialog::open(at, GlobalConfirmDialogType::close, {}), QStringLiteral("test"));
    };
    // Builds the menu again, so the Stock history row runs the new target.
    runTask(pages->onInit());
    struct Place {
        const char* name;
        bool page;
        QString breadcrumb;
    };
    for (const Place& place : {Place{"menu page", true, QStringLiteral("Menu")},
                               Place{"menu dialog on Pickups", false, QStringLiteral("Menu > Order handling")}}) {
        SCOPED_TRACE(place.name);
        if (place.page) {
            // Without an active page the menu page starts at the top, which gives the plain
            // breadcrumb.
            pages->onReset();
            window.setCentralWidget(new AppMainMenuPage(*navigation));
            pumpEvents(20);
            settle();
        } else {
            // The window deletes its old central widget when it gets a new one, so pageField is no
            // longer valid here and openMenu, which uses it, cannot be called. The dialog is
            // opened from this field instead.
            auto* page = new QLineEdit;
            window.setCentralWidget(page);
            page->setFocus();
            pumpEvents(20);
            pages->onSetActivePage(AppPageENUM::orderHandlingPickups);
            spawn(AppMainMenuDialog::open(page), QStringLiteral("test"));
            pumpEvents(20);
            settle();
            ASSERT_TRUE(AppMainMenuDialog::current());
        }
        ASSERT_TRUE(searchHasFocus());
        typeText(QStringLiteral("Stock h"));
        settle();
        press(Qt::Key_Down);
        EXPECT_EQ(focusedRowTitle(), QStringLiteral("Stock history"));
        // Counted relative to what is there, because the menu is a dialog in one case and part of
        // the window in the other.
        const qsizetype layers = DialogHost::of(&window)->layers().size();
        press(Qt::Key_Return);
        ASSERT_EQ(DialogHost::of(&window)->layers().size(), layers + 1) << "the report opens over the menu";
        // The dialog on top takes this Escape. If it reached the menu as well, the layers or the
        // breadcrumb below would differ.
        press(Qt::Key_Escape);
        clock->advance(20);
        pumpEvents(10);
        EXPECT_EQ(DialogHost::of(&window)->layers().size(), layers) << "the menu stays";
        EXPECT_TRUE(nav()->searchField()->lineEdit()->text().isEmpty());
        EXPECT_TRUE(searchHasFocus());
        EXPECT_EQ(nav()->breadcrumbText(), place.breadcrumb);
        // The keys go to the field that has the focus. Had the old search been left in it, the
        // text would read "Stock hSerial".
        typeText(QStringLiteral("Serial"));
        settle();
        EXPECT_EQ(nav()->searchField()->lineEdit()->text(), QStringLiteral("Serial"));
        EXPECT_EQ(nav()->cubit().state().query, QStringLiteral("Serial"));
    }
}

// Enter does not need a focused row: pressed in the search field, it takes the best hit of the
// whole menu.
TEST_F(MainMenuViewsTest, EnterOnASearchTakesItsFirstHit)
{
    struct Case {
        QString typed;
        // At least this many hits.
        qsizetype hits;
        AppPageENUM taken;
    };
    // "sale" finds Sale before Quick totals - Sales; "Purchase" finds Purchase before Purchase requests.
    const QList<Case> cases{
        {QStringLiteral("service orders"), 1, AppPageENUM::service},
        {QStringLiteral("sale"), 2, AppPageENUM::sale},
        {QStringLiteral("Purchase"), 2, AppPageENUM::purchaseAndReceivementPurchases},
        {QStringLiteral("sale"), 2, AppPageENUM::sale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Every round starts on a page that none of the cases picks, so the check shows a real
        // switch and not a page left from the round before.
        pages->onSetActivePage(AppPageENUM::customersCustomers);
        openMenu();
        typeText(c.typed);
        settle();
        ASSERT_GE(nav()->currentLevel()->rows().size(), c.hits);
        ASSERT_TRUE(searchHasFocus());
        press(Qt::Key_Return);
        pumpEvents(10);
        EXPECT_EQ(pages->activePageValue(), c.taken) << "the first hit is taken from the search field";
        EXPECT_FALSE(AppMainMenuDialog::current());
    }

    // A search that finds nothing takes nothing.
    openMenu();
    typeText(QStringLiteral("zzzq"));
    settle();
    ASSERT_TRUE(nav()->currentLevel()->rows().isEmpty());
    press(Qt::Key_Return);
    pumpEvents(10);
    EXPECT_TRUE(AppMainMenuDialog::current());
    // The last round above ended on Sale, and a search without hits must not change that.
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::sale);
}

// With nothing typed, Enter takes the marked row and not the first one, which is Back. The page is
// already active, so the closing menu is what shows that it was taken.
TEST_F(MainMenuViewsTest, EnterOnTheEmptySearchTakesTheHighlightedRow)
{
    pages->onSetActivePage(AppPageENUM::orderHandlingPickups);
    openMenu();
    ASSERT_TRUE(searchHasFocus());
    ASSERT_TRUE(nav()->searchField()->lineEdit()->text().isEmpty());
    ASSERT_TRUE(row(QStringLiteral("Pickups"))->isActive());
    press(Qt::Key_Return);
    pumpEvents(10);
    EXPECT_FALSE(AppMainMenuDialog::current()) << "the highlighted page is taken and the menu closes";
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::orderHandlingPickups);
}

TEST_F(MainMenuViewsTest, CtrlSFocusesTheSearchAndTouchModeSwitchRepublishesThePage)
{
    openMenu();
    row(QStringLiteral("Sale"))->setFocus();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(searchHasFocus());

    // Connected after the menu has opened, so the signals counted come from the switch.
    int published = 0;
    QObject::connect(pages.get(), &CubitBase::changed, [&] { ++published; });
    row(QStringLiteral("Sale"))->setFocus();
    press(Qt::Key_Space);
    // The switch runs as a task that may outlast the key press, so the test pumps until the cubit
    // publishes, for 2000 ms at most.
    pumpUntil([&] { return published > 0; }, 2000);
    EXPECT_TRUE(context.device().isTouchMode());
    EXPECT_TRUE(pages->state().isTouchModeEnabled);
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::sale);
    EXPECT_EQ(calls->count(QStringLiteral("theme")), 1);
}

// The second onInit lands on Sale again because of the till, and the reset after it removes that
// page but keeps the built menu. That is the state in which the menu fills the window.
TEST_F(MainMenuViewsTest, MenuPageEscapeOpensSale)
{
    pages->onReset();
    runTask(pages->onInit());
    pages->onReset();
    auto* page = new AppMainMenuPage(*navigation);
    window.setCentralWidget(page);
    pumpEvents(20);
    settle();
    EXPECT_TRUE(searchHasFocus());
    screenshot(&window, QStringLiteral("main_menu_page"));
    press(Qt::Key_Escape);
    EXPECT_EQ(pages->activePageValue(), AppPageENUM::sale);
}

// The strip follows the cubit as it changes. Without an active page it shows the product name and
// has no button, so button() must be checked for null.
TEST_F(MainMenuViewsTest, PageButtonShowsTheProductOrThePageTitle)
{
    AppMainMenuDropdownOverlayWidget strip(*navigation);
    EXPECT_EQ(strip.shownText(), QStringLiteral("Sale"));
    pages->onReset();
    EXPECT_EQ(strip.shownText(), QStringLiteral("Tallyra"));
    EXPECT_FALSE(strip.button());
    runTask(pages->onInit());
    pages->onSetActivePage(AppPageENUM::purchaseAndReceivementCustomerReservations);
    EXPECT_EQ(strip.shownText(), QStringLiteral("Purchase requests"));
    ASSERT_TRUE(strip.button());
    EXPECT_EQ(strip.button()->width(), 250);
}

// Escape in the field is not used up there and reaches the page's frame, which opens the menu at
// the folder of the active page.
TEST_F(MainMenuViewsTest, AppPageEscapeOpensTheMenuUnlessADialogTakesIt)
{
    pages->onSetActivePage(AppPageENUM::productsPricelists);
    auto* body = new QLineEdit;
    auto* frame = new AppPageWidget(body);
    window.setCentralWidget(frame);
    pumpEvents(10);
    body->setFocus();
    tap(Qt::Key_Escape);
    pumpEvents(20);
    settle();
    ASSERT_TRUE(AppMainMenuDialog::current());
    EXPECT_EQ(nav()->breadcrumbText(), QStringLiteral("Menu > Products"));
    // These two go to the menu and not to the frame below: the first leaves Products, the second
    // switches to Sale and closes.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_FALSE(AppMainMenuDialog::current());
}

class MainMenuUnavailableTest : public MainMenuViewsTest {
protected:
    MainMenuUnavailableTest() : MainMenuViewsTest(MenuDeviceSetup{true, false, false, {}}) {}
};

// The row is a button that opens a dialog, so no page changes and the menu stays open under it.
TEST_F(MainMenuUnavailableTest, UnavailableRowOpensTheNotAvailableDialog)
{
    openMenu();
    MainMenuRowWidget* campaigns = row(QStringLiteral("Campaigns"));
    ASSERT_TRUE(campaigns);
    campaigns->setFocus();
    press(Qt::Key_Return);
    pumpEvents(20);
    auto* dialog = qobject_cast<GlobalDialog*>(DialogHost::of(&window)->top()->dialog());
    ASSERT_TRUE(dialog);
    auto* close = dialog->findChild<GlobalButton*>(QStringLiteral("pageNotAvailableClose"));
    ASSERT_TRUE(close);
    // Close has the focus from the start, which is why Enter alone is enough further down.
    EXPECT_EQ(QApplication::focusWidget(), close);
    settle();
    screenshot(&window, QStringLiteral("page_not_available_dialog"));
    EXPECT_LE(dialog->width(), 1280);
    // A press outside does not close it; Enter on Close does, and the menu stays.
    const int layers = int(DialogHost::of(&window)->layers().size());
    QTest::mouseClick(DialogHost::of(&window)->top(), Qt::LeftButton, {}, QPoint(5, 5));
    pumpEvents(10);
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), layers);
    press(Qt::Key_Return);
    pumpEvents(10);
    EXPECT_TRUE(AppMainMenuDialog::current());
    // One layer less: the dialog has gone and the menu's own layer is still there.
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), layers - 1);
}

// Focus and action are kept apart here: autofocus and the arrow keys move the focus, and a click
// runs the callback.
TEST(BottomNavBarTabTest, AutofocusArrowsAndThePulse)
{
    // Created before the tabs, so the pulse runs on virtual time from its first moment.
    ScopedVirtualClock clock;
    KeyRouter::instance().install();
    // The layout gives the tabs to this widget, which deletes them, so they can be created with
    // new and never freed by hand.
    QWidget bar;
    // The tabs sit on the sale page's dark bar.
    bar.setAutoFillBackground(true);
    QPalette dark = bar.palette();
    dark.setColor(QPalette::Window, ThemeManager::instance().palette().tableHeaderBackgroundColor());
    bar.setPalette(dark);
    auto* row = new QHBoxLayout(&bar);
    int tapped = 0;
    auto* sale = new BottomNavBarTabWidget(true, QStringLiteral("F1 Sale"), [&] { ++tapped; });
    auto* orders = new BottomNavBarTabWidget(false, QStringLiteral("F2 Orders"), [&] { ++tapped; });
    auto* till = new BottomNavBarTabWidget(
        false, QStringLiteral("F3 Till"), [&] { ++tapped; }, new QLabel(QStringLiteral("Open")));
    row->addWidget(sale);
    row->addWidget(orders);
    row->addWidget(till);
    bar.resize(480, 60);
    showActive(&bar);
    pumpEvents(10);
    EXPECT_EQ(sale->size(), QSize(136, 50));
    EXPECT_EQ(QApplication::focusWidget(), sale);
    ASSERT_TRUE(sale->indicator());
    // The indicator exists on the focused tab and is null on the others, so it has to be fetched
    // again when the focus moves.
    EXPECT_FALSE(orders->indicator());
    // One pulse takes 1200 ms, starting at full opacity: about half after 300 ms, near 0 after 600
    // ms and back near 1 after 1200 ms. The middle value gets a wide range, so the exact curve is
    // left open.
    clock->advance(300);
    const double half = sale->indicator()->opacity();
    EXPECT_GT(half, 0.2);
    EXPECT_LT(half, 0.8);
    clock->advance(300);
    EXPECT_NEAR(sale->indicator()->opacity(), 0.0, 0.05);
    clock->advance(600);
    EXPECT_NEAR(sale->indicator()->opacity(), 1.0, 0.05);
    screenshot(&bar, QStringLiteral("bottom_tab_focused"));

    tap(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), orders);
    EXPECT_TRUE(orders->indicator());
    EXPECT_FALSE(sale->indicator());
    tap(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), sale);
    // A tab whose autofocus turns true takes the focus.
    till->setAutofocus(true);
    EXPECT_EQ(QApplication::focusWidget(), till);
    QTest::mouseClick(orders, Qt::LeftButton);
    // One call from the click; the moves with the arrow keys and the autofocus before it added
    // none.
    EXPECT_EQ(tapped, 1);
}

} // namespace
} // namespace tallyra::test
