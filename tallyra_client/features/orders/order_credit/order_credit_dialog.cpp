/*
 * Shows the lines of an order in a table where quantities to return are marked, and gives the
 * caller the credit order that results. OrderCreditDialog::open creates the cubit and the frame,
 * ties them together through a shared CreditDialogParts and waits until the layer closes.
 * Submitting goes through canSubmit to confirmAndCredit, which asks for the password, validates
 * the form and starts onSubmitted. The cubit's changed signal then feeds the outcome handler,
 * which stores the order and pops the dialog. The callbacks made here hold the cubit and the parts
 * weakly and do nothing once those are gone.
 */
#include "features/orders/order_credit/order_credit_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/extensions/date_time_extensions.h"
#include "core/money/decimal.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_additional_data.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list_item_number_field.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

using CreditFrame = GlobalItemsActionDialog<OrderCreditCubit, OrderCreditFocusManager>;
using CreditBody = OrderActionTableBody<OrderCreditCubit, OrderCreditFocusManager>;

// Used for the input column and again in alreadyCreditedOrders, where it lines up the rows below a
// line with the table.
constexpr int kCreditInputWidth = 70;

// Eight columns, in the order of creditTitles() and of the list that setup.cells returns. A column
// added, removed or moved here has to change in all three places.
const QList<OrderActionColumn> kCreditColumns = {
    {kCreditInputWidth, 0, Qt::AlignCenter},
    {70, 0, Qt::AlignCenter},
    {70, 0, Qt::AlignCenter},
    {70, 0, Qt::AlignCenter},
    {0, 2},
    {0, 4},
    {0, 2},
    {160, 0, Qt::AlignRight | Qt::AlignVCenter},
};

QList<QWidget*> creditTitles()
{
    const AppLocalizations& l = AppLocalizations::current();
    return {orderActionBoldText(l.quantity()),     orderActionBoldText(l.credited()),
            orderActionBoldText(l.deliveredOut()), orderActionBoldText(l.image()),
            orderActionBoldText(l.sku()),          orderActionBoldText(l.description()),
            orderActionBoldText(l.serialNumber()), orderActionBoldText(l.price())};
}

QWidget* creditQuantityCell(const std::shared_ptr<OrderCreditCubit>& cubit, const OrderCreditActionItem& line,
                            OrderCreditFocusManager* focus)
{
    GlobalListItemNumberFieldOptions o;
    o.initialValue = line.input.quantity;
    o.allowDecimal = true;
    // A line ordered with a negative quantity takes negative input, so the stored value keeps the
    // sign of the ordered one.
    o.allowNegative = line.item.quantityOrdered < 0;
    o.forceNegative = line.item.quantityOrdered < 0;
    // The limit is a size without sign, turned from hundredths into units: with 500 ordered and
    // 200 credited, 300 is left and the limit is 3.
    o.maxAmount = Decimal::fromDouble(double(std::llabs(line.quantityUnfinished())) / 100.0);
    o.focusNode = focus ? focus->getItemFocusNode(line.itemUid()) : nullptr;
    // The field must not keep the cubit alive, and the uid is copied because the line is a
    // reference that need not outlast this call.
    std::weak_ptr<OrderCreditCubit> weak = cubit;
    const QString uid = line.itemUid();
    o.onChanged = [weak, uid](qint64 value) {
        // {value} sets the quantity even when it is 0. An update with no quantity would be taken
        // by updateItem as a toggle and could mark the whole line.
        if (auto c = weak.lock())
            spawn(c->onItemChanged(uid, {value}), QStringLiteral("credit quantity"));
    };
    // Submitting the field moves the focus on from the widget that has it now. The QPointer turns
    // null when the focus manager is destroyed before the field.
    QPointer<OrderCreditFocusManager> f = focus;
    o.onSubmitted = [f] {
        if (f)
            f->onFocusNext(QApplication::focusWidget());
    };
    auto* field = new GlobalListItemNumberFieldWidget(o);
    field->setFixedHeight(48);
    field->lineEdit()->setObjectName(QStringLiteral("creditQuantityEdit"));
    return field;
}

