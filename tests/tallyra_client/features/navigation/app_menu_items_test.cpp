/*
 * Checks the menu model on its own: the fixture fills the targets with callbacks, setMenuItems
 * builds rows from them, and the results are read back through the tree, the search and the page
 * map. One build feeds all three. The fixture puts a device context in place first, because a
 * build without one throws. The callbacks write what was run into one shared list, which lets a
 * test see that a row or a switch called the right thing. After a change of device, user or
 * language a test builds again before it reads the tree.
 */
#include <gtest/gtest.h>

#include "core/root/app_root.h"
#include "features/navigation/app_menu_items.h"
#include "http/http_exceptions.h"
#include "navigation_test_support.h"
#include "support/qstring_printer.h"

namespace tallyra::test {
namespace {

// Keeps the order of the results, so comparing the list checks the ranking as well as the hits.
QStringList menuResultTitles(const QList<AppMenuItemSearchResult>& results)
{
    QStringList titles;
    for (const auto& r : results)
        titles << r.item.title;
    return titles;
}

// Spacers and dividers become placeholders, so their position can be compared along with the
// titles. Children are not visited: a folder shows up as its own title.
QStringList menuRowTitles(const QList<AppMenuItem>& items)
{
    QStringList titles;
    for (const auto& i : items)
        titles << (i.type == AppMenuItemType::spacer        ? QStringLiteral("<spacer>")
                       : i.type == AppMenuItemType::divider ? QStringLiteral("<divider>")
                                                            : i.title);
    return titles;
}

// Looks at one level and returns the first match, or null when there is none. The pointer goes
// into the given list, so it must not be used once that list is rebuilt or gone.
const AppMenuItem* menuRowNamed(const QList<AppMenuItem>& items, const QString& title)
{
    for (const auto& i : items)
        if (i.title == title)
            return &i;
    return nullptr;
}

// The members are created in the order they are declared: the device context, then the list of
// calls, then the menu. The constructor body runs last, so the targets can capture a list that
// already exists.
class AppMenuItemsTest : public ::testing::Test {
protected:
    explicit AppMenuItemsTest(MenuDeviceSetup setup = {}) : context(setup) { menu.targets() = fullMenuTargets(calls); }
    MenuTestContext context;
    // Shared with the callbacks in the targets, which append to it; a handling leaves an entry
    // such as "handling:Ship".
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    AppMenuItems menu;
};

struct MenuSearchCase {
    const char* query;
    QStringList titles;
};

// Exact titles come first, then titles that start with the query, then titles with a later word
// that starts with it. For "order" all five hits are of the last kind, so they stay in index
// order. The folder Order handling would lead by its title, but folders are not results.
TEST_F(AppMenuItemsTest, SearchRanksTitlesAndKeepsIndexOrderWithinARank)
{
    // The empty list is passed on purpose: it means no handlings, while a call without an argument
    // keeps those of the build before.
    menu.setMenuItems(QList<Handling>{});
    // "  SALE " shows that the query is trimmed and that case does not count. A blank query finds
    // nothing instead of everything, and "handling" finds nothing because the word is in a
    // folder's title.
    const MenuSearchCase cases[] = {
        {"order", {"Customer orders", "Internal order", "RMA order", "Quick totals - Order intake", "Service orders"}},
        {"sale", {"Sale", "Quick totals - Sales"}},
        {"Purchase", {"Purchase", "Purchase requests"}},
        {"  SALE ", {"Sale", "Quick totals - Sales"}},
        {"", {}},
        {"   ", {}},
        {"handling", {}},
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        const auto results = menu.search(QString::fromUtf8(c.query));
        EXPECT_EQ(menuResultTitles(results), c.titles) << c.query;
        for (const auto& r : results)
            EXPECT_NE(r.item.type, AppMenuItemType::folder) << c.query;
    }
    // Many matches: the 6 best only.
    EXPECT_EQ(menu.search(QStringLiteral("e")).size(), 6);
}

// A lower rank is a better match: 0 for the whole title, 1 for its start, 2 for the start of a
// later word, 3 for a place inside a word and -1 for no match. "intake" starts the last word and
// gets 2, while "take" lies within it and gets 3.
TEST_F(AppMenuItemsTest, MatchRankOfEachKind)
{
    const AppMenuItemSearchResult entry{AppMenuItem::button({}, QStringLiteral("Quick totals - Order intake")), {}};
    EXPECT_EQ(entry.matchRank(QStringLiteral("quick totals - order intake")), 0);
    EXPECT_EQ(entry.matchRank(QStringLiteral("Quick")), 1);
    EXPECT_EQ(entry.matchRank(QStringLiteral("intake")), 2);
    EXPECT_EQ(entry.matchRank(QStringLiteral("take")), 3);
    EXPECT_EQ(entry.matchRank(QStringLiteral("x")), -1);
    // The title does contain spaces, so a blank query has to be refused before any text is
    // compared.
    EXPECT_EQ(entry.matchRank(QStringLiteral(" ")), -1);
}

// One build is checked from several sides: the order of the top level, the children of a folder,
// the parent stored with a search result and the order of the page map.
TEST_F(AppMenuItemsTest, FullTreeInMenuOrderWithTheResultsParents)
{
    menu.setMenuItems(QList<Handling>{});
    EXPECT_EQ(menuRowTitles(menu.definitions()),
              (QStringList{"Sale", "Order handling", "Products", "Purchasing and receiving", "Customers", "Campaigns",
                           "Reports", "Service", "<spacer>", "<divider>", "My page", "Settings", "Log out"}));
    const AppMenuItem* handling = menuRowNamed(menu.definitions(), QStringLiteral("Order handling"));
    ASSERT_TRUE(handling);
    EXPECT_EQ(menuRowTitles(handling->children),
              (QStringList{"Sold, not delivered", "Deliveries", "Pickups", "Customer orders"}));
    const auto pickups = menu.search(QStringLiteral("pickups"));
    ASSERT_EQ(pickups.size(), 1);
    // The parent is what tells a caller which folder a hit came from, and it is optional: Sale, a
    // row of the top level, has none.
    ASSERT_TRUE(pickups[0].parent);
    EXPECT_EQ(pickups[0].parent->title, QStringLiteral("Order handling"));
    EXPECT_FALSE(menu.search(QStringLiteral("Sale"))[0].parent.has_value());

    // The keys follow the menu from top to bottom, with the pages of a folder at the folder's
    // place. Rows that are not pages, such as Customer orders, add no key.
    EXPECT_EQ(menu.pageMapKeys(),
              (QList<AppPageENUM>{
                  AppPageENUM::sale, AppPageENUM::orderHandlingSoldNotDelivered, AppPageENUM::orderHandlingDeliveries,
                  AppPageENUM::orderHandlingPickups, AppPageENUM::productsProducts, AppPageENUM::productsPricelists,
                  AppPageENUM::purchaseAndReceivementPurchases, AppPageENUM::purchaseAndReceivementReceivement,
                  AppPageENUM::purchaseAndReceivementCustomerReservations,
                  AppPageENUM::purchaseAndReceivementInternalPurchase, AppPageENUM::purchaseAndReceivementRmaOrders,
                  AppPageENUM::purchaseAndReceivementSuppliers, AppPageENUM::customersCustomers,
                  AppPageENUM::customersCustomerGroups, AppPageENUM::campaigns, AppPageENUM::serviceOverview,
                  AppPageENUM::service, AppPageENUM::serviceShipments}));
    EXPECT_EQ(menu.getPageNavigationItem(AppPageENUM::orderHandlingPickups).title, QStringLiteral("Pickups"));
    EXPECT_EQ(toString(AppPageENUM::orderHandlingPickups), QStringLiteral("AppPageENUM.orderHandlingPickups"));
    EXPECT_EQ(toString(AppMenuItemType::folder), QStringLiteral("AppMenuItemType.folder"));
}

// The folder has four fixed rows, so the three handlings get the indexes 4 to 6 in the order
// given, and index 5 is Ship.
TEST_F(AppMenuItemsTest, HandlingsAddButtonsAfterCustomerOrdersAndKeepThemOnRebuild)
{
    menu.setMenuItems(QList<Handling>{menuHandling(QStringLiteral("Pack")), menuHandling(QStringLiteral("Ship"), false),
                                      menuHandling(QStringLiteral("Call customer"))});
    // The order handling folder is the second row, whatever the language.
    auto children = [this] { return menu.definitions().at(1).children; };
    EXPECT_EQ(menuRowTitles(children()),
              (QStringList{"Sold, not delivered", "Deliveries", "Pickups", "Customer orders", "Pack", "Ship",
                           "Call customer"}));
    children()[5].onPressed(nullptr);
    EXPECT_EQ(*calls, QStringList{"handling:Ship"});

    // A language change builds again without handlings: the last ones stay.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    menu.setMenuItems();
    // Four fixed rows and the three handlings that were kept.
    EXPECT_EQ(children().size(), 7);
    EXPECT_EQ(children().last().title, QStringLiteral("Call customer"));
    EXPECT_EQ(menu.definitions().first().title, QStringLiteral("Salg"));
}

// The search index holds one entry for a title. A handling with the title of an earlier row
// replaces that row's entry where it stands instead of adding a second one, so the search gives a
// single hit and it is the button.
TEST_F(AppMenuItemsTest, HandlingNamedLikeAnEarlierRowTakesItsIndexPlace)
{
    menu.setMenuItems(QList<Handling>{});
    // The place is taken from a build without handlings, to be compared with the build that has
    // one of the same name. The lambda is called at once, which lets the result be const.
    const qsizetype pickupsAt = [this] {
        const auto& index = menu.searchIndex();
        for (qsizetype i = 0; i < index.size(); ++i)
            if (index[i].item.title == QStringLiteral("Pickups"))
                return i;
        return qsizetype(-1);
    }();
    menu.setMenuItems(QList<Handling>{menuHandling(QStringLiteral("Pickups"))});
    const auto results = menu.search(QStringLiteral("Pickups"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].item.type, AppMenuItemType::button);
    EXPECT_EQ(menu.searchIndex()[pickupsAt].item.type, AppMenuItemType::button);
    // The page itself stays in the page map.
    EXPECT_TRUE(menu.hasPage(AppPageENUM::orderHandlingPickups));
}

// A folder answers for the pages of its children, and a page row answers for its own page.
TEST_F(AppMenuItemsTest, HasChildPage)
{
    menu.setMenuItems(QList<Handling>{});
    const AppMenuItem* handling = menuRowNamed(menu.definitions(), QStringLiteral("Order handling"));
    EXPECT_TRUE(handling->hasChildPage(AppPageENUM::orderHandlingPickups));
    EXPECT_FALSE(handling->hasChildPage(AppPageENUM::sale));
    // Customer orders in this folder is a row without a page. With no page asked for, the answer
    // must still be no, or the folder would count as holding the active page when none is active.
    EXPECT_FALSE(handling->hasChildPage(std::nullopt));
    EXPECT_TRUE(menu.definitions().first().hasChildPage(AppPageENUM::sale));
    EXPECT_FALSE(menu.definitions().first().hasChildPage(std::nullopt));
}

// With every target but logging out removed, the page and button rows go, and then the folders
// that are left with nothing in them. A handling is passed as well, and still no Order handling
// row appears. Sale keeps its row and its place in the page map even without a page builder.
TEST_F(AppMenuItemsTest, RowsWithoutTargetsAndEmptyFoldersAreLeftOutButSaleStays)
{
    menu.targets() = AppMenuTargets{};
    menu.targets().buttons.insert(AppMenuAction::logOut, [](QWidget*) {});
    menu.setMenuItems(QList<Handling>{menuHandling(QStringLiteral("Pack"))});
    EXPECT_EQ(menuRowTitles(menu.definitions()), (QStringList{"Sale", "<spacer>", "<divider>", "Log out"}));
    EXPECT_TRUE(menu.hasPage(AppPageENUM::sale));
    EXPECT_FALSE(menu.definitions().first().pageBuilder);
    EXPECT_FALSE(menu.hasPage(AppPageENUM::campaigns));
}

class AppMenuItemsWithoutExtensionsTest : public AppMenuItemsTest {
protected:
    AppMenuItemsWithoutExtensionsTest() : AppMenuItemsTest(MenuDeviceSetup{false, false, false, {}}) {}
};

// A missing extension does not hide the row: it stays in the tree and in the search, but as a
// button with a label at its end. Its pages leave the page map, and for Service the rows that
// would be inside the folder leave the search too.
TEST_F(AppMenuItemsWithoutExtensionsTest, CampaignsAndServiceAreUnavailableButtons)
{
    menu.setMenuItems(QList<Handling>{});
    for (const QString& title : {QStringLiteral("Campaigns"), QStringLiteral("Service")}) {
        const AppMenuItem* row = menuRowNamed(menu.definitions(), title);
        ASSERT_TRUE(row) << title.toStdString();
        EXPECT_EQ(row->type, AppMenuItemType::button);
        ASSERT_TRUE(row->menuItemTrailingBuilder);
        // The builder is given no parent here, so the test has to own the widget and delete it.
        std::unique_ptr<QWidget> trailing(row->menuItemTrailingBuilder(nullptr));
        EXPECT_EQ(static_cast<QLabel*>(trailing.get())->text(), QStringLiteral("Not activated"));
        EXPECT_EQ(menuResultTitles(menu.search(title)), QStringList{title});
    }
    EXPECT_FALSE(menu.hasPage(AppPageENUM::campaigns));
    for (AppPageENUM page : {AppPageENUM::serviceOverview, AppPageENUM::service, AppPageENUM::serviceShipments})
        EXPECT_FALSE(menu.hasPage(page));
    EXPECT_TRUE(menu.search(QStringLiteral("Overview")).isEmpty());
    EXPECT_TRUE(menu.search(QStringLiteral("Service orders")).isEmpty());
    // Looking up a page that is not in the map throws, so ask hasPage first when the page may be
    // missing.
    EXPECT_THROW(menu.getPageNavigationItem(AppPageENUM::campaigns), std::logic_error);
}

// The workshop's folder follows the signed-in user's service permission at the device's store.
TEST_F(AppMenuItemsTest, TheServiceFolderIsOfferedOnlyToAUserWhoMayWorkWithServiceAtTheStore)
{
    // An empty store stands for a user without any store permissions. "store-menu" is the store
    // the device is set up with, so the same permission at "store-other" does not count.
    struct Case {
        const char* name;
        QStringList tenantWide;
        QString store;
        QStringList storePermissions;
        bool offered;
    } const cases[] = {
        {"at this store", {}, QStringLiteral("store-menu"), {PermissionCode::serviceOrder}, true},
        {"tenant-wide", {PermissionCode::serviceOrder}, QString(), {}, true},
        {"at another store only", {}, QStringLiteral("store-other"), {PermissionCode::serviceOrder}, false},
        {"without it", {}, QStringLiteral("store-menu"), {PermissionCode::customerDelete}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TallyraUser user;
        user.username = QStringLiteral("1001");
        TenantUser tenantUser;
        tenantUser.permissions.tenant = c.tenantWide;
        if (!c.store.isEmpty())
            tenantUser.permissions.stores = {StorePermission{BasicStore{{}, c.store, {}, {}}, c.storePermissions}};
        user.tenantUser = tenantUser;
        // The user must be set before the build, which decides whether the folder is there. All
        // cases share one menu, so a case also shows that the result of the one before is
        // replaced.
        context.context().user().setUser(user);
        menu.setMenuItems(QList<Handling>{});
        EXPECT_EQ(menuRowNamed(menu.definitions(), QStringLiteral("Service")) != nullptr, c.offered);
        EXPECT_EQ(menu.hasPage(AppPageENUM::service), c.offered);
    }
}

class AppMenuItemsTouchLockedTest : public AppMenuItemsTest {
protected:
    AppMenuItemsTouchLockedTest() : AppMenuItemsTest(MenuDeviceSetup{true, true, true, QStringLiteral("ALWAYS")}) {}
};

// When touch mode is locked to "ALWAYS", the Sale row has neither the switch nor the action for
// Space. Both come back once the device allows a choice and the menu is built again.
TEST_F(AppMenuItemsTouchLockedTest, SaleRowHasNoSwitchAndNoSpaceAction)
{
    menu.setMenuItems(QList<Handling>{});
    // This reference goes into the current tree, so it is used before the next build and the row
    // is fetched again after it.
    const AppMenuItem& sale = menu.definitions().first();
    EXPECT_FALSE(sale.menuItemTrailingBuilder);
    EXPECT_FALSE(sale.onSpacePressed);
    context.setDeviceInfo(MenuDeviceSetup{true, true, true, QStringLiteral("OPTIONAL_OFF")});
    menu.setMenuItems();
    EXPECT_TRUE(menu.definitions().first().menuItemTrailingBuilder);
    EXPECT_TRUE(menu.definitions().first().onSpacePressed);
}

// The theme is reset when touch mode is turned on, not when it is turned off, so "theme" is in the
// list once after two switches. The callback runs both times, which makes two.
TEST_F(AppMenuItemsTest, TogglingTouchModeFlipsTheStoredModeAndResetsTheThemeWhenOn)
{
    menu.setMenuItems(QList<Handling>{});
    int toggled = 0;
    menu.setOnTouchModeToggled([&] { ++toggled; });
    // This local hides the fixture's member of the same name, so the device is reached through
    // this->context below.
    QWidget context;
    ASSERT_FALSE(this->context.device().isTouchMode());
    runTask(menu.toggleTouchMode(&context));
    EXPECT_TRUE(this->context.device().isTouchMode());
    EXPECT_EQ(*calls, QStringList{"theme"});
    runTask(menu.toggleTouchMode(&context));
    EXPECT_FALSE(this->context.device().isTouchMode());
    EXPECT_EQ(*calls, QStringList{"theme"});
    EXPECT_EQ(toggled, 2);
}

// A failed build must leave the old tree whole, so that the menu can still be used.
TEST_F(AppMenuItemsTest, BuildWithoutDeviceContextFailsAndKeepsTheOldTree)
{
    menu.setMenuItems(QList<Handling>{});
    const auto before = menu.definitions();
    // This manager has no device context, which is what makes the build throw. The root is handed
    // its address and the object dies with the test, so the fixture's manager must be put back. An
    // EXPECT is used between the two calls because an ASSERT would return before that.
    DeviceManager fresh(&context.context().storage(), BuildStageENUM::beta);
    AppRoot::self().replace<DeviceManager>(&fresh);
    EXPECT_ANY_THROW(menu.setMenuItems());
    AppRoot::self().replace<DeviceManager>(&context.device());
    EXPECT_EQ(menu.definitions(), before);
}

} // namespace
} // namespace tallyra::test
