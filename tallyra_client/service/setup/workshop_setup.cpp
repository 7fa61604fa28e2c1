/*
 * Builds the workshop's side of screens that belong to sales, customers and order details, and
 * places it in their opener slots. After a sale, settlementBlock creates a cubit, a widget and
 * shortcut functions that work together through shared pointers, while the caller's hooks report
 * when actions start, run and end. The customer's tab is a widget that remakes its table whenever
 * stores or statuses change. The linked cases of an order travel as a CubitBase holder that the
 * slots cast back to its real type. Work that outlasts a call runs as a coroutine, started with
 * spawn where nobody awaits it.
 */
#include "service/setup/workshop_setup.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/openers/customer_service_orders_openers.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/openers/service_intake_for_sale_openers.h"
#include "features/openers/service_sale_cases_openers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_cubit.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_table.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/hand_out/on_hand_out_service_order.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/rules/service_order_hand_out.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "service/service_order_case/sales/service_order_sale_cases_widget.h"
#include "service/service_order_intake/rules/service_intake_start.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"

namespace tallyra {

namespace {

// The run's repositories of the workshop's cases; none once they are gone.
std::optional<ServiceOrderCaseRepositories> workshopRepositories()
{
    // The repositories are fetched anew on each call; callers test the result and do not keep it
    // for later openings.
    RepositoryHolder* held = rootRepositories();
    if (!held)
        return std::nullopt;
    return ServiceOrderCaseRepositories{held->serviceRepository(), held->customerRepository(), held->orderRepository(),
                                        held->productRepository()};
}

// ---- The hand-out of billed cases after a sale or a delivery

QCoro::Task<void> settlementHandOut(QPointer<QWidget> view, std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                    ServiceOrderHandOutOffer offer, ServiceHandOutBlockHooks hooks)
{
    // The view is a QPointer because the widget may be destroyed while the hand-out is awaited; it
    // is tested again before the hook is called.
    auto handing = onHandOutServiceOrder(view, cubit, std::move(offer));
    const bool written = co_await std::move(handing);
    if (written && view && hooks.onHandedOut)
        hooks.onHandedOut();
}

// The intake for the paid sale; a single case made ends the payment and opens, anything
// registered takes the offer away.
QCoro::Task<void> settlementNewServiceOrder(QPointer<ServiceOrderHandOutOffersWidget> view, Order order,
                                            std::shared_ptr<bool> created, ServiceHandOutBlockHooks hooks)
{
    if (hooks.onActionStarted)
        hooks.onActionStarted();
    auto opening = onOpenServiceOrderIntakeForSale(view, std::move(order), true);
    const std::optional<ServiceOrderIntakeDialogResult> result = co_await std::move(opening);
    // If the widget went away during the intake, the payment it belonged to is no longer shown, so
    // neither the flag nor the remaining hooks are touched.
    if (!view)
        co_return;
    // The flag is set before the refresh, so that the widget's next question whether to offer a
    // new service order already sees it.
    if (result && result->registered) {
        *created = true;
        view->refresh();
    }
    // A result can be registered without carrying a service order. Then the offer disappears
    // through the flag above, no case is opened, and onIntakeEnded is called instead. The same
    // happens when exitThen is not set.
    if (result && result->serviceOrder && hooks.exitThen) {
        // The case opens on the window once the payment's dialog has closed.
        hooks.exitThen([uid = result->serviceOrder->serviceOrderUid](QWidget* root) {
            // The uid was copied into the lambda because this coroutine and its result may be gone
            // by the time the window calls it.
            spawn(onOpenServiceOrder(root, uid), QStringLiteral("service case after sale intake"));
        });
    } else if (hooks.onIntakeEnded) {
        hooks.onIntakeEnded();
    }
}

// The way back to the case the sale was opened from, when the payment offers it: sets the back
// button's action on the inputs, nothing when there is no such case. The sale's origin is
// forgotten with the view.
void settlementBackToCase(const Order& order, const std::shared_ptr<ServiceOrderHandOutCubit>& cubit,
                          ServiceOrderHandOutOffersInputs& inputs, const ServiceHandOutBlockHooks& hooks)
{
    // The sale's origin is looked up only when the payment wants to offer the way back.
    const std::optional<QString> caseUid =
        hooks.offersBackToCase ? ServiceOrderSaleOrigin::serviceOrderUidFor(order.orderUid) : std::nullopt;
    if (!caseUid || !hooks.exitThen)
        return;
    // Shared by all copies of the action, so the button and the shortcut together can leave only
    // once. It is never reset.
    auto leaving = std::make_shared<bool>(false);
    inputs.onBackToCase = [cubit, leaving, exitThen = hooks.exitThen](ServiceOrderLink link) {
        // Leaving is also refused while a hand-out is being written. That check does not set the
        // flag, so a later attempt can succeed.
        if (*leaving || cubit->state().hasHandOutInProgress())
            return;
        *leaving = true;
        exitThen([uid = link.serviceOrderUid](QWidget* root) { onReturnToServiceOrder(root, uid); });
    };
    // Set together with onBackToCase and never alone; settlementBlock relies on this when it
    // dereferences the uid for the shortcut.
    inputs.backToCaseUid = caseUid;
    inputs.backToCaseShortcut = ShortcutConfig(Qt::Key_J, true);
}

// Decides what the finished sale may offer, then ties cubit, widget and hooks together. The
// returned block is empty when there is neither a hand-out nor a new service order to offer. The
// shortcut functions hold the cubit by shared pointer and see the widget only through a QPointer.
ServiceHandOutBlock settlementBlock(QWidget* parent, const Order& order, ServiceHandOutBlockHooks hooks,
                                    ServiceRepository repository)
{
    const TallyraUser user = UserManager::instance().user();
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const bool hasService = device.tenantHasServiceExtension();
    const bool offersHandOut = serviceOrderSaleOffersHandOut(order, user.storeUid, hasService);
    const DeviceStoreScope scope{device.storeUid(), device.storeInfo.organizationUid};
    const bool mayOfferServiceOrder = serviceFinishedSaleMayOfferServiceOrder(
        order, true, user.hasPermission(PermissionCode::serviceOrder, scope), hasService);
    if (!offersHandOut && !mayOfferServiceOrder)
        return {};
    auto cubit = std::make_shared<ServiceOrderHandOutCubit>(order.orderUid, std::move(repository), user);
    // The actions must exist before the widget, since they are part of its inputs. They therefore
    // capture a shared box that is filled once the widget has been constructed, and the QPointer
    // inside turns null when the widget is destroyed.
    auto viewBox = std::make_shared<QPointer<QWidget>>();
    auto handOut = [cubit, viewBox, hooks](ServiceOrderHandOutOffer offer) {
        if (hooks.onActionStarted)
            hooks.onActionStarted();
        spawn(settlementHandOut(*viewBox, cubit, std::move(offer), hooks),
              QStringLiteral("service hand-out after sale"));
    };
    ServiceOrderHandOutOffersInputs inputs;
    inputs.onHandOut = handOut;
    // The widget is also made when only a new service order can be offered; the billed cases are
    // then hidden.
    inputs.showsBilledCases = offersHandOut;
    auto offersBox = std::make_shared<QPointer<ServiceOrderHandOutOffersWidget>>();
    if (mayOfferServiceOrder) {
        // Offered once the sale's linked cases are read and there are none, until one is made here.
        auto created = std::make_shared<bool>(false);
        inputs.onNewServiceOrder = [offersBox, order, created, hooks] {
            spawn(settlementNewServiceOrder(*offersBox, order, created, hooks),
                  QStringLiteral("service intake after sale"));
        };
        inputs.offersNewServiceOrder = [order, created](const ServiceOrderHandOutState& s) {
            // An empty count means not known yet, which differs from zero. While links are being
            // read the rule receives an empty optional; once read, a sale with no linked case
            // passes 0 and one with two cases passes 2.
            std::optional<qsizetype> linked;
            if (s.links.isComplete() && s.links.data)
                linked = s.links.data->size();
            return serviceFinishedSaleOffersServiceOrder(order, *created, true, true, linked, true);
        };
    }
    settlementBackToCase(order, cubit, inputs, hooks);
    // Copied out first, because the inputs are moved into the widget two statements later and must
    // not be read after that.
    const auto backToCase = inputs.onBackToCase;
    const std::optional<QString> backToCaseUid = inputs.backToCaseUid;
    auto* view = new ServiceOrderHandOutOffersWidget(cubit, std::move(inputs), parent);
    *viewBox = view;
    *offersBox = view;
    // The payment cannot be left while a hand-out runs.
    auto running = std::make_shared<bool>(false);
    // The lambda holds the cubit from within the cubit's own connection. Using the widget as
    // context removes the connection, and with it this reference, when the widget is destroyed.
    QObject::connect(cubit.get(), &CubitBase::changed, view, [cubit, running, hooks] {
        const bool now = cubit->state().hasHandOutInProgress();
        // The signal comes with any state change, but the hook should hear only the switches: the
        // states false, true, true, false lead to two calls, one with true and one with false.
        if (now == *running)
            return;
        *running = now;
        if (hooks.onRunningChanged)
            hooks.onRunningChanged(now);
    });
    // The signal is sent from the QObject destructor, when the widget's own part is already gone,
    // so the lambda touches only the cubit it holds.
    QObject::connect(view, &QObject::destroyed, [cubit] { cubit->close(); });
    // The origin is forgotten only when the way back was really offered; otherwise it is left as
    // it is.
    if (backToCaseUid)
        QObject::connect(view, &QObject::destroyed,
                         [orderUid = order.orderUid] { ServiceOrderSaleOrigin::onSaleLeft(orderUid); });
    ServiceHandOutBlock block;
    block.view = view;
    // The offer is read at the moment of the key press, and without one the shortcut does nothing.
    // It takes the same path as the widget's button, hooks included.
    block.handOutShortcut = [cubit, handOut] {
        if (const std::optional<ServiceOrderHandOutOffer> offer = cubit->state().shortcutOffer())
            handOut(*offer);
    };
    if (backToCase)
        block.backToCaseShortcut = [cubit, backToCase, uid = *backToCaseUid] {
            // The link is looked up in the current state, so the shortcut has no effect as long as
            // the case is not among the billed ones there.
            if (const std::optional<ServiceOrderLink> link = cubit->state().billedCase(uid))
                backToCase(*link);
        };
    return block;
}

// ----

// ---- The customer information dialog's service orders

constexpr int kCustomerCasesTabPadding = 20;

// The table of the customer's tab, made again when the stores or statuses are read; it owns both
// controllers and closes them when it goes.
class CustomerCasesTabTable : public QWidget {
public:
    CustomerCasesTabTable(CustomerServiceOrdersTableArgs args, ServiceRepository service) : m_args(std::move(args))
    {
        setObjectName(QStringLiteral("CustomerInfoServiceOrdersTable"));
        const TallyraUser user = UserManager::instance().user();
        m_list = std::make_shared<ServiceOrderCaseCustomerCasesCubit>(m_args.customerUid, QString(), service, user,
                                                                      m_args.onServiceOrderChanged, false);
        m_options = std::make_shared<ServiceOrderCaseCustomerCasesOptionsCubit>(user, service);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        // Connected before onInit is started, so no change from the reading is missed. The rebuild
        // that follows shows a table at once, with whatever the state holds by then.
        connect(m_options.get(), &CubitBase::changed, this, [this] { rebuild(); });
        rebuild();
        spawn(m_options->onInit(), QStringLiteral("customer cases options"));
    }
    ~CustomerCasesTabTable() override
    {
        // The table works on m_list, so it goes before the controllers are closed. Left to
        // QWidget's destructor, it would be deleted only after this class's members were gone.
        delete m_table.data();
        m_list->close();
        m_options->close();
    }

private:
    // Replaces the table only when stores or statuses differ from those it was made with. While
    // neither has been read, the first call makes a table with two empty lists; a change that
    // brings three stores makes a second one; a further signal with equal lists returns early. The
    // list cubit is passed on to each new table, so the controller of the cases outlives them.
    void rebuild()
    {
        const ServiceOrderCaseCustomerCasesOptionsState& s = m_options->state();
        const QList<ServiceStore> stores = s.stores.data.value_or(QList<ServiceStore>{});
        const QList<ServiceStatus> statuses = s.serviceStatuses.data.value_or(QList<ServiceStatus>{});
        // The test of m_table lets the very first call through, when both remembered lists are
        // still empty and equal to the new ones.
        if (m_table && stores == m_stores && statuses == m_statuses)
            return;
        m_stores = stores;
        m_statuses = statuses;
        ServiceOrderCaseCustomerCasesTableOptions options;
        options.firstRowFocusNode = m_args.firstRowFocusNode;
        options.stores = stores;
        options.statuses = statuses;
        options.emptyText = AppLocalizations::current().serviceOrderCustomerCasesEmpty();
        options.inDialog = false;
        options.padding = QMargins(kCustomerCasesTabPadding, kCustomerCasesTabPadding, kCustomerCasesTabPadding,
                                   kCustomerCasesTabPadding);
        options.onArrowLeft = m_args.onArrowLeft;
        // The old table is deleted before the new one is made, so two tables never hold the same
        // first row focus node. Qt takes the deleted widget out of the layout by itself.
        delete m_table.data();
        m_table = new ServiceOrderCaseCustomerCasesTableWidget(m_list, std::move(options));
        // Adding it to the layout also makes this widget its parent.
        m_column->addWidget(m_table);
    }

