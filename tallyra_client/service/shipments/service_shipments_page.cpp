/*
 * Shows a store's shipment boxes as tabbed lists or as one open box, and brings that page up on
 * request from elsewhere in the app. The open box uid and the list cubit's view together decide
 * the body; code that changes them ends in render(), which rebuilds when the resulting key
 * differs. The list, options and external-cases cubits belong to the page and outlast its bodies,
 * while an open box gets a cubit of its own. A request enters through
 * onOpenServiceShipmentsPage(), is taken once by handle(), and is then replaced in the navigation
 * by the plain menu page.
 */
#include "service/shipments/service_shipments_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

#include "core/diagnostics/named_log.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/ui/display_helpers.h"
#include "data/device/device_context_helpers.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/app_localizations.h"
#include "service/service_inbox/service_inbox_buttons.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_orders/service_order_cells.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_external_cases_cubit.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/dialogs/service_shipment_create_dialog.h"
#include "service/shipments/rules/service_shipment_items.h"
#include "service/shipments/rules/service_shipments_views.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/service_shipment_external_cases_view.h"
#include "service/shipments/widgets/service_shipment_chips.h"
#include "service/shipments/widgets/service_shipment_view_parts.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/flow_layout.h"
#include "widgets/table/table.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

using ServiceShipmentsLayout = ListSearchPageLayoutWidget<ServiceShipment, ServiceShipmentListResponse,
                                                          ServiceShipmentsFilter, ServiceShipmentsCubit>;

const QString kShipmentsPageLog = QStringLiteral("onOpenServiceShipments");
constexpr char32_t kShipmentsBoxIcon = 0xE1A1;
constexpr char32_t kShipmentsLorryIcon = 0xE558;
constexpr char32_t kShipmentsInboxIcon = 0xE156;

// Increments before returning, so the first call gives 1 and the next 2. The atomic keeps two
// calls from getting the same number.
quint64 nextShipmentsPageRequest()
{
    static std::atomic<quint64> next{0};
    return ++next;
}

// The list behind shownIn(). Pages add themselves in the constructor and leave in the destructor,
// and several can be in it at once, for example one per window.
QList<QPointer<ServiceShipmentsPage>>& shownShipmentsPages()
{
    static QList<QPointer<ServiceShipmentsPage>> pages;
    return pages;
}

QWidget* shipmentsHeaderText(const QString& text)
{
    // A plain label: the header gives it its own text style, which reads on its fill.
    auto* label = new QLabel(text);
    // Without this, QLabel guesses the format and could render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, label);
}

// Adds 8 pixels left and right. The layout makes the holder the child's parent, so deleting the
// holder deletes both.
QWidget* shipmentsPadded(QWidget* child)
{
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(8, 0, 8, 0);
    box->addWidget(child);
    return holder;
}

// The other party's store: its name without the tenant's, "Inactive" after an inactive one.
QWidget* shipmentsStoreCell(const std::optional<ServiceStore>& store)
{
    // A missing store gives the empty-value cell, so callers can pass on a failed lookup as it is.
    if (!store)
        return new ServiceOrderEmptyValueWidget;
    QString text = formatStoreName(store->name, shipmentTenantName());
    QLabel* label = shipmentLabel(text);
    if (!store->isActive)
        label->setText(text + u' ' + AppLocalizations::current().serviceStoreInactive());
    label->setWordWrap(true);
    // Caps the wrapped name at two lines, because the row height is fixed: a line spacing of 17
    // gives 17 * 2 + 2 = 36 pixels.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    return label;
}

// Builds two lines. A box in transit with 5 boxed cases, 2 of them received, shows 5 and the
// received text for 2 above, and below it the first three case numbers and the "more" text for 5 -
// 3 = 2. With three cases or fewer the "more" text is left out.
QWidget* shipmentsCasesCell(const ServiceShipment& box)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QList<ServiceShipmentItem> boxed = serviceShipmentBoxedItems(box.items);
    // Received cases count while the box is in transit; in other statuses the number is 0 and the
    // first line shows just the total.
    const int received =
        box.status == ServiceShipmentStatusENUM::inTransit ? int(serviceShipmentReceivedItems(box.items).size()) : 0;
    QString first = QString::number(boxed.size());
    if (received >= 1)
        first += QStringLiteral(" · ") + l.serviceShipmentsReceivedCount(received);
    QStringList numbers;
    for (int i = 0; i < boxed.size() && i < 3; ++i)
        numbers << boxed.at(i).serviceNumber;
    QString second = numbers.join(QStringLiteral(" · "));
    if (boxed.size() > 3)
        second += QStringLiteral(" · ") + l.serviceShipmentsMoreCaseNumbers(int(boxed.size() - 3));
    QWidget* cell = shipmentTwoLines(first, second);
    cell->setObjectName(QStringLiteral("ServiceShipmentsCasesCell"));
    return cell;
}

} // namespace

