#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct Handling;

enum class AppMenuItemType { folder, page, button, divider, spacer };
// "AppMenuItemType." followed by the member's name.
QString toString(AppMenuItemType type);

// The pages of the main page area.
enum class AppPageENUM {
    sale,
    orderHandlingSoldNotDelivered,
    orderHandlingDeliveries,
    orderHandlingPickups,
    productsProducts,
    productsPricelists,
    purchaseAndReceivementPurchases,
    purchaseAndReceivementReceivement,
    purchaseAndReceivementCustomerReservations,
    purchaseAndReceivementInternalPurchase,
    purchaseAndReceivementRmaOrders,
    purchaseAndReceivementSuppliers,
    customersCustomers,
    customersCustomerGroups,
    campaigns,
    serviceOverview,
    service,
    serviceShipments,
};
// "AppPageENUM." followed by the member's name.
QString toString(AppPageENUM page);
inline size_t qHash(AppPageENUM page, size_t seed = 0) { return ::qHash(int(page), seed); }

// An action run with the view context of the menu row that was chosen.
using AppMenuContextAction = std::function<void(QWidget* context)>;
// Builds a view from the view context of a row or of the page area.
using AppMenuViewBuilder = std::function<QWidget*(QWidget* context)>;

struct AppPage;

// One entry of the main menu. Two items are equal when they are the same entry of the same tree.
struct AppMenuItem {
    QString title;
    AppMenuItemType type = AppMenuItemType::divider;
    std::optional<AppPageENUM> page;
    QList<AppMenuItem> children;
    AppMenuContextAction onPressed;
    AppMenuViewBuilder menuItemTrailingBuilder;
    AppMenuContextAction onSpacePressed;
    AppMenuViewBuilder pageBuilder;
    // Which entry of which build this is.
    quint64 id = 0;

    static AppMenuItem folder(QList<AppMenuItem> children, QString title, AppMenuViewBuilder trailing = {});
    static AppMenuItem button(AppMenuContextAction onPressed, QString title, AppMenuViewBuilder trailing = {});
    static AppMenuItem pageItem(AppMenuViewBuilder builder, AppPageENUM page, QString title,
                                AppMenuViewBuilder trailing = {}, AppMenuContextAction onSpacePressed = {});
    // A button that opens the page-not-available dialog, with "Not activated" at its end.
    static AppMenuItem unavailablePage(QString title);
    static AppMenuItem divider();
    static AppMenuItem spacer();

    bool isSearchable() const { return type == AppMenuItemType::page || type == AppMenuItemType::button; }
    bool hasChildPage(std::optional<AppPageENUM> wanted) const;
    AppPage asPage() const;

    bool operator==(const AppMenuItem& other) const { return id == other.id && type == other.type; }
};

// The page shown in the main page area. The builder may be empty: the page has no view yet.
struct AppPage {
    QString title;
    AppPageENUM page = AppPageENUM::sale;
    AppMenuViewBuilder builder;
    // Non-zero for a page opened with a request of what to show: it differs from the menu's page.
    quint64 request = 0;

    // The item must be a page item.
    static AppPage fromAppMenuNavigationItem(const AppMenuItem& item);
    bool operator==(const AppPage& other) const
    {
        return page == other.page && title == other.title && request == other.request;
    }
};

// One value of the search index: the item found and the folder that directly holds it.
struct AppMenuItemSearchResult {
    AppMenuItem item;
    std::optional<AppMenuItem> parent;

    // 0 equal, 1 starts with, 2 a word starts with, 3 contains, -1 no match (case and blanks aside).
    int matchRank(const QString& query) const;
    bool operator==(const AppMenuItemSearchResult&) const = default;
};

// The buttons of the menu whose actions other parts of the app register.
enum class AppMenuAction {
    customerOrders,
    messages,
    customerContacts,
    quickTotalsSales,
    quickTotalsOrderIntake,
    warehouseHistory,
    serialHistory,
    zReport,
    cashControlReport,
    myPage,
    settings,
    logOut,
};
inline size_t qHash(AppMenuAction action, size_t seed = 0) { return ::qHash(int(action), seed); }

// What the rows of the menu open, registered by the code that builds each page or dialog. A row
// whose target nobody registered is left out of the tree, and so is a folder left empty; the sale
// row is always there (its views may come later).
struct AppMenuTargets {
    QHash<AppPageENUM, AppMenuViewBuilder> pages;
    QHash<AppMenuAction, AppMenuContextAction> buttons;
    std::function<void(QWidget* context, const Handling& handling)> openOrderSearchWithHandling;
    // The view at the end of the service folder's row.
    AppMenuViewBuilder serviceFolderTrailing;
    // Switches the colour theme to the default one.
    std::function<void()> changeThemeToDefault;
};

// The main menu: the tree of items built after sign-in from the catalogue, the device context and
// the order handlings, the map from page to page item and the ranked search over the titles.
// Every build replaces the tree, the map and the index with new ones.
class AppMenuItems {
public:
    AppMenuItems();
    ~AppMenuItems();

    AppMenuTargets& targets() { return m_targets; }
    const AppMenuTargets& targets() const { return m_targets; }
    // Called after the touch mode was switched from the sale row.
    void setOnTouchModeToggled(std::function<void()> callback) { m_onTouchModeToggled = std::move(callback); }

    // Builds the tree (with the handlings given, else those of the last call), the page map and
    // the index. Fails when the device context has not been read; the old tree stays then.
    void setMenuItems();
    void setMenuItems(const QList<Handling>& handlings);

    const QList<AppMenuItem>& definitions() const { return m_definitions; }
    const QList<Handling>& handlings() const { return *m_handlings; }
    // The page must be in the current tree.
    const AppMenuItem& getPageNavigationItem(AppPageENUM page) const;
    bool hasPage(AppPageENUM page) const { return m_pageMap.contains(page); }
    QList<AppPageENUM> pageMapKeys() const { return m_pageOrder; }
    // The index values in index order.
    const QList<AppMenuItemSearchResult>& searchIndex() const { return m_index; }

    // At most 6 results: the best rank first, equal ranks in index order.
    QList<AppMenuItemSearchResult> search(const QString& query) const;

    // Flips the registration's touch mode (the sale row's switch and Space).
    QCoro::Task<void> toggleTouchMode(QWidget* context);

    static constexpr int kMaxResults = 6;

private:
    void setPageMap();
    void setSearchIndexMap();

    AppMenuTargets m_targets;
    std::function<void()> m_onTouchModeToggled;
    std::unique_ptr<QList<Handling>> m_handlings;
    QList<AppMenuItem> m_definitions;
    QHash<AppPageENUM, AppMenuItem> m_pageMap;
    QList<AppPageENUM> m_pageOrder;
    QList<AppMenuItemSearchResult> m_index;
};

} // namespace tallyra
