/*
 * Checks the brand and group sections of the product search filter, first through their cubits and
 * then through the real dialog. The plain tests build brands in code or read a group tree from a
 * fixture, step a virtual clock past the search pause and compare the resulting state. The fixture
 * class signs in a tenant and store, scripts the HTTP answers, shows a search view and opens the
 * dialog over it. Its tests then click rows or press keys, pump events until the view's filter
 * changes, and compare boxes, filter and, for a group tick, the request body.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "features/products/search/product_search_views.h"
#include "features/products/search/store_product_search_filter_dialog.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/expansion_panel.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Reads the fixture anew on each call and returns the tree as a flat list, where parentUid alone
// links a child to its parent. A key absent from the JSON becomes an empty string, and an
// unreadable answer gives an empty list rather than a failure.
QList<ProductGroup> filterTreeGroups()
{
    QList<ProductGroup> out;
    const QJsonArray items = QJsonDocument::fromJson(test::fixtureAnswer("products", "product_group_tree_page.json"))
                                 .object()
                                 .value("items")
                                 .toArray();
    for (const auto& v : items) {
        const QJsonObject o = v.toObject();
        ProductGroup g;
        g.productGroupUid = o.value("productGroupUid").toString();
        g.parentUid = o.value("parentUid").toString();
        g.name = o.value("name").toString();
        out.append(g);
    }
    return out;
}

// An unknown uid gives a default group with an empty productGroupUid, not a failure, so a mistyped
// uid in a test shows up only as an odd result further on.
ProductGroup filterTreeGroup(const QString& uid)
{
    for (const ProductGroup& g : filterTreeGroups())
        if (g.productGroupUid == uid)
            return g;
    return {};
}

// Keeps the order of the groups, so comparing with a QStringList checks the order as well as the
// members.
QStringList filterGroupUids(const QList<ProductGroup>& groups)
{
    QStringList out;
    for (const auto& g : groups)
        out << g.productGroupUid;
    return out;
}

Brand filterBrand(const char* uid, const char* name)
{
    Brand b;
    b.brandUid = uid;
    b.name = name;
    return b;
}

TEST(StoreProductFilterSections, BrandSearchFiltersAfterItsPauseInAnyCase)
{
    ScopedVirtualClock vc;
    const QList<Brand> brands{filterBrand("b1", "Trek"), filterBrand("b2", "Abus"), filterBrand("b3", "Treklite")};
    struct BrandSearchCase {
        const char* name;
        QString typed;
        QStringList shownAtOnce;
        QStringList shownAfterPause;
    };
    // The typed text is matched as a substring with its spaces kept: " abus" finds nothing,
    // because no name holds a space before "abus". Three spaces would match no name either, yet
    // all brands are expected, so blank text counts as no search.
    const BrandSearchCase cases[] = {
        {"capitals find any case", "TREK", {"Trek", "Abus", "Treklite"}, {"Trek", "Treklite"}},
        {"spaces only show all at once", "   ", {"Trek", "Abus", "Treklite"}, {"Trek", "Abus", "Treklite"}},
        {"the text as typed, not trimmed", " abus", {"Trek", "Abus", "Treklite"}, {}},
    };
    auto names = [](const QList<Brand>& bs) {
        QStringList out;
        for (const auto& b : bs)
            out << b.name;
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cubit for each case, so neither the text nor a pending search carries over from
        // the one before.
        BrandFilterSearchCubit cubit(brands, {});
        EXPECT_FALSE(cubit.state().isExpanded) << "nothing chosen: closed";
        cubit.onSearchTextChanged(c.typed);
        EXPECT_EQ(names(cubit.state().filteredItems), c.shownAtOnce);
        // Pins the pause to exactly 200: at 199 the list is still the full one, and one step more
        // filters it.
        vc->advance(199);
        EXPECT_EQ(names(cubit.state().filteredItems), c.shownAtOnce);
        vc->advance(1);
        EXPECT_EQ(names(cubit.state().filteredItems), c.shownAfterPause);
        cubit.close();
    }
    BrandFilterSearchCubit chosen(brands, {QStringLiteral("b2")});
    EXPECT_TRUE(chosen.state().isExpanded) << "a chosen brand opens the panel";
    // Had this search run, only Trek and Treklite would be left. Abus in the list after 300, well
    // past the pause of 200, shows that the empty text dropped it.
    chosen.onSearchTextChanged(QStringLiteral("tre"));
    chosen.onSearchTextChanged(QString());
    vc->advance(300);
    EXPECT_EQ(names(chosen.state().filteredItems), (QStringList{"Trek", "Abus", "Treklite"}))
        << "clearing cancels the pending search";
    chosen.close();
}

TEST(StoreProductFilterSections, GroupSearchShowsMatchesAtTheTopAndOpensTheTree)
{
    ScopedVirtualClock vc;
    const QList<ProductGroup> all = filterTreeGroups();
    // The chosen group is the leaf of the chain pg-bikes, pg-mtb, pg-hardtail, so the expected set
    // holds all three plus the key that stands for the panel itself.
    ProductGroupFilterSearchCubit cubit(all, {filterTreeGroup("pg-hardtail")});
    EXPECT_EQ(cubit.state().expandedGroups,
              (QSet<QString>{kProductGroupListExpandedKey, "pg-hardtail", "pg-mtb", "pg-bikes"}))
        << "a chosen group opens the panel and its ancestors";

    cubit.onSearchTextChanged(QStringLiteral("HARD"));
    // The text is in the state at once; only the filtering waits for the pause.
    EXPECT_EQ(cubit.state().searchText, "HARD");
    vc->advance(200);
    EXPECT_EQ(filterGroupUids(cubit.state().filteredItems), QStringList{"pg-hardtail"});
    // One more than the number of groups, since the panel's own key sits in the same set as the
    // group uids.
    EXPECT_EQ(cubit.state().expandedGroups.size(), all.size() + 1) << "all of the tree open while searching";
    cubit.onSearchTextChanged(QString());
    EXPECT_EQ(cubit.state().expandedGroups.size(), all.size() + 1) << "clearing keeps them open";
    // The search left each group open, so this toggle must close pg-mtb. The same holds for the
    // panel's key below.
    cubit.toggleExpansion(QStringLiteral("pg-mtb"));
    EXPECT_FALSE(cubit.state().expandedGroups.contains("pg-mtb"));
    cubit.toggleMainExpansion();
    EXPECT_FALSE(cubit.state().expandedGroups.contains(kProductGroupListExpandedKey));
    cubit.close();

    struct GroupMatchCase {
        const char* text;
        QStringList expected;
    };
    // A match is returned as itself, without its ancestors: "demper" gives pg-full alone, not
    // pg-mtb or pg-bikes above it.
    const GroupMatchCase matches[] = {
        {"sykler", {"pg-bikes"}},           // the parent matches: its subtree is not searched
        {"er", {"pg-bikes", "pg-helmets"}}, // "Sykler" itself, and "Hjelmer" under "Utstyr"
        {"demper", {"pg-full"}},
        {"nothing", {}},
    };
    for (const auto& m : matches) {
        SCOPED_TRACE(m.text);
        EXPECT_EQ(filterGroupUids(ProductGroupFilterSearchCubit::matchingGroups(all, m.text, true)), m.expected);
    }
}

// The tick is worked out from the group and its whole subtree: ticked when all of them are chosen,
// unticked when none is, mixed otherwise. With pg-hardtail and pg-full chosen but not pg-mtb, two
// of the three are chosen, so pg-mtb is mixed. A leaf has only itself to count and so cannot be
// mixed.
TEST(StoreProductFilterSections, GroupTicksFollowTheSubtree)
{
    const QList<ProductGroup> all = filterTreeGroups();
    struct GroupTickCase {
        const char* name;
        QStringList selected;
        const char* group;
        ProductGroupTick expected;
    };
    const GroupTickCase cases[] = {
        {"a chosen leaf is ticked", {"pg-hardtail"}, "pg-hardtail", ProductGroupTick::ticked},
        {"its parent is mixed", {"pg-hardtail"}, "pg-mtb", ProductGroupTick::mixed},
        {"and the top group", {"pg-hardtail"}, "pg-bikes", ProductGroupTick::mixed},
        {"all children but not the parent: mixed", {"pg-hardtail", "pg-full"}, "pg-mtb", ProductGroupTick::mixed},
        {"parent and all children: ticked", {"pg-mtb", "pg-hardtail", "pg-full"}, "pg-mtb", ProductGroupTick::ticked},
        {"a chosen parent without its children: mixed", {"pg-mtb"}, "pg-mtb", ProductGroupTick::mixed},
        {"another branch stays unticked", {"pg-hardtail"}, "pg-gear", ProductGroupTick::unticked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ProductGroup> selected;
        for (const QString& uid : c.selected)
            selected.append(filterTreeGroup(uid));
        EXPECT_EQ(productGroupTick(filterTreeGroup(c.group), all, selected), c.expected);
    }
}

const QString kFilterSearchPath = QStringLiteral("/tenants/tenant-v/stores/store-v/products/search");

// Each test starts with the dialog open and its groups and brands loaded. A failed ASSERT in SetUp
// skips the test body, but TearDown still runs.
class StoreProductFilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-v");
        info.storeInfo.storeUid = QStringLiteral("store-v");
        // These uids must match the tenant and store in the scripted paths below, or the requests
        // would miss their scripts.
        test::runTask(context.device().setDeviceInfo(info));
        // The supplier choices are the signed-in user's tenant's.
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-v");
        context.user().setUser(user);
        // The shortcuts pressed in the tests need the router in place.
        KeyRouter::instance().install();
        QJsonObject product = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", "store_product.json")).object();
        // One item but a total of 3, so a test can tell whether the dialog's button counts the
        // items received or shows the search's total.
        const QJsonObject page{{"items", QJsonArray{product}},
                               {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 3}}}};
        // The general answer, used for requests without a script of their own; here that is the
        // product search.
        client->answer = test::RecordingClient::respond(200, QJsonDocument(page).toJson(QJsonDocument::Compact));
        client->script("GET", "/tenants/tenant-v/product-groups", 200,
                       test::fixtureAnswer("products", "product_group_tree_page.json"));
        client->script("GET", "/tenants/tenant-v/brands", 200, test::fixtureAnswer("products", "brand_page.json"));
        client->script("GET", "/tenants/tenant-v/suppliers", 200,
                       R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})");
        client->script("GET", "/tenants/tenant-v/stores/store-v/warehouses/access", 200,
                       test::fixtureAnswer("catalogue", "warehouse_access_page.json"));
        window.resize(1280, 720);
        test::showActive(&window);
        StoreProductSearchViewOptions o;
        // A plain pointer into the holder, which therefore has to outlive the view.
        o.repository = &holder.productRepository();
        o.filter = StoreProductSearchFilter::productsPage();
        o.itemActionsBuilder = [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; };
        view = new StoreProductSearchView(std::move(o), &window);
        view->resize(1280, 720);
        view->show();
        // The first search must be done before the dialog opens, as the tests expect its total on
        // the button from the start.
        ASSERT_TRUE(test::pumpUntil([&] { return view->cubit()->state().status == PaginatedSearchStatus::success; }));
        spawn(StoreProductSearchFilterDialog::open(view, holder), QStringLiteral("test"));
        // The open is not waited for, so this waits instead for one row from each section, which
        // shows that both lists have arrived and been built.
        ASSERT_TRUE(test::pumpUntil([&] { return groupBox("pg-bikes") && brandBox("brand-trek"); }));
    }
    void TearDown() override
    {
        // Closes the dialog and lets the remaining events run while the window, holder and client
        // still exist.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    // Searches only inside the group section, by object name, and gives null until the row exists.
    // Look the row up again after each change rather than keep the pointer, since the tree may
    // rebuild its rows.
    GlobalCheckboxListTileWidget* groupBox(const char* uid) const
    {
        auto* section = window.findChild<QWidget*>(QStringLiteral("productGroupFilterSection"));
        return section ? section->findChild<GlobalCheckboxListTileWidget*>(QString::fromLatin1(uid)) : nullptr;
    }
    GlobalCheckboxListTileWidget* brandBox(const char* uid) const
    {
        auto* section = window.findChild<QWidget*>(QStringLiteral("brandFilterSection"));
        return section ? section->findChild<GlobalCheckboxListTileWidget*>(QString::fromLatin1(uid)) : nullptr;
    }
    GlobalFilterDialog* dialog() const { return window.findChild<GlobalFilterDialog*>(); }
    const StoreProductSearchFilter& filter() const { return view->cubit()->state().filter; }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // window and its children go before the holder, the client, the device context and the clock
    // they use. The holder is also built from the client, which must come before it.
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    RepositoryHolder holder{nullptr, nullptr, test::coreApiOver(client)};
    QWidget window;
    StoreProductSearchView* view = nullptr;
};

TEST_F(StoreProductFilterDialogTest, TickingAChildGroupHalfTicksItsParentsAndSearchesAgain)
{
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->submitText(), AppLocalizations::current().show() + " (3)")
        << "the search's total, not the filters";
    // Open the panel and the tree down to the child, and tick it.
    auto* groupsSection = window.findChild<ProductGroupFilterWidget*>();
    ASSERT_NE(groupsSection, nullptr);
    QTest::mouseClick(groupsSection->header()->row(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return groupsSection->cubit().state().expandedGroups.contains(kProductGroupListExpandedKey); }));
    // The expand button is a sibling of the checkbox, so it is reached through their shared
    // parent. A child's row exists only once its parent is open, so the tree has to be opened from
    // the top down, waiting at each level.
    QTest::mouseClick(groupBox("pg-bikes")->parentWidget()->findChild<QToolButton*>("productGroupExpand"),
                      Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return groupBox("pg-mtb") != nullptr; }));
    QTest::mouseClick(groupBox("pg-mtb")->parentWidget()->findChild<QToolButton*>("productGroupExpand"),
                      Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return groupBox("pg-hardtail") != nullptr; }));
    // Counted after the tree is open and just before the tick, so that a larger number means a
    // request sent since the tick.
    const qsizetype sentBefore = client->sent.size();
    groupBox("pg-hardtail")->row()->click();
    ASSERT_TRUE(test::pumpUntil([&] { return groupBox("pg-hardtail") && groupBox("pg-hardtail")->value() == true; }));
    EXPECT_EQ(filterGroupUids(filter().productGroups.value), QStringList{"pg-hardtail"});
    // The value is an optional bool: true is ticked, false is unticked and no value is mixed.
    EXPECT_EQ(groupBox("pg-mtb")->value(), std::nullopt) << "mixed";
    EXPECT_EQ(groupBox("pg-bikes")->value(), std::nullopt) << "mixed";
    EXPECT_EQ(groupBox("pg-gear")->value(), false);
    // Moves the virtual clock on so that a search held back by a timer can be sent; the loop below
    // then waits for the request.
    vc->advance(200);
    ASSERT_TRUE(test::pumpUntil([&] { return client->sent.size() > sentBefore; }));
    const QJsonObject body = QJsonDocument::fromJson(client->sent.last().bodyText()->toUtf8()).object();
    // Only the chosen leaf is sent; the mixed pg-mtb and pg-bikes are display states and stay out
    // of the request.
    EXPECT_EQ(body.value("productGroupUids").toArray(), QJsonArray{"pg-hardtail"});
    ASSERT_NE(groupsSection->header()->bubble(), nullptr);
    vc->advance(300);
    test::pumpEvents(10);
    // The open panel shows its tree and the header its count.
    EXPECT_TRUE(groupBox("pg-hardtail")->isVisible());
    // A height below the size hint would mean the open panel is cut off.
    EXPECT_GE(groupsSection->height(), groupsSection->sizeHint().height());
    EXPECT_TRUE(groupsSection->header()->bubble()->isVisible());
    test::screenshot(dialog(), QStringLiteral("store_product_filter_half_ticked_group"));

    // A brand tick goes to the search too; reset takes both back.
    brandBox("brand-abus")->row()->click();
    ASSERT_TRUE(test::pumpUntil([&] { return filter().brandUids.value == QList<QString>{"brand-abus"}; }));
    test::tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return filter().brandUids.value.isEmpty(); }));
    // Checked without another wait, so the reset has to clear brands and groups in the same state
    // change.
    EXPECT_TRUE(filter().productGroups.value.isEmpty());
    EXPECT_EQ(groupBox("pg-bikes")->value(), false);

    // Ctrl+Enter closes.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog() == nullptr; }));
}

TEST_F(StoreProductFilterDialogTest, AllWarehousesAndGeneralTicksCallTheSearch)
{
    auto* all = window.findChild<GlobalCheckboxWidget*>(QStringLiteral("allWarehousesFilter"));
    ASSERT_NE(all, nullptr);
    // Kept as a plain bool before the click, as filter() reads the current state on each call.
    // Comparing with it lets the test work whichever way the filter starts.
    const bool before = filter().onlyInStockAllWarehouses.value;
    all->box()->click();
    ASSERT_TRUE(test::pumpUntil([&] { return filter().onlyInStockAllWarehouses.value != before; }));
    EXPECT_EQ(all->value(), !before);
    auto* exact = window.findChild<GlobalCheckboxListTileWidget*>(QStringLiteral("exactMatch"));
    ASSERT_NE(exact, nullptr);
    exact->row()->click();
    // Waits for true rather than for a change, so this step relies on exact match being off when
    // the dialog opens.
    ASSERT_TRUE(test::pumpUntil([&] { return filter().exactMatch.value; }));
    EXPECT_EQ(exact->value(), true);
}

} // namespace