// Computed anew on every call from the current size factor: 1.25 gives 60 + 12 = 72.
double ServiceShipmentsPage::rowHeight() { return 48 * AppSizesScaler::instance().factor() + 12; }

ServiceShipmentBoxView* ServiceShipmentsPage::boxView() const { return m_boxView; }

ServiceShipmentExternalCasesView* ServiceShipmentsPage::externalCasesView() const { return m_externalView; }

ServiceShipmentsPage::ServiceShipmentsPage(ServiceShipmentsPageServices services,
                                           ServiceShipmentsOpenRequestPtr request, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_keys(std::make_shared<ServiceIntakeIdempotencyKeys>())
{
    setObjectName(QStringLiteral("ServiceShipmentsPage"));
    shownShipmentsPages().append(this);
    // Reads m_services from here on, since the parameter was moved from in the initializer list.
    m_options = ServiceShipmentsOptionsCubit::create(m_services.repository, m_services.user);
    // The request's view goes into the list at creation, which is why handle() asks for no view
    // change on the first request.
    m_list = ServiceShipmentsCubit::create(m_services.repository, m_services.user,
                                           request ? request->view : ServiceShipmentsViewENUM::notSent);
    m_external = ServiceShipmentExternalCasesCubit::create(m_services.user, m_services.repository, m_services.ticks);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 20, 24, 16);
    // Ctrl+I: the service inbox, over the box or the list.
    ShortcutBindings keys{ShortcutConfig(Qt::Key_I, true).bind([this] { openInbox(); })};
    GlobalCallbackShortcuts::attach(this, keys);

    // The tab counts are read again each time the list finished a read.
    auto wasInProgress = std::make_shared<bool>(m_list->state().itemList.isInProgress());
    connect(m_list.get(), &CubitBase::changed, this, [this, wasInProgress] {
        // Compares with the previous state to catch the end of a read. True then false refreshes
        // the counts once; a change that leaves the flag at false, such as another filter value,
        // does not. The flag is shared so that it lives as long as the connection.
        const bool now = m_list->state().itemList.isInProgress();
        if (*wasInProgress && !now)
            spawn(m_options->onViewCountsRefreshed(), QStringLiteral("ServiceShipmentsPage.counts"));
        *wasInProgress = now;
        // Runs on every list change, since the view may have changed with it; render() returns
        // early when it has not.
        render();
    });
    // Must come before render(): it sets m_openBox, so a request for a box builds the box at once
    // instead of a list that is thrown away.
    handle(std::move(request), true);
    render();
}

ServiceShipmentsPage::~ServiceShipmentsPage()
{
    shownShipmentsPages().removeAll(this);
    // Closed by hand because the body's widgets hold shared pointers to these cubits and are
    // destroyed after this destructor has run.
    m_options->close();
    m_list->close();
    m_external->close();
}

// Matches on the top-level window, so a page in another window is not returned. A null context
// finds nothing. isHidden() is not the opposite of isVisible(): a page whose parent is not visible
// can still be found.
ServiceShipmentsPage* ServiceShipmentsPage::shownIn(const QWidget* context)
{
    const QWidget* window = context ? context->window() : nullptr;
    for (const QPointer<ServiceShipmentsPage>& page : shownShipmentsPages())
        if (page && page->window() == window && !page->isHidden())
            return page;
    return nullptr;
}

ServiceShipmentsViewENUM ServiceShipmentsPage::view() const { return m_list->state().filter.view; }

