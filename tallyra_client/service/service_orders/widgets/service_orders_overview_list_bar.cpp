/*
 * Builds the widgets placed around a list that was opened from the overview. The plain bar lays
 * out the back button, the title and an optional filter button; the derived bar recomputes the
 * title whenever the list or week cubit reports a change. The title rules sit in a free function
 * that depends only on its arguments and the current language. The failure line follows its cubit
 * in the same manner, showing on its button whether a retry is running.
 */
#include "service/service_orders/widgets/service_orders_overview_list_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/layout_swap.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/app_localizations.h"
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_week_cubit.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/list_tiles.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

constexpr char32_t kServiceOrdersTuneGlyph = 0xE429;

GlobalElidedLabel* serviceOrdersOverviewListTitleLabel(QString title)
{
    auto* label = new GlobalElidedLabel(std::move(title), [](const TextTheme& t, const ColorTheme& c) {
        return t.titleLarge.withWeight(600).withColor(c.textHigh);
    });
    label->setObjectName(QStringLiteral("serviceOrdersOverviewListTitle"));
    return label;
}

bool serviceOrdersWeekHoldsToday(const ServiceOrdersWeekCubit& week)
{
    // Today counts as shown when it is among the days of the week state.
    return week.state().days().contains(week.today());
}

} // namespace

QString serviceOrdersOverviewListTitle(const ServiceOrdersOpenRequest& request,
                                       const std::optional<QString>& savedListName, bool weekHoldsToday)
{
    const AppLocalizations& l = AppLocalizations::current();
    // An empty optional never equals the enum value, so a request without a built-in list falls
    // through to the rules below. With readyThisWeek and a week that no longer holds today, the
    // plain ready-date title replaces the list's label.
    if (request.builtInList == ServiceBuiltInListENUM::readyThisWeek && !weekHoldsToday)
        return l.serviceTemplateVariableReadyDate();
    if (request.builtInList)
        return label(*request.builtInList);
    // An open state outranks a saved list when a request holds both: savedListName is read only
    // without an open state. With neither, the title is empty.
    if (!request.openState) {
        if (savedListName)
            return *savedListName;
        return request.savedList ? request.savedList->name : QString();
    }
    return l.serviceOverviewOpenNowStateTitle(label(*request.openState));
}

// ---- Bar

ServiceOrdersOverviewListBarWidget::ServiceOrdersOverviewListBarWidget(QString title,
                                                                       std::function<void()> onChangeFilters,
                                                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceOrdersOverviewListBar"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The click handler outlives the constructor, so it reads the bar through a QPointer. It looks
    // the navigation up at click time, from wherever the bar sits then, and does nothing if the
    // menu has no overview page.
    QPointer<ServiceOrdersOverviewListBarWidget> self(this);
    ButtonOptions back;
    back.symbol = ViewGlyph::arrowBack;
    m_back = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceOrdersBuiltInListBack(),
        [self] {
            if (!self)
                return;
            AppNavigation* navigation = AppNavigation::of(self);
            if (navigation && navigation->menu().hasPage(AppPageENUM::serviceOverview))
                navigation->pages().onSetActivePage(AppPageENUM::serviceOverview);
        },
        back);
    m_back->setObjectName(QStringLiteral("serviceOrdersBuiltInListBack"));
    m_back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_back);
    row->addSpacing(20);
    // The copy must be made before the title is moved into the label on the next line; setTitle
    // compares against it.
    m_titleText = title;
    m_title = serviceOrdersOverviewListTitleLabel(std::move(title));
    // The title takes all the spare width, which pushes the filter button to the far edge.
    row->addWidget(m_title, 1);
    if (onChangeFilters) {
        row->addSpacing(12);
        ButtonOptions o;
        o.symbol = kServiceOrdersTuneGlyph;
        m_changeFilters = new GlobalButton(GlobalButtonKind::secondary, l.serviceOrdersSavedListChangeFilters(),
                                           std::move(onChangeFilters), o);
        m_changeFilters->setObjectName(QStringLiteral("serviceOrdersSavedListChangeFilters"));
        m_changeFilters->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(m_changeFilters);
    }
}

void ServiceOrdersOverviewListBarWidget::setTitle(const QString& title)
{
    // Cubit changes often leave the title as it is; returning here spares a new label each time.
    if (m_titleText == title)
        return;
    m_titleText = title;
    // The label elides the text it was made with.
    GlobalElidedLabel* next = serviceOrdersOverviewListTitleLabel(title);
    // The new label takes the old one's place in the layout. m_title must then point to it, since
    // the next change swaps whatever m_title names.
    swapLayoutWidget(layout(), m_title, next);
    m_title = next;
}

