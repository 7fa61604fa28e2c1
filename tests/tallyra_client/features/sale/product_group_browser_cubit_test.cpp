// The product group browser's controller: the group tree read once, the search over every depth,
// walking in and out, and the paged products of a leaf group with the answers it drops.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/completer.h"
#include "core/time/clock.h"
#include "data/models/product/store_product_search.h"
#include "features/sale/product_group_browser/product_group_browser_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_client/features/orders/search/order_search_test_support.h"

using namespace tallyra;

namespace {

// A refusal that carries the backend's own words.
class BrowserRefusal final : public std::runtime_error, public UserFacingFailure {
public:
    explicit BrowserRefusal(const char* text) : std::runtime_error(text) {}
    // Hands back the constructor's text through what(), which lets the tests expect the exact
    // words in an error state.
    std::optional<QString> userMessage() const override { return QString::fromUtf8(what()); }
};

// An empty parent marks a top-level group. hasChildren decides what choosing the group does: walk
// into it, or load its products.
ProductGroup browserGroup(const char* uid, const char* name, const char* parent, bool hasChildren)
{
    ProductGroup g;
    g.productGroupUid = QLatin1String(uid);
    g.name = QString::fromUtf8(name);
    g.parentUid = QLatin1String(parent);
    g.hasChildren = hasChildren;
    return g;
}

// Sport > Ski > (Boots, Skis), Sport > Bike; Clothing; "Ski wax" hangs under Clothing.
QList<ProductGroup> browserTree()
{
    // The lower-case "boots" beside "Skis" makes the sort rule visible: ordered by character code,
    // the capital S would come first.
    return {browserGroup("g-sport", "Sport", "", true),        browserGroup("g-ski", "Ski", "g-sport", true),
            browserGroup("g-boots", "boots", "g-ski", false),  browserGroup("g-skis", "Skis", "g-ski", false),
            browserGroup("g-bike", "Bike", "g-sport", false),  browserGroup("g-cloth", "Clothing", "", true),
            browserGroup("g-wax", "Ski wax", "g-cloth", false)};
}

// The arguments of one product search, kept so that a test can check a request while its answer is
// still held back.
struct ProductCall {
    QList<QString> groupUids;
    qint64 pageSize = 0;
    qint64 page = 0;
    QString storeUid;
    QString tenantUid;
};

// Runs the cubit against a fake backend whose product searches stay open until the test ends them.
// Entry n of calls and entry n of held belong to the same search, so answer(1, ...) ends the
// second one sent. The group tree is answered at once, and each test starts with it loaded.
class ProductGroupBrowserCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        ProductGroupBrowserBackend b;
        b.listAllProductGroups = [this](QString tenantUid) -> QCoro::Task<QList<ProductGroup>> {
            EXPECT_EQ(tenantUid, "tenant-demo");
            ++groupReads;
            if (failGroups)
                throw BrowserRefusal("groups down");
            co_return browserTree();
        };
        b.searchProductsForStore = [this](StoreProductSearch search, qint64 pageSize, QString storeUid,
                                          QString tenantUid, qint64 page) -> QCoro::Task<StoreProductListResponse> {
            // Recorded before the coroutine suspends, so the request can be inspected as soon as
            // the cubit has sent it.
            calls.append({search.productGroupUids.value_or(QList<QString>{}), pageSize, page, storeUid, tenantUid});
            Completer<std::optional<StoreProductListResponse>> c;
            // Copies of a Completer share one result: completing the copy in held resumes the
            // co_await on the local one. A value without a response stands for a failed search and
            // becomes the exception.
            held.append(c);
            std::optional<StoreProductListResponse> r = co_await c;
            if (!r)
                throw BrowserRefusal("products down");
            co_return *r;
        };
        cubit = std::make_shared<ProductGroupBrowserCubit>(b);
        test::runTask(cubit->onInit());
        ASSERT_TRUE(cubit->state().groups.isComplete());
    }
    void TearDown() override
    {
        // Closing comes first, so the refusals sent below reach a cubit that has already ended.
        // The loop also passes completers a test has answered, so completing one twice has to be
        // harmless.
        cubit->close();
        // Searches a test left unanswered are refused, so that no task is left waiting for them.
        for (const auto& c : held)
            c.complete(std::nullopt);
        test::pumpEvents(5);
    }

    // Builds count products numbered from first, with total as the backend's count over all pages:
    // page(40, 5, 45) holds p-40 to p-44 and says that 45 exist.
    static StoreProductListResponse page(int first, int count, qint64 total)
    {
        StoreProductListResponse r;
        for (int i = 0; i < count; ++i) {
            StoreProduct p;
            p.productUid = QStringLiteral("p-%1").arg(first + i);
            r.items.append(p);
        }
        r.paging.totalCount = total;
        r.paging.pageSize = 40;
        return r;
    }
    // Ends the search with this index, counted from 0 in sending order, and pumps events so that
    // the cubit has taken the answer before the test looks at its state.
    void answer(int call, StoreProductListResponse r)
    {
        held.at(call).complete(std::move(r));
        test::pumpEvents(5);
    }
    // Completing without a response makes the fake throw "products down" inside the waiting
    // search.
    void fail(int call)
    {
        held.at(call).complete(std::nullopt);
        test::pumpEvents(5);
    }
    // The tree is static, so the returned reference stays valid after the call. An unknown uid
    // throws, which stops a test with a mistyped group at once.
    const ProductGroup& group(const char* uid)
    {
        static const QList<ProductGroup> tree = browserTree();
        for (const ProductGroup& g : tree)
            if (g.productGroupUid == QLatin1String(uid))
                return g;
        throw std::logic_error("no such group");
    }
    static QStringList names(const QList<ProductGroup>& groups)
    {
        QStringList out;
        for (const ProductGroup& g : groups)
            out << g.name;
        return out;
    }

    // Declared first, so the virtual clock exists before the cubit is made and is destroyed after
    // it.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    int groupReads = 0;
    bool failGroups = false;
    QList<ProductCall> calls;
    QList<Completer<std::optional<StoreProductListResponse>>> held;
    std::shared_ptr<ProductGroupBrowserCubit> cubit;
};