// Takes a request once. The first one, from the constructor, is just recorded, because the list
// was created with its view and the constructor renders next. A later one also makes the list read
// and renders the result.
void ServiceShipmentsPage::handle(ServiceShipmentsOpenRequestPtr request, bool first)
{
    if (!request)
        return;
    if (first) {
        m_handled = request;
        m_openBox = request->serviceShipmentUid;
        dropRequestAfterFrame();
        return;
    }
    // Compares pointers, not contents: the same object passed twice does nothing, while a new
    // request with equal contents is carried out again.
    if (request == m_handled)
        return;
    m_handled = request;
    // Also clears the open box when the request names none, so such a request leads from a box
    // back to the list.
    m_openBox = request->serviceShipmentUid;
    // The keys are shared with the create dialog and are retired when a box is opened, as in
    // openShipment().
    if (request->serviceShipmentUid)
        m_keys->retire();
    // The list is merely refreshed if it already stands on this view with the second filter value
    // off. If it shows the same view with that value on, the filters differ and it goes through
    // onViewChanged().
    const ServiceShipmentsFilter wanted{request->view, false};
    if (m_list->state().filter == wanted)
        spawn(m_list->onRefreshCurrentPage(), QStringLiteral("ServiceShipmentsPage.request"));
    else
        spawn(m_list->onViewChanged(request->view), QStringLiteral("ServiceShipmentsPage.request"));
    dropRequestAfterFrame();
    render();
}

void ServiceShipmentsPage::setRequest(ServiceShipmentsOpenRequestPtr request) { handle(std::move(request), false); }

void ServiceShipmentsPage::dropRequestAfterFrame()
{
    QPointer<ServiceShipmentsPage> self(this);
    // A zero delay lets the current call finish first, which matters on the first request, when
    // the page is still being constructed. With the page as context, the timer does nothing once
    // the page is gone.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Without a navigation, or without this page in its menu, there is no plain item to put in
        // and the active page stays untouched.
        AppNavigation* navigation = AppNavigation::of(self);
        if (!navigation || !navigation->menu().hasPage(AppPageENUM::serviceShipments))
            return;
        // The plain menu page in place of the request; the shown page stays as it is.
        navigation->pages().onActivePageReplaced(AppPage::fromAppMenuNavigationItem(
            navigation->menu().getPageNavigationItem(AppPageENUM::serviceShipments)));
    });
}

void ServiceShipmentsPage::openShipment(const QString& serviceShipmentUid)
{
    m_keys->retire();
    m_openBox = serviceShipmentUid;
    render();
}

// The list's rows may be older than what was done in the box, so they are read again. Clearing
// m_openBox first is what makes render() choose the list.
void ServiceShipmentsPage::closeBox()
{
    m_openBox.reset();
    spawn(m_list->onRefreshCurrentPage(), QStringLiteral("ServiceShipmentsPage.boxClosed"));
    render();
}

// Reads again what is on screen. The external cases are read when their view is showing without a
// box over it; otherwise the list is read, also under an open box, which is told through its
// revision as well.
void ServiceShipmentsPage::onCaseChanged()
{
    if (view() == ServiceShipmentsViewENUM::atExternalWorkshops && !m_openBox)
        spawn(m_external->onRead(), QStringLiteral("ServiceShipmentsPage.caseChanged"));
    else
        spawn(m_list->onRefreshCurrentPage(), QStringLiteral("ServiceShipmentsPage.caseChanged"));
    if (m_openBox) {
        // The counter belongs to the page and is not reset per box. If it stands at 2 when another
        // box opens, that view starts at 0 and gets 3 on the next change, so the value handed over
        // is always a new one.
        ++m_boxRevision;
        if (m_boxView)
            m_boxView->setRevision(m_boxRevision);
    }
}

