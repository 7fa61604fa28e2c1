// How the workspace page acts on a request of what to show: a list choice, the week, a case
// opened over the page; and what choosing it again in the menu undoes.

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/service_built_in_lists.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/service_orders_week_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/widgets/service_orders_week_view.h"
#include "widgets/error_view.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kServiceOrdersRequestLog = QStringLiteral("ServiceOrdersPage.request");
constexpr char32_t kServiceOrdersNotOfferedGlyph = 0xE156;

// Opens the case over the page; a change reads the shown page again.
QCoro::Task<void> serviceOrdersOpenRequestedCase(QPointer<QWidget> context, QString serviceOrderUid,
                                                 std::weak_ptr<ServiceOrdersCubit> list,
                                                 std::weak_ptr<ServiceOrdersWeekCubit> week)
{
    if (!context)
        co_return;
    auto opening = onOpenServiceOrder(context, std::move(serviceOrderUid));
    const bool changed = co_await std::move(opening);
    if (!changed)
        co_return;
    // The week's read is spawned and not awaited, so the list's refresh below need not wait for
    // it. A week that was never given a filter reads nothing here.
    if (auto held = week.lock())
        spawn(held->onRefreshed(), kServiceOrdersRequestLog);
    if (auto held = list.lock()) {
        auto refresh = held->onRefreshCurrentPage();
        co_await std::move(refresh);
    }
}

// The failed read that keeps the list from being offered, if any.
std::optional<QString> serviceOrdersNotOfferedFailure(const ServiceOrdersOptionsState& s, ServiceBuiltInListENUM list)
{
    if (s.stores.isError())
        return s.stores.error.value_or(QString());
    if (list == ServiceBuiltInListENUM::receivedNotReady && s.hasExternalWorkshops.isError())
        return s.hasExternalWorkshops.error.value_or(QString());
    return std::nullopt;
}

} // namespace

// ---- View: the notice in place of a list not offered

void ServiceOrdersView::setNotOfferedList(std::optional<ServiceBuiltInListENUM> list)
{
    // The same list is skipped only while its notice widget exists; otherwise the notice is built
    // again.
    if (m_notOffered == list && (!list || m_notOfferedView))
        return;
    m_notOffered = list;
    applyNotOffered();
}

void ServiceOrdersView::setWeekView(QWidget* week)
{
    if (m_weekView == week)
        return;
    // The view owns the week widget, so replacing it deletes the earlier one.
    delete m_weekView;
    m_weekView = week;
    if (!week)
        return;
    // Hidden explicitly before it joins the layout, because a layout shows a new child of a
    // visible parent unless that child was hidden by a call. applyNotOffered() then decides
    // whether it appears.
    week->hide();
    if (m_table && m_table->parentWidget()) {
        if (auto* column = qobject_cast<QVBoxLayout*>(m_table->parentWidget()->layout()))
            column->addWidget(week, 1);
    } else {
        week->setParent(this);
    }
    applyNotOffered();
}

void ServiceOrdersView::setWeekShown(bool shown)
{
    if (m_weekShown == shown)
        return;
    m_weekShown = shown;
    applyNotOffered();
}

// Rebuilds the notice from scratch each time and sets the visibility of the table and the week. It
// runs after a change of the list, the week widget or the week switch, so those setters only store
// their value and call it.
void ServiceOrdersView::applyNotOffered()
{
    delete m_notOfferedView;
    if (m_table)
        m_table->setVisible(!m_notOffered && !m_weekShown);
    // Choosing the week is not enough: the view must also be in its shown shape.
    if (m_weekView)
        m_weekView->setVisible(m_weekShown && m_shape == Shape::shown);
    if (!m_notOffered || !m_table || !m_table->parentWidget())
        return;
    auto* column = qobject_cast<QVBoxLayout*>(m_table->parentWidget()->layout());
    if (!column)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrdersOptionsState& s = m_options->state();
    QWidget* shown = nullptr;
    // There are two reasons for not offering a list. If an option it depends on failed to load,
    // the user gets the error with a retry; if the options loaded and the list does not apply, the
    // user gets an empty notice.
    if (const auto failure = serviceOrdersNotOfferedFailure(s, *m_notOffered)) {
        std::weak_ptr<ServiceOrdersOptionsCubit> options = m_options;
        GlobalErrorActionItem retry{l.retry(), [options] {
                                        if (auto held = options.lock())
                                            spawn(held->onRetryFailedOptions(), kServiceOrdersRequestLog);
                                    }};
        // Taken from the options state when the widget is built, so the button shows a retry that
        // is already running.
        retry.working = s.isRetryingFailedOptions();
        shown = new GlobalErrorWidget(l.somethingWentWrong(), *failure, {retry});
    } else {
        auto* empty = new GlobalDataEmptyWidget(l.serviceOrdersBuiltInListEmpty(), kServiceOrdersNotOfferedGlyph);
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->addStretch(1);
        // The fixed width with a stretch on both sides centres the notice: in a row 900 wide,
        // about 200 is left free on each side.
        empty->setFixedWidth(500);
        row->addWidget(empty);
        row->addStretch(1);
        shown = box;
    }
    shown->setObjectName(QStringLiteral("serviceOrdersNotOffered"));
    m_notOfferedView = shown;
    // The stretch of 1 lets the notice fill the room of the hidden table.
    column->addWidget(shown, 1);
}

