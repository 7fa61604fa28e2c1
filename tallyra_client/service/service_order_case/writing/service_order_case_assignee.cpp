/*
 * Lets the user pick who holds a case and hands the choice to the case cubit.
 * onAssignServiceOrderCase checks the right to edit, creates a search cubit and shows the menu in
 * a popover. Typing goes from the menu to the search cubit, whose state changes make the menu
 * render again. A pick closes the popover with a uid, which is compared with the current state
 * before the assignment starts; an empty uid leaves the case with the store. The search cubit has
 * to be closed however the popover ends.
 */
#include "service/service_order_case/writing/service_order_case_assignee.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/shortcut_hint.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {
constexpr char32_t kAssigneePersonAdd = 0xE7FE;
constexpr char32_t kAssigneeStorefront = 0xEA12;
constexpr char32_t kAssigneePerson = 0xE7FD;

QString assigneeTenantUserUid(const TallyraUser& user)
{
    // A user without a tenant user gives an empty uid, which the code below takes as being unable
    // to assign the case to oneself.
    return user.tenantUser ? user.tenantUser->tenantUserUid : QString();
}

// As high as its entries up to the menu's limit; further entries scroll.
class AssigneeMenuScroll : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        // The height follows the content up to the limit: without a frame, entries 200 high give
        // 200, while entries 500 high give 360 and scroll.
        const int content = widget() ? widget()->sizeHint().height() : 0;
        return {ServiceOrderCaseAssigneeMenuWidget::kWidth,
                std::min(content + 2 * frameWidth(), ServiceOrderCaseAssigneeMenuWidget::kMaxHeight)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QScrollArea installs itself as event filter on its widget. A layout request there means
        // the entries may have changed size, so the surrounding layout is told to ask for the size
        // hint again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// One page: the query is left out when empty.
QCoro::Task<QList<ServiceAssignee>> assigneePage(ServiceRepository repository, QString query, QString storeUid,
                                                 QString tenantUid, QString serviceOrderUid, int pageSize)
{
    auto call = repository.listServiceOrderAssignees(query.isEmpty() ? std::nullopt : std::optional<QString>(query),
                                                     storeUid, tenantUid, serviceOrderUid);
    const ServiceAssigneeListResponse page = co_await std::move(call);
    co_return page.items.mid(0, pageSize);
}
} // namespace

// ---- search -----------------------------------------------------------------------------------

ServiceOrderCaseAssigneeSearchCubit::ServiceOrderCaseAssigneeSearchCubit(TallyraUser user, ServiceRepository repository,
                                                                         QString storeUid, QString serviceOrderUid)
    : Cubit(ServiceOrderCaseAssigneeSearchState{}), m_user(std::move(user)), m_repository(std::move(repository)),
      m_storeUid(std::move(storeUid)), m_serviceOrderUid(std::move(serviceOrderUid))
{}

QCoro::Task<void> ServiceOrderCaseAssigneeSearchCubit::onInit()
{
    // Holds a shared reference in the coroutine frame, so the cubit outlives the suspension even
    // when its other owners let go.
    auto self = selfPtr(this);
    auto searching = search(QString());
    co_await std::move(searching);
}

void ServiceOrderCaseAssigneeSearchCubit::onQueryChanged(const QString& text)
{
    const QString query = text.trimmed();
    // Compared after trimming: going from "ab" to "ab " starts no new search.
    if (query == state().query)
        return;
    ServiceOrderCaseAssigneeSearchState next = state();
    next.query = query;
    // The new query is published before the delay starts, because search compares its argument
    // with the state and would otherwise return at once.
    emit(next);
    std::weak_ptr<ServiceOrderCaseAssigneeSearchCubit> weak = selfPtr(this);
    // The delayed call holds only a weak pointer, so a pending search does not keep the cubit
    // alive; it takes a strong one when the delay is over.
    m_debouncer.run([weak, query] {
        if (auto self = weak.lock())
            spawn(self->search(query), QStringLiteral("case assignee search"));
    });
}

QCoro::Task<void> ServiceOrderCaseAssigneeSearchCubit::onSearchRetried()
{
    auto self = selfPtr(this);
    auto searching = search(state().query);
    co_await std::move(searching);
}

