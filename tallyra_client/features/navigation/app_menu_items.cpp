/*
 * Builds the application's menu as a tree of AppMenuItem values and derives two lookups from it: a
 * map from page to item and a flat index for search by title. setMenuItems() reads the targets,
 * device info, user, handlings and current texts, stores the finished tree, and then has
 * setPageMap() and setSearchIndexMap() walk it, so both lookups describe the last build. Changes
 * in those inputs show only after another call. Queries go through matchRank(), whose ranks
 * search() sorts by. Switching the touch mode runs as a coroutine that reports back through
 * callbacks.
 */
#include "features/navigation/app_menu_items.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/handling/handling.h"
#include "data/user/user_manager.h"
#include "features/navigation/page_not_available_dialog.h"
#include "features/navigation/touch_mode_switch.h"
#include "l10n/app_localizations.h"
#include "widgets/shortcut_hint.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

quint64 nextMenuItemId()
{
    // Ids start at 1 and go on across rebuilds, so a row gets a new id whenever the menu is built
    // again. The counter is a plain integer, so items are to be made on one thread.
    static quint64 counter = 0;
    return ++counter;
}

// The factories below all start here, so an item cannot miss its id; fields they don't set keep
// their defaults.
AppMenuItem makeMenuItem(AppMenuItemType type, QString title)
{
    AppMenuItem item;
    item.type = type;
    item.title = std::move(title);
    item.id = nextMenuItemId();
    return item;
}

// Both sides of a comparison must pass through this, or case and outer blanks would decide the
// match.
QString normalisedMenuText(const QString& text) { return text.toLower().trimmed(); }

} // namespace

