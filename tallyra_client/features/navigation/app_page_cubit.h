#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

class HandlingRepository;
struct HandlingListResponse;

// The backend call of the page controller: the tenant's order handling types.
struct AppPageBackend {
    std::function<QCoro::Task<HandlingListResponse>(QString tenantUid)> listHandlings;
    // The repository outlives the controller (the root context holds both).
    static AppPageBackend of(const HandlingRepository& handlings);
};

struct AppPageState {
    AsyncState<> initState;
    std::optional<AppPage> activePage;
    bool isTouchModeEnabled = false;
    // Set by a replacement that leaves the shown page as it is.
    bool keepsShownView = false;

    bool operator==(const AppPageState&) const = default;
};

// Prepares the main menu after each sign-in and holds the page the main page area shows.
class AppPageCubit : public Cubit<AppPageState> {
    Q_OBJECT
public:
    static std::shared_ptr<AppPageCubit> create(AppPageBackend backend, std::shared_ptr<AppMenuItems> menu);

    const std::shared_ptr<AppMenuItems>& menu() const { return m_menu; }

    // Reads the handlings and builds the menu; then, in touch mode or on a device with a till,
    // shows the sale page. A failure keeps only its text, the page and the old tree.
    QCoro::Task<void> onInit();
    // The page must be in the current menu.
    void onSetActivePage(AppPageENUM page);
    // Shows the page; with none, publishes the current page again with the touch mode read now.
    void onActivePageChanged(std::optional<AppPage> page);
    // Names another active page without building the shown one again (a page opened with a
    // request that it has handled becomes the plain menu page).
    void onActivePageReplaced(AppPage page);
    void onReset();

    std::optional<AppPageENUM> activePageValue() const;

private:
    AppPageCubit(AppPageBackend backend, std::shared_ptr<AppMenuItems> menu);
    AppPageBackend m_backend;
    std::shared_ptr<AppMenuItems> m_menu;
};

// The state of one open main menu: the folders opened, the search text and its results.
struct AppMenuState {
    QList<AppMenuItem> path;
    QString query;
    QList<AppMenuItemSearchResult> results;

    AppMenuState copyWith(QString query, QList<AppMenuItemSearchResult> results) const
    {
        return AppMenuState{path, std::move(query), std::move(results)};
    }
    // "Menu", then " > " and each folder's title.
    QString breadcrumbPath() const;
    bool operator==(const AppMenuState&) const = default;
};

// The controller of one open main menu view.
class AppMenuCubit : public Cubit<AppMenuState> {
    Q_OBJECT
public:
    static std::shared_ptr<AppMenuCubit> create(std::shared_ptr<AppMenuItems> menu);

    // Opens the folder that holds the page; no page, or one the menu lacks, changes nothing.
    void onInit(std::optional<AppPageENUM> page);
    void navigateToFolder(const AppMenuItem& item);
    void navigateBack();
    void onSearchChanged(const QString& text);

    const AppMenuItems& menu() const { return *m_menu; }

private:
    explicit AppMenuCubit(std::shared_ptr<AppMenuItems> menu);
    std::shared_ptr<AppMenuItems> m_menu;
};

} // namespace tallyra