// The base starts with an empty title, because the list and the week are not stored yet; follow()
// sets the first real one at the end. The base is initialized before the members, so the request
// can still be read there before it is moved into m_request. Only a request with a saved list
// passes the filter callback on, so other lists get no such button.
ServiceOrdersOverviewListBar::ServiceOrdersOverviewListBar(ServiceOrdersOpenRequestPtr request,
                                                           std::shared_ptr<ServiceOrdersCubit> list,
                                                           std::shared_ptr<ServiceOrdersWeekCubit> week,
                                                           std::function<void()> onChangeFilters, QWidget* parent)
    : ServiceOrdersOverviewListBarWidget(QString(),
                                         request && request->savedList ? std::move(onChangeFilters) : nullptr, parent),
      m_request(std::move(request)), m_list(std::move(list)), m_week(std::move(week))
{
    // The bar shares ownership of both cubits, so they live at least as long as it does, and Qt
    // drops the connections when the bar is destroyed.
    connect(m_list.get(), &CubitBase::changed, this, &ServiceOrdersOverviewListBar::follow);
    connect(m_week.get(), &CubitBase::changed, this, &ServiceOrdersOverviewListBar::follow);
    follow();
}

void ServiceOrdersOverviewListBar::follow()
{
    // Without a request the title stays empty.
    if (!m_request)
        return;
    // The name comes from the list's current filter, so a rename shows. If the request said "Rush"
    // and the filter now holds "Urgent", the title is "Urgent"; with no saved list in the filter
    // it is "Rush" again.
    const auto& saved = m_list->filter().savedList;
    setTitle(serviceOrdersOverviewListTitle(*m_request, saved ? std::optional<QString>(saved->name) : std::nullopt,
                                            serviceOrdersWeekHoldsToday(*m_week)));
}

// ---- Broken saved list

QWidget* serviceOrdersSavedListBrokenNotice(const QString& message, QList<DataEmptyAction> actions)
{
    // The box has no parent, so the caller must place it in a layout or delete it.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("serviceOrdersSavedListBroken"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 16, 20, 30);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* empty = new GlobalDataEmptyWidget(AppLocalizations::current().serviceOrdersSavedListBroken(),
                                            ViewGlyph::warning, message, std::move(actions));
    // The fixed width between two equal stretches keeps the notice centered, and the stretch below
    // it keeps it at the top.
    empty->setFixedWidth(500);
    row->addWidget(empty);
    row->addStretch(1);
    // Adding the row to the column makes the notice a child of the box; until then it has no
    // parent.
    column->addLayout(row);
    column->addStretch(1);
    return box;
}

// ---- Saved lists not read

ServiceOrdersSavedListsFailureWidget::ServiceOrdersSavedListsFailureWidget(
    QString text, std::shared_ptr<ServiceOrdersSavedListsCubit> savedLists, QWidget* parent)
    : QWidget(parent), m_savedLists(std::move(savedLists))
{
    setObjectName(QStringLiteral("serviceOrdersSavedListsFailure"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // At most two lines, shrinking to leave the button its room.
    const ThemeManager& theme = ThemeManager::instance();
    auto* line = new GlobalCellTextWidget(std::move(text), 2,
                                          theme.theme().textTheme.bodySmall.withColor(theme.palette().textMedium));
    line->setObjectName(QStringLiteral("serviceOrdersSavedListsFailureText"));
    line->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(line);
    // The click handler does not own the cubit. It locks it for the call, and a click after the
    // cubit is gone does nothing.
    std::weak_ptr<ServiceOrdersSavedListsCubit> weak = m_savedLists;
    ButtonOptions o;
    o.compact = true;
    // A retry may already be running when this line is built, and the changed signal reports only
    // later changes.
    o.working = m_savedLists->state().savedListsRetry.isInProgress();
    m_retry = new GlobalButton(
        GlobalButtonKind::text, AppLocalizations::current().retry(),
        [weak] {
            if (auto held = weak.lock())
                spawn(held->onRetried(), QStringLiteral("ServiceOrdersToolbar.retry"));
        },
        o);
    m_retry->setObjectName(QStringLiteral("serviceOrdersSavedListsRetry"));
    row->addWidget(m_retry);
    row->addStretch(1);
    QPointer<GlobalButton> retry(m_retry);
    // Capturing this is sound because it is also the connection's context: the handler is
    // disconnected when the widget is destroyed. The button has its own guard, as it could be
    // deleted earlier.
    connect(m_savedLists.get(), &CubitBase::changed, this, [this, retry] {
        if (retry)
            retry->setWorking(m_savedLists->state().savedListsRetry.isInProgress());
    });
}

} // namespace tallyra