TEST_F(ProductGroupBrowserCubitTest, TheTopLevelAndThePathFollowTheTreeSortedByName)
{
    EXPECT_EQ(names(cubit->state().currentChildGroups()), (QStringList{"Clothing", "Sport"}));
    EXPECT_TRUE(cubit->state().currentPath().isEmpty());

    cubit->onGroupSelected(group("g-sport"));
    cubit->onGroupSelected(group("g-ski"));
    EXPECT_TRUE(calls.isEmpty()) << "groups with children fetch no products";
    EXPECT_TRUE(cubit->state().products.isIdle());
    EXPECT_EQ(names(cubit->state().currentChildGroups()), (QStringList{"boots", "Skis"})) << "lower-case order";
    EXPECT_EQ(names(cubit->state().currentPath()), (QStringList{"Sport", "Ski"}));

    // Walks Ski, Sport, top level; the third step back, taken at the top, must change nothing.
    cubit->onGoBack();
    EXPECT_EQ(cubit->state().currentGroupUid, QStringLiteral("g-sport"));
    cubit->onGoBack();
    EXPECT_FALSE(cubit->state().currentGroupUid.has_value()) << "an empty parent is the top level";
    cubit->onGoBack();
    EXPECT_FALSE(cubit->state().currentGroupUid.has_value());

    // A breadcrumb to a leaf loads its products; to none goes to the top.
    cubit->onNavigateToGroup(QStringLiteral("g-bike"));
    ASSERT_EQ(calls.size(), 1);
    // The search for the bike's products is still open here. Leaving the leaf does not wait for
    // it, and TearDown ends it.
    cubit->onNavigateToGroup(std::nullopt);
    EXPECT_FALSE(cubit->state().currentGroupUid.has_value());
    EXPECT_EQ(groupReads, 1) << "navigating never reads the tree again";
}