void ServiceShipmentsPage::onCreatePressed()
{
    QPointer<ServiceShipmentsPage> self(this);
    // The dialog gets the page's own options, keys and list, not copies of their state, so it
    // works on the same objects as the page.
    ServiceShipmentCreatePage page{m_services.repository, m_services.user, m_options, m_keys, m_list};
    auto creating = onCreateServiceShipment(this, std::move(page));
    // The coroutine lambda captures nothing and takes its data as parameters. Parameters are
    // copied into the coroutine frame, whereas captures would be lost with the temporary lambda at
    // the first suspension.
    spawn(
        [](QPointer<ServiceShipmentsPage> view, QCoro::Task<std::optional<ServiceShipment>> task) -> QCoro::Task<void> {
            const std::optional<ServiceShipment> created = co_await std::move(task);
            // The box is not opened if the dialog ended without one, or if the page was deleted or
            // hidden while it was awaited.
            if (created && view && view->isVisible())
                view->openShipment(created->serviceShipmentUid);
        }(self, std::move(creating)),
        QStringLiteral("ServiceShipmentsPage.create"));
}

void ServiceShipmentsPage::openInbox()
{
    QPointer<ServiceShipmentsPage> self(this);
    // The callback can arrive after the page is gone, hence the guarded pointer.
    spawn(ServiceInboxDialog::open(this,
                                   [self] {
                                       if (self)
                                           self->onCaseChanged();
                                   }),
          QStringLiteral("ServiceShipmentsPage.inbox"));
}

void ServiceShipmentsPage::render()
{
    // Key of the body: uid abc gives "box:abc", and the list on the view with value 1 gives
    // "list:1". Other state, such as new rows or Show received, is left out on purpose: a rebuild
    // for it would discard the widgets and their focus.
    const QString body = m_openBox ? QStringLiteral("box:") + *m_openBox : QStringLiteral("list:%1").arg(int(view()));
    // The check on m_body lets the first call through and forces a rebuild if the body was
    // deleted.
    if (body == m_shownBody && m_body)
        return;
    m_shownBody = body;
    renderBody();
}

