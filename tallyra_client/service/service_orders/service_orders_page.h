#pragma once

// The workshop's page of the main menu: the cases of all stores in a paged table with search,
// sortable headers and the staff notice; a row opens its case.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/time/clock.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/tallyra_user.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_orders/filter/service_orders_filter_dialog.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/service_orders_week_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalTextFieldWidget;
class ServiceOrdersWeekView;

// The row height of the case table, which the page size is computed with.
double serviceOrdersRowHeight();

// The list view of the page: loading, no access, or the notice, the toolbar slot and the table.
class ServiceOrdersView : public QWidget {
    Q_OBJECT
public:
    // The assignee search serves the filter panel and the line of active criteria.
    ServiceOrdersView(std::shared_ptr<ServiceOrdersOptionsCubit> options, std::shared_ptr<ServiceOrdersCubit> list,
                      std::shared_ptr<ServiceOrdersAssigneeSearchCubit> assignees = nullptr, QWidget* parent = nullptr);
    ~ServiceOrdersView() override;

    const std::shared_ptr<ServiceOrdersOptionsCubit>& optionsCubit() const { return m_options; }
    const std::shared_ptr<ServiceOrdersCubit>& listCubit() const { return m_list; }

    // The workspace toolbar, placed above the table; the view takes it over (null removes it).
    void setToolbarWidget(QWidget* toolbar);
    QWidget* toolbarWidget() const { return m_toolbar; }
    // The saved lists were read again.
    void onSavedListsChanged(const QList<ServiceSavedList>& savedLists);
    // What the filter panel is given; the saved lists come with the toolbar.
    void setFilterScope(ServiceOrdersFilterScope scope) { m_filterScope = std::move(scope); }
    const ServiceOrdersFilterScope& filterScope() const { return m_filterScope; }
    // The filter panel (the filter button and Ctrl+F).
    void openFilterDialog(QWidget* context);
    // The line of active criteria under the toolbar, null until the table shows.
    QWidget* activeFilters() const { return m_activeFilters; }
    // Enter in the search field; without it the text is submitted as the list's query.
    std::function<void(QWidget* context, const QString& text)> onSearchSubmitted;

    // Null unless the table shows.
    ListSearchPageLayoutFrame* table() const { return m_table; }
    GlobalTextFieldWidget* searchField() const;
    QWidget* staffNotice() const { return m_notice; }
    // The no-access or loading view while one shows.
    QWidget* stateView() const { return m_stateView; }
    // A built-in list that cannot be offered for the stores known: its notice stands in place of
    // the table (none: the table).
    void setNotOfferedList(std::optional<ServiceBuiltInListENUM> list);
    QWidget* notOfferedView() const { return m_notOfferedView; }
    // A saved list the backend can no longer search: its notice stands in place of the table (none:
    // the table). Chosen in the ordinary list (offered), the notice offers to change its filters or
    // delete it.
    void setBrokenSavedListNotice(std::optional<QString> message,
                                  std::optional<ServiceSavedList> offered = std::nullopt);
    QWidget* brokenSavedListNotice() const { return m_brokenNotice; }
    // The week view, shown in place of the table while the week is chosen; the view takes it over.
    void setWeekView(QWidget* week);
    QWidget* weekView() const { return m_weekView; }
    void setWeekShown(bool shown);
    // Puts the focus in the search field once the frame is over.
    void focusSearchLater();
    // Puts the focus in the list: its search field, else the first control of its table.
    void focusListLater();
    // A list opened from the overview shows: no search field, filter button, Ctrl+F or line of
    // active criteria, and its own empty state; the table is built again for it.
    void setOverviewList(bool shown, bool savedList);
    bool showsOverviewList() const { return m_overviewList; }

Q_SIGNALS:
    // A read that ran completed on page 1.
    void firstPageRead();

private:
    void renderOptions();
    void onListChanged();
    void buildShown();
    QWidget* buildTable();
    void clearContent();
    void onClearFilters();
    void applyNotOffered();
    void applyBrokenNotice();

    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    std::shared_ptr<ServiceOrdersCubit> m_list;
    ServiceOrdersOptionsState m_optionsShown;
    ServiceOrdersState m_listShown;
    enum class Shape { none, loading, noAccess, shown };
    Shape m_shape = Shape::none;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_stateView;
    QPointer<QWidget> m_shownBox;
    QPointer<QWidget> m_notice;
    QPointer<QWidget> m_toolbar;
    QVBoxLayout* m_toolbarSlot = nullptr;
    QVBoxLayout* m_noticeSlot = nullptr;
    QPointer<ListSearchPageLayoutFrame> m_table;
    QPointer<QWidget> m_activeFilters;
    ServiceOrdersFilterScope m_filterScope;
    std::optional<ServiceBuiltInListENUM> m_notOffered;
    QPointer<QWidget> m_notOfferedView;
    std::optional<QString> m_broken;
    std::optional<ServiceSavedList> m_brokenOffered;
    QPointer<QWidget> m_brokenNotice;
    QPointer<QWidget> m_weekView;
    bool m_weekShown = false;
    bool m_overviewList = false;
    bool m_overviewSavedList = false;
    FocusNode* m_searchNode = nullptr;
    TimerHandle m_focusTimer;
};