// ---- Page: requests

void ServiceOrdersPage::setOpenRequest(ServiceOrdersOpenRequestPtr request)
{
    m_request = std::move(request);
    // While the options load, the request only waits in m_request, because choosing a built-in
    // list needs the stores and the external workshops from that state.
    if (!m_options->state().isLoading())
        onOpenRequested();
}

void ServiceOrdersPage::onOpenRequested()
{
    // An empty request undoes an earlier one, but only while that one is in force. Without this
    // check, an empty request would reset a list the user chose on the page.
    if (!m_request) {
        if (m_requestInForce)
            onChosenInMenu();
        return;
    }
    // A request equal to the last handled one is ignored, so calling this method again does not
    // reopen the case or choose the list anew.
    if (m_request == m_lastHandled)
        return;
    m_lastHandled = m_request;
    // The deferred step below keeps this copy, so it still acts on the right request if m_request
    // is replaced before the timer fires.
    const ServiceOrdersOpenRequestPtr request = m_request;
    onListRequested(request);
    if (!request->serviceOrderUid) {
        // The list choice above may have changed the query, so the field takes its text from the
        // list's state.
        if (GlobalTextFieldWidget* field = m_view->searchField())
            field->setText(m_list->state().query);
    }
    QPointer<ServiceOrdersPage> self = this;
    // After the frame: a request that only opens a case still makes the page the active one.
    QTimer::singleShot(0, this, [self, request] {
        if (!self)
            return;
        // With a list from a request in force, the active page and the focus stay as they are.
        // Otherwise the service page is made active if the menu has it, and the search field gets
        // the focus.
        if (!self->m_requestInForce) {
            if (AppNavigation* navigation = AppNavigation::of(self); navigation
                && navigation->menu().hasPage(AppPageENUM::service)
                && navigation->pages().activePageValue() != AppPageENUM::service)
                navigation->pages().onSetActivePage(AppPageENUM::service);
            self->m_view->focusSearchLater();
        }
        if (request->serviceOrderUid)
            self->openRequestedCaseLater(*request->serviceOrderUid);
    });
}

// Called from inside a zero timer, it sets another, so the case opens in a later pass of the event
// loop than the page switch.
void ServiceOrdersPage::openRequestedCaseLater(QString serviceOrderUid)
{
    QPointer<ServiceOrdersPage> self = this;
    QTimer::singleShot(0, this, [self, serviceOrderUid] {
        if (!self || !self->m_view)
            return;
        // Both branches are cast because the conditional needs one common type. The view stands in
        // when there is no table.
        QWidget* area =
            self->m_view->table() ? static_cast<QWidget*>(self->m_view->table()) : static_cast<QWidget*>(self->m_view);
        spawn(serviceOrdersOpenRequestedCase(area, serviceOrderUid, self->m_list, self->m_week),
              kServiceOrdersRequestLog);
    });
}

void ServiceOrdersPage::onListRequested(const ServiceOrdersOpenRequestPtr& request)
{
    // A request that only opens a case leaves the list, the view and m_requestInForce untouched.
    if (!request->namesList())
        return;
    // Set before showView(), because placeWeekView() reads it to decide on the filter button and
    // the new case action.
    m_requestInForce = request;
    Q_EMIT overviewListChanged();
    if (request->savedList) {
        showView(ShownView::list);
        m_list->onSavedListSelected(*request->savedList);
        return;
    }
    if (request->openState) {
        showView(ShownView::list);
        m_list->onOpenStateSelected(*request->openState);
        return;
    }
    // The dereference relies on namesList() having been true while the two choices above were
    // empty.
    if (*request->builtInList == ServiceBuiltInListENUM::readyThisWeek) {
        // The list goes back to the user's own first, because onWeekOpened() takes the filter and
        // query from the list's state. In the other order the week would be read with the previous
        // list's filter.
        m_list->onOwnListSelected();
        showView(ShownView::week);
        onWeekOpened(true);
        return;
    }
    // showView() clears the notice of a list not offered, so it must come before
    // onBuiltInListShown(), which may set that notice again.
    showView(ShownView::list);
    onBuiltInListShown(*request->builtInList, request->otherStoreUids);
}