// Replaces everything below the page's margins, toolbar included, so pointers to the old widgets
// must not be kept across a render().
void ServiceShipmentsPage::renderBody()
{
    // Must be read before the old body is hidden, because hiding a widget takes the focus away
    // from it.
    const bool tabsHadFocus =
        m_toolbar && m_toolbar->tabs() && m_toolbar->tabs()->isAncestorOf(QApplication::focusWidget());
    if (m_body) {
        // deleteLater() is needed because the call may come from a widget inside this body, such
        // as a tapped row. Until the event loop deletes it, hiding keeps it from sharing the
        // column with the new body.
        m_body->hide();
        m_body->deleteLater();
    }
    // The old widgets still exist at this point, so the guarded pointers would go on returning
    // them if they were not cleared.
    m_boxView = nullptr;
    m_listView = nullptr;
    m_externalView = nullptr;
    m_toolbar = nullptr;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QPointer<ServiceShipmentsPage> self(this);
    if (m_openBox) {
        const QString uid = *m_openBox;
        auto cubit =
            std::make_shared<ServiceShipmentCubit>(uid, m_services.user, m_services.repository, m_services.ticks);
        ServiceShipmentBoxContext box{cubit, m_services.repository, m_services.user};
        auto* view = new ServiceShipmentBoxView(box, m_options, m_services.ticks, [self] {
            // Closing is put off to the next turn of the event loop, so that the box view finishes
            // its own call before closeBox() replaces it. The page is checked again there.
            if (self)
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->closeBox();
                });
        });
        view->setObjectName(QStringLiteral("ServiceShipmentBox-") + uid);
        view->setRevision(0);
        // The connection's copy of the pointer keeps the cubit alive as long as the view. When the
        // view is destroyed, also along with the page, the cubit is closed.
        connect(view, &QObject::destroyed, cubit.get(), [cubit] { cubit->close(); });
        spawn(cubit->onInit(), QStringLiteral("ServiceShipmentsPage.box"));
        m_boxView = view;
        column->addWidget(view, 1);
    } else {
        // Ctrl+N creates a box from the list.
        ShortcutBindings keys{CommonShortcuts{}.createNew.bind([self] {
            if (self)
                self->onCreatePressed();
        })};
        m_toolbar = new ServiceShipmentsToolbarWidget(
            m_list, m_options,
            [self] {
                if (self)
                    self->onCreatePressed();
            },
            [self] {
                if (self)
                    self->onCaseChanged();
            });
        column->addWidget(m_toolbar);
        column->addWidget(new ServiceShipmentsOptionsFailureWidget(m_options));
        if (view() == ServiceShipmentsViewENUM::atExternalWorkshops) {
            m_externalView = new ServiceShipmentExternalCasesView(m_external, m_options, m_services.ticks,
                                                                  [self](const QString& uid) {
                                                                      if (self)
                                                                          self->openShipment(uid);
                                                                  });
            column->addWidget(m_externalView, 1);
        } else {
            const AppLocalizations& l = AppLocalizations::current();
            const bool touch = touchModeAdaptiveValue(false, true);
            // The cell builder holds weak pointers, so a list widget waiting for deletion does not
            // prolong the life of the page's cubits.
            std::weak_ptr<ServiceShipmentsOptionsCubit> weakOptions = m_options;
            std::weak_ptr<ServiceShipmentsCubit> weakList = m_list;
            const auto viewNow = [weakList] {
                auto list = weakList.lock();
                return list ? list->state().filter.view : ServiceShipmentsViewENUM::notSent;
            };
            ServiceShipmentsLayout::Options o;
            o.frame.searchOptions.showSearch = false;
            o.frame.showErrorBanner = true;
            // A fixed value is enough for the header, because the view is part of the body key and
            // another view gets a new header.
            const ServiceShipmentsViewENUM shown = view();
            o.frame.tableHeader = new GlobalTableHeaderWidget(QList<GlobalTableCell>{
                GlobalTableCell::ofWidth(touch ? 110 : 90, shipmentsHeaderText(l.serviceOrdersTableNumber())),
                GlobalTableCell::ofFlex(4,
                                        shipmentsHeaderText(shown == ServiceShipmentsViewENUM::incoming
                                                                ? l.from()
                                                                : l.serviceShipmentsColumnTo())),
                GlobalTableCell::ofFlex(3, shipmentsHeaderText(l.status())),
                GlobalTableCell::ofFlex(3, shipmentsHeaderText(l.serviceShipmentsCases())),
                GlobalTableCell::ofFlex(3,
                                        shipmentsHeaderText(shown == ServiceShipmentsViewENUM::notSent
                                                                ? l.serviceShipmentsOpened()
                                                                : l.sent())),
                GlobalTableCell::ofFlex(3, shipmentsHeaderText(l.serviceShipmentsColumnTracking())),
            });
            o.rowOptions.rowHeight = rowHeight();
            o.rowOptions.rowHeightFor = [](const ServiceShipment&) -> std::optional<double> { return rowHeight(); };
            // Reads the view and the stores when a row is built, so new store data is used without
            // a new builder. The touch flag is captured instead, so that the number column keeps
            // the width of its header, 110 or 90.
            o.rowOptions.cellsBuilder = [weakOptions, viewNow, touch](const ServiceShipment& box, bool) {
                const ServiceShipmentsViewENUM v = viewNow();
                auto options = weakOptions.lock();
                const ServiceShipmentsOptionsState state = options ? options->state() : ServiceShipmentsOptionsState{};
                QWidget* party = nullptr;
                // Names the other side of the shipment: the sender's store for an incoming box,
                // else the external workshop if the box has one, else the receiving store.
                if (v != ServiceShipmentsViewENUM::incoming && !box.receiverExternalWorkshopUid.isEmpty())
                    party = new ServiceOrderTextCellWidget(box.receiverExternalWorkshopName);
                else
                    party = shipmentsStoreCell(state.storeFor(
                        v == ServiceShipmentsViewENUM::incoming ? box.senderStoreUid : box.receiverStoreUid));
                auto* status = new QWidget;
                auto* statusColumn = new QVBoxLayout(status);
                statusColumn->setContentsMargins(0, 4, 0, 4);
                statusColumn->setSpacing(2);
                // Equal stretches above and below centre the one or two chips vertically in the
                // row.
                statusColumn->addStretch(1);
                statusColumn->addWidget(
                    new ServiceShipmentStatusChipWidget(box.status, !box.receiverExternalWorkshopUid.isEmpty()), 0,
                    Qt::AlignLeft);
                if (const int waiting = serviceShipmentAwaitingSaleCount(box.items); waiting > 0)
                    statusColumn->addWidget(new ServiceShipmentWaitingChipWidget(waiting), 0, Qt::AlignLeft);
                statusColumn->addStretch(1);
                QWidget* date = nullptr;
                // Follows the header's choice: a box not yet sent shows when and by whom it was
                // created, the others when and by whom it was sent. Without a sent time the cell
                // is the empty value.
                const std::optional<api::DateTime> at =
                    v == ServiceShipmentsViewENUM::notSent ? std::optional<api::DateTime>(box.createdAt) : box.sentAt;
                if (at)
                    date = shipmentTwoLines(shipmentDay(*at),
                                            v == ServiceShipmentsViewENUM::notSent ? box.createdBy : box.sentBy);
                else
                    date = new ServiceOrderEmptyValueWidget;
                // The cast gives the conditional a common type; the two widget classes do not
                // convert to each other.
                QWidget* tracking = box.trackingNumber.isEmpty()
                    ? static_cast<QWidget*>(new ServiceOrderEmptyValueWidget)
                    : new ServiceOrderTextCellWidget(box.trackingNumber);
                QLabel* number = shipmentLabel(box.shipmentNumber, 600);
                return QList<GlobalTableCell>{
                    GlobalTableCell::ofWidth(touch ? 110 : 90, shipmentsPadded(number)),
                    GlobalTableCell::ofFlex(4, party),
                    GlobalTableCell::ofFlex(3, status),
                    GlobalTableCell::ofFlex(3, shipmentsCasesCell(box)),
                    GlobalTableCell::ofFlex(3, date),
                    GlobalTableCell::ofFlex(3, tracking),
                };
            };
            o.rowOptions.onTap = [self](const ServiceShipment& box) {
                if (self)
                    self->openShipment(box.serviceShipmentUid);
            };
            o.emptyStateBuilder = [](const ServiceShipmentsState& s) -> std::optional<ListSearchPageLayoutEmptyState> {
                const AppLocalizations& loc = AppLocalizations::current();
                ListSearchPageLayoutEmptyState e;
                // Selects a second wording for sent and incoming boxes; the other views have one
                // text whatever the switch says.
                const bool all = s.filter.showReceived;
                switch (s.filter.view) {
                case ServiceShipmentsViewENUM::notSent:
                    e.title = loc.serviceShipmentsEmptyNotSent();
                    e.icon = kShipmentsBoxIcon;
                    break;
                case ServiceShipmentsViewENUM::sent:
                    e.title = all ? loc.serviceShipmentsEmptySentAll() : loc.serviceShipmentsEmptySent();
                    e.icon = kShipmentsLorryIcon;
                    break;
                case ServiceShipmentsViewENUM::incoming:
                    e.title = all ? loc.serviceShipmentsEmptyIncomingAll() : loc.serviceShipmentsEmptyIncoming();
                    e.icon = kShipmentsInboxIcon;
                    break;
                case ServiceShipmentsViewENUM::atExternalWorkshops:
                    e.title = loc.serviceShipmentsAtExternalWorkshopsEmpty();
                    e.icon = kShipmentsBoxIcon;
                    break;
                }
                return e;
            };
            auto* list = new ServiceShipmentsLayout(
                m_list, [](const ServiceShipment& box) { return box.serviceShipmentUid; }, std::move(o));
            list->setObjectName(QStringLiteral("ServiceShipmentsList"));
            m_listView = list;
            column->addWidget(list, 1);
        }
        GlobalCallbackShortcuts::attach(body, keys);
    }
    m_body = body;
    m_column->addWidget(body, 1);
    // The new body takes the focus unless something on the page holds it.
    QTimer::singleShot(0, body, [self, tabsHadFocus] {
        if (!self || !self->m_body)
            return;
        QWidget* focus = QApplication::focusWidget();
        // Leaves the focus alone if a visible widget of this page has it. The visibility check
        // rules out the hidden old body, and a focus that DialogHost reports as placed does not
        // count as held.
        if (focus && focus->isVisible() && self->isAncestorOf(focus) && !DialogHost::isPlacedFocus(focus))
            return;
        // Order of choice: the scan field of an open box, then the view tabs if the old ones had
        // the focus, so that keyboard users can go on switching, then the create button. The tabs
        // are found by the object name set in renderTabs(), so the two strings must match.
        if (self->m_boxView)
            self->m_boxView->scan().refocusScanField();
        else if (QWidget* views = tabsHadFocus && self->m_toolbar && self->m_toolbar->tabs()
                     ? self->m_toolbar->tabs()->findChild<QWidget*>(QStringLiteral("ServiceShipmentsViews"))
                     : nullptr)
            FocusNodeX::requestFocus(views);
        else if (self->m_toolbar && self->m_toolbar->createButton())
            FocusNodeX::requestFocus(self->m_toolbar->createButton());
    });
}