QWidget* alreadyCreditedOrders(const OrderCreditActionItem& line, const std::optional<QList<Order>>& orders,
                               const std::function<void(QWidget*, const Order&)>& open)
{
    // Orders not loaded yet and orders loaded but not matching look the same to the user: there is
    // no box below the line.
    if (!orders || orders->isEmpty())
        return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("creditAlreadyCredited"));
    auto* column = new QVBoxLayout(box);
    // The left margin is 16 + 70 = 86, which starts these rows to the right of the input column.
    column->setContentsMargins(16 + kCreditInputWidth, 0, 0, 4);
    column->setSpacing(4);
    const AppLocalizations& l = AppLocalizations::current();
    for (const Order& order : *orders) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // Credits are written with negative quantities, so the size is shown without the sign.
        QLabel* quantity = orderActionText(
            orderActionQuantityText(std::llabs(linkedQuantityForOrderItem(order, line.item))), nullptr, 1);
        quantity->setFixedWidth(kCreditInputWidth);
        quantity->setAlignment(Qt::AlignCenter);
        row->addWidget(quantity);
        if (open) {
            // The order is copied into the handler, because the list it comes from need not
            // outlast this call. The plain box pointer holds, since adding the row to the box's
            // layout makes the button a child of the box.
            auto* link = new GlobalButton(
                GlobalButtonKind::text, order.orderNumber, [open, box, order] { open(box, order); },
                ButtonOptions{.compact = true});
            row->addWidget(link);
        } else {
            row->addWidget(orderActionText(order.orderNumber, "creditOrderNumber", 1));
        }
        row->addWidget(new GlobalChipWidget(
            {.dense = true, .backgroundColor = orderPositiveFill(), .textColor = orderPositiveText()},
            label(order.orderState)));
        // Both conditions are needed: the state says that the order is settled, and settledAt is
        // dereferenced just below.
        if (order.settleState == OrderSettleStateENUM::complete && order.settledAt)
            row->addWidget(orderActionText(QStringLiteral("(")
                                               + DateTimeNullableX::toUserFacedTime(order.settledAt->toQDateTime())
                                               + QLatin1Char(' ') + phraseInText(l.outOf()) + QLatin1Char(' ')
                                               + order.tenantUserDisplayName + QStringLiteral(")"),
                                           nullptr, 1, true));
        row->addStretch(1);
        column->addLayout(row);
    }
    return box;
}

CreditBody::Setup creditSetup(std::shared_ptr<OrderCreditCubit> cubit, QPointer<QWidget> context,
                              std::function<void(QWidget*, const Order&)> open)
{
    CreditBody::Setup setup;
    setup.name = QStringLiteral("credit");
    setup.columns = kCreditColumns;
    setup.titles = &creditTitles;
    std::weak_ptr<OrderCreditCubit> weak = cubit;
    // The key carries the number of credit orders found for the line, or "-" while that is
    // unknown. For a line with two such orders it goes from "-" to "2" when they have loaded, so
    // the row can be told apart from its earlier form.
    setup.rowKey = [](const OrderCreditActionItem& line, const OrderCreditState& state) {
        const auto orders = state.getAlreadyCreditedOrdersForOrderItem(line);
        return orders ? QString::number(orders->size()) : QStringLiteral("-");
    };
    setup.cells = [weak, context](const OrderCreditActionItem& line, const OrderCreditState& state,
                                  OrderCreditFocusManager* focus) -> QList<QWidget*> {
        auto c = weak.lock();
        if (!c)
            return {};
        QWidget* input = nullptr;
        // The finished case comes first because isAllowed() is false for such a line too; without
        // it a fully credited line would get the refusal button instead of the mark.
        if (line.isFinished()) {
            input = orderActionFinishedMark();
        } else if (line.isAllowed()) {
            input = creditQuantityCell(c, line, focus);
        } else {
            // The click can come long after this call, so the handler gets its own copies of the
            // order and the line. An order that is not loaded is replaced by a default one.
            const Order order = state.order.data.value_or(Order{});
            const OrderItem item = line.item;
            auto* info = new QToolButton;
            info->setObjectName(QStringLiteral("creditRefusalInfo"));
            nameByCatalogue(info, &AppLocalizations::information);
            info->setAutoRaise(true);
            setButtonGlyph(info, ViewGlyph::info, 20);
            // It holds the line's focus: the focus shows as a frame.
            ViewStyles::focusFramedButton(
                info, ViewStyles::opaque(ThemeManager::instance().theme().input.focusedBorder.color));
            QObject::connect(info, &QToolButton::clicked, info, [context, order, item] {
                spawn(UnallowedCreditItemsDialog::open(context.data(), order, {item}),
                      QStringLiteral("credit refusal"));
            });
            if (focus)
                if (FocusNode* node = focus->getItemFocusNode(line.itemUid()))
                    node->attach(info);
            input = info;
        }
        const OrderItem& i = line.item;
        QWidget* serial = nullptr;
        // The chip stands in for the number until one has been given, so the user sees which lines
        // still lack it.
        if (i.isSerialnumberRequiredInCredit() && line.input.serialnumber.isEmpty())
            serial = orderActionRequiredChip();
        else
            serial = orderActionText(line.input.serialnumber, "creditSerial", 1);
        return {input,
                orderActionText(orderActionQuantityText(i.quantityCredited) + QLatin1Char(' ')
                                    + phraseInText(AppLocalizations::current().outOf()) + QLatin1Char(' ')
                                    + orderActionQuantityText(i.quantityOrdered),
                                "creditCreditedOf", 1),
                orderActionText(orderActionQuantityText(i.quantityDelivered), "creditDelivered", 1),
                orderActionImageCell(i),
                orderActionText(i.sku, "creditSku"),
                orderActionText(i.name, "creditName"),
                serial,
                orderActionPriceCell(i)};
    };
    setup.below = [open](const OrderCreditActionItem& line, const OrderCreditState& state) -> QWidget* {
        return alreadyCreditedOrders(line, state.getAlreadyCreditedOrdersForOrderItem(line), open);
    };
    return setup;
}