QString toString(AppMenuItemType type)
{
    switch (type) {
    case AppMenuItemType::folder:
        return QStringLiteral("AppMenuItemType.folder");
    case AppMenuItemType::page:
        return QStringLiteral("AppMenuItemType.page");
    case AppMenuItemType::button:
        return QStringLiteral("AppMenuItemType.button");
    case AppMenuItemType::divider:
        return QStringLiteral("AppMenuItemType.divider");
    case AppMenuItemType::spacer:
        return QStringLiteral("AppMenuItemType.spacer");
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // warn when a new type has no case.
    return {};
}

QString toString(AppPageENUM page)
{
    // Indexed by the enumerator's integer value, so the order here must follow the enum's: a page
    // added there needs its name at the same position here.
    static const char* const names[] = {
        "sale",
        "orderHandlingSoldNotDelivered",
        "orderHandlingDeliveries",
        "orderHandlingPickups",
        "productsProducts",
        "productsPricelists",
        "purchaseAndReceivementPurchases",
        "purchaseAndReceivementReceivement",
        "purchaseAndReceivementCustomerReservations",
        "purchaseAndReceivementInternalPurchase",
        "purchaseAndReceivementRmaOrders",
        "purchaseAndReceivementSuppliers",
        "customersCustomers",
        "customersCustomerGroups",
        "campaigns",
        "serviceOverview",
        "service",
        "serviceShipments",
    };
    return QStringLiteral("AppPageENUM.") + QString::fromLatin1(names[int(page)]);
}

AppMenuItem AppMenuItem::folder(QList<AppMenuItem> children, QString title, AppMenuViewBuilder trailing)
{
    AppMenuItem item = makeMenuItem(AppMenuItemType::folder, std::move(title));
    item.children = std::move(children);
    item.menuItemTrailingBuilder = std::move(trailing);
    return item;
}

AppMenuItem AppMenuItem::button(AppMenuContextAction onPressed, QString title, AppMenuViewBuilder trailing)
{
    AppMenuItem item = makeMenuItem(AppMenuItemType::button, std::move(title));
    item.onPressed = std::move(onPressed);
    item.menuItemTrailingBuilder = std::move(trailing);
    return item;
}

AppMenuItem AppMenuItem::pageItem(AppMenuViewBuilder builder, AppPageENUM page, QString title,
                                  AppMenuViewBuilder trailing, AppMenuContextAction onSpacePressed)
{
    AppMenuItem item = makeMenuItem(AppMenuItemType::page, std::move(title));
    item.page = page;
    item.pageBuilder = std::move(builder);
    item.menuItemTrailingBuilder = std::move(trailing);
    item.onSpacePressed = std::move(onSpacePressed);
    return item;
}

AppMenuItem AppMenuItem::unavailablePage(QString title)
{
    // The arguments of the call below are evaluated in no fixed order, so the action captures this
    // copy rather than title, which the move may already have emptied.
    const QString shown = title;
    return button(
        [shown](QWidget* context) { spawn(PageNotAvailableDialog::open(context, shown), "PageNotAvailable"); },
        std::move(title),
        [](QWidget*) -> QWidget* {
            // The text is looked up when the view is built, not when the item is made.
            return styledLabel(
                AppLocalizations::current().mainMenuExtensionNotActiveText(),
                [](const TextTheme& t, const ColorTheme& c) { return t.labelSmall.withColor(c.textMedium); });
        });
}

AppMenuItem AppMenuItem::divider() { return makeMenuItem(AppMenuItemType::divider, {}); }
AppMenuItem AppMenuItem::spacer() { return makeMenuItem(AppMenuItemType::spacer, {}); }

// Searches the item and, for a folder, its children at any depth; an empty folder gives false.
bool AppMenuItem::hasChildPage(std::optional<AppPageENUM> wanted) const
{
    // Without this, a page item with no page set would equal an empty wanted and count as a match.
    if (!wanted)
        return false;
    if (type == AppMenuItemType::page && page == wanted)
        return true;
    if (type != AppMenuItemType::folder)
        return false;
    return std::any_of(children.begin(), children.end(), [&](const AppMenuItem& c) { return c.hasChildPage(wanted); });
}

AppPage AppMenuItem::asPage() const { return AppPage::fromAppMenuNavigationItem(*this); }

AppPage AppPage::fromAppMenuNavigationItem(const AppMenuItem& item)
{
    // Both conditions matter: the type alone does not ensure that the optional dereferenced below
    // holds a page.
    if (item.type != AppMenuItemType::page || !item.page)
        throw std::logic_error("AppPage: not a page item");
    return AppPage{item.title, *item.page, item.pageBuilder};
}

// Gives 0 to 3, lower being better, or -1 for no match. For the query "or", "Order" gets 1 as a
// prefix, "Customer orders" 2 through its second word, and "Reports" 3 because it merely contains
// it.
int AppMenuItemSearchResult::matchRank(const QString& query) const
{
    const QString q = normalisedMenuText(query);
    // An empty text is a prefix of every title, so it would otherwise match the whole menu with
    // rank 1.
    if (q.isEmpty())
        return -1;
    const QString title = normalisedMenuText(item.title);
    if (title == q)
        return 0;
    if (title.startsWith(q))
        return 1;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = title.split(blanks);
    // Words are compared one at a time, so a query with a blank inside cannot match here:
    // "customer or" against "New customer orders" falls through to rank 3.
    if (std::any_of(words.begin(), words.end(), [&](const QString& w) { return w.startsWith(q); }))
        return 2;
    if (title.contains(q))
        return 3;
    return -1;
}

AppMenuItems::AppMenuItems() : m_handlings(std::make_unique<QList<Handling>>()) {}
// Defined where Handling is a complete type, which destroying the owned list requires.
AppMenuItems::~AppMenuItems() = default;

void AppMenuItems::setMenuItems(const QList<Handling>& handlings)
{
    *m_handlings = handlings;
    // The handlings were stored first because the rebuild reads them from the member; a later call
    // without arguments uses the same ones again.
    setMenuItems();
}

// Replaces the whole tree, so the targets must be in place before the call. Rows whose target is
// missing are mostly left out, which is how the same code yields different menus.
void AppMenuItems::setMenuItems()
{
    const AppLocalizations& l = AppLocalizations::current();
    const DeviceInfo& info = DeviceManager::instance().deviceInfo();
    const AppMenuTargets& t = m_targets;

    // Adds the page only when the targets hold a non-empty builder for it.
    auto pageRow = [&t](QList<AppMenuItem>& into, AppPageENUM page, const QString& title) {
        if (auto it = t.pages.constFind(page); it != t.pages.constEnd() && *it)
            into.append(AppMenuItem::pageItem(*it, page, title));
    };
    auto buttonRow = [&t](QList<AppMenuItem>& into, AppMenuAction action, const QString& title,
                          AppMenuViewBuilder trailing = {}) {
        if (auto it = t.buttons.constFind(action); it != t.buttons.constEnd() && *it)
            into.append(AppMenuItem::button(*it, title, std::move(trailing)));
    };
    // Drops a folder that ended up without children: if none of the four customer targets is set,
    // the customers folder does not appear.
    auto folderRow = [](QList<AppMenuItem>& into, QList<AppMenuItem> children, const QString& title,
                        AppMenuViewBuilder trailing = {}) {
        if (!children.isEmpty())
            into.append(AppMenuItem::folder(std::move(children), title, std::move(trailing)));
    };
    // The key is captured by value since the builder runs after this call has returned.
    auto hint = [](Qt::Key key) -> AppMenuViewBuilder {
        return [key](QWidget*) -> QWidget* {
            return GlobalShortcutHintTextWidget::custom(ShortcutsHelper::custom(key, true, true));
        };
    };

    QList<AppMenuItem> top;

    // The sale row: the switch of the touch mode at its end unless the device locks it.
    const bool touchLocked = info.isTouchModeAlwaysSet();
    // Both stay empty when the device fixes the touch mode, so the sale row then has neither the
    // switch nor an action for Space.
    AppMenuViewBuilder saleTrailing;
    AppMenuContextAction saleSpace;
    if (!touchLocked) {
        // The items capture this, so the menu object must outlive them and the switches they
        // build.
        saleTrailing = [this](QWidget* context) -> QWidget* {
            // The switch may report a change after the context widget is gone; the guarded pointer
            // then reads as null and the toggle is skipped.
            QPointer<QWidget> at(context);
            return new TouchModeSwitchWidget([this, at](bool) {
                if (at)
                    spawn(toggleTouchMode(at), "MenuToggleTouchMode");
            });
        };
        saleSpace = [this](QWidget* context) { spawn(toggleTouchMode(context), "MenuToggleTouchMode"); };
    }
    // Appended directly rather than through pageRow, so the sale row is present even without a
    // target, then with an empty builder.
    top.append(
        AppMenuItem::pageItem(t.pages.value(AppPageENUM::sale), AppPageENUM::sale, l.sale(), saleTrailing, saleSpace));

    QList<AppMenuItem> handling;
    pageRow(handling, AppPageENUM::orderHandlingSoldNotDelivered, l.soldNotDelivered());
    pageRow(handling, AppPageENUM::orderHandlingDeliveries, l.deliveries());
    pageRow(handling, AppPageENUM::orderHandlingPickups, l.pickups());
    buttonRow(handling, AppMenuAction::customerOrders, l.customerOrders());
    if (t.openOrderSearchWithHandling) {
        for (const Handling& h : *m_handlings) {
            // Target and handling are both captured as copies, so the button doesn't depend on the
            // members, which may be replaced while it still exists.
            auto open = t.openOrderSearchWithHandling;
            handling.append(AppMenuItem::button([open, h](QWidget* context) { open(context, h); }, h.name));
        }
    }
    folderRow(top, handling, l.orderHandling());

    QList<AppMenuItem> products;
    pageRow(products, AppPageENUM::productsProducts, l.products());
    pageRow(products, AppPageENUM::productsPricelists, l.pricelists());
    // Folder and first page share a title here, which causes no clash in the search index because
    // folders are not entered in it.
    folderRow(top, products, l.products());

    QList<AppMenuItem> purchasing;
    pageRow(purchasing, AppPageENUM::purchaseAndReceivementPurchases, l.purchase());
    pageRow(purchasing, AppPageENUM::purchaseAndReceivementReceivement, l.receivement());
    pageRow(purchasing, AppPageENUM::purchaseAndReceivementCustomerReservations, l.customerPurchaseRequests());
    pageRow(purchasing, AppPageENUM::purchaseAndReceivementInternalPurchase, l.internalOrder());
    pageRow(purchasing, AppPageENUM::purchaseAndReceivementRmaOrders, l.rmaOrder());
    pageRow(purchasing, AppPageENUM::purchaseAndReceivementSuppliers, l.suppliers());
    folderRow(top, purchasing, l.purchaseAndReceivement());

    QList<AppMenuItem> customers;
    pageRow(customers, AppPageENUM::customersCustomers, l.customers());
    pageRow(customers, AppPageENUM::customersCustomerGroups, l.customerGroups());
    buttonRow(customers, AppMenuAction::messages, l.messages());
    buttonRow(customers, AppMenuAction::customerContacts, l.customerContacts());
    folderRow(top, customers, l.customers());

    // With the extension the row still depends on its target; without it a placeholder row is
    // added unconditionally.
    if (info.tenantHasCampaignExtension())
        pageRow(top, AppPageENUM::campaigns, l.campaigns());
    else
        top.append(AppMenuItem::unavailablePage(l.campaigns()));

    QList<AppMenuItem> reports;
    buttonRow(reports, AppMenuAction::quickTotalsSales, l.quickTotalsSales());
    buttonRow(reports, AppMenuAction::quickTotalsOrderIntake, l.quickTotalsOrderIntake());
    buttonRow(reports, AppMenuAction::warehouseHistory, l.warehouseHistory());
    buttonRow(reports, AppMenuAction::serialHistory, l.serialHistoryTitle());
    buttonRow(reports, AppMenuAction::zReport, l.zReport());
    buttonRow(reports, AppMenuAction::cashControlReport, l.cashControlReport());
    folderRow(top, reports, l.reports());

    // The workshop's folder only for a user who may work with service orders at this store.
    const TallyraUser& user = UserManager::instance().user();
    // The permission is checked only for a user with a tenantUser, and for the scope of this
    // device's store and its organization.
    const bool servesHere = !user.tenantUser
        || user.hasPermission(PermissionCode::serviceOrder,
                              DeviceStoreScope{info.storeUid(), info.storeInfo.organizationUid});
    // The extension is tested first: without it everyone gets the placeholder, while with it a
    // user lacking the permission sees no service row at all.
    if (!info.tenantHasServiceExtension()) {
        top.append(AppMenuItem::unavailablePage(l.service()));
    } else if (servesHere) {
        QList<AppMenuItem> service;
        pageRow(service, AppPageENUM::serviceOverview, l.overview());
        pageRow(service, AppPageENUM::service, l.serviceMenuServiceOrders());
        pageRow(service, AppPageENUM::serviceShipments, l.serviceShipmentsTitle());
        folderRow(top, service, l.service(), t.serviceFolderTrailing);
    }

    top.append(AppMenuItem::spacer());
    top.append(AppMenuItem::divider());
    buttonRow(top, AppMenuAction::myPage, l.myPage(), hint(Qt::Key_M));
    buttonRow(top, AppMenuAction::settings, l.settings());
    buttonRow(top, AppMenuAction::logOut, l.logOut(), hint(Qt::Key_L));

    // The tree must be stored before the two calls below, as both walk m_definitions.
    m_definitions = std::move(top);
    setPageMap();
    setSearchIndexMap();
}

// Walks depth first, so the page order is the order of the rows from top to bottom, folders
// opened.
void AppMenuItems::setPageMap()
{
    QHash<AppPageENUM, AppMenuItem> map;
    QList<AppPageENUM> order;
    std::function<void(const QList<AppMenuItem>&)> walk = [&](const QList<AppMenuItem>& items) {
        for (const AppMenuItem& item : items) {
            if (item.type == AppMenuItemType::page && item.page) {
                // Must be tested before the insert. A page listed twice keeps its first position
                // in the order, while the map holds its last item.
                if (!map.contains(*item.page))
                    order.append(*item.page);
                map.insert(*item.page, item);
            } else if (item.type == AppMenuItemType::folder) {
                walk(item.children);
            }
        }
    };
    walk(m_definitions);
    // Assigned whole rather than merged, so pages that left the menu disappear from the lookup
    // too.
    m_pageMap = std::move(map);
    m_pageOrder = std::move(order);
}

// Flattens the tree into searchable entries, each with a copy of its item and of the folder
// directly around it; top-level items have no parent.
void AppMenuItems::setSearchIndexMap()
{
    QList<AppMenuItemSearchResult> values;
    QHash<QString, qsizetype> positions;
    std::function<void(const QList<AppMenuItem>&, const std::optional<AppMenuItem>&)> walk =
        [&](const QList<AppMenuItem>& items, const std::optional<AppMenuItem>& parent) {
            for (const AppMenuItem& item : items) {
                if (item.type == AppMenuItemType::folder) {
                    walk(item.children, item);
                } else if (item.isSearchable() && !item.title.isEmpty()) {
                    // Titles are compared exactly, case included. Two handlings both named
                    // "Pickup" give one entry, which opens the second but stands where the first
                    // stood.
                    AppMenuItemSearchResult entry{item, parent};
                    // A later title replaces the earlier entry in its place.
                    if (auto it = positions.constFind(item.title); it != positions.constEnd()) {
                        values[*it] = std::move(entry);
                    } else {
                        // The size before the append is the new entry's index: with three entries
                        // stored, the fourth is recorded at 3.
                        positions.insert(item.title, values.size());
                        values.append(std::move(entry));
                    }
                }
            }
        };
    walk(m_definitions, std::nullopt);
    m_index = std::move(values);
}

// The reference points into the page map and must not be kept across a rebuild. Asking for a page
// the present menu lacks throws, so callers need to know that it is there.
const AppMenuItem& AppMenuItems::getPageNavigationItem(AppPageENUM page) const
{
    auto it = m_pageMap.constFind(page);
    if (it == m_pageMap.constEnd())
        throw std::logic_error(("AppMenuItems: the menu has no page " + toString(page)).toStdString());
    return *it;
}

QList<AppMenuItemSearchResult> AppMenuItems::search(const QString& query) const
{
    struct Ranked {
        int rank;
        qsizetype order;
    };
    QList<Ranked> kept;
    for (qsizetype i = 0; i < m_index.size(); ++i) {
        const int rank = m_index[i].matchRank(query);
        if (rank != -1)
            kept.append({rank, i});
    }
    // Equal ranks keep the menu's order: entries 0, 1 and 2 with ranks 2, 0 and 2 come out as 1,
    // 0, 2.
    std::stable_sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    });
    QList<AppMenuItemSearchResult> results;
    // The limit applies after sorting, so a good match late in the menu is not lost to weaker ones
    // before it.
    for (qsizetype i = 0; i < kept.size() && i < kMaxResults; ++i)
        results.append(m_index[kept[i].order]);
    return results;
}

// Resumes after the device has switched and then uses members, so the menu object must still exist
// at that point.
QCoro::Task<void> AppMenuItems::toggleTouchMode(QWidget* context)
{
    // The widget can be destroyed during the wait; in that case the device's mode has been
    // toggled, but neither callback below runs.
    QPointer<QWidget> at(context);
    co_await DeviceManager::instance().toggleTouchMode();
    if (!at)
        co_return;
    // The mode is read again after the switch, so the theme is reset only when touch mode is now
    // on; the callback after it runs for both directions.
    if (DeviceManager::instance().isTouchMode() && m_targets.changeThemeToDefault)
        m_targets.changeThemeToDefault();
    if (m_onTouchModeToggled)
        m_onTouchModeToggled();
}

} // namespace tallyra