ServiceShipmentsToolbarWidget::ServiceShipmentsToolbarWidget(std::shared_ptr<ServiceShipmentsCubit> list,
                                                             std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                                             std::function<void()> onCreate,
                                                             std::function<void()> onCaseChanged, QWidget* parent)
    : QWidget(parent), m_list(std::move(list)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("ServiceShipmentsToolbar"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    QLabel* title = shipmentLabel(l.serviceShipmentsTitle(), 600);
    QFont big = title->font();
    scaleShipmentFont(big, 1.4);
    title->setFont(big);
    title->setObjectName(QStringLiteral("ServiceShipmentsTitle"));
    titleRow->addWidget(title, 1);
    m_create = GlobalButtonPrimary::createNew(l.serviceShipmentsNew(), [onCreate] {
        if (onCreate)
            onCreate();
    });
    m_create->setObjectName(QStringLiteral("ServiceShipmentsNew"));
    titleRow->addWidget(m_create);
    titleRow->addWidget(new ServiceInboxButtonWidget(onCaseChanged));
    column->addLayout(titleRow);
    m_tabsSlot = new QVBoxLayout;
    m_tabsSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_tabsSlot);
    // The list supplies the current view and the switch, the options supply the counts and the
    // offered views, so either can change the tabs. The toolbar is the context, which ends these
    // connections when the body is replaced while the cubits live on.
    connect(m_list.get(), &CubitBase::changed, this, [this] { renderTabs(); });
    connect(m_options.get(), &CubitBase::changed, this, [this] { renderTabs(); });
    // The signals report later changes, so the first set of tabs is built by hand.
    renderTabs();
}