// Shared between open() and the callbacks it hands out. open() owns it for as long as the dialog
// is shown. The handler stored in creation holds it weakly, since a strong pointer there would
// make the parts own themselves and they would not be freed.
struct CreditDialogParts {
    std::shared_ptr<OrderCreditCubit> cubit;
    QPointer<GlobalDialog> dialog;
    // A plain pointer without a sign that the frame is gone, so code that runs after a wait checks
    // dialog before it uses this.
    CreditFrame* frame = nullptr;
    OrderActionOutcome creation;
    std::optional<Order> result;
    // True while the password is being asked for, so a second Ctrl+Enter does not open another
    // prompt.
    bool confirming = false;
};

QCoro::Task<void> confirmCreditClose(std::weak_ptr<CreditDialogParts> weak)
{
    auto p = weak.lock();
    if (!p || !p->dialog)
        co_return;
    // With nothing marked there is no input to lose, and the dialog closes without a question.
    if (p->cubit->state().isAnySelected()) {
        GlobalConfirmDialogOptions o;
        o.title = AppLocalizations::current().dialogCloseConfirmationText(
            nounInText(AppLocalizations::current().returnOrExchange()));
        QPointer<GlobalDialog> dialog = p->dialog;
        // Let go before the wait, so that an open question does not keep the parts alive. They are
        // locked again afterwards, and the dialog is tested again because it may have closed in
        // the meantime.
        p.reset();
        auto asking = GlobalConfirmDialog::open(dialog.data(), GlobalConfirmDialogType::close, o);
        const std::optional<bool> answer = co_await std::move(asking);
        p = weak.lock();
        // Dismissing the question without an answer counts as no, and the dialog stays open.
        if (!answer.value_or(false) || !p || !p->dialog)
            co_return;
    }
    p->dialog->pop();
}

// The password first (when the tenant asks for it), then the form once more, then the credit.
QCoro::Task<void> confirmAndCredit(std::weak_ptr<CreditDialogParts> weak)
{
    auto p = weak.lock();
    if (!p || !p->dialog || p->confirming)
        co_return;
    p->confirming = true;
    QPointer<GlobalDialog> dialog = p->dialog;
    p.reset();
    auto asking = openerSet<FeatureDialogOpeners>().onConfirmPassword(dialog.data(), true);
    const bool confirmed = co_await std::move(asking);
    p = weak.lock();
    if (!p)
        co_return;
    // Cleared before the remaining checks, so that after a refused password or an invalid form the
    // user can try again.
    p->confirming = false;
    // The order of the tests matters: the dialog has to be there before the frame is used. The
    // form is validated after the password because it may have changed during the wait.
    if (!confirmed || !p->dialog || !p->frame->shell()->form()->validate())
        co_return;
    // The outcome does not come back here. It arrives through the cubit's state, in
    // createCreditOrderState.
    spawn(p->cubit->onSubmitted(), QStringLiteral("credit order"));
}

} // namespace

