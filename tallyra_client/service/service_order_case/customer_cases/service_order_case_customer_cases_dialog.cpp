/*
 * Puts a customer's paged case list in a dialog and tells the caller, through an awaited bool,
 * whether a case opened from it changed. Both entry points build the list cubit and the content
 * widget, then hand them to one shared routine that shows the dialog, waits for it and closes the
 * list. The content widget draws the table from stores and statuses owned by another cubit and
 * replaces the table when those lists differ. The two free functions at the end start from a
 * loaded case and have that case read again once their dialog is done.
 */
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_dialog.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "data/user/user_manager.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_cubit.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

constexpr int kCustomerCasesDialogHeight = 600;

// Runs the dialog from showing to closing. The name is taken by value, as the other text arguments
// here are, because a coroutine's parameters live in its frame while references could dangle
// across a suspension. The list cubit is shared with the content and is closed here, so a list
// passed in can't be used for another showing.
QCoro::Task<bool> showCustomerCasesDialog(QWidget* context, QString customerName,
                                          ServiceOrderCaseCustomerCasesDialog* content,
                                          std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> list)
{
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceOrderCaseCustomerCasesTitle(customerName);
    frame.width = ServiceOrderCaseCustomerCasesDialog::width();
    frame.height = kCustomerCasesDialogHeight;
    frame.contentPadding = QMargins(0, 0, 0, 0);
    // Both are shared with onClose, which may run while this coroutine is suspended. The result is
    // false until onClose has read the list. The guard starts empty because the frame, callback
    // included, must exist before the dialog it pops; it is filled right after construction.
    auto result = std::make_shared<bool>(false);
    auto guard = std::make_shared<QPointer<GlobalDialog>>();
    frame.onClose = [guard, result, list] {
        *result = list->hasChanged();
        if (*guard)
            (*guard)->pop();
    };
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("ServiceOrderCaseCustomerCasesDialog"));
    *guard = dialog;
    DialogLayer* layer = dialog->makeLayer(true);
    // The exception is parked rather than left to fly, so that the list is closed on the failing
    // path as well; it is rethrown after that.
    std::exception_ptr failure;
    try {
        auto shown = openLayer(context, layer);
        co_await std::move(shown);
    } catch (...) {
        failure = std::current_exception();
    }
    list->close();
    if (failure)
        std::rethrow_exception(failure);
    co_return *result;
}

// The stores and statuses the list names, read from `source`'s state at each use.
template <class Source>
std::function<ServiceOrderCaseCustomerCasesLists()> customerCasesListsOf(std::weak_ptr<Source> source)
{
    // Holds the source weakly, so the callback alone doesn't keep a cubit alive. A source that is
    // gone, or a list that has no data yet, reads as empty, which the table shows as no stores
    // column and no status colours.
    return [source] {
        const auto s = source.lock();
        if (!s)
            return ServiceOrderCaseCustomerCasesLists{};
        return ServiceOrderCaseCustomerCasesLists{s->state().stores.data.value_or(QList<ServiceStore>{}),
                                                  s->state().serviceStatuses.data.value_or(QList<ServiceStatus>{})};
    };
}

} // namespace

int ServiceOrderCaseCustomerCasesDialog::width() { return isTouchModeActive() ? 1100 : 1024; }

