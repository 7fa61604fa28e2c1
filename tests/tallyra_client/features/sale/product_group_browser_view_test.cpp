// The product group browser dialog with real taps and keys: walking in and out, the search,
// Escape stepping back before it closes, and closing only once a product was added.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/product/store_product_search.h"
#include "features/sale/product_group_browser/product_group_browser_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "support/dialog_heights.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "tallyra_client/features/orders/search/order_search_test_support.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra::test {
namespace {

// An empty parent puts the group at the top level. The tests find a group by its name, since that
// is the text on its tile.
ProductGroup viewGroup(const char* uid, const char* name, const char* parent, bool hasChildren)
{
    ProductGroup g;
    g.productGroupUid = QLatin1String(uid);
    g.name = QString::fromUtf8(name);
    g.parentUid = QLatin1String(parent);
    g.hasChildren = hasChildren;
    return g;
}

// The number runs through uid, name and price, so a tile's text tells which product it shows: 2
// gives p-2, "Alpine boot 2" and a price of 150100.
StoreProduct viewProduct(int n)
{
    StoreProduct p;
    p.productUid = QStringLiteral("p-%1").arg(n);
    p.name = QStringLiteral("Alpine boot %1").arg(n);
    p.hasStoreDetails = true;
    p.storeProductDetails.price = 149900 + n * 100;
    p.productType = ProductTypeENUM::stock;
    return p;
}

// Shows the browser dialog in a real window and drives it by mouse, wheel and keys, with a sale
// behind it that has the order o1 open. open() starts the dialog, the tile helpers read and tap
// what it shows, and pagedTotal decides whether products are answered at once or held for
// answerPage().
class ProductGroupBrowserViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useOrderSearchDevice(device, false);
        KeyRouter::instance().install();
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        showActive(&window);
        GlobalBanner::init(&window);
        // The order must be open before the dialog is shown: adding a product then becomes a line
        // on o1, a call the fake can be told to refuse.
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1")));
        runTask(sale->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
    }
    void TearDown() override
    {
        // Closing the dialogs and pumping lets the coroutine started in open() run to its end
        // while the fixture still exists. It writes to the closed flag through a pointer, so it
        // must not outlive the fixture.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        sale->close();
    }
    void open()
    {
        ProductGroupBrowserArgs args;
        args.backend.listAllProductGroups = [](QString) -> QCoro::Task<QList<ProductGroup>> {
            // Unlike the other groups at the top level here, Clothing has no children, so tapping
            // it leads straight to a product search.
            co_return QList<ProductGroup>{
                viewGroup("g-sport", "Sport", "", true), viewGroup("g-ski", "Ski", "g-sport", true),
                viewGroup("g-boots", "Ski boots", "g-ski", false), viewGroup("g-bike", "Bike", "g-sport", false),
                viewGroup("g-cloth", "Clothing", "", false)};
        };
        args.backend.searchProductsForStore = [this](StoreProductSearch search, qint64, QString, QString,
                                                     qint64 page) -> QCoro::Task<StoreProductListResponse> {
            productPages << page;
            // Read at the time of each search, so a test has to set pagedTotal before it opens a
            // leaf for the answers to be held.
            if (pagedTotal) {
                // The leaf of many products answers page by page when the test says so.
                Completer<StoreProductListResponse> answer;
                // The list keeps a copy that shares its result with the local completer, so
                // completing the entry in heldPages resumes this search.
                heldPages << answer;
                co_return co_await answer;
            }
            StoreProductListResponse r;
            // Only the boots have products, six of them. Any other leaf gets an empty list with a
            // total of 0, which is how the empty text is reached.
            if (search.productGroupUids.value_or(QList<QString>{}) == QList<QString>{QStringLiteral("g-boots")})
                for (int i = 0; i < 6; ++i)
                    r.items.append(viewProduct(i));
            r.paging.totalCount = r.items.size();
            co_return r;
        };
        args.sale = sale;
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine's frame, while captures would go away with the temporary lambda once the
        // first suspension returns.
        spawn(
            [](QWidget* at, ProductGroupBrowserArgs a, bool* closed) -> QCoro::Task<void> {
                auto dialog = ProductGroupBrowserDialog::open(at, std::move(a));
                // The task ends when the dialog does, so the flag set after it tells that the
                // browser has closed.
                co_await std::move(dialog);
                *closed = true;
            }(&window, std::move(args), &closed),
            QStringLiteral("test"));
        pumpEvents(20);
        ASSERT_NE(view(), nullptr);
    }
    // Looks the view up anew at each call and gives null when no dialog is on top, so it also
    // tells whether the dialog is there.
    ProductGroupBrowserView* view()
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        return top ? top->findChild<ProductGroupBrowserView*>() : nullptr;
    }
    // Lists the texts in tile order. A tile without a text view is left out, so the size counts
    // named tiles only.
    QStringList tileNames()
    {
        QStringList names;
        for (GlobalWrapItem* t : view()->tiles())
            if (auto* text = t->body()->findChild<WrapTileTextView*>())
                names << text->text();
        return names;
    }
    void tapTile(const QString& name)
    {
        for (GlobalWrapItem* t : view()->tiles())
            if (auto* text = t->body()->findChild<WrapTileTextView*>(); text && text->text() == name) {
                QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
                pumpEvents(20);
                // Leaves right after the click, because the tap can replace the very tiles the
                // loop is walking over.
                return;
            }
        FAIL() << "no tile " << name.toStdString();
    }

    ScopedVirtualClock vc;
    TestDeviceContext device;
    QWidget window;
    // Must stay above sale, whose initializer already uses it: members are initialized in the
    // order they are declared.
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale = SaleCubit::create(fake->backend());
    // Answers page n of the held requests: products 40 (n - 1) on, at most 40, of pagedTotal.
    void answerPage(qint64 page)
    {
        StoreProductListResponse r;
        // Page 3 of 100 gives the products 80 to 99: it starts at (3 - 1) * 40, and the total cuts
        // it short of 120.
        for (int i = int((page - 1) * 40); i < std::min<int>(int(page * 40), *pagedTotal); ++i)
            r.items.append(viewProduct(i));
        r.paging.totalCount = *pagedTotal;
        // Finds the request by page number, so the pages must have been asked for in order from 1
        // and pagedTotal must be set.
        heldPages[page - 1].complete(r);
        pumpEvents(20);
    }
    // Turns the mouse wheel down over the list, up to `turns` notches or until `enough` holds.
    void wheelDown(int turns, const std::function<bool()>& enough = {})
    {
        auto* scroll = view()->findChild<QScrollArea*>(QStringLiteral("productGroupBrowserScroll"));
        ASSERT_NE(scroll, nullptr);
        QWidget* port = scroll->viewport();
        // The condition is tested before each notch, so the turning stops as soon as it holds and
        // does not scroll further than needed.
        for (int i = 0; i < turns && !(enough && enough()); ++i) {
            const QPointF at = QPointF(port->rect().center());
            // An angle delta of -120 is one notch of a common mouse wheel, turned towards the
            // user.
            QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(port, &wheel);
            // Pumping after each notch lets the view react to the new position, so a request it
            // triggers is seen before the next turn.
            pumpEvents(5);
        }
    }
    bool spinnerShown() { return view()->findChild<QWidget*>(QStringLiteral("productGroupBrowserWorking")) != nullptr; }

    QList<qint64> productPages;
    // Without a value the fake answers at once; with one it holds every product search and counts
    // that many products in all.
    std::optional<int> pagedTotal;
    QList<Completer<StoreProductListResponse>> heldPages;
    bool closed = false;
};