void ServiceOrderCaseAssigneeSearchCubit::close()
{
    // Drops a search still waiting for its delay, so that it does not start after the close.
    m_debouncer.cancel();
    Cubit::close();
}

QCoro::Task<void> ServiceOrderCaseAssigneeSearchCubit::search(QString query)
{
    auto self = selfPtr(this);
    // The user typed on.
    if (query != state().query)
        co_return;
    ServiceOrderCaseAssigneeSearchState running = state();
    running.assignees = AsyncData<QList<ServiceAssignee>>::inProgress();
    emit(running);
    // The lambda borrows query by reference. That holds because query lives in this coroutine's
    // frame, which stays until the await below is done.
    auto reading = AsyncData<QList<ServiceAssignee>>::guard([this, &query] {
        return assigneePage(m_repository, query, m_storeUid, m_user.tenantUid, m_serviceOrderUid, kPageSize);
    });
    const AsyncData<QList<ServiceAssignee>> answer = co_await std::move(reading);
    // An answer for an older query is dropped.
    if (state().query != query)
        co_return;
    ServiceOrderCaseAssigneeSearchState landed = state();
    landed.assignees = answer;
    emit(landed);
}

// ---- menu -------------------------------------------------------------------------------------

ServiceOrderCaseAssigneeMenuWidget::ServiceOrderCaseAssigneeMenuWidget(
    std::shared_ptr<ServiceOrderCaseAssigneeSearchCubit> cubit, QString assignedUserUid, QString userUid,
    std::function<void(QString)> onPicked, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_assignedUserUid(std::move(assignedUserUid)),
      m_userUid(std::move(userUid)), m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("ServiceOrderCaseAssigneeMenu"));
    setFixedWidth(kWidth);
    const AppLocalizations& l = AppLocalizations::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_scroll = new AssigneeMenuScroll;
    m_scroll->setObjectName(QStringLiteral("ServiceOrderCaseAssigneeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_list = new QWidget;
    auto* column = new QVBoxLayout(m_list);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    m_scroll->setWidget(m_list);
    // The popover's surface shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    QPointer<ServiceOrderCaseAssigneeMenuWidget> self(this);
    const auto pick = [self](QString uid) {
        if (self && self->m_onPicked)
            self->m_onPicked(std::move(uid));
    };
    if (offersAssignToMe()) {
        GlobalListTileOptions tile;
        tile.icon = kAssigneePersonAdd;
        tile.title = l.serviceOrderOpenAssignToMe();
        tile.trailing = GlobalShortcutHintTextWidget::custom(ShortcutConfig(Qt::Key_A, true, true));
        tile.onTap = [pick, uid = m_userUid] { pick(uid); };
        auto* me = new GlobalListTileWidget(tile);
        me->setObjectName(QStringLiteral("ServiceOrderCaseAssignToMe"));
        column->addWidget(me);
    }
    if (offersLeaveWithStore()) {
        GlobalListTileOptions tile;
        tile.icon = kAssigneeStorefront;
        tile.title = l.serviceOrderAssigneeLeaveWithStore();
        // The empty uid stands for no colleague, so the case goes back to the store.
        tile.onTap = [pick] { pick(QString()); };
        auto* store = new GlobalListTileWidget(tile);
        store->setObjectName(QStringLiteral("ServiceOrderCaseLeaveWithStore"));
        column->addWidget(store);
    }
    if (offersAssignToMe() || offersLeaveWithStore())
        column->addSpacing(4);
    m_working = new GlobalWorkingIndicatorWidget(16);
    GlobalTextFieldSearchOptions search;
    search.autofocus = true;
    search.hint = l.serviceOrderAssigneeSearchHint();
    search.suffix = m_working;
    search.onChanged = [self](const QString& text) {
        if (self)
            self->m_cubit->onQueryChanged(text);
    };
    search.onCleared = [self] {
        if (self)
            self->m_cubit->onQueryChanged(QString());
    };
    m_search = new GlobalTextFieldSearchWidget(search);
    m_search->setObjectName(QStringLiteral("ServiceOrderCaseAssigneeSearch"));
    column->addWidget(m_search);
    column->addSpacing(4);
    auto* results = new QWidget;
    results->setObjectName(QStringLiteral("ServiceOrderCaseAssigneeResults"));
    m_results = new QVBoxLayout(results);
    m_results->setContentsMargins(0, 0, 0, 0);
    m_results->setSpacing(0);
    column->addWidget(results);
    column->addStretch(1);

    // Connected and drawn last, as render uses the search field, the indicator, the result column
    // and the scroll area.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseAssigneeMenuWidget::render);
    render();
}

QLabel* ServiceOrderCaseAssigneeMenuWidget::noMatchLine() const { return m_noMatch.data(); }

GlobalErrorWidget* ServiceOrderCaseAssigneeMenuWidget::errorView() const { return m_error.data(); }

void ServiceOrderCaseAssigneeMenuWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The search takes the focus when the menu opens, not the first entry.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* layer = qobject_cast<DialogLayer*>(w)) {
            // Marks only the nearest dialog layer above the menu. This waits for the show event
            // because onAssignServiceOrderCase creates the menu without a parent, so the
            // constructor would find no layer.
            layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(m_search->lineEdit()));
            break;
        }
}