TEST_F(ProductGroupBrowserCubitTest, TheSearchFindsGroupsAtEveryDepthAfterTheDebounce)
{
    cubit->onGroupSelected(group("g-sport"));
    // The outer spaces and the capitals must not matter for the match: the text finds the same
    // groups as "ski" would.
    cubit->onSearchTextChanged(QStringLiteral("  SKI "));
    EXPECT_EQ(cubit->state().searchText, "  SKI ") << "kept as typed";
    EXPECT_TRUE(cubit->state().isSearching());
    // Stopping at 199 and then adding 1 pins the debounce at exactly 200: nothing may be listed
    // earlier, and the results must be there on the dot.
    vc->advance(199);
    test::pumpEvents(3);
    EXPECT_TRUE(cubit->state().searchResults.isEmpty());
    vc->advance(1);
    test::pumpEvents(3);
    // The search covers the whole tree although Sport is open, so "Ski wax" under Clothing is
    // found. It sorts before "Skis" because a space comes before a letter.
    EXPECT_EQ(names(cubit->state().searchResults), (QStringList{"Ski", "Ski wax", "Skis"}));

    // Choosing a result jumps into it with the search cleared.
    cubit->onGroupSelected(cubit->state().searchResults.at(1));
    EXPECT_EQ(cubit->state().currentGroupUid, QStringLiteral("g-wax"));
    EXPECT_TRUE(cubit->state().searchText.isEmpty());
    EXPECT_TRUE(cubit->state().searchResults.isEmpty());
    EXPECT_EQ(names(cubit->state().currentPath()), (QStringList{"Clothing", "Ski wax"}));

    // Spaces only count as no search, and a pending search is cancelled.
    cubit->onSearchTextChanged(QStringLiteral("bo"));
    // "bo" would match the boots group 200 later. Replacing it with spaces before that must cancel
    // the waiting search, and the long advance shows that it does not fire.
    cubit->onSearchTextChanged(QStringLiteral("   "));
    EXPECT_TRUE(cubit->state().searchText.isEmpty());
    vc->advance(500);
    test::pumpEvents(3);
    EXPECT_TRUE(cubit->state().searchResults.isEmpty());

    cubit->onSearchTextChanged(QStringLiteral("nothing like it"));
    vc->advance(200);
    test::pumpEvents(3);
    // A search without a match is still a search, so empty results alone do not mean that nobody
    // is searching.
    EXPECT_TRUE(cubit->state().isSearching());
    EXPECT_TRUE(cubit->state().searchResults.isEmpty());
}

TEST_F(ProductGroupBrowserCubitTest, ALeafPagesFortyAtATimeAndStopsAtTheTotal)
{
    // total is what the backend reports for all pages, firstCount what the first page holds. More
    // pages are expected only while firstCount is below total: 40 of 45 goes on, 40 of 40 stops
    // although the page is full.
    struct Case {
        const char* name;
        qint64 total;
        int firstCount;
        bool more;
    };
    for (const Case& c :
         {Case{"40 of 40", 40, 40, false}, Case{"40 of 45", 45, 40, true}, Case{"3 of 3", 3, 3, false}}) {
        SCOPED_TRACE(c.name);
        // The same cubit serves all cases, so the lists are emptied to let index 0 mean this
        // case's first request. Each case answers what it asked for, so no waiting search is lost
        // from held.
        calls.clear();
        held.clear();
        // Choosing the group that is already shown starts again from page 1, which is what makes
        // the second and third case independent of the ones before.
        cubit->onGroupSelected(group("g-boots"));
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.at(0).groupUids, QList<QString>{QStringLiteral("g-boots")});
        EXPECT_EQ(calls.at(0).pageSize, 40);
        EXPECT_EQ(calls.at(0).page, 1);
        EXPECT_EQ(calls.at(0).storeUid, "store-own");
        EXPECT_EQ(calls.at(0).tenantUid, "tenant-demo");
        EXPECT_TRUE(cubit->state().products.isInProgress());
        cubit->onLoadMoreProducts();
        EXPECT_EQ(calls.size(), 1) << "no further page while the first is on its way";

        answer(0, page(0, c.firstCount, c.total));
        ASSERT_TRUE(cubit->state().products.isComplete());
        EXPECT_EQ(cubit->state().products.data->size(), c.firstCount);
        EXPECT_EQ(cubit->state().hasMoreProducts, c.more);
        cubit->onLoadMoreProducts();
        EXPECT_EQ(calls.size(), c.more ? 2 : 1);
        if (!c.more)
            continue;
        EXPECT_TRUE(cubit->state().isLoadingMoreProducts);
        EXPECT_EQ(calls.at(1).page, 2);
        cubit->onLoadMoreProducts();
        EXPECT_EQ(calls.size(), 2) << "no second load while one runs";
        // The five products numbered from 40 must be appended to the first forty, giving p-44 as
        // the last of 45 and reaching the total.
        answer(1, page(40, 5, 45));
        EXPECT_EQ(cubit->state().products.data->size(), 45);
        EXPECT_EQ(cubit->state().products.data->last().productUid, "p-44");
        EXPECT_EQ(cubit->state().productsPage, 2);
        EXPECT_FALSE(cubit->state().hasMoreProducts);
        EXPECT_FALSE(cubit->state().isLoadingMoreProducts);
    }
}