TEST_F(ProductGroupBrowserViewTest, TapsWalkDownAndEscapeStepsBackBeforeItCloses)
{
    open();
    EXPECT_EQ(tileNames(), (QStringList{"Clothing", "Sport"}));
    EXPECT_EQ(QApplication::focusWidget(), view()->searchField()->lineEdit()) << "the search has the focus";
    EXPECT_EQ(view()->findChild<QWidget*>(QStringLiteral("productGroupBrowserBack")), nullptr);

    tapTile(QStringLiteral("Sport"));
    EXPECT_EQ(tileNames(), (QStringList{"Bike", "Ski"}));
    tapTile(QStringLiteral("Ski"));
    tapTile(QStringLiteral("Ski boots"));
    // Sport and Ski have children, so walking through them must leave no request behind.
    EXPECT_EQ(productPages, QList<qint64>{1}) << "only the leaf asks for products";
    ASSERT_EQ(tileNames().size(), 6);
    EXPECT_EQ(tileNames().first(), "Alpine boot 0");
    auto* path = view()->findChild<GlobalBreadcrumbsWidget*>(QStringLiteral("productGroupBrowserPath"));
    ASSERT_NE(path, nullptr);
    // One label for each level walked: Sport, Ski and Ski boots.
    ASSERT_EQ(path->itemLabels().size(), 3);
    EXPECT_TRUE(path->itemLabels().first()->text().contains(QStringLiteral("Sport")));
    pumpEvents(5);
    EXPECT_TRUE(qobject_cast<GlobalWrapItem*>(QApplication::focusWidget())) << "the first tile takes the focus";
    screenshot(DialogHost::of(&window)->top(), QStringLiteral("product_group_browser_group"));

    // Each Escape goes up one level. The first leaves the products for the content of Ski, the
    // next two pass Sport and reach the top.
    tap(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_EQ(tileNames(), (QStringList{"Ski boots"}));
    tap(Qt::Key_Escape);
    tap(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_EQ(tileNames(), (QStringList{"Clothing", "Sport"}));
    EXPECT_FALSE(closed);
    tap(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_TRUE(closed) << "at the top without a search Escape closes";
}

TEST_F(ProductGroupBrowserViewTest, TheSearchListsGroupsOfEveryDepthAndEscapeClearsItFirst)
{
    open();
    ASSERT_TRUE(holdsTheKeys(view()->searchField()->lineEdit()));
    typeText(QStringLiteral("ski"));
    // The search waits 200 after the last key before it looks for groups, so the virtual clock has
    // to be moved for results to appear.
    vc->advance(200);
    pumpEvents(10);
    EXPECT_EQ(tileNames(), (QStringList{"Ski", "Ski boots"}));

    // Adds to what the field holds, so the text is now "skixx" and matches no group.
    typeText(QStringLiteral("xx"));
    vc->advance(200);
    pumpEvents(10);
    EXPECT_NE(view()->findChild<QWidget*>(QStringLiteral("productGroupBrowserNoGroups")), nullptr);

    // With a text in the field Escape only clears it. The dialog stays open and shows the level it
    // was on before the search.
    tap(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_TRUE(view()->searchField()->text().isEmpty());
    EXPECT_EQ(tileNames(), (QStringList{"Clothing", "Sport"}));
    EXPECT_FALSE(closed);

    // A result jumps straight into its group; a leaf without products says so.
    view()->searchField()->lineEdit()->setFocus();
    typeText(QStringLiteral("cloth"));
    vc->advance(200);
    pumpEvents(10);
    // Clothing is a leaf for which the fake has no products, so this one tap checks both the jump
    // and the empty text.
    tapTile(QStringLiteral("Clothing"));
    EXPECT_TRUE(view()->searchField()->text().isEmpty()) << "choosing a result empties the field";
    EXPECT_NE(view()->findChild<QWidget*>(QStringLiteral("productGroupBrowserNoProducts")), nullptr);
}

// Scrolling the products of a leaf by wheel and keys asks for the next page near the end, one
// request at a time, and shows it below the products already there; after the last page none.
TEST_F(ProductGroupBrowserViewTest, ScrollingNearTheEndLoadsTheNextPageOnceAndShowsIt)
{
    // Set before the leaf is opened, so that its first search is held. 100 products make pages of
    // 40, 40 and 20.
    pagedTotal = 100;
    open();
    tapTile(QStringLiteral("Sport"));
    tapTile(QStringLiteral("Ski"));
    tapTile(QStringLiteral("Ski boots"));
    ASSERT_EQ(productPages, QList<qint64>{1});
    answerPage(1);
    ASSERT_EQ(tileNames().size(), 40);
    auto* scroll = view()->findChild<QScrollArea*>(QStringLiteral("productGroupBrowserScroll"));
    ASSERT_NE(scroll, nullptr);
    // The layout has to settle first. Without a real distance to scroll, the start of the list
    // would already lie near its end and the check that nothing loads early would mean nothing.
    ASSERT_TRUE(pumpUntil([&] { return scroll->verticalScrollBar()->maximum() > 300; }))
        << "the first page fills more than the list shows";
    EXPECT_EQ(productPages, QList<qint64>{1}) << "nothing more before the seller scrolls";

    wheelDown(40, [&] { return productPages.size() > 1; });
    EXPECT_EQ(productPages, (QList<qint64>{1, 2})) << "the wheel near the end asks for page 2";
    EXPECT_TRUE(spinnerShown());
    // Page 2 is still unanswered, so the list has not grown and these turns keep it near the end,
    // where a second request would be triggered.
    wheelDown(10);
    EXPECT_EQ(productPages, (QList<qint64>{1, 2})) << "no second request while one runs";
    answerPage(2);
    QStringList names = tileNames();
    ASSERT_EQ(names.size(), 80);
    // Entries 39 and 40 are the seam between the pages: a lost or repeated product would show
    // here.
    EXPECT_EQ(names[39], "Alpine boot 39");
    EXPECT_EQ(names[40], "Alpine boot 40") << "page 2 follows page 1";
    EXPECT_FALSE(spinnerShown());

    // Keys scroll the list as well: Page Down from the focused tile up to the end.
    for (int i = 0; i < 40 && productPages.size() < 3; ++i) {
        // Stops as soon as page 3 is asked for; the limit of 40 keeps the test from running on if
        // the keys do not scroll.
        keyDown(Qt::Key_PageDown, {}, 0, false, QString(), scroll);
        pumpEvents(5);
    }
    EXPECT_EQ(productPages, (QList<qint64>{1, 2, 3}));
    answerPage(3);
    names = tileNames();
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names.last(), "Alpine boot 99");
    wheelDown(40);
    EXPECT_EQ(productPages.size(), 3) << "100 of 100 shown: no more pages";
    screenshot(DialogHost::of(&window)->top(), QStringLiteral("product_group_browser_paged"));
}

// In the least window and in a taller one the browser is as tall as it asks where it has room and
// fits the window where it has not; the keys reach the last tile of a long group there.
TEST_F(ProductGroupBrowserViewTest, FitsTheLeastWindowAndATallerOneAndTheKeysReachTheLastTile)
{
    for (const int height : {720, 960}) {
        SCOPED_TRACE(height);
        window.resize(1280, height);
        pumpEvents(20);
        // A total of 40 makes the first page the only one. The lists are emptied in each round so
        // that page 1 is entry 0 of heldPages again.
        pagedTotal = 40;
        heldPages.clear();
        productPages.clear();
        open();
        tapTile(QStringLiteral("Sport"));
        tapTile(QStringLiteral("Ski"));
        tapTile(QStringLiteral("Ski boots"));
        answerPage(1);
        ASSERT_EQ(tileNames().size(), 40);
        auto* dialog =
            DialogHost::of(&window)->top()->findChild<GlobalDialog*>(QStringLiteral("productGroupBrowserDialog"));
        ASSERT_NE(dialog, nullptr);
        expectDialogFitsItsWindow(dialog);
        // Starts from the first tile as if it had been reached by Tab, so that the keys have to
        // travel the whole list and scroll it along.
        view()->tiles().first()->setFocus(Qt::TabFocusReason);
        expectKeysReach(dialog, view()->tiles().last(), Qt::Key_Tab, 45);
        screenshot(&window, QStringLiteral("product_group_browser_last_tile_%1").arg(height));
        // Removes this round's dialog before the window is resized again, since the helpers look
        // only at the topmost one.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

TEST_F(ProductGroupBrowserViewTest, ClosesOnlyOnceAProductWasAdded)
{
    open();
    // The text names the call together with its order and product, so p-1 is refused while the
    // later p-2 goes through.
    fake->failing << QStringLiteral("createOrderItem o1 p-1");
    runTask(sale->onProductAdded(viewProduct(1), {}, 1));
    // Waits until the add has left the in-progress state, so that the checks see its outcome and
    // not a step on the way.
    saleSpinUntil([&] { return !sale->state().productAddState.isInProgress(); });
    pumpEvents(10);
    ASSERT_TRUE(sale->state().productAddState.isError());
    EXPECT_FALSE(closed) << "a refused line keeps the browser open";

    runTask(sale->onProductAdded(viewProduct(2), {}, 1));
    saleSpinUntil([&] { return sale->state().productAddState.isComplete(); });
    pumpEvents(10);
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace tallyra::test