void ServiceOrdersPage::onBuiltInListShown(ServiceBuiltInListENUM list, const QList<QString>& otherStoreUids)
{
    const ServiceOrdersOptionsState& s = m_options->state();
    const std::optional<QList<QString>> others =
        serviceOrdersBuiltInListOtherStoreUids(list, s.hasExternalWorkshops.data.value_or(false), otherStoreUids,
                                               m_list->user().storeUid, s.stores.data.value_or(QList<ServiceStore>()));
    // An empty result and a missing one differ: nullopt means the list is not offered and leaves
    // the list cubit alone, while an empty set of other stores still selects it.
    setNotOffered(others ? std::nullopt : std::optional<ServiceBuiltInListENUM>(list));
    if (others)
        m_list->onBuiltInListSelected(list, s.hasExternalWorkshops.data.value_or(false), *others);
}

void ServiceOrdersPage::onViewChanged(ShownView view)
{
    if (view == m_shownView)
        return;
    showView(view);
    if (view == ShownView::week)
        onWeekOpened(false);
    // The switch's choice takes the keyboard into the view it shows, where its keys are bound.
    if (view == ShownView::week && m_weekView)
        m_weekView->focusGrid();
    else if (view == ShownView::list)
        m_view->focusListLater();
}

void ServiceOrdersPage::onChosenInMenu()
{
    m_requestInForce.reset();
    Q_EMIT overviewListChanged();
    // With the list shown first, onListChangedForWeek() returns at once, so the list changes below
    // start no read for the week.
    showView(ShownView::list);
    m_list->onListLayoutReplaced();
    m_list->onInitialListSelected();
    onWeekReset();
    m_view->focusSearchLater();
}

void ServiceOrdersPage::showView(ShownView view)
{
    // Done before the check for an unchanged view, so choosing the same view again also removes an
    // old notice. The week is placed before it as well, so its options follow m_requestInForce
    // even when the week is already shown.
    setNotOffered(std::nullopt);
    if (view == ShownView::week)
        placeWeekView();
    if (view == m_shownView)
        return;
    m_shownView = view;
    m_view->setWeekShown(view == ShownView::week);
    Q_EMIT shownViewChanged();
}

// Creates the week widget the first time it is needed and afterwards only hands it new options, so
// it is not rebuilt on each switch.
void ServiceOrdersPage::placeWeekView()
{
    // Inside a list opened for a request the week offers neither the filter nor a new case.
    ServiceOrdersWeekViewOptions options;
    options.showFilterButton = !m_requestInForce;
    QPointer<ServiceOrdersView> view = m_view;
    options.onFilterPressed = [view](QWidget* context) {
        if (view)
            view->openFilterDialog(context);
    };
    if (!m_requestInForce) {
        // "Create new" takes a case in; the week reads again when anything came of it.
        std::weak_ptr<ServiceOrdersWeekCubit> week = m_week;
        options.onCreateNew = [view, week] {
            if (!view)
                return;
            // The pointers are passed as parameters and not captured: a coroutine copies its
            // parameters into its frame, but captures live in the lambda object, which is gone
            // once this statement ends.
            spawn(
                [](QPointer<ServiceOrdersView> view, std::weak_ptr<ServiceOrdersWeekCubit> week) -> QCoro::Task<void> {
                    auto opening = onOpenServiceOrderIntake(view);
                    const std::optional<ListSearchPageLayoutModalResult> result = co_await std::move(opening);
                    if (auto held = week.lock(); held && result) {
                        auto reading = held->onRefreshed();
                        co_await std::move(reading);
                    }
                }(view, week),
                QStringLiteral("service week intake"));
        };
    }
    if (m_weekView) {
        m_weekView->setViewOptions(std::move(options));
        return;
    }
    m_weekView = new ServiceOrdersWeekView(m_week, m_list, m_options, std::move(options));
    m_view->setWeekView(m_weekView);
}

void ServiceOrdersPage::onWeekOpened(bool thisWeek)
{
    const ServiceOrdersState& list = m_list->state();
    // Remembers what the week was read with. onListChangedForWeek() compares against it: after a
    // read for "bike", a change to "bikes" reads again, while a list change that leaves the filter
    // and "bikes" as they are does not.
    m_weekSearch = std::make_pair(list.filter, list.query);
    if (thisWeek)
        spawn(m_week->onThisWeekOpened(list.filter, list.query), kServiceOrdersRequestLog);
    else
        spawn(m_week->onSearchChanged(list.filter, list.query), kServiceOrdersRequestLog);
}

void ServiceOrdersPage::onWeekReset()
{
    // Forgets the remembered search along with the shown week, so no later comparison matches a
    // search from before the reset.
    m_weekSearch.reset();
    m_week->onWeekReset();
}

void ServiceOrdersPage::onListChangedForWeek()
{
    if (m_shownView != ShownView::week)
        return;
    const ServiceOrdersState& list = m_list->state();
    if (m_weekSearch && m_weekSearch->first == list.filter && m_weekSearch->second == list.query)
        return;
    onWeekOpened(false);
}

void ServiceOrdersPage::setNotOffered(std::optional<ServiceBuiltInListENUM> list)
{
    m_notOffered = list;
    m_view->setNotOfferedList(list);
}

} // namespace tallyra
