/*
 * Builds the table of a customer's cases on the shared list layout and opens a case when its row
 * is tapped. The constructor prepares everything the rows need, then hands the layout callbacks
 * that build cells, pick heights and answer keys. A tap starts a coroutine that opens the case,
 * reports the outcome to the list cubit and afterwards puts keyboard focus back in the list. Cases
 * already open underneath are drawn muted and a tap on them does nothing.
 */
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_table.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colors.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_cubit.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_rules.h"
#include "service/service_orders/service_built_in_lists.h"
#include "service/service_orders/service_order_cells.h"
#include "service/service_orders/service_order_rules.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

using CustomerCasesLayout =
    ListSearchPageLayoutWidget<ServiceOrder, ServiceOrderListResponse, NoFilter, ServiceOrderCaseCustomerCasesCubit>;

double customerCasesRowHeight() { return AppSizes::tableItemHeight() + 12; }

// Without device info the zone choice is left to serviceCalendarZone, which is then given none;
// the tenant name below falls back to an empty string in the same situation.
QTimeZone customerCasesZone()
{
    const DeviceManager& device = DeviceManager::instance();
    return serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
}

QString customerCasesTenantName()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.name : QString();
}

// A given width wins and flex is then ignored, which is why fixed columns pass 0 for it. Padding
// wraps the child in a widget with 8 pixels on the left and right.
GlobalTableCell customerCasesCell(std::optional<int> width, int flex, QWidget* child, bool padded = false)
{
    QWidget* content = child;
    if (padded) {
        content = new QWidget;
        auto* box = new QVBoxLayout(content);
        box->setContentsMargins(8, 0, 8, 0);
        box->addWidget(child);
    }
    return width ? GlobalTableCell::ofWidth(*width, content) : GlobalTableCell::ofFlex(flex, content);
}

GlobalTableHeaderWidget* customerCasesHeader(bool stores)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto title = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        return new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, label);
    };
    // Widths, flex values and order must match the cells built for each row, or titles and values
    // drift apart: 90 fixed, then 3, 2, the optional stores column with 2, and 1.
    QList<GlobalTableCell> cells{
        customerCasesCell(90, 0, title(l.serviceOrdersTableNumber())),
        customerCasesCell(std::nullopt, 3, title(l.title())),
        customerCasesCell(std::nullopt, 2, title(l.status())),
    };
    if (stores)
        cells.append(customerCasesCell(std::nullopt, 2, title(l.serviceOrdersTableStoreWorkshop())));
    cells.append(customerCasesCell(std::nullopt, 1, title(l.serviceOrdersTableRegistered())));
    auto* header = new GlobalTableHeaderWidget(cells);
    header->setObjectName(QStringLiteral("ServiceOrderCaseCustomerCasesHeader"));
    return header;
}

// Resumes from a zero timer, so the caller goes on in a later turn of the event loop. The timer's
// context is the application rather than the table, so the wait ends even if the table is deleted
// meanwhile.
QCoro::Task<void> customerCasesFrameEnd()
{
    Completer<bool> done;
    QTimer::singleShot(0, QCoreApplication::instance(), [done] { done.complete(true); });
    co_await done;
}

} // namespace