ServiceOrderCaseCustomerCasesDialog::ServiceOrderCaseCustomerCasesDialog(
    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> list, std::shared_ptr<CubitBase> listen,
    std::function<ServiceOrderCaseCustomerCasesLists()> source, ServiceOrderCaseCustomerCaseOpen openCase,
    QWidget* parent)
    : QWidget(parent), m_list(std::move(list)), m_listen(std::move(listen)), m_source(std::move(source)),
      m_openCase(std::move(openCase))
{
    setObjectName(QStringLiteral("ServiceOrderCaseCustomerCases"));
    // Created once and owned by the dialog content, not by the table, so the same node can be
    // given to every replacement table and focus can be put back through it.
    m_firstRow = new FocusNode(this);
    m_firstRow->setObjectName(QStringLiteral("ServiceOrderCaseCustomerCasesFirstRow"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (m_listen)
        connect(m_listen.get(), &CubitBase::changed, this, &ServiceOrderCaseCustomerCasesDialog::rebuild);
    // Builds the first table straight away; later ones follow from the listened cubit's changed
    // signal. Without a cubit to listen to, this table stays.
    rebuild();
}

void ServiceOrderCaseCustomerCasesDialog::rebuild()
{
    const ServiceOrderCaseCustomerCasesLists lists = m_source ? m_source() : ServiceOrderCaseCustomerCasesLists{};
    // The listened cubit signals changes that needn't concern these lists, and a needless rebuild
    // would discard the table's widgets. m_shown starts without a value, so the first call builds
    // even for empty lists. Example: empty lists, then two stores, then an unrelated change give
    // two builds, not three.
    if (m_shown && *m_shown == lists)
        return;
    m_shown = lists;
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderCaseCustomerCasesTableOptions options;
    options.firstRowFocusNode = m_firstRow;
    options.stores = lists.stores;
    options.statuses = lists.statuses;
    options.emptyText = m_list->excludedServiceOrderUid().isEmpty() ? l.serviceOrderCustomerCasesEmpty()
                                                                    : l.serviceOrderCaseCustomerCasesEmpty();
    options.inDialog = true;
    options.openCase = m_openCase;
    // Must be read before the delete, since a deleted table can no longer hold the focus widget.
    // The delete is immediate, so the old table has left the layout before the new one is added.
    const bool hadFocus = m_table && m_table->isAncestorOf(QApplication::focusWidget());
    delete m_table.data();
    m_table = new ServiceOrderCaseCustomerCasesTableWidget(m_list, std::move(options));
    m_column->addWidget(m_table);
    // The node is attached only when something has taken it up, so focus is asked for just in that
    // case.
    if (hadFocus && m_firstRow->isAttached())
        m_firstRow->requestFocus();
}

QCoro::Task<bool> ServiceOrderCaseCustomerCasesDialog::open(QWidget* context,
                                                            std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                            QString customerName, QString customerUid,
                                                            QString excludedServiceOrderUid,
                                                            ServiceOrderCaseCustomerCaseOpen openCase)
{
    // Read-only is taken from the case as it stands now and passed as a plain value. The change
    // callback is left empty: the caller learns of changes from the awaited result.
    auto list = std::make_shared<ServiceOrderCaseCustomerCasesCubit>(
        std::move(customerUid), std::move(excludedServiceOrderUid), caseCubit->serviceRepository(), caseCubit->user(),
        std::function<void()>{}, caseCubit->state().readOnly);
    std::weak_ptr<ServiceOrderCaseCubit> weak = caseCubit;
    auto* content =
        new ServiceOrderCaseCustomerCasesDialog(list, caseCubit, customerCasesListsOf(weak), std::move(openCase));
    auto showing = showCustomerCasesDialog(context, std::move(customerName), content, list);
    co_return co_await std::move(showing);
}

QCoro::Task<bool> ServiceOrderCaseCustomerCasesDialog::openForCustomer(
    QWidget* context, std::shared_ptr<ServiceOrdersOptionsCubit> options, QString customerName, QString customerUid,
    bool opensReadOnly, ServiceOrderCaseCustomerCaseOpen openCase)
{
    const ServiceRepository service = options->serviceRepository();
    // The empty uid means no case is left out, which also selects the empty text meant for a
    // customer alone.
    auto list = std::make_shared<ServiceOrderCaseCustomerCasesCubit>(std::move(customerUid), QString(), service,
                                                                     UserManager::instance().user(),
                                                                     std::function<void()>{}, opensReadOnly);
    std::weak_ptr<ServiceOrdersOptionsCubit> weak = options;
    auto* content =
        new ServiceOrderCaseCustomerCasesDialog(list, options, customerCasesListsOf(weak), std::move(openCase));
    auto showing = showCustomerCasesDialog(context, std::move(customerName), content, list);
    co_return co_await std::move(showing);
}

QCoro::Task<void> onOpenServiceOrderCaseCustomer(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit)
{
    // A copy, so the checks and the uid used below agree even if the cubit's state moves on while
    // the dialog is open.
    const ServiceOrderCaseState state = cubit->state();
    const std::optional<ServiceOrderCaseReach> reach = state.reach();
    if (!state.serviceOrder.isComplete() || !state.serviceOrder.data || !reach
        || state.serviceOrder.data->customerUid.isEmpty())
        co_return;
    CustomerInfoDialogOpenArgs args;
    // A closed case still lets the customer be edited.
    args.allowEdit = reach->caseStore != ServiceOrderCaseStoreENUM::other;
    args.updatesOpenSale = false;
    auto opening = openerSet<FeatureDialogOpeners>().openCustomerInfoDialogForOutcome(
        context, state.serviceOrder.data->customerUid, args);
    const std::optional<CustomerInfoDialogOutcome> outcome = co_await std::move(opening);
    // The case may have been closed while the dialog was up, and then there is nothing to read
    // again.
    if (!outcome || cubit->isClosed())
        co_return;
    if (outcome->hasChangedServiceOrder) {
        auto rereading = cubit->onCaseWritten();
        co_await std::move(rereading);
    } else {
        auto rereading = cubit->onReread();
        co_await std::move(rereading);
    }
}

QCoro::Task<void> onOpenServiceOrderCaseCustomerCases(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                      ServiceOrderCaseCustomerCaseOpen openCase)
{
    const ServiceOrderCaseState state = cubit->state();
    if (!state.serviceOrder.isComplete() || !state.serviceOrder.data || state.serviceOrder.data->customerUid.isEmpty())
        co_return;
    // Refers into the local state copy, which lives in the coroutine frame, so it stays valid
    // across the await below.
    const ServiceOrder& c = *state.serviceOrder.data;
    QString name;
    // The name is the first that isn't blank: the loaded customer's, then the one stored on the
    // case, then a placeholder. Trimming makes a name of mere spaces count as blank.
    if (const std::optional<Customer> customer = state.caseCustomer())
        name = customer->displayName.trimmed();
    if (name.isEmpty())
        name = c.customerName.trimmed();
    if (name.isEmpty())
        name = AppLocalizations::current().serviceIntakeCustomerUnnamed();
    auto opening = ServiceOrderCaseCustomerCasesDialog::open(context, cubit, name, c.customerUid, c.serviceOrderUid,
                                                             std::move(openCase));
    const bool changed = co_await std::move(opening);
    if (changed && !cubit->isClosed()) {
        auto rereading = cubit->onCaseWritten();
        co_await std::move(rereading);
    }
}

} // namespace tallyra