TEST_F(ProductGroupBrowserCubitTest, AnswersForAGroupNoLongerShownAreDropped)
{
    cubit->onGroupSelected(group("g-boots"));
    cubit->onGroupSelected(group("g-skis"));
    ASSERT_EQ(calls.size(), 2);
    // Answered out of turn: the boots were asked for first but the skis are shown now. Had the
    // answer been taken, the products would be complete with seven entries.
    answer(0, page(0, 7, 7));
    EXPECT_TRUE(cubit->state().products.isInProgress()) << "the boots' answer is dropped";
    // Numbered from 100, so the first product's uid tells which answer ended up in the state.
    answer(1, page(100, 2, 2));
    ASSERT_TRUE(cubit->state().products.isComplete());
    EXPECT_EQ(cubit->state().products.data->first().productUid, "p-100");

    // A failure for a group left meanwhile is dropped too.
    cubit->onGroupSelected(group("g-bike"));
    // Back from the bike leads to Sport, a group with children, where the products are idle. The
    // failure that follows must not turn that into an error.
    cubit->onGoBack();
    fail(2);
    EXPECT_TRUE(cubit->state().products.isIdle());
}

TEST_F(ProductGroupBrowserCubitTest, AFirstPageFailureIsAnErrorALaterOneIsSilent)
{
    cubit->onGroupSelected(group("g-boots"));
    fail(0);
    ASSERT_TRUE(cubit->state().products.isError());
    EXPECT_EQ(cubit->state().products.error, "products down");

    // Choosing the group again after the error sends a new first page, which is call 1.
    cubit->onGroupSelected(group("g-boots"));
    answer(1, page(0, 40, 90));
    cubit->onLoadMoreProducts();
    // The failed page 2 leaves the page number and hasMoreProducts as they were, so the next
    // attempt asks for page 2 again and skips nothing.
    fail(2);
    EXPECT_TRUE(cubit->state().products.isComplete());
    EXPECT_EQ(cubit->state().products.data->size(), 40) << "the loaded products stay";
    EXPECT_FALSE(cubit->state().isLoadingMoreProducts);
    EXPECT_TRUE(cubit->state().hasMoreProducts);
    cubit->onLoadMoreProducts();
    ASSERT_EQ(calls.size(), 4) << "the next scroll tries again";
    EXPECT_EQ(calls.at(3).page, 2);
}

// Stands outside the fixture, whose SetUp demands that the tree was read.
TEST(ProductGroupBrowserCubitInit, AFailedTreeReadIsAnErrorWithItsText)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::useOrderSearchDevice(device, false);
    ProductGroupBrowserBackend b;
    b.listAllProductGroups = [](QString) -> QCoro::Task<QList<ProductGroup>> {
        throw BrowserRefusal("groups down");
        // Never reached, but a co_return in the body is what makes the lambda a coroutine. The
        // exception is therefore stored in the returned task and met when it is awaited, as with a
        // backend that fails while answering.
        co_return QList<ProductGroup>{};
    };
    auto cubit = std::make_shared<ProductGroupBrowserCubit>(b);
    test::runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().groups.isError());
    EXPECT_EQ(cubit->state().groups.error, "groups down");
    cubit->close();
}

} // namespace