// The stores, statuses, tenant name and zone are copied into the row callbacks here, so a table
// never picks up later lists; showing new ones takes a new table.
ServiceOrderCaseCustomerCasesTableWidget::ServiceOrderCaseCustomerCasesTableWidget(
    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> cubit, ServiceOrderCaseCustomerCasesTableOptions options,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("ServiceOrderCaseCustomerCasesTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const bool stores = showsStores();
    const QList<ServiceStore> storeList = m_options.stores;
    const QList<ServiceStatus> statuses = m_options.statuses;
    const QString tenantName = customerCasesTenantName();
    const QTimeZone zone = customerCasesZone();
    // The row callbacks hold the list weakly and check it at each use, so they don't prolong its
    // life.
    std::weak_ptr<ServiceOrderCaseCustomerCasesCubit> weak = m_cubit;

    CustomerCasesLayout::Options o;
    o.frame.firstRowFocusNode = m_options.firstRowFocusNode;
    o.frame.autofocusFirstRow = m_options.inDialog;
    o.frame.tableHeader = customerCasesHeader(stores);
    o.frame.searchOptions.showSearch = false;
    o.frame.padding = m_options.padding;
    o.frame.emptyTitle = m_options.emptyText;
    o.rowOptions.rowHeight = customerCasesRowHeight();
    // Rows with a stores cell or a payment chip ask for the full height; the others state none of
    // their own.
    o.rowOptions.rowHeightFor = [stores](const ServiceOrder& c) -> std::optional<double> {
        if (stores || serviceOrderRowPaymentChipState(c))
            return customerCasesRowHeight();
        return std::nullopt;
    };
    o.rowOptions.cellsBuilder = [weak, stores, storeList, statuses, tenantName, zone](const ServiceOrder& c, bool) {
        const auto list = weak.lock();
        // A list that is gone counts as not open, so the number keeps its normal colour.
        const bool muted = list && list->isOpenInStack(c);
        const std::optional<ServiceOrderPaymentStateENUM> payment = serviceOrderRowPaymentChipState(c);
        // Marks a part payment: an unpaid case with 50 prepaid counts, a case in another payment
        // state doesn't, whatever its prepaid amount.
        const bool prepaid = payment == ServiceOrderPaymentStateENUM::unpaid && c.prepaidAmount > 0;
        auto* number = new ServiceOrderNumberCellWidget(
            c.serviceNumber, c.priority, nullptr,
            muted ? std::optional<QColor>(ReadableColors::hint(ThemeManager::instance().palette())) : std::nullopt);
        number->setObjectName(QStringLiteral("ServiceOrderCaseCustomerCaseNumber"));
        number->setProperty("muted", muted);
        QList<GlobalTableCell> cells{
            customerCasesCell(90, 0, number, true),
            customerCasesCell(std::nullopt, 3, new ServiceOrderTextCellWidget(c.title)),
            customerCasesCell(std::nullopt, 2,
                              new ServiceOrderStatusCellWidget(c.serviceStatusName,
                                                               serviceOrderCustomerCaseStatusColor(c, statuses), false,
                                                               1, payment, prepaid)),
        };
        // Uses the same flag as the header, so both have the column or neither does.
        if (stores) {
            const ServiceStoreLookup storeFor = [storeList](const QString& uid) -> std::optional<ServiceStore> {
                for (const ServiceStore& store : storeList)
                    if (store.storeUid == uid)
                        return store;
                return std::nullopt;
            };
            cells.append(customerCasesCell(std::nullopt, 2, new ServiceOrderStoresCellWidget(c, storeFor, tenantName)));
        }
        // The day depends on the zone: 23:30 UTC already belongs to the next day two hours further
        // east.
        cells.append(customerCasesCell(
            std::nullopt, 1, new ServiceOrderTextCellWidget(formatDate(zonedDay(c.createdAt.toQDateTime(), zone)))));
        return cells;
    };
    if (m_options.onArrowLeft) {
        auto onArrowLeft = m_options.onArrowLeft;
        // Set only when the caller wants the key. On the first page the left arrow goes to the
        // caller; otherwise it is reported as ignored, so it stays available to others.
        o.rowOptions.keypressArgsBuilder = [weak, onArrowLeft](QWidget*, LayerLink*, const ServiceOrder&, int,
                                                               bool) -> std::optional<KeypressArgs> {
            KeypressArgs args;
            args.onArrowLeft = [weak, onArrowLeft] {
                const auto list = weak.lock();
                // Later pages page back (the layout's own key).
                if (!list || list->state().prevPageNumber())
                    return KeyResult::ignored;
                onArrowLeft();
                return KeyResult::handled;
            };
            return args;
        };
    }
    // The table can be replaced while a case opened from it is still showing, so the tap handler
    // and its coroutine check this pointer before each use.
    QPointer<ServiceOrderCaseCustomerCasesTableWidget> self(this);
    o.rowOptions.onTap = [self](const ServiceOrder& c) {
        if (!self)
            return;
        auto open = self->m_options.openCase;
        // The values go in as parameters, not captures: parameters are copied into the coroutine
        // frame, while captures would die with the temporary lambda at the first suspension.
        spawn(
            [](QPointer<ServiceOrderCaseCustomerCasesTableWidget> table,
               std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> list, ServiceOrder serviceOrder,
               ServiceOrderCaseCustomerCaseOpen open) -> QCoro::Task<void> {
                auto opening =
                    onOpenServiceOrderCaseCustomerCase(table, list, std::move(serviceOrder), std::move(open));
                co_await std::move(opening);
                // A table that was deleted or hidden during the opening must not pull focus to
                // itself.
                if (!table || !table->isVisible())
                    co_return;
                // Lets the event loop turn once before focus is judged, so that work already
                // queued by the closing case can run. The table may vanish during this wait too,
                // hence the second check.
                co_await customerCasesFrameEnd();
                if (table)
                    table->keepFocusInList();
            }(self, self->m_cubit, c, open),
            QStringLiteral("customer case open"));
    };
    // Rows are identified by the case uid, not by their position on the page.
    auto* layout = new CustomerCasesLayout(
        m_cubit, [](const ServiceOrder& c) { return c.serviceOrderUid; }, std::move(o));
    m_layout = layout;
    column->addWidget(layout);
}

bool ServiceOrderCaseCustomerCasesTableWidget::showsStores() const
{
    return serviceOrderCustomerCasesShowStores(m_options.stores);
}

// The index counts within the page now shown; with no page loaded, or an index outside it, the
// answer is false.
bool ServiceOrderCaseCustomerCasesTableWidget::rowIsMuted(int index) const
{
    const ServiceOrderListResponse* page = m_cubit->state().page();
    return page && index >= 0 && index < page->items.size() && m_cubit->isOpenInStack(page->items.at(index));
}

// Leaves focus alone if a visible widget has it, so a user who has moved on isn't interrupted.
// Otherwise it goes to the first row, or to the table itself when there are no rows or the row's
// node isn't attached.
void ServiceOrderCaseCustomerCasesTableWidget::keepFocusInList()
{
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->isVisible())
        return;
    const ServiceOrderListResponse* page = m_cubit->state().page();
    if (page && !page->items.isEmpty() && m_options.firstRowFocusNode && m_options.firstRowFocusNode->isAttached()) {
        m_options.firstRowFocusNode->requestFocus();
        return;
    }
    FocusNodeX::requestFocus(this);
}

// Brackets the opening with two calls on the list: onOpeningCase before it and onOpenedCaseClosed
// after it with the outcome. The arguments are held by value, so the case stays readable even if
// the list's page is replaced while it is open.
QCoro::Task<void> onOpenServiceOrderCaseCustomerCase(QWidget* context,
                                                     std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> cubit,
                                                     ServiceOrder serviceOrder, ServiceOrderCaseCustomerCaseOpen open)
{
    // A case is never opened twice.
    if (cubit->isOpenInStack(serviceOrder))
        co_return;
    cubit->onOpeningCase();
    bool changed = false;
    // An opener supplied by the caller replaces the standard one; both get the uid and the list's
    // read-only flag, and both yield whether the case changed.
    if (open) {
        auto opening = open(context, serviceOrder.serviceOrderUid, cubit->opensReadOnly());
        changed = co_await std::move(opening);
    } else {
        auto opening = onOpenServiceOrder(context, serviceOrder.serviceOrderUid, cubit->opensReadOnly());
        changed = co_await std::move(opening);
    }
    // The list's dialog may have ended during the wait, and a closed list is told nothing more.
    if (!cubit->isClosed())
        cubit->onOpenedCaseClosed(changed);
}

} // namespace tallyra
