/*
 * Drives the product information dialog and the package slots dialog with simulated keys and
 * clicks in a shown window, and checks what becomes visible, where the focus lands and which
 * requests go out. The fixture owns the window and a backend with queued answers. A test queues
 * its answers first and opens the dialog afterwards, because a request with nothing queued gets an
 * empty page. Loading runs in tasks on the event loop, so the tests pump events until the wanted
 * state appears before they press the next key. Widgets are found by object name, so renaming one
 * in the dialogs breaks the lookups here.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/product_reservations/product_info_reservations_tab.h"
#include "features/orders/search/order_search_view.h"
#include "features/products/product_info_dialog/product_info_dialog.h"
#include "features/products/product_package/product_package_slots_dialog.h"
#include "product_info_test_support.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/wrapped_text.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/tabs.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

using Tab = ProductInfoTabENUM;

// These must equal the path of the request exactly, without its query. The backend looks up queued
// answers by method and path, and a near miss is answered with an empty page rather than an error.
const QString kViewProductPath = infoPath(QStringLiteral("/stores/store-u/products/prod-bike"));
const QString kViewAccessPath = infoPath(QStringLiteral("/stores/store-u/warehouses/access"));
const QString kViewAddonsPath = infoPath(QStringLiteral("/products/prod-bike/addons"));
const QString kViewStockPath = infoPath(QStringLiteral("/stores/store-u/stock/prod-bike"));
const QString kViewSuppliersPath = infoPath(QStringLiteral("/products/prod-bike/suppliers"));
const QString kViewSlotsPath = infoPath(QStringLiteral("/products/prod-bike/packages/slots"));

// One page holding a single serial number. The total of 1 lies below the page size of 100, so the
// page describes itself as complete.
QByteArray viewSerialPage(const char* serial)
{
    const QJsonObject item{{"serialnumber", serial},
                           {"createdAt", "2026-01-01T00:00:00.000Z"},
                           {"lastModifiedAt", "2026-01-01T00:00:00.000Z"},
                           {"receivedAt", "2026-01-01T00:00:00.000Z"},
                           {"origin", "RECEIVE"}};
    const QJsonObject page{{"items", QJsonArray{item}},
                           {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 1}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// What one call of the add handler received. parentLineUid is empty when the handler was called
// without an order line, which stays distinct from a line whose uid is an empty string.
struct AddedAddon {
    ProductLinkTypeENUM type;
    std::optional<QString> parentLineUid;
    QString productUid;
};

// Holds the window, the backend and the page builders for one test. open only starts the dialog,
// so a test either calls openAndWait or pumps for the state it needs.
class ProductInfoDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The focus checks need an active window, since QApplication::focusWidget() is null while
        // no window of the application has the keyboard focus.
        showActive(&window);
        GlobalBanner::init(&window);
        // The reservations page as the app builds it.
        pages.reservations = [](ProductInfoPageArgs a) -> ProductInfoEnteredPage* {
            return new ProductInfoReservationsTabView(std::move(a));
        };
        // The app root gets the address of a fixture member, so the entry has to be cleared before
        // the fixture is destroyed, which TearDown does.
        AppRoot::self().replace<ProductInfoPageBuilders>(&pages);
    }
    void TearDown() override
    {
        // Closing comes first and events are pumped after it, so the dialogs wind down while the
        // banner, the page builders and the repositories still exist.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // A test may have registered openers from its own stack. Clearing both entries keeps the
        // app root from carrying pointers of this test into the next one.
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<ProductInfoPageBuilders>(nullptr);
    }

    // The product answer is queued before the dialog opens, because the backend picks an answer
    // when the request arrives. Repositories and user in args are overwritten, so callers fill in
    // just the other fields. Answers for anything else the dialog loads, such as suppliers or
    // add-ons, should be queued before this call too.
    void open(QByteArray product = infoProductWith({}), ProductInfoDialogArgs args = {})
    {
        info.backend->script("GET", kViewProductPath, 200, std::move(product));
        args.repositories = info.repositories();
        args.user = info.user;
        spawn(ProductInfoDialog::open(&window, kInfoProduct, std::move(args)), QStringLiteral("test"));
    }
    // Waits in two steps, first for a visible tab view and then for the focus on the tab bar.
    // Without the second step an arrow key pressed right away could go to another widget.
    void openAndWait(QByteArray product = infoProductWith({}), ProductInfoDialogArgs args = {})
    {
        open(std::move(product), std::move(args));
        ASSERT_TRUE(pumpUntil([&] { return tabs() != nullptr && tabs()->isVisible(); }));
        ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == tabs()->tabBar()->focusTarget(); }));
    }
    // The tab view of the dialog on top (a closed one may still wait for deletion).
    GlobalTabViewWidget* tabs() const
    {
        // Looked up afresh on each call. The result is null when no dialog is open and when the
        // one on top has no tab view, so waiting code compares it with null before using it.
        auto* layer = DialogHost::of(&window)->top();
        return layer ? layer->findChild<GlobalTabViewWidget*>(QStringLiteral("productInfoTabs")) : nullptr;
    }
    // Pumps after the key so that work posted to the event loop can run before the next check.
    // Where the outcome depends on an answer from the backend, the tests add a pumpUntil.
    void press(Qt::Key key)
    {
        tap(key);
        pumpEvents(10);
    }
    QWidget* dialog() const
    {
        auto* layer = DialogHost::of(&window)->top();
        return layer ? layer->dialog() : nullptr;
    }
    // Finds the tab by its label and not by position, so callers survive a change in the order of
    // the tabs. An unknown label is recorded as a failure.
    void goToTab(const QString& label)
    {
        ASSERT_NE(tabs(), nullptr);
        const auto widgets = tabs()->tabBar()->tabWidgets();
        for (int i = 0; i < widgets.size(); ++i)
            if (widgets[i]->tab().label == label) {
                QTest::mouseClick(widgets[i], Qt::LeftButton);
                pumpEvents(20);
                return;
            }
        ADD_FAILURE() << "no tab " << label.toStdString();
    }
    template <class W>
    QList<W*> shown(const QString& name) const
    {
        // findChildren also returns hidden widgets. isVisible is false for a widget with a hidden
        // ancestor too, so content on a tab page that is not showing is left out.
        QList<W*> out;
        for (W* w : window.findChildren<W*>(name))
            if (w->isVisible())
                out.append(w);
        return out;
    }

    // Members are destroyed in reverse order, so the window, with any dialog still in it, goes
    // before the repositories and the backend that the dialogs use. Keep this one first.
    ProductInfoContext info;
    QWidget window;
    ProductInfoPageBuilders pages;
};

TEST_F(ProductInfoDialogTest, LoadingThenErrorAndTryAgainShowsTheOverview)
{
    // Holding the path keeps the request waiting, so the loading view can be checked without
    // racing the answer. The queued 500 is taken when the request arrives and delivered on
    // release.
    info.backend->holdPaths.insert(kViewProductPath);
    info.backend->script("GET", kViewProductPath, 500, R"({"code":"ErrInternal","message":"The backend failed"})");
    spawn(ProductInfoDialog::open(&window, kInfoProduct, {.repositories = info.repositories(), .user = info.user}),
          QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return dialog() && dialog()->objectName() == "productInfoLoading"; }));
    screenshot(&window, QStringLiteral("product_info_loading"));
    // release() answers what is waiting now but leaves holdPaths as it is. Without this line the
    // retries below would be held as well.
    info.backend->holdPaths.clear();
    info.backend->release();
    ASSERT_TRUE(pumpUntil([&] { return dialog() && dialog()->objectName() == "productInfoErrorDialog"; }));
    auto* text = window.findChild<QLabel*>(QStringLiteral("productInfoErrorText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "The backend failed");
    auto* retry = window.findChild<GlobalButton*>(QStringLiteral("productInfoTryAgain"));
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == retry; }));
    screenshot(&window, QStringLiteral("product_info_error"));
    // Ctrl+Enter, as the button shows, tries again; this read fails too.
    info.backend->fail("GET", kViewProductPath);
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Two requests, the held one and this retry, prove that the shortcut read the product again.
    // The button is then looked up anew, because the error view may have been rebuilt.
    ASSERT_TRUE(pumpUntil([&] { return info.backend->countOf(kViewProductPath) == 2; }));
    ASSERT_TRUE(pumpUntil([&] {
        auto* again = window.findChild<GlobalButton*>(QStringLiteral("productInfoTryAgain"));
        return again && QApplication::focusWidget() == again;
    }));
    info.backend->script("GET", kViewProductPath, 200, infoProductWith({}));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return tabs() != nullptr && tabs()->isVisible(); }));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("productInfoOverview")).isEmpty());
}

TEST_F(ProductInfoDialogTest, ArrowsWrapAroundTheTabsAndEnterOnlyPagesWithContent)
{
    openAndWait();
    const int count = int(tabs()->tabBar()->tabWidgets().size());
    // The number is fixed because the step up from index 0 has to land on index 13. A tab added to
    // or removed from the dialog has to be counted here as well.
    ASSERT_EQ(count, 14);
    press(Qt::Key_Up);
    EXPECT_EQ(tabs()->currentIndex(), count - 1) << "from the first to the last";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("productInfoSubsidies")).isEmpty());
    press(Qt::Key_Down);
    EXPECT_EQ(tabs()->currentIndex(), 0) << "from the last to the first";
    // Media (third) without images: arrow right stays on the bar.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // Two steps down from index 0 lead to index 2. Checking the label and the visible page
    // together shows that the bar and the content moved in step.
    EXPECT_EQ(tabs()->tabBar()->tabWidgets()[2]->tab().label, productInfoTabLabel(Tab::media));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("productInfoNoMedia")).isEmpty());
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), tabs()->tabBar()->focusTarget());
    // The footer shows the product's dates under the tab list.
    auto* created = window.findChild<QLabel*>(QStringLiteral("productInfoCreatedAt"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isVisible());
    EXPECT_FALSE(created->text().isEmpty());
    press(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));
}

TEST_F(ProductInfoDialogTest, ArrowRightEntersTheMediaGalleryWhenThereAreImages)
{
    // Without this answer the gallery would get the default empty page, and arrow right would stay
    // on the bar as in the test above.
    info.backend->script("GET", infoPath(QStringLiteral("/products/prod-bike/media")), 200,
                         fixtureAnswer("catalogue", "media_page.json"));
    openAndWait();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(tabs()->currentIndex(), 2);
    auto* framed = shown<GlobalFocusableTabWidget>(QStringLiteral("productInfoMedia")).value(0);
    ASSERT_NE(framed, nullptr);
    EXPECT_FALSE(framed->hasFocusFrame());
    press(Qt::Key_Right);
    // The page is looked up again, as entering it may have rebuilt it. Frame and focus are checked
    // separately, because a frame could be shown while the focus is still elsewhere.
    framed = shown<GlobalFocusableTabWidget>(QStringLiteral("productInfoMedia")).value(0);
    ASSERT_NE(framed, nullptr);
    EXPECT_TRUE(framed->hasFocusFrame()) << "the frame shows once the page has the focus";
    EXPECT_TRUE(framed->isAncestorOf(QApplication::focusWidget()));
    screenshot(&window, QStringLiteral("product_info_media_entered"));
}

TEST_F(ProductInfoDialogTest, HoldingTheCostShortcutShowsCostFiguresUntilReleaseOrFocusLoss)
{
    info.backend->script("GET", kViewSuppliersPath, 200, infoFixture("supplier_products.json"));
    openAndWait();
    auto costShown = [&] {
        const auto costs = shown<QLabel>(QStringLiteral("productInfoCostPrice"));
        return !costs.isEmpty();
    };
    // One string per supplier, its labels joined by a space. While the cost is hidden the first
    // supplier reads BI-TM5; while it shows, the price comes in front. The second reads ZZ-9 in
    // both cases.
    auto supplierTexts = [&] {
        QStringList texts;
        for (QWidget* v : shown<QWidget>(QStringLiteral("productInfoSupplierValue"))) {
            QStringList parts;
            for (QLabel* l : v->findChildren<QLabel*>())
                parts.append(l->text());
            texts.append(parts.join(u' '));
        }
        return texts;
    };
    EXPECT_FALSE(costShown());
    EXPECT_EQ(supplierTexts(), (QStringList{"BI-TM5", "ZZ-9"}));
    // Control goes down before the letter and both stay down, so the figures can be examined while
    // the shortcut is held.
    keyDown(Qt::Key_Control, Qt::ControlModifier);
    keyDown(Qt::Key_C, Qt::ControlModifier);
    pumpEvents(10);
    ASSERT_TRUE(costShown());
    EXPECT_EQ(shown<QLabel>(QStringLiteral("productInfoCostPrice")).first()->text(),
              tallyra::test::shownAmounts("5 200,00"));
    EXPECT_EQ(supplierTexts(), (QStringList{tallyra::test::shownAmounts("5 200,00 · BI-TM5"), "ZZ-9"}))
        << "no price of 0";
    screenshot(&window, QStringLiteral("product_info_overview_cost"));
    keyUp(Qt::Key_C, Qt::ControlModifier);
    keyUp(Qt::Key_Control, {});
    pumpEvents(10);
    EXPECT_FALSE(costShown());

    // This round has no key release before the check. The keys are still down when the window is
    // told that it lost its activation, so hiding the figures must come from that event.
    keyDown(Qt::Key_Control, Qt::ControlModifier);
    keyDown(Qt::Key_C, Qt::ControlModifier);
    pumpEvents(10);
    ASSERT_TRUE(costShown());
    // sendEvent delivers the event at once and does not take ownership, so it may live on the
    // stack. A posted event would have to be on the heap.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    pumpEvents(10);
    EXPECT_FALSE(costShown()) << "no release comes once the window has lost the focus";
    keyUp(Qt::Key_C, Qt::ControlModifier);
    keyUp(Qt::Key_Control, {});
}

TEST_F(ProductInfoDialogTest, GtinsListThePrimaryLastAndCopyOnlyASingleCode)
{
    openAndWait();
    auto* gtins = shown<QWidget>(QStringLiteral("productInfoGtins")).value(0);
    ASSERT_NE(gtins, nullptr);
    // Three codes share one label with the primary one last, and with more than one code there is
    // no copy button.
    EXPECT_EQ(gtins->findChild<QLabel*>()->text(), "7040000000011, 7040000000035, 7040000000028");
    EXPECT_EQ(gtins->findChild<GlobalAnimatedCopyIconButton*>(), nullptr);
    screenshot(&window, QStringLiteral("product_info_overview"));
    // shown() searches the whole window, so the first dialog has to be gone before the second
    // opens, or its codes could be found instead.
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    // The change replaces the whole gtins array and leaves one code. That code is marked as not
    // primary, so the copy button is seen to depend on the number of codes and not on the flag.
    openAndWait(infoProductWith(
        {{"gtins", QJsonArray{QJsonObject{{"gtin", "7040000000011"}, {"primary", false}, {"type", "EAN13"}}}}}));
    gtins = shown<QWidget>(QStringLiteral("productInfoGtins")).value(0);
    ASSERT_NE(gtins, nullptr);
    EXPECT_NE(gtins->findChild<GlobalAnimatedCopyIconButton*>(), nullptr);
}

TEST_F(ProductInfoDialogTest, TheSerialFilterMatchesPartsOfTheNumbersInAnyCase)
{
    info.backend->script("GET", kViewAccessPath, 200, infoFixture("warehouse_access.json"));
    // The two warehouses get one number each, in different letter case, so one search text can
    // match both, one or neither. A warehouse with no queued answer gets an empty page and
    // therefore no section.
    info.backend->script("GET",
                         infoPath(QStringLiteral("/stores/store-u/warehouses/wh-x/stock/prod-bike/serialnumbers")), 200,
                         viewSerialPage("AB-100"));
    info.backend->script("GET",
                         infoPath(QStringLiteral("/stores/store-u/warehouses/wh-y/stock/prod-bike/serialnumbers")), 200,
                         viewSerialPage("ab-200"));
    openAndWait();
    goToTab(productInfoTabLabel(Tab::serialNumbers));
    ASSERT_TRUE(pumpUntil([&] { return !shown<QWidget>(QStringLiteral("productInfoSerialSection")).isEmpty(); }));
    auto sections = [&] {
        QStringList names;
        for (QWidget* s : shown<QWidget>(QStringLiteral("productInfoSerialSection")))
            names.append(s->property("warehouseName").toString());
        return names;
    };
    // The section for wh-y, the default warehouse in the device context, is expected first
    // although its name sorts after the other.
    EXPECT_EQ(sections(), (QStringList{"Y back room", "X shop floor"})) << "no section for an empty warehouse";
    screenshot(&window, QStringLiteral("product_info_serial_numbers"));
    tap(Qt::Key_Right);
    auto* search = window.findChild<GlobalTextFieldSearchWidget*>(QStringLiteral("productInfoSerialSearch"));
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == search->lineEdit(); }));
    struct SerialFilterCase {
        const char* typed;
        QStringList sections;
    };
    // AB is found in both AB-100 and ab-200 when case is ignored. The second text is trimmed to
    // b-2, which is part of ab-200 but not of AB-100, so one section remains. zz is in neither.
    const SerialFilterCase cases[] = {{"AB", {"Y back room", "X shop floor"}}, {" b-2 ", {"Y back room"}}, {"zz", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Selecting everything makes the typed text replace the previous one. Otherwise the second
        // case would be appended to AB and match nothing.
        search->lineEdit()->selectAll();
        typeText(QString::fromLatin1(c.typed));
        pumpEvents(10);
        EXPECT_EQ(sections(), c.sections);
    }
    // This relies on the last case having matched nothing, so a new case belongs before that one.
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("productInfoNoSerials")).isEmpty());
    // Arrow left at the start of the text goes back to the tab bar.
    search->lineEdit()->setCursorPosition(0);
    tap(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), tabs()->tabBar()->focusTarget());
    // Filtering and leaving the page work on what is already loaded, so the warehouse access has
    // been read once in the whole test.
    EXPECT_EQ(info.backend->countOf(kViewAccessPath), 1);
}

TEST_F(ProductInfoDialogTest, AddAppearsOnlyWithAHandlerAndPassesTheLinkTypeAndTheParentLine)
{
    info.backend->script("GET", kViewAddonsPath, 200, infoFixture("addon_page.json"));
    openAndWait();
    goToTab(productInfoTabLabel(Tab::insurance));
    // The three tabs visited here cover three outcomes: a row for an add-on, a header without
    // rows, and a placeholder when there is nothing to show.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("productInfoAddonRow")).size(), 1);
    EXPECT_TRUE(shown<GlobalButton>(QStringLiteral("productInfoAddonAdd")).isEmpty()) << "no handler, no Add";
    goToTab(productInfoTabLabel(Tab::service));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("productInfoAddonHeader")).isEmpty()) << "two links, empty list";
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("productInfoAddonRow")).isEmpty());
    goToTab(productInfoTabLabel(Tab::spareParts));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("productInfoNoAddons")).isEmpty());
    screenshot(&window, QStringLiteral("product_info_addons_empty"));
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    QList<AddedAddon> added;
    bool failNext = false;
    ProductInfoDialogArgs args;
    args.inSaleContext = true;
    OrderItem parent;
    parent.orderItemUid = QStringLiteral("line-7");
    args.parentOrderItem = parent;
    // The call is recorded before the handler may throw, so a failing click is still visible in
    // added. failNext is captured by reference and can therefore be switched on after the dialog
    // has taken the handler.
    args.onAddProductAddonFromInfo = [&](QWidget*, ProductLinkTypeENUM type, std::optional<OrderItem> line,
                                         QString uid) -> QCoro::Task<void> {
        added.append({type, line ? std::optional<QString>(line->orderItemUid) : std::nullopt, uid});
        if (failNext)
            throw std::runtime_error("The line offers no insurance");
        // This makes the lambda a coroutine. The exception is then stored in the task and reaches
        // the code that awaits it, instead of leaving the call itself.
        co_return;
    };
    // A queued answer serves one request. The first dialog used up the earlier one, so this dialog
    // needs its own.
    info.backend->script("GET", kViewAddonsPath, 200, infoFixture("addon_page.json"));
    openAndWait(infoProductWith({}), std::move(args));
    goToTab(productInfoTabLabel(Tab::insurance));
    const auto adds = shown<GlobalButton>(QStringLiteral("productInfoAddonAdd"));
    ASSERT_EQ(adds.size(), 1);
    screenshot(&window, QStringLiteral("product_info_insurance_in_sale"));
    QTest::mouseClick(adds[0], Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return added.size() == 1; }));
    EXPECT_EQ(added[0].type, ProductLinkTypeENUM::insurance);
    EXPECT_EQ(added[0].parentLineUid, QStringLiteral("line-7"));
    // The uid passed on is that of the add-on in the row, not that of the bike the dialog was
    // opened for.
    EXPECT_EQ(added[0].productUid, "prod-insurance");
    EXPECT_NE(DialogHost::of(&window)->top(), nullptr) << "the dialog stays open";
    // The same button is clicked again, this time with a failing handler. The error has to end up
    // in a banner, and the dialog stays open as it does after a success.
    failNext = true;
    QTest::mouseClick(adds[0], Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    EXPECT_NE(DialogHost::of(&window)->top(), nullptr);
}

TEST_F(ProductInfoDialogTest, EveryTabOfAStockProductWithData)
{
    info.backend->script("GET", kViewStockPath, 200, infoFixture("stock_lines.json"));
    info.backend->script("GET", kViewAddonsPath, 200, infoFixture("addon_page.json"));
    info.backend->script("GET", kViewSuppliersPath, 200, infoFixture("supplier_products.json"));
    info.backend->script("GET", kViewAccessPath, 200, infoFixture("warehouse_access.json"));
    openAndWait();
    const auto widgets = tabs()->tabBar()->tabWidgets();
    // Walks the tabs by keyboard. Each round first checks that the previous arrow down moved
    // exactly one tab, so a page that takes the focus or swallows the key fails at the next index.
    // The press in the last round wraps to the first tab.
    for (int i = 0; i < widgets.size(); ++i) {
        ASSERT_NE(tabs(), nullptr) << i;
        ASSERT_EQ(tabs()->currentIndex(), i);
        pumpEvents(30);
        // Turns the label into part of a file name, in lower case with underscores for spaces. The
        // index is padded to two digits, so 2 becomes 02 and the pictures sort in tab order.
        QString name = widgets[i]->tab().label.toLower().replace(u' ', u'_');
        screenshot(&window, QStringLiteral("product_info_tab_%1_%2").arg(i, 2, 10, QLatin1Char('0')).arg(name));
        press(Qt::Key_Down);
    }
    // The stock page: own store first, other stores' headers in the option colour.
    goToTab(productInfoTabLabel(Tab::warehouse));
    const auto headers = shown<QWidget>(QStringLiteral("productInfoStockHeader"));
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers[0]->property("storeUid").toString(), "store-u");
    goToTab(productInfoTabLabel(Tab::description));
    auto* text = window.findChild<QLabel*>(QStringLiteral("productInfoDescription"));
    ASSERT_NE(text, nullptr);
    // With the plain text format, markup in a description is shown as written and not rendered.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
}

TEST_F(ProductInfoDialogTest, TheReservationsPageListsTheOrdersReservingTheProductAndOpensThem)
{
    const QString searchPath = infoPath(QStringLiteral("/orders/search"));
    // The tab's count, then the page's search.
    info.backend->script("POST", searchPath, 200, infoReservationPage());
    info.backend->script("POST", searchPath, 200, infoReservationPage());
    FeatureDialogOpeners openers;
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    QStringList opened;
    bool changed = false;
    // Records the order number and answers with the current value of changed, which the test flips
    // later. The reservations page takes true as the sign to read its data again.
    openers.onOpenOrderDetailsDialog = [&](QWidget*, Order order,
                                           OrderDetailsDialogOptions) -> QCoro::Task<std::optional<bool>> {
        opened << order.orderNumber;
        co_return changed;
    };
    openAndWait();
    const auto tabWidgets = tabs()->tabBar()->tabWidgets();
    int index = 0;
    // If no tab has the label, index ends up equal to the number of tabs, and the assertion below
    // stops the test before the index is used.
    while (index < tabWidgets.size() && tabWidgets[index]->tab().label != productInfoTabLabel(Tab::reservations))
        ++index;
    ASSERT_LT(index, tabWidgets.size());
    // Reads the tab again on each call, because the count has to change while the dialog stays
    // open.
    auto count = [&] { return tabs()->tabBar()->tabWidgets()[index]->tab().count; };
    EXPECT_EQ(count(), 2);
    // Arrow keys are used instead of a click, so the test can show that moving to this tab and
    // loading its list leave the focus on the bar.
    for (int i = 0; i < index; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(tabs()->currentIndex(), index);
    auto* page = shown<ProductInfoReservationsTabView>(QStringLiteral("productInfoReservations")).value(0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->searchView(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return page->searchView()->loadedOrders().size() == 2; }));
    EXPECT_EQ(QApplication::focusWidget(), tabs()->tabBar()->focusTarget()) << "the bar keeps the focus";

    // The search asks for this product's reservations delivered from the own store.
    const auto& search = info.backend->sent.last();
    // search refers to an entry inside the backend's list, and a further request could move the
    // entries. Everything needed from it is therefore read before the next key press.
    ASSERT_EQ(search.path, searchPath);
    EXPECT_EQ(QUrlQuery(search.query).queryItemValue(QStringLiteral("sortBy")), QStringLiteral("lastModifiedAt"));
    const QJsonObject body = QJsonDocument::fromJson(search.body).object();
    EXPECT_EQ(body.value("deliverFromStoreUids").toArray(), QJsonArray{"store-u"});
    EXPECT_EQ(body.value("productUids").toArray(), QJsonArray{"prod-bike"});
    EXPECT_EQ(body.value("orderStates").toArray(), (QJsonArray{"PARKED", "CONFIRMED", "COMPLETE"}));
    EXPECT_EQ(body.value("orderTypes").toArray(), QJsonArray{"ORDER"});
    EXPECT_EQ(body.value("hasReservedLines"), QJsonValue(true));

    // Rows are found by order number within the page. The lookup is repeated after a new search,
    // because the row widgets may have been replaced.
    auto rowOf = [&](const char* number) {
        return page->findChild<GlobalListItem*>(QStringLiteral("orderRow-") + QLatin1String(number));
    };
    auto* first = rowOf("70011");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(rowOf("70007"), nullptr);
    // These parts are looked up through ListPaintedCell and not as child widgets of the row.
    for (const char* part : {"orderStateChip", "orderCustomerName"})
        EXPECT_NE(ListPaintedCell::findPart(first, QLatin1String(part)), nullptr) << part;
    EXPECT_EQ(ListPaintedCell::findPart(first, QStringLiteral("orderTotal")), nullptr);
    EXPECT_TRUE(first->actionWidgets().isEmpty()) << "no row actions";
    screenshot(&window, QStringLiteral("product_info_reservations"));

    // Arrow right puts the focus in the search field, arrow down on the first row; arrow left
    // there goes back to the tab bar.
    press(Qt::Key_Right);
    ASSERT_TRUE(pumpUntil([&] { return page->searchFocusNode()->hasFocus(); }));
    press(Qt::Key_Down);
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == first->rowButton(); }));
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), tabs()->tabBar()->focusTarget()) << "from a row";

    // An order closed without changes leaves list and count; a change searches and counts again.
    press(Qt::Key_Right);
    ASSERT_TRUE(pumpUntil([&] { return page->searchFocusNode()->hasFocus(); })) << "entered again";
    press(Qt::Key_Down);
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == first->rowButton(); }));
    // Taken after the first loading is over, so the checks below compare differences and do not
    // depend on how many searches the opening needed.
    const qsizetype searches = info.backend->countOf(searchPath);
    press(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 1; }));
    // Showing that nothing happens needs some time. Without this pump an unwanted search might
    // still be on its way when the numbers are compared.
    pumpEvents(50);
    EXPECT_EQ(opened, QStringList{"70011"});
    EXPECT_EQ(info.backend->countOf(searchPath), searches);
    EXPECT_EQ(count(), 2);
    changed = true;
    // One answer is for the list and one for the count on the tab. Both are the same page with one
    // order and a total of 1, so it does not matter which request arrives first.
    info.backend->script("POST", searchPath, 200, infoReservationPage(1));
    info.backend->script("POST", searchPath, 200, infoReservationPage(1));
    ASSERT_EQ(QApplication::focusWidget(), first->rowButton());
    press(Qt::Key_Return);
    // List and count come from separate requests and may change at different moments, so both are
    // awaited together.
    ASSERT_TRUE(pumpUntil([&] { return count() == 1 && page->searchView()->loadedOrders().size() == 1; }));
    EXPECT_EQ(opened, (QStringList{"70011", "70011"}));
    EXPECT_EQ(info.backend->countOf(searchPath), searches + 2);
    ASSERT_NE(rowOf("70011"), nullptr);
    // The focus has to return to the row of the order that was opened, even if the new search
    // built that row again.
    ASSERT_EQ(QApplication::focusWidget(), rowOf("70011")->rowButton());
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), tabs()->tabBar()->focusTarget());

    // In the search text arrow left moves the cursor, and from its start goes back.
    press(Qt::Key_Right);
    ASSERT_TRUE(pumpUntil([&] { return page->searchFocusNode()->hasFocus(); }));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    // Two characters put the cursor at 2. The first arrow left moves it to 1 and the second to 0,
    // both inside the field. The third has nothing left to move over and goes to the tab bar.
    typeText(QStringLiteral("70"));
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->cursorPosition(), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(QApplication::focusWidget(), field);
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), tabs()->tabBar()->focusTarget()) << "from the start of the text";
}

// A backend failure whose message needs more than one short line.
const char* const kLongFailure =
    R"({"code":"ErrInternal","message":"The stock service did not answer in time, please try again later"})";

// The error view fills its place, its title and subtitle each take the view's width on one line.
void expectErrorViewFills(GlobalErrorWidget* view, QWidget* place)
{
    ASSERT_TRUE(view && place);
    // place must have a layout, since its margins are subtracted: a place 600 wide with margins of
    // 20 on both sides needs a view 560 wide. A view that kept to its preferred width would fail
    // here.
    const QMargins margins = place->layout()->contentsMargins();
    EXPECT_EQ(view->width(), place->width() - margins.left() - margins.right()) << "the view fills its place";
    expectWholeWidthAndEveryLine(view, view->findChild<QLabel*>(QStringLiteral("errorMessage")), true);
    expectWholeWidthAndEveryLine(view, view->findChild<QLabel*>(QStringLiteral("errorSubtitle")), true);
}

TEST_F(ProductInfoDialogTest, TheSerialNumbersErrorTakesTheWholeWidthUnderTheAppTheme)
{
    // Set before the dialog opens, so that its widgets are created under this theme. The object
    // must live as long as the measurements below.
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    info.backend->script("GET", kViewAccessPath, 500, kLongFailure);
    openAndWait();
    goToTab(productInfoTabLabel(Tab::serialNumbers));
    GlobalErrorWidget* error = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        error = window.findChild<GlobalErrorWidget*>(QStringLiteral("productInfoSerialError"));
        return error && error->isVisible();
    }));
    // Being visible does not mean that the layout has settled, so events run once more before
    // widths are compared.
    pumpEvents(10);
    screenshot(&window, QStringLiteral("product_info_serial_error"));
    expectErrorViewFills(error, error->parentWidget());
}

// Reuses the window and the backend under a suite name of its own. Its tests open the slots dialog
// directly, without the product information dialog.
class ProductPackageSlotsDialogTest : public ProductInfoDialogTest {};

TEST_F(ProductPackageSlotsDialogTest, QuantitiesShowAsPlainNumbersAndEnterAdds)
{
    // Quantities are whole numbers in hundredths. 150 becomes 1.5x and 200 becomes 2x, without
    // trailing zeros, while 125 keeps both decimals.
    EXPECT_EQ(productPackageQuantityText(150), "1.5x");
    EXPECT_EQ(productPackageQuantityText(200), "2x");
    EXPECT_EQ(productPackageQuantityText(125), "1.25x");

    info.backend->script("GET", kViewSlotsPath, 200, infoFixture("package_slots.json"));
    StoreProduct package;
    package.productUid = kInfoProduct;
    package.name = QStringLiteral("Bike package");
    // The outer optional tells whether the dialog has finished, the inner one is its answer.
    // Dismissing gives an outer value with an empty inner one, which a single optional could not
    // tell from a dialog that is still open.
    std::optional<std::optional<bool>> answer;
    // The coroutine reaches its captures through the closure object, so run is a named local that
    // outlives both dialogs and not a temporary.
    auto run = [&]() -> QCoro::Task<void> {
        auto opening = ProductPackageSlotsDialog::open(&window, package, info.packages);
        answer = co_await std::move(opening);
    };
    auto started = test::start(run());
    auto* add = static_cast<GlobalButton*>(nullptr);
    // Enter goes to the focused widget, so it is not enough that the button exists. It must have
    // the focus before the key is pressed.
    ASSERT_TRUE(pumpUntil([&] {
        add = window.findChild<GlobalButton*>(QStringLiteral("productPackageAdd"));
        return add && QApplication::focusWidget() == add;
    }));
    QStringList chips;
    for (auto* chip : shown<GlobalChipWidget>(QStringLiteral("packageComponentQuantity")))
        chips.append(chip->findChild<QLabel*>() ? chip->findChild<QLabel*>()->text() : QString());
    EXPECT_EQ(chips, (QStringList{"1x", "1.5x", "2x"}));
    screenshot(&window, QStringLiteral("product_package_slots_dialog"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<bool>(true));

    // Without the reset the wait after Escape would succeed at once with the answer of the first
    // run.
    answer.reset();
    info.backend->script("GET", kViewSlotsPath, 200, infoFixture("package_slots.json"));
    auto started2 = test::start(run());
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<GlobalButton*>(QStringLiteral("productPackageAdd")); }));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt) << "dismissing answers none";
}

TEST_F(ProductPackageSlotsDialogTest, TheErrorTakesTheWholeWidthUnderTheAppTheme)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    info.backend->script("GET", kViewSlotsPath, 500, kLongFailure);
    StoreProduct package;
    package.productUid = kInfoProduct;
    package.name = QStringLiteral("Bike package");
    spawn(ProductPackageSlotsDialog::open(&window, package, info.packages), QStringLiteral("test"));
    GlobalErrorWidget* error = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        error = window.findChild<GlobalErrorWidget*>(QStringLiteral("productPackageSlotsError"));
        return error && error->isVisible();
    }));
    // The loading view is deleted later; outside an event loop only when asked to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lets the layout settle after the deletion, so the width that is measured is the final one.
    pumpEvents(10);
    screenshot(&window, QStringLiteral("product_package_slots_error"));
    expectErrorViewFills(error, error->parentWidget());
    tap(Qt::Key_Escape);
}

} // namespace
