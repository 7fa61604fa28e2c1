/*
 * Builds the toolbar of a service orders page and wires it to the page's view and to two cubits,
 * the page's list cubit and a new saved lists cubit made here. Choices made in the toolbar travel
 * through callbacks to the page or the list cubit, and state comes back through changed signals
 * that update the toolbar, the list and the notices. Submitted searches go through a jump object
 * whose callbacks run the query, open an order, refresh the page and keep the search field in
 * step. Callbacks can outlive the objects they serve, so they hold weak or guarded pointers and do
 * nothing once the target is gone.
 */
#include "service/service_orders/widgets/service_orders_page_toolbar.h"

#include <QPointer>
#include <QTimer>

#include "core/state/spawn.h"
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/service_orders_search_actions.h"
#include "service/service_orders/widgets/service_orders_overview_list_bar.h"
#include "service/service_orders_page/service_orders_page.h"
#include "service/service_orders_page/service_orders_toolbar.h"

namespace tallyra {

namespace {

// Closes the saved lists' controller when the page goes.
class ServiceOrdersSavedListsKeeper : public QObject {
public:
    // Being a child of parent ties the keeper's life to it: Qt deletes children with their parent,
    // and that deletion triggers the close.
    ServiceOrdersSavedListsKeeper(std::shared_ptr<ServiceOrdersSavedListsCubit> cubit, QObject* parent)
        : QObject(parent), m_cubit(std::move(cubit))
    {}
    // The shared pointer held here guarantees that the cubit still exists when close() runs, even
    // if other holders have let go.
    ~ServiceOrdersSavedListsKeeper() override { m_cubit->close(); }

private:
    std::shared_ptr<ServiceOrdersSavedListsCubit> m_cubit;
};

} // namespace

// The page must already have its list cubit, view and repositories, as they are used without a
// null check. Each call creates a new cubit, keeper and toolbar. The caller shares ownership of
// the returned cubit, but it is closed when the page is destroyed, whoever still holds it.
std::shared_ptr<ServiceOrdersSavedListsCubit> installServiceOrdersToolbar(ServiceOrdersPage* page)
{
    const std::shared_ptr<ServiceOrdersCubit> list = page->listCubit();
    const ServiceRepository service = page->repositories().service;
    const TallyraUser user = list->user();
    auto cubit = ServiceOrdersSavedListsCubit::create(service, user);
    new ServiceOrdersSavedListsKeeper(cubit, page);

    // The host is copied into the view's scope and the toolbar, so a strong pointer here would let
    // those copies prolong the list cubit's life.
    std::weak_ptr<ServiceOrdersCubit> weakList = list;
    ServiceOrdersSavedListsHost host;
    // Yields a default-constructed search when the list cubit is gone.
    host.currentSearch = [weakList] {
        ServiceOrdersCurrentSearch current;
        if (auto held = weakList.lock()) {
            current.search = held->currentSearch();
            current.sortBy = held->filter().sortBy;
            current.sortDirection = held->filter().sortDirection;
        }
        return current;
    };
    host.onSavedListSelected = [weakList](std::optional<ServiceSavedList> savedList) {
        if (auto held = weakList.lock())
            held->onSavedListSelected(savedList);
    };
    // An empty uid covers two cases: no saved list is chosen, or the list cubit no longer exists.
    host.selectedSavedListUid = [weakList] {
        auto held = weakList.lock();
        return held && held->filter().savedList ? held->filter().savedList->savedListUid : QString();
    };
    // The scope is read, extended and set again, so whatever else the view had put in it is kept.
    ServiceOrdersFilterScope scope = page->view()->filterScope();
    scope.savedLists = cubit;
    scope.savedListsHost = host;
    page->view()->setFilterScope(std::move(scope));
    QPointer<ServiceOrdersPage> pageGuard(page);
    ServiceOrdersToolbarOptions options{service, user, true};
    options.afterInboxChange = [pageGuard] {
        if (pageGuard)
            pageGuard->onInboxCaseChanged();
    };
    QPointer<ServiceOrdersPage> guard(page);
    options.onViewChanged = [guard](ServiceOrdersViewENUM view) {
        if (guard)
            guard->onViewChanged(view == ServiceOrdersViewENUM::week ? ServiceOrdersPage::ShownView::week
                                                                     : ServiceOrdersPage::ShownView::list);
    };
    // The starting view is taken from the page, because shownViewChanged only reports later
    // switches. It must be set before options is moved into the toolbar.
    options.view = page->shownView() == ServiceOrdersPage::ShownView::week ? ServiceOrdersViewENUM::week
                                                                           : ServiceOrdersViewENUM::list;
    auto* toolbar = new ServiceOrdersToolbarWidget(cubit, host, std::move(options));
    page->setToolbarWidget(toolbar);

    QPointer<ServiceOrdersToolbarWidget> toolbarGuard(toolbar);
    // The switch follows the view shown; the download goes with the table.
    QObject::connect(page, &ServiceOrdersPage::shownViewChanged, toolbar, [guard, toolbarGuard] {
        if (!guard || !toolbarGuard)
            return;
        const bool week = guard->shownView() == ServiceOrdersPage::ShownView::week;
        toolbarGuard->setView(week ? ServiceOrdersViewENUM::week : ServiceOrdersViewENUM::list);
        toolbarGuard->setShowsTable(!week);
    });
    // The list follows the lists as read; the switch follows the list's choice.
    auto shownLists = std::make_shared<std::optional<QList<ServiceSavedList>>>();
    // Starts unset, so the first lists read are passed on even when they are empty. After that, a
    // change of the cubit that leaves the lists equal, such as one to other state, stops here and
    // does not reach the page again. The captured cubit stays alive until this connection goes
    // with the page.
    QObject::connect(cubit.get(), &CubitBase::changed, page, [guard, cubit, shownLists] {
        const auto& lists = cubit->state().savedLists.data;
        if (!guard || !lists || *shownLists == lists)
            return;
        *shownLists = lists;
        guard->onSavedListsChanged(*lists);
    });
    QObject::connect(list.get(), &CubitBase::changed, toolbar, [toolbarGuard] {
        if (toolbarGuard)
            toolbarGuard->onSelectedSavedListChanged();
    });
    std::weak_ptr<ServiceOrdersSavedListsCubit> weakCubit = cubit;
    // Counts are refreshed after the view reports its first page, through a weak pointer, so a
    // late signal does nothing once the cubit is gone.
    QObject::connect(page->view(), &ServiceOrdersView::firstPageRead, page, [weakCubit] {
        if (auto held = weakCubit.lock())
            spawn(held->onCountsRefreshed(), QStringLiteral("ServiceOrdersPage.counts"));
    });

    // Inside a list opened from the overview: the bar, and a broken saved list's notice; in the
    // ordinary list a broken saved list's notice offers to change or delete it.
    const auto followOverviewList = [guard, toolbarGuard, cubit] {
        if (!guard || !toolbarGuard)
            return;
        const ServiceOrdersOpenRequestPtr& request = guard->requestInForce();
        std::optional<QString> broken;
        std::optional<ServiceSavedList> offered;
        if (request && request->savedList) {
            broken = cubit->state().brokenMessageFor(request->savedList->savedListUid);
        } else if (!request) {
            offered = guard->listCubit()->filter().savedList;
            if (offered)
                broken = cubit->state().brokenMessageFor(offered->savedListUid);
        }
        guard->view()->setBrokenSavedListNotice(broken, broken ? offered : std::nullopt);
        // No download while a notice stands in place of the table.
        toolbarGuard->setShowsTable(!broken && !(request && guard->notOfferedList()));
    };
    // With no request in force, bar stays null and is still handed over, so the toolbar also hears
    // that the overview list was left.
    QObject::connect(page, &ServiceOrdersPage::overviewListChanged, toolbar, [guard, toolbarGuard, followOverviewList] {
        if (!guard || !toolbarGuard)
            return;
        const ServiceOrdersOpenRequestPtr& request = guard->requestInForce();
        QWidget* bar = nullptr;
        if (request) {
            QPointer<ServiceOrdersPage> leaving = guard;
            bar = new ServiceOrdersOverviewListBar(request, guard->listCubit(), guard->weekCubit(), [leaving] {
                if (leaving)
                    leaving->onOverviewListLeft();
            });
        }
        toolbarGuard->setOverviewListBar(bar);
        followOverviewList();
        // The page settles what it shows for the request after telling it.
        QTimer::singleShot(0, toolbarGuard, followOverviewList);
    });
    QObject::connect(cubit.get(), &CubitBase::changed, toolbar, followOverviewList);
    QObject::connect(list.get(), &CubitBase::changed, toolbar, followOverviewList);
    // This timer has no context object, so the call can come after the toolbar or page is
    // destroyed; the guards at the top of followOverviewList then end it.
    QObject::connect(page->optionsCubit().get(), &CubitBase::changed, toolbar,
                     [followOverviewList] { QTimer::singleShot(0, followOverviewList); });

    QPointer<ServiceOrdersView> pageView(page->view());
    page->view()->onSearchSubmitted = [weakList, service, user, pageView](QWidget* context, const QString& text) {
        ServiceOrderNumberJump jump;
        jump.submitQuery = [weakList](const QString& query) {
            if (auto held = weakList.lock())
                spawn(held->onQuerySubmitted(query), QStringLiteral("ServiceOrdersPage.query"));
        };
        QPointer<QWidget> from(context);
        // The captured pointer lives in the lambda, not in the coroutine's own frame, so it is
        // read only before the co_await. A vanished widget, or an opening that gives no result,
        // counts as unchanged.
        jump.openCase = [from](ServiceOrder serviceOrder) -> QCoro::Task<bool> {
            if (!from)
                co_return false;
            auto opening = onOpenServiceOrderFromList(from, std::move(serviceOrder));
            const auto result = co_await std::move(opening);
            co_return result && result->changed;
        };
        jump.refreshCurrentPage = [weakList] {
            if (auto held = weakList.lock())
                spawn(held->onRefreshCurrentPage(), QStringLiteral("ServiceOrdersPage.refresh"));
        };
        // Writes the cubit's query back only when the field differs from it, leaving a matching
        // field untouched.
        jump.fieldFollowsQuery = [weakList, view = pageView] {
            const auto held = weakList.lock();
            if (!held || !view || !view->searchField())
                return;
            if (view->searchField()->text() != held->state().query)
                view->searchField()->setText(held->state().query);
        };
        spawn(onSearchServiceOrderExactMatch(context, service, user, text, std::move(jump)),
              QStringLiteral("ServiceOrdersPage.numberJump"));
    };
    return cubit;
}

} // namespace tallyra