// Builds the tabs and the switch anew when something visible in them has changed, and hands the
// focus on to the new buttons if the old ones had it.
void ServiceShipmentsToolbarWidget::renderTabs()
{
    const ServiceShipmentsFilter filter = m_list->state().filter;
    const ServiceShipmentsOptionsState& o = m_options->state();
    const QList<ServiceShipmentsViewENUM> views = serviceShipmentsOfferedViews(filter.view, o.offersExternalCases());
    QStringList labels;
    for (ServiceShipmentsViewENUM v : views) {
        // A view missing from the counts is treated as 0, and 0 shows the plain label without a
        // number.
        const qint64 count = o.viewCounts.value(v, 0);
        labels << (count != 0 ? AppLocalizations::current().serviceShipmentsViewWithCount(label(v), int(count))
                              : label(v));
    }
    // Sums up what the tabs show: labels a, b and c with view value 1 and the switch off give
    // "a|b|c/1/0". As the labels contain the counts, a new count alone changes it.
    const QString shape = labels.join(u'|') + QStringLiteral("/%1/%2").arg(int(filter.view)).arg(filter.showReceived);
    if (shape == m_tabsShape && m_tabs)
        return;
    m_tabsShape = shape;
    m_labels = labels;
    // Read while the old tabs are still in place; afterwards it could not be told where the focus
    // was.
    const bool hadFocus = m_tabs && m_tabs->isAncestorOf(QApplication::focusWidget());
    // Deletion is deferred because the view change that leads here may have started in these very
    // buttons.
    if (m_tabs)
        m_tabs->deleteLater();
    // A plain pointer into the tabs being deleted. It has to be cleared here, since not every view
    // sets it again below.
    m_showReceived = nullptr;
    m_tabs = new QWidget;
    m_tabs->setObjectName(QStringLiteral("ServiceShipmentsTabs"));
    auto* flow = new FlowLayout(m_tabs, 20, 12);
    GlobalSegmentedRadioButtonsOptions<ServiceShipmentsViewENUM> seg;
    for (int i = 0; i < views.size(); ++i)
        seg.options.append(RadioButtonOption<ServiceShipmentsViewENUM>{views.at(i), labels.at(i)});
    seg.value = filter.view;
    std::weak_ptr<ServiceShipmentsCubit> weak = m_list;
    // The callback locks a weak pointer, so the buttons do not keep the list cubit alive and a
    // late press does nothing.
    seg.onChanged = [weak](const ServiceShipmentsViewENUM& v) {
        if (auto list = weak.lock())
            spawn(list->onViewChanged(v), QStringLiteral("ServiceShipmentsToolbar.view"));
    };
    auto* buttons = new GlobalSegmentedRadioButtonsWidget<ServiceShipmentsViewENUM>(seg);
    buttons->setObjectName(QStringLiteral("ServiceShipmentsViews"));
    const bool touch = touchModeAdaptiveValue(false, true);
    // Width per tab, with a lower limit for the row. By mouse, three tabs ask for 3 * 160 = 480
    // and get 520, and four get 4 * 210 = 840. By touch, three ask for 600 and get 640, and four
    // get 1000.
    const int minimum = views.size() < 4 ? (touch ? 200 : 160) : (touch ? 250 : 210);
    buttons->setFixedWidth(std::max(int(views.size()) * minimum, touch ? 640 : 520));
    flow->addWidget(buttons);
    if (serviceShipmentsViewOffersReceived(filter.view)) {
        QLabel* text = shipmentLabel(AppLocalizations::current().serviceShipmentsShowReceived());
        auto* toggle = new GlobalTouchSwitchWidget(
            filter.showReceived,
            [weak](bool value) {
                if (auto list = weak.lock())
                    spawn(list->onShowReceivedChanged(value), QStringLiteral("ServiceShipmentsToolbar.received"));
            },
            text);
        toggle->setObjectName(QStringLiteral("ServiceShipmentsShowReceived"));
        m_showReceived = toggle;
        flow->addWidget(toggle);
    }
    m_tabsSlot->addWidget(m_tabs);
    if (hadFocus)
        FocusNodeX::requestFocus(buttons);
}