// The page the menu's "Service orders" row opens; its controllers live and close with it.
class ServiceOrdersPage : public QWidget {
    Q_OBJECT
public:
    // With a request, the page acts on it once the options have loaded.
    ServiceOrdersPage(ServiceOrderCaseRepositories repositories, TallyraUser user,
                      ServiceOrdersOpenRequestPtr request = nullptr, QWidget* parent = nullptr);
    ~ServiceOrdersPage() override;

    ServiceOrdersView* view() const { return m_view; }
    const std::shared_ptr<ServiceOrdersOptionsCubit>& optionsCubit() const { return m_options; }
    const std::shared_ptr<ServiceOrdersCubit>& listCubit() const { return m_list; }
    const std::shared_ptr<ServiceOrdersAssigneeSearchCubit>& assigneeSearchCubit() const { return m_assignees; }
    const std::shared_ptr<ServiceOrdersWeekCubit>& weekCubit() const { return m_week; }
    ServiceOrdersWeekView* weekView() const { return m_weekView; }
    const ServiceOrderCaseRepositories& repositories() const { return m_repositories; }

    // The workspace toolbar (see ServiceOrdersView::setToolbarWidget).
    void setToolbarWidget(QWidget* toolbar);
    // The saved lists were read again; the list follows the shown one.
    void onSavedListsChanged(const QList<ServiceSavedList>& savedLists);

    // The page is given another request (none: chosen in the main menu); acted on at once unless
    // the options are still loading. The same request object is acted on once.
    void setOpenRequest(ServiceOrdersOpenRequestPtr request);
    const ServiceOrdersOpenRequestPtr& openRequest() const { return m_request; }
    // The list request whose list is shown; none when the page shows its own choice.
    const ServiceOrdersOpenRequestPtr& requestInForce() const { return m_requestInForce; }
    // The list bar's way out of the request in force.
    void onRequestLeft() { m_requestInForce.reset(); }
    // Leaves the overview list for the ordinary list view, its saved list kept selected.
    void onOverviewListLeft();
    enum class ShownView { list, week };
    ShownView shownView() const { return m_shownView; }
    std::optional<ServiceBuiltInListENUM> notOfferedList() const { return m_notOffered; }
    // The list or the week (the toolbar's switch).
    void onViewChanged(ShownView view);
    // A case opened from the inbox changed: the list's page and the week are read again.
    void onInboxCaseChanged();
    // The inbox (Ctrl+I and the toolbar's button).
    void openInbox();

Q_SIGNALS:
    // The list or the week now shows.
    void shownViewChanged();
    // An overview list began or ended (requestInForce).
    void overviewListChanged();

private:
    void onWeekOpened(bool thisWeek);
    void onWeekReset();
    void onListChangedForWeek();
    void onOverviewListChanged();
    void onOpenRequested();
    void onListRequested(const ServiceOrdersOpenRequestPtr& request);
    void onBuiltInListShown(ServiceBuiltInListENUM list, const QList<QString>& otherStoreUids);
    void onChosenInMenu();
    void showView(ShownView view);
    void setNotOffered(std::optional<ServiceBuiltInListENUM> list);
    void openRequestedCaseLater(QString serviceOrderUid);
    void placeWeekView();

    ServiceOrdersOpenRequestPtr m_request;
    ServiceOrdersOpenRequestPtr m_lastHandled;
    ServiceOrdersOpenRequestPtr m_requestInForce;
    ShownView m_shownView = ShownView::list;
    std::optional<ServiceBuiltInListENUM> m_notOffered;
    // Whether the list's filter held a saved list when last seen.
    bool m_listHadSavedList = false;
    // The filter and text the week was last given.
    std::optional<std::pair<ServiceOrdersFilter, QString>> m_weekSearch;
    ServiceOrderCaseRepositories m_repositories;
    std::shared_ptr<ServiceOrdersOptionsCubit> m_options;
    std::shared_ptr<ServiceOrdersCubit> m_list;
    std::shared_ptr<ServiceOrdersAssigneeSearchCubit> m_assignees;
    std::shared_ptr<ServiceOrdersWeekCubit> m_week;
    ServiceOrdersView* m_view = nullptr;
    ServiceOrdersWeekView* m_weekView = nullptr;
};

} // namespace tallyra