    CustomerServiceOrdersTableArgs m_args;
    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> m_list;
    std::shared_ptr<ServiceOrderCaseCustomerCasesOptionsCubit> m_options;
    QVBoxLayout* m_column = nullptr;
    // Turns null if the table is deleted elsewhere, so deleting through it stays harmless and the
    // next rebuild makes a new one.
    QPointer<ServiceOrderCaseCustomerCasesTableWidget> m_table;
    // The stores and statuses the present table was made with, kept for comparison in rebuild.
    QList<ServiceStore> m_stores;
    QList<ServiceStatus> m_statuses;
};

// ----

// ---- The service cases linked to an order, for the order details

std::shared_ptr<ServiceOrderSaleCasesCubit> saleCasesOf(const std::shared_ptr<CubitBase>& holder)
{
    // Gives null for a null holder as well as for one of another type, so each caller has to test
    // the result.
    return std::dynamic_pointer_cast<ServiceOrderSaleCasesCubit>(holder);
}

// ----

// ---- The order details' "New service order": the intake for a finished sale

bool intakeForSaleOffered(const Order& order, std::optional<qsizetype> linkedServiceOrderCount)
{
    const DeviceManager& device = DeviceManager::instance();
    // The store scope and the service extension both come from the device info, so without it
    // nothing is offered.
    if (!device.hasDeviceInfo())
        return false;
    const DeviceInfo& info = device.deviceInfo();
    const DeviceStoreScope scope{info.storeUid(), info.storeInfo.organizationUid};
    const bool mayRegister = UserManager::instance().user().hasPermission(PermissionCode::serviceOrder, scope);
    return serviceSaleOffersServiceOrder(order, mayRegister, linkedServiceOrderCount, info.tenantHasServiceExtension());
}

QCoro::Task<std::optional<ServiceIntakeForSaleOutcome>> intakeForSale(QWidget* context, Order order,
                                                                      bool opensServiceOrdersReadOnly)
{
    auto opening = onOpenServiceOrderIntakeForSale(context, std::move(order), opensServiceOrdersReadOnly);
    const std::optional<ServiceOrderIntakeDialogResult> result = co_await std::move(opening);
    // An empty optional means that the intake gave no result at all; a result with registered
    // false is still passed on as an outcome.
    if (!result)
        co_return std::nullopt;
    ServiceIntakeForSaleOutcome outcome;
    outcome.registered = result->registered;
    // Filled independently of registered: an intake can report a registration without naming a
    // case, and the uid then stays empty.
    if (result->serviceOrder)
        outcome.serviceOrderUid = result->serviceOrder->serviceOrderUid;
    co_return outcome;
}

QCoro::Task<void> caseForSale(QWidget* context, QString serviceOrderUid, bool readOnly)
{
    auto opening = onOpenServiceOrder(context, std::move(serviceOrderUid), readOnly);
    // The result of the case dialog is dropped; awaiting it makes this task end only when the
    // opening's task has ended.
    co_await std::move(opening);
}

// ----

} // namespace

// Fills each slot with a function that keeps no repositories, so calling this once is enough for a
// whole run. The slots' answers without repositories differ by type: an empty block, a null
// pointer or a task that ends at once.
void setupWorkshop()
{
    ServiceHandOutOpeners& handOut = openerSet<ServiceHandOutOpeners>();
    handOut.makeSettlementBlock = [](QWidget* parent, Order order, ServiceHandOutBlockHooks hooks) {
        const std::optional<ServiceOrderCaseRepositories> repositories = workshopRepositories();
        if (!repositories)
            return ServiceHandOutBlock{};
        return settlementBlock(parent, order, std::move(hooks), repositories->service);
    };
    handOut.offerHandOut = [](QWidget* context, Order order) -> QCoro::Task<void> {
        const std::optional<ServiceOrderCaseRepositories> repositories = workshopRepositories();
        if (!repositories)
            co_return;
        // The repositories are a local of this coroutine, so they remain in its frame while the
        // offer is awaited.
        auto offering = onOfferServiceOrderHandOut(context, std::move(order), repositories->service);
        co_await std::move(offering);
    };

    openerSet<CustomerServiceOrdersOpeners>().makeTable = [](CustomerServiceOrdersTableArgs args) -> QWidget* {
        const std::optional<ServiceOrderCaseRepositories> repositories = workshopRepositories();
        if (!repositories)
            return nullptr;
        return new CustomerCasesTabTable(std::move(args), repositories->service);
    };

    ServiceSaleCasesOpeners& saleCases = openerSet<ServiceSaleCasesOpeners>();
    saleCases.makeHolder = [](QString orderUid, bool readOnly,
                              std::function<void()> onChanged) -> std::shared_ptr<CubitBase> {
        const std::optional<ServiceOrderCaseRepositories> repositories = workshopRepositories();
        if (!repositories)
            return nullptr;
        // Returned as the base class, so order details can keep the holder without knowing its
        // type; the slots below cast it back.
        return ServiceOrderSaleCasesCubit::create(readOnly, std::move(orderUid), repositories->service,
                                                  UserManager::instance().user(), std::move(onChanged));
    };
    saleCases.makeList = [](std::shared_ptr<CubitBase> holder) -> QWidget* {
        auto cases = saleCasesOf(holder);
        const std::optional<ServiceOrderCaseRepositories> repositories = workshopRepositories();
        // Needs both a holder of the right type and repositories that still exist, since the list
        // opens onto them as well.
        if (!cases || !repositories)
            return nullptr;
        ServiceOrderSaleCasesWidgetOptions o;
        o.axis = Qt::Horizontal;
        return new ServiceOrderSaleCasesWidget(std::move(cases), *repositories, o);
    };
    saleCases.knownCaseUids = [](const std::shared_ptr<CubitBase>& holder) -> std::optional<QStringList> {
        auto cases = saleCasesOf(holder);
        if (!cases)
            return std::nullopt;
        // An empty optional says that the cases are not known, while an empty list of uids says
        // that they are known and there are none. Callers have to keep the two apart.
        const std::optional<QList<ServiceOrderSaleCase>> known = cases->state().knownCases();
        if (!known)
            return std::nullopt;
        QStringList uids;
        for (const ServiceOrderSaleCase& c : *known)
            uids << c.link.serviceOrderUid;
        return uids;
    };
    saleCases.reread = [](const std::shared_ptr<CubitBase>& holder) {
        // A closed cubit is not read again. The reading is spawned, so this slot returns before
        // the new cases are there.
        if (auto cases = saleCasesOf(holder); cases && !cases->isClosed())
            spawn(cases->onReread(), QStringLiteral("OrderDetails.saleCasesReread"));
    };

    ServiceIntakeForSaleOpeners& intake = openerSet<ServiceIntakeForSaleOpeners>();
    // These are plain functions without captures; each reads the user and device, or opens its
    // dialog, only when called.
    intake.offersServiceOrder = intakeForSaleOffered;
    intake.openIntake = intakeForSale;
    intake.openServiceOrder = caseForSale;
}

} // namespace tallyra