QCoro::Task<void> UnallowedCreditItemsDialog::open(const QWidget* context, Order order, QList<OrderItem> lines)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<QList<QWidget*>> rows;
    for (const OrderItem& line : lines) {
        // A line that can be credited has no refusal and is listed with an empty reason.
        const std::optional<OrderCreditRefusal> refusal = orderCreditRefusalOf(order, line);
        rows << QList<QWidget*>{orderActionText(line.sku), orderActionText(line.name),
                                orderActionText(refusal ? label(*refusal) : QString(), "refusalReason")};
    }
    auto showing =
        openOrderActionInfoTable(context, l.canNotBeCredited(), {2, 4, 3}, {l.sku(), l.description(), l.reason()}, rows,
                                 QStringLiteral("unallowedCreditItemsDialog"));
    co_await std::move(showing);
}

QCoro::Task<std::optional<Order>> OrderCreditDialog::open(QWidget* context, OrderCreditDialogArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<CreditDialogParts>();
    // create() already starts reading the order, so the state can be in progress by the time the
    // frame is built. The members of args are moved out one by one, which leaves
    // onOpenOrderDetails intact for its use below.
    parts->cubit =
        OrderCreditCubit::create(std::move(args.repositories), std::move(args.orderUid), std::move(args.storeUid));
    const auto cubit = parts->cubit;
    std::weak_ptr<OrderCreditCubit> weakCubit = cubit;
    std::weak_ptr<CreditDialogParts> weak = parts;
    parts->creation = OrderActionOutcome([weak] {
        auto p = weak.lock();
        if (!p)
            return;
        // The result is stored before the dialog is popped, because popping lets open() continue
        // and return it.
        p->result = p->cubit->state().createCreditOrderState.result;
        if (p->dialog)
            p->dialog->pop();
    });

    CreditFrame::Options o;
    o.title = l.returnOrExchange();
    o.onClose = [weak] { spawn(confirmCreditClose(weak), QStringLiteral("close return")); };
    o.focusManagerBuilder = decltype(o)::focusManagerOn(weakCubit);
    o.topSectionBuilder = decltype(o)::saleOrderTopHidingFinished(
        weakCubit, [](int finished) { return AppLocalizations::current().hideCreditedItemsCount(finished); });
    // The widget may be gone when a refusal is opened later, and the QPointer then gives null
    // instead of a dangling pointer.
    QPointer<QWidget> where = context;
    auto openDetails = args.onOpenOrderDetails;
    o.bodyBuilder = [weakCubit, where, openDetails](OrderCreditFocusManager* focus) -> QWidget* {
        auto c = weakCubit.lock();
        return c ? new CreditBody(c, focus, creditSetup(c, where, openDetails)) : nullptr;
    };
    o.selectedActionsBuilder = [weakCubit](const OrderCreditState& state, std::function<void()> submit,
                                           OrderCreditFocusManager* focus) -> QList<QWidget*> {
        const AppLocalizations& l = AppLocalizations::current();
        QList<QWidget*> out;
        // The first control that can take this node gets it, and std::exchange leaves null for
        // those after it. With a warehouse dropdown, that one has the initial focus; without it
        // the reason dropdown does; while the reasons are loading it falls to the submit button.
        FocusNode* first = focus ? focus->selectedActionInitialFocusNode() : nullptr;
        if (state.requiresReturnWarehouse()) {
            WarehouseAccessDropdownOptions w;
            w.warehouses = state.warehouses;
            if (state.selectedWarehouse.value)
                w.selectedWarehouseUid = state.selectedWarehouse.value->warehouseUid;
            w.width = 240;
            w.focusNode = std::exchange(first, nullptr);
            // An empty choice is ignored, so the warehouse selected before stays in place.
            w.onChanged = [weakCubit](const std::optional<WarehouseAccess>& chosen) {
                if (auto c = weakCubit.lock(); c && chosen)
                    c->onWarehouseChanged(chosen);
            };
            auto* dropdown = new WarehouseAccessDropdownWidget(w);
            dropdown->setObjectName(QStringLiteral("creditWarehouse"));
            out << dropdown;
        }
        const AsyncData<QList<Reason>>& reasons = state.creditReasons;
        // Idle counts as loading, which covers the time before the first read has been published.
        // A complete but empty list matches none of the branches, so no reason control is shown.
        if (reasons.isInProgress() || reasons.isIdle()) {
            out << new GlobalWorkingIndicatorWidget(50);
        } else if (reasons.isError()) {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("creditReasonsError"));
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(
                orderActionBoldText(l.orderCreditSelectWarehouseAndReasonSectionUnableToGetReasonsError()));
            column->addWidget(orderActionText(reasons.error.value_or(QString()), nullptr, 2, true));
            out << box;
        } else if (reasons.data && !reasons.data->isEmpty()) {
            ReasonDropdownOptions r;
            r.reasons = *reasons.data;
            r.reasonType = ReasonTypeENUM::return_;
            if (state.selectedReturnReason.value)
                r.selectedCode = state.selectedReturnReason.value->code;
            r.width = 240;
            r.focusNode = std::exchange(first, nullptr);
            r.onChanged = [weakCubit](const std::optional<Reason>& chosen) {
                if (auto c = weakCubit.lock(); c && chosen)
                    c->onReturnReasonChanged(chosen);
            };
            auto* dropdown = new ReasonDropdownWidget(r);
            dropdown->setObjectName(QStringLiteral("creditReason"));
            out << dropdown;
        }
        // The field comes and goes with the chosen reason. Being required, it is checked when
        // confirmAndCredit validates the form, before anything is written.
        if (state.requireReasonReference()) {
            GlobalTextFieldOptions t;
            t.label = l.reference();
            t.required = true;
            // Taken from the state, so text already entered is still there when these controls are
            // built again.
            t.initialText = state.reasonReference.value.value_or(QString());
            t.onChanged = [weakCubit](const QString& text) {
                if (auto c = weakCubit.lock())
                    c->onReturnReasonReferenceChanged(text);
            };
            auto* field = new GlobalTextFieldWidget(t);
            field->setObjectName(QStringLiteral("creditReference"));
            field->setFixedWidth(240);
            out << field;
        }
        ButtonOptions b;
        // Null when a dropdown above has already taken the node.
        b.focusNode = first;
        auto* button = GlobalButtonPrimary::submit(std::move(submit), b, l.orderCreditDialogConfirmButton());
        button->setObjectName(QStringLiteral("creditSubmit"));
        out << button;
        return out;
    };
    // The password comes between the form and the credit, for the button and Ctrl+Enter alike.
    o.canSubmit = [weak](const OrderCreditState& state) {
        // With no line marked the password is not asked for.
        if (!state.selectedItems().isEmpty())
            spawn(confirmAndCredit(weak), QStringLiteral("credit password"));
        // The answer is false even when all is well, so the frame does not submit by itself;
        // confirmAndCredit calls onSubmitted once the password and the form have passed.
        return false;
    };
    auto* frame = CreditFrame::create(cubit, std::move(o));
    parts->frame = frame;
    parts->dialog = frame->dialog();
    parts->dialog->setObjectName(QStringLiteral("orderCreditDialog"));
    // The dialog is the context object, so the connection ends when it is destroyed. Other changes
    // of the state come through here as well, which is why the handler is given
    // createCreditOrderState alone.
    QObject::connect(cubit.get(), &CubitBase::changed, parts->dialog, [weak] {
        if (auto p = weak.lock())
            p->creation.react(p->cubit->state().createCreditOrderState, p->dialog.data());
    });
    auto waiting = openLayer(context, parts->dialog->makeLayer(true));
    // The coroutine frame holds the parts and the cubit strongly during this wait, which is what
    // keeps the weak pointers in the callbacks usable while the dialog is open.
    co_await std::move(waiting);
    parts->creation.release();
    // Closed after the wait, since the dialog's callbacks work on the cubit until the layer is
    // gone.
    cubit->close();
    // Empty when the dialog was closed without a completed credit.
    co_return parts->result;
}

} // namespace tallyra
