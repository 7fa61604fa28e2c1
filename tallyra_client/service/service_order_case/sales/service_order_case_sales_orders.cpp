/*
 * Takes a case's sales order from creation to payment and draws the button that starts it.
 * Creation asks first, lets the parts cubit bill the lines, and passes an order payable here on to
 * the payment step. That step checks whether the order is already open elsewhere, records its case
 * in a process-wide map and opens it in the sale. The button widget listens to both cubits and
 * rebuilds its content only when what it shows changes. Each coroutine holds its context in a
 * QPointer and tests it after a dialog before using it again.
 */
#include "service/service_order_case/sales/service_order_case_sales_orders.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/cubit.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/focus_node.h"
#include "data/repository/till_repository.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_open_already_open/order_open_already_open_dialog.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/rules/service_order_case_items.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"

namespace tallyra {

namespace {

constexpr int kSalesOrderConfirmWidth = 480;
constexpr char32_t kShoppingCartGlyph = 0xE8CC;

// One map for the whole process, made on first use and kept in memory only, so it starts empty
// with each run.
QHash<QString, QString>& saleOrigins()
{
    static QHash<QString, QString> origins;
    return origins;
}

// Only the store the case belongs to may bill it; a reach not known yet counts as no.
bool caseMayCreateSalesOrder(const ServiceOrderCaseState& state)
{
    const std::optional<ServiceOrderCaseReach> reach = state.reach();
    return reach && reach->caseStore == ServiceOrderCaseStoreENUM::store;
}

} // namespace

void ServiceOrderSaleOrigin::onSaleOpened(const QString& orderUid, const QString& serviceOrderUid)
{
    saleOrigins().insert(orderUid, serviceOrderUid);
}

// Removing an order that was never recorded does nothing.
void ServiceOrderSaleOrigin::onSaleLeft(const QString& orderUid) { saleOrigins().remove(orderUid); }

std::optional<QString> ServiceOrderSaleOrigin::serviceOrderUidFor(const QString& orderUid)
{
    // constFind looks without inserting, whereas operator[] on this map would add an empty entry
    // for each unknown order.
    const auto it = saleOrigins().constFind(orderUid);
    if (it == saleOrigins().constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<Order>>
onCreateServiceOrderCaseSalesOrder(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                   std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!context || !caseCubit || !partsCubit)
        co_return std::nullopt;
    // Quiet exits: the case is not read, this store may not bill it, or a creation is already
    // running. Checking the last one here spares the user a question that could lead nowhere.
    if (!caseCubit->state().serviceOrder.data || !caseMayCreateSalesOrder(caseCubit->state())
        || partsCubit->state().isCreatingSalesOrder())
        co_return std::nullopt;
    GlobalConfirmDialogOptions ask;
    ask.title = l.serviceOrderCaseSalesOrderCreateTitle();
    ask.bodyText = l.serviceOrderCaseSalesOrderCreateBody();
    ask.confirmLabel = l.serviceOrderCaseSalesOrderCreate();
    ask.width = kSalesOrderConfirmWidth;
    auto asking = openerSet<ServiceOrderCaseSaleHooks>().confirm(context, GlobalConfirmDialogType::confirm, ask);
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Comparing the optional with true puts a closed dialog, nullopt, together with a plain no.
    if (!context || confirmed != true)
        co_return std::nullopt;
    // Which lines go on the order is the backend's; the running creation guards a second one.
    auto creating = partsCubit->onSalesOrderCreated();
    const AsyncData<Order> created = co_await std::move(creating);
    // The order may exist although the view is gone, so it is still returned; only the banner and
    // the payment question are skipped.
    if (!context)
        co_return created.data;
    // No order and no error ends without a banner; the caller sees none either way.
    if (!created.data) {
        if (created.isError())
            GlobalBanner::showErrorBanner(failureText(created.error));
        co_return std::nullopt;
    }
    const Order order = *created.data;
    const QString text = l.serviceOrderCaseSalesOrderCreated(order.orderNumber);
    // Taken after the creation, so it shows the case as it is now, and read only before the next
    // pause.
    const ServiceOrderCaseState& state = caseCubit->state();
    // An order payable here announces its number as the title of the payment question; any other
    // order announces it in a banner.
    if (state.serviceOrder.data && serviceOrderSalesOrderIsPaidHere(order, state.storeUid, *state.serviceOrder.data)) {
        GlobalConfirmDialogOptions pay;
        pay.title = text;
        pay.bodyText = l.serviceOrderCaseSalesOrderPayPrompt();
        pay.width = kSalesOrderConfirmWidth;
        auto prompting = openerSet<ServiceOrderCaseSaleHooks>().confirm(context, GlobalConfirmDialogType::yesNo, pay);
        const std::optional<bool> payNow = co_await std::move(prompting);
        // Declining payment, or leaving it unfinished, does not undo the creation: the order is
        // returned all the same.
        if (context && payNow == true) {
            auto paying = onPayServiceOrderCaseSalesOrder(context, caseCubit, order);
            co_await std::move(paying);
        }
    } else {
        GlobalBanner::showSuccessBanner(text);
    }
    co_return order;
}

QCoro::Task<void> onOpenServiceOrderCaseSalesOrder(QPointer<QWidget> context,
                                                   std::shared_ptr<ServiceOrderCaseCubit> caseCubit, Order order)
{
    if (!context || !caseCubit)
        co_return;
    // Shared between this coroutine and the callback handed to the dialog, so the flag stays valid
    // for whichever of them lives longer.
    auto changed = std::make_shared<bool>(false);
    OrderDetailsDialogOptions options;
    options.hideActions = true;
    options.viewMode = true;
    options.showReadOnlyReceipts = true;
    options.opensServiceOrdersReadOnly = caseCubit->state().readOnly;
    options.onServiceOrderChanged = [changed] { *changed = true; };
    auto opening =
        openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(context, std::move(order), std::move(options));
    co_await std::move(opening);
    // The shared pointer keeps the cubit in memory but not open, so a case closed meanwhile is not
    // read again. The context is not needed any more and so is not tested.
    if (*changed && !caseCubit->isClosed()) {
        auto rereading = caseCubit->onCaseWritten();
        co_await std::move(rereading);
    }
}

QCoro::Task<void> onPayServiceOrderCaseSalesOrder(QPointer<QWidget> context,
                                                  std::shared_ptr<ServiceOrderCaseCubit> caseCubit, Order order)
{
    if (!context || !caseCubit)
        co_return;
    // A copy, because the case uid is still read from it after the take-over question.
    const ServiceOrderCaseState state = caseCubit->state();
    // Checked here as well as in the creation, since this can be called for any order of the case.
    if (!state.serviceOrder.data || !serviceOrderSalesOrderIsPaidHere(order, state.storeUid, *state.serviceOrder.data))
        co_return;
    const ServiceOrderCaseSaleHooks& hooks = openerSet<ServiceOrderCaseSaleHooks>();
    // An unset hook means no sale page is known to hold the order, and payment goes on.
    if (hooks.isOrderOpenInSale && hooks.isOrderOpenInSale(order.orderUid)) {
        GlobalBanner::showInfoBanner(AppLocalizations::current().orderOpenAlreadyOpenOrderDialogTextStart());
        co_return;
    }
    // Only an order held at a till can be open on another one; the case's own new order is on none.
    if (orderNeedsTakeOverConfirmation(order) && !order.tillUid.isEmpty()) {
        auto asking = hooks.confirmTakeOver(context, order, caseCubit->serviceRepository());
        const std::optional<bool> takeOver = co_await std::move(asking);
        // Only an explicit yes takes the order over; closing the warning leaves it at its till.
        if (!context || takeOver != true)
            co_return;
    }
    // Recorded before the sale opens, so the case can already be looked up while the sale is on
    // screen. It must also come before the order is moved away in the next step. Returning from
    // here does not remove the entry; onSaleLeft does.
    ServiceOrderSaleOrigin::onSaleOpened(order.orderUid, state.serviceOrder.data->serviceOrderUid);
    auto opening = openerSet<FeatureDialogOpeners>().onOpenOrder(context, std::move(order), false);
    co_await std::move(opening);
}

ServiceOrderCaseCreateSaleButtonWidget::ServiceOrderCaseCreateSaleButtonWidget(
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit, std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
    QList<ServiceOrderItem> items, AsyncData<QList<Order>> salesOrders, FocusNode* focusNode,
    std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_partsCubit(std::move(partsCubit)),
      m_items(std::move(items)), m_salesOrders(std::move(salesOrders)), m_focusNode(focusNode),
      m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("ServiceOrderCaseCreateSaleButton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With this widget as the receiver, Qt drops the connection when it is destroyed, even if the
    // cubit lives on.
    if (m_caseCubit)
        connect(m_caseCubit.get(), &CubitBase::changed, this, &ServiceOrderCaseCreateSaleButtonWidget::render);
    if (m_partsCubit)
        connect(m_partsCubit.get(), &CubitBase::changed, this, &ServiceOrderCaseCreateSaleButtonWidget::render);
    // Draws the first state at once instead of waiting for a cubit to change.
    render();
}

ServiceOrderCaseCreateSaleButtonWidget::~ServiceOrderCaseCreateSaleButtonWidget() = default;

void ServiceOrderCaseCreateSaleButtonWidget::setLines(QList<ServiceOrderItem> items,
                                                      AsyncData<QList<Order>> salesOrders)
{
    m_items = std::move(items);
    m_salesOrders = std::move(salesOrders);
    render();
}

QWidget* ServiceOrderCaseCreateSaleButtonWidget::button() const { return m_button.data(); }

// Works out which of three contents applies and replaces the old one only when the answer differs.
// It runs on each change of either cubit and on new lines, so it must stay cheap when nothing
// differs.
void ServiceOrderCaseCreateSaleButtonWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool canCreate = m_caseCubit && caseMayCreateSalesOrder(m_caseCubit->state());
    const bool working = m_partsCubit && m_partsCubit->state().isCreatingSalesOrder();
    // Until the sales orders are read, any line counts as still to bill. With two lines and orders
    // not loaded this is true; once the orders are there, serviceOrderHasItemsToBill decides.
    const bool itemsToBill =
        m_salesOrders.data ? serviceOrderHasItemsToBill(m_items, m_salesOrders.data) : !m_items.isEmpty();
    // 0 nothing, 1 the button, 2 nothing left to bill.
    const int shown = canCreate && itemsToBill ? 1 : itemsToBill || m_items.isEmpty() ? 0 : 2;
    // m_shown starts at -1, so the first call always builds. With two lines, all billed, the
    // result is 2 whether or not this store may bill; with one unbilled it is 1 where the store
    // may bill and 0 elsewhere. An unchanged result only refreshes the button's working state.
    if (shown == m_shown) {
        if (auto* b = qobject_cast<GlobalButton*>(m_button.data()))
            b->setWorking(working);
        return;
    }
    m_shown = shown;
    const bool hadFocus = m_button && m_button->hasFocus();
    // Deleting the widget also takes it out of the layout and clears the QPointer, so a null
    // content is fine here.
    delete m_content.data();
    m_button = nullptr;
    if (shown == 0) {
        hide();
        return;
    }
    if (shown == 1) {
        ButtonOptions o;
        o.symbol = kShoppingCartGlyph;
        o.expandWidth = true;
        o.labelMaxLines = 2;
        o.working = working;
        o.focusNode = m_focusNode.data();
        // Guards the click handler against this widget being gone, and m_onPressed is tested
        // because it may be empty.
        QPointer<ServiceOrderCaseCreateSaleButtonWidget> self(this);
        auto* b = new GlobalButton(
            GlobalButtonKind::primary, l.serviceOrderCaseSalesOrderCreate(),
            [self] {
                if (self && self->m_onPressed)
                    self->m_onPressed();
            },
            o);
        b->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrderCreate"));
        m_content = b;
        m_button = b;
    } else {
        auto* text = new QLabel(l.serviceOrderCaseSalesOrdersNothingToBill());
        text->setObjectName(QStringLiteral("ServiceOrderCaseSalesOrdersNothingToBill"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        const AppTheme& theme = ThemeManager::instance().theme();
        ControlStyles::textStyle(text, theme.textTheme.bodyMedium.withColor(theme.palette.textMedium));
        m_content = text;
    }
    // Adding to the layout makes this widget the parent, which then owns the new content.
    layout()->addWidget(m_content);
    show();
    if (hadFocus && m_button)
        FocusNodeX::requestFocus(m_button);
}

} // namespace tallyra
