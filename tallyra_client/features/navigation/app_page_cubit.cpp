/*
 * Holds the two controllers behind the main menu. The page controller fetches the tenant's
 * handlings, has the shared menu tree built from them and publishes the active page. The menu
 * controller keeps the opened folders and the search over that same tree. Both work by copying or
 * composing a whole state and emitting it, so views follow the state and not the calls. The tree
 * has to be built before a page can be activated by its enum value.
 */
#include "features/navigation/app_page_cubit.h"

#include "data/device/device_manager.h"
#include "data/models/handling/handling.h"
#include "data/repository/handling_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

AppPageBackend AppPageBackend::of(const HandlingRepository& handlings)
{
    AppPageBackend b;
    const HandlingRepository* repo = &handlings;
    b.listHandlings = [repo](QString tenantUid) { return repo->listHandlings(std::move(tenantUid)); };
    return b;
}

std::shared_ptr<AppPageCubit> AppPageCubit::create(AppPageBackend backend, std::shared_ptr<AppMenuItems> menu)
{
    return std::shared_ptr<AppPageCubit>(new AppPageCubit(std::move(backend), std::move(menu)));
}

AppPageCubit::AppPageCubit(AppPageBackend backend, std::shared_ptr<AppMenuItems> menu)
    : Cubit(AppPageState{AsyncState<>::idle(), std::nullopt, DeviceManager::instance().isTouchMode()}),
      m_backend(std::move(backend)), m_menu(std::move(menu))
{}

QCoro::Task<void> AppPageCubit::onInit()
{
    // Kept in the coroutine frame, so the controller stays alive while the listing is awaited.
    auto self = selfPtr(this);
    AppPageState busy = state();
    busy.keepsShownView = false;
    busy.initState = AsyncState<>::inProgress();
    emit(busy);
    std::exception_ptr failure;
    try {
        DeviceManager& device = DeviceManager::instance();
        const QString tenantUid = device.deviceInfo().tenantInfo.tenantUid;
        auto listing = m_backend.listHandlings(tenantUid);
        const HandlingListResponse answer = co_await std::move(listing);
        // The tree comes before the complete state and before the sale page is activated:
        // listeners of that state find the new menu, and the page lookup needs the new map. An
        // exception from here on also ends in the failed state below.
        m_menu->setMenuItems(answer.items);
        // Read again after the wait, not taken from the busy copy, so a page chosen meanwhile is
        // kept.
        AppPageState done = state();
        done.keepsShownView = false;
        done.initState = AsyncState<>::complete();
        emit(done);
        if (device.isTouchMode() || device.deviceInfo().hasTillInfo())
            onSetActivePage(AppPageENUM::sale);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    AppPageState failed = state();
    failed.keepsShownView = false;
    failed.initState = AsyncState<>::failed(exceptionMessage(failure));
    emit(failed);
}

void AppPageCubit::onSetActivePage(AppPageENUM page)
{
    onActivePageChanged(AppPage::fromAppMenuNavigationItem(m_menu->getPageNavigationItem(page)));
}

void AppPageCubit::onActivePageChanged(std::optional<AppPage> page)
{
    AppPageState next = state();
    if (page)
        next.activePage = std::move(page);
    next.isTouchModeEnabled = DeviceManager::instance().isTouchMode();
    next.keepsShownView = false;
    emit(next);
}

void AppPageCubit::onActivePageReplaced(AppPage page)
{
    // The touch mode flag is left as it was, unlike in onActivePageChanged, which reads it again.
    AppPageState next = state();
    next.activePage = std::move(page);
    next.keepsShownView = true;
    emit(next);
}

void AppPageCubit::onReset()
{
    emit(AppPageState{AsyncState<>::idle(), std::nullopt, DeviceManager::instance().isTouchMode()});
}

std::optional<AppPageENUM> AppPageCubit::activePageValue() const
{
    if (const auto& page = state().activePage)
        return page->page;
    return std::nullopt;
}

QString AppMenuState::breadcrumbPath() const
{
    QString text = AppLocalizations::current().menu();
    for (const AppMenuItem& folder : path)
        text += QStringLiteral(" > ") + folder.title;
    return text;
}

std::shared_ptr<AppMenuCubit> AppMenuCubit::create(std::shared_ptr<AppMenuItems> menu)
{
    return std::shared_ptr<AppMenuCubit>(new AppMenuCubit(std::move(menu)));
}

AppMenuCubit::AppMenuCubit(std::shared_ptr<AppMenuItems> menu) : Cubit(AppMenuState{}), m_menu(std::move(menu)) {}

namespace {
// Searches depth first. On success running holds the folders from the top down, then the page item
// itself; on failure each folder tried has been taken off again, so running is as it was.
bool findMenuPath(const QList<AppMenuItem>& items, AppPageENUM wanted, QList<AppMenuItem>& running)
{
    for (const AppMenuItem& item : items) {
        if (item.page == wanted) {
            running.append(item);
            return true;
        }
        if (item.type == AppMenuItemType::folder) {
            running.append(item);
            if (findMenuPath(item.children, wanted, running))
                return true;
            running.removeLast();
        }
    }
    return false;
}
} // namespace

void AppMenuCubit::onInit(std::optional<AppPageENUM> page)
{
    if (!page)
        return;
    QList<AppMenuItem> found;
    if (!findMenuPath(m_menu->definitions(), *page, found) || found.isEmpty())
        return;
    // The path holds folders only, so the page item goes: folder A and page P leave just A, and a
    // page at the top level leaves an empty path.
    found.removeLast();
    emit(AppMenuState{found, {}, {}});
}

void AppMenuCubit::navigateToFolder(const AppMenuItem& item)
{
    if (item.type != AppMenuItemType::folder)
        return;
    QList<AppMenuItem> path = state().path;
    path.append(item);
    emit(AppMenuState{path, {}, {}});
}

void AppMenuCubit::navigateBack()
{
    if (state().path.isEmpty())
        return;
    QList<AppMenuItem> path = state().path;
    path.removeLast();
    emit(AppMenuState{path, {}, {}});
}

void AppMenuCubit::onSearchChanged(const QString& text)
{
    // Empty text gives empty results without asking the index; the folder path is kept, so
    // clearing a search returns to the same folder.
    emit(state().copyWith(text, text.isEmpty() ? QList<AppMenuItemSearchResult>{} : m_menu->search(text)));
}

} // namespace tallyra