bool ServiceOrderCaseAssigneeMenuWidget::offersAssignToMe() const
{
    // User "u1" gets the entry while the case is with "u2" or with nobody, but not when it is
    // already with "u1". A user without a uid does not get it.
    return !m_userUid.isEmpty() && m_userUid != m_assignedUserUid;
}

bool ServiceOrderCaseAssigneeMenuWidget::offersLeaveWithStore() const { return !m_assignedUserUid.isEmpty(); }

QLineEdit* ServiceOrderCaseAssigneeMenuWidget::searchLine() const { return m_search->lineEdit(); }

QList<QString> ServiceOrderCaseAssigneeMenuWidget::shownUids() const
{
    QList<QString> uids;
    // Rows are told apart from the error view and the no-match line by their type; their object
    // name is the uid that render gave them.
    for (int i = 0; i < m_results->count(); ++i)
        if (auto* tile = qobject_cast<GlobalListTileWidget*>(m_results->itemAt(i)->widget()))
            uids.append(tile->objectName());
    return uids;
}

void ServiceOrderCaseAssigneeMenuWidget::render()
{
    const ServiceOrderCaseAssigneeSearchState& s = m_cubit->state();
    m_working->setVisible(s.isSearching());
    // Typing only changes the query: the results stay until the search runs.
    if (m_rendered && s.assignees == m_shown.assignees && s.hasNoMatch() == m_shown.hasNoMatch()
        && s.query.isEmpty() == m_shown.query.isEmpty()) {
        // Only the query text differs, for example "a" to "ab", so the rows stay. Going from "" to
        // "a" does rebuild, because the no-match text depends on whether the query is empty.
        m_shown = s;
        return;
    }
    // The flag forces the first pass through, as a fresh state can equal the default m_shown.
    m_rendered = true;
    m_shown = s;
    const AppLocalizations& l = AppLocalizations::current();
    QWidget* focus = QApplication::focusWidget();
    const bool searchHadFocus = focus && (focus == m_search || m_search->isAncestorOf(focus));
    // takeAt hands over the layout item but leaves its widget alive. The widget is hidden at once
    // and deleted later, since this can run from inside a click on it, such as on the retry
    // action, whose search publishes a new state.
    while (QLayoutItem* item = m_results->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QPointer<ServiceOrderCaseAssigneeMenuWidget> self(this);
    if (s.assignees.data)
        for (const ServiceAssignee& assignee : *s.assignees.data) {
            GlobalListTileOptions tile;
            tile.icon = kAssigneePerson;
            tile.title = assignee.displayName;
            // The current assignee is shown as selected. Tapping that row still reports its uid,
            // and onAssignServiceOrderCase then drops it as no change.
            tile.selected = assignee.tenantUserUid == m_assignedUserUid;
            tile.onTap = [self, uid = assignee.tenantUserUid] {
                if (self && self->m_onPicked)
                    self->m_onPicked(uid);
            };
            auto* row = new GlobalListTileWidget(tile);
            row->setObjectName(assignee.tenantUserUid);
            m_results->addWidget(row);
        }
    if (s.assignees.isError()) {
        auto cubit = m_cubit;
        auto* error = new GlobalErrorWidget(
            l.somethingWentWrong(), s.assignees.error.value_or(QString()),
            {GlobalErrorActionItem{
                l.retry(), [cubit] { spawn(cubit->onSearchRetried(), QStringLiteral("case assignee retry")); }}},
            false);
        error->setObjectName(QStringLiteral("ServiceOrderCaseAssigneeError"));
        m_error = error;
        m_results->addWidget(error);
    }
    if (s.hasNoMatch()) {
        auto* line = new QLabel(s.query.isEmpty() ? l.serviceOrderAssigneeNobody() : l.serviceOrdersFilterNoMatch());
        line->setObjectName(QStringLiteral("ServiceOrderCaseAssigneeNoMatch"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setContentsMargins(4, 4, 4, 4);
        ControlStyles::textStyle(line,
                                 ThemeManager::instance().theme().textTheme.bodyMedium.withColor(
                                     ThemeManager::instance().palette().textMedium));
        m_noMatch = line;
        m_results->addWidget(line);
    }
    // The size hint depends on the rows just changed, so the layout has to ask for it again.
    m_scroll->updateGeometry();
    // Gives the focus back if the rebuild moved it off the search field, so that typing can go on.
    // Focus that was elsewhere before is left alone.
    if (searchHadFocus && QApplication::focusWidget() != m_search->lineEdit())
        FocusNodeX::requestFocus(m_search->lineEdit());
}

// ---- actions ----------------------------------------------------------------------------------

QCoro::Task<void> onAssignServiceOrderCase(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    if (!context || !cubit)
        co_return;
    const ServiceOrderCaseState& s = cubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach || !reach->canEditOrder())
        co_return;
    // Copied out, since s is a reference into the cubit's state, which can change while the menu
    // is open.
    const QString assigned = s.serviceOrder.data->assignedUserUid;
    const TallyraUser user = cubit->user();
    const QString userUid = assigneeTenantUserUid(user);
    // The search lives exactly as long as the menu.
    auto search = std::make_shared<ServiceOrderCaseAssigneeSearchCubit>(user, cubit->serviceRepository(), s.storeUid,
                                                                        cubit->serviceOrderUid());
    spawn(search->onInit(), QStringLiteral("case assignee search"));
    auto showing = GlobalPopover::show(context, [search, assigned, userUid](GlobalPopover* popover) -> QWidget* {
        QPointer<GlobalPopover> guard(popover);
        return new ServiceOrderCaseAssigneeMenuWidget(search, assigned, userUid, [guard](QString uid) {
            if (guard)
                guard->close(QVariant::fromValue(uid));
        });
    });
    std::optional<QVariant> picked;
    // A failing popover has to end the search as well; the exception then goes on to the caller.
    try {
        picked = co_await std::move(showing);
    } catch (...) {
        search->close();
        throw;
    }
    search->close();
    // No value means there is no pick to apply. An empty string is a value, as it leaves the case
    // with the store, so the optional is tested here and not the text.
    if (!picked || cubit->isClosed())
        co_return;
    const QString uid = picked->toString();
    // Read again after the wait, because the case may have changed while the menu was open.
    // Picking the current holder writes nothing.
    const std::optional<ServiceOrder>& now = cubit->state().serviceOrder.data;
    if (!now || uid == now->assignedUserUid)
        co_return;
    // Spawned and not awaited, so this function can end before the assignment has finished.
    spawn(cubit->onAssigned(uid), QStringLiteral("case assignment"));
}

QCoro::Task<void> onAssignServiceOrderCaseToMe(std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    if (!cubit)
        co_return;
    const ServiceOrderCaseState& s = cubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    const QString userUid = assigneeTenantUserUid(cubit->user());
    // Asks for the same edit right as the menu does. A user without a uid, or one who already has
    // the case, also ends here without a write.
    if (!s.serviceOrder.data || !reach || !reach->canEditOrder() || userUid.isEmpty()
        || userUid == s.serviceOrder.data->assignedUserUid)
        co_return;
    auto assigning = cubit->onAssigned(userUid);
    co_await std::move(assigning);
}

} // namespace tallyra