void onOpenServiceShipmentsPage(QWidget* context, ServiceShipmentsViewENUM view,
                                std::optional<QString> serviceShipmentUid)
{
    auto request = std::make_shared<ServiceShipmentsOpenRequest>(ServiceShipmentsOpenRequest{view, serviceShipmentUid});
    AppNavigation* navigation = AppNavigation::of(context);
    // Without a shipments page in this window's menu the request is logged and dropped, and the
    // active page stays.
    if (!navigation || !navigation->menu().hasPage(AppPageENUM::serviceShipments)) {
        namedLog(lcService(), kShipmentsPageLog, QStringLiteral("no shipments page in this window's menu"));
        return;
    }
    // Both conditions are needed: a page widget may still exist in the window while the navigation
    // already stands on another page. Just when both agree is the request handed to the existing
    // page, which keeps its lists.
    if (ServiceShipmentsPage* shown = ServiceShipmentsPage::shownIn(context);
        shown && navigation->pages().activePageValue() == AppPageENUM::serviceShipments) {
        shown->setRequest(std::move(request));
        return;
    }
    AppPage page =
        AppPage::fromAppMenuNavigationItem(navigation->menu().getPageNavigationItem(AppPageENUM::serviceShipments));
    // Gives this page entry its own number, different from that of earlier requests.
    page.request = nextShipmentsPageRequest();
    // Copied before page.builder is overwritten below, as the new builder falls back on it.
    const AppMenuViewBuilder menuBuilder = page.builder;
    ServiceShipmentsOpenRequestPtr held = request;
    // Runs when the page is built, not now, so it asks for the services that are current then.
    // With no services function registered, the menu's own builder makes the page without the
    // request; if the function returns none, the result is null and no page is built.
    page.builder = [held, menuBuilder](QWidget* area) -> QWidget* {
        const auto& services = openerSet<ServiceShipmentsPageRegistration>().services;
        if (!services)
            return menuBuilder ? menuBuilder(area) : nullptr;
        std::optional<ServiceShipmentsPageServices> now = services();
        return now ? new ServiceShipmentsPage(std::move(*now), held) : nullptr;
    };
    navigation->pages().onActivePageChanged(std::move(page));
}

} // namespace tallyra
