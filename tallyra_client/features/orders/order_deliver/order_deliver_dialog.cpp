/*
 * Builds the dialog that hands out the lines of an order, and returns the order it last recorded
 * to the caller. The open() method of the dialog creates the cubit and one shared block of parts,
 * which the coroutine holds until it ends; the callbacks reach both through weak pointers and do
 * nothing once these are gone. User input goes from the cells to the cubit as spawned tasks, and
 * the changed state comes back to the table and to the two outcomes, one for delivery and one for
 * saving warehouses. Whatever ends the dialog with a result must store it in the parts before
 * popping, because open() reads it after the layer has closed. A delivery can then lead on to an
 * offer to hand out service goods.
 */
#include "features/orders/order_deliver/order_deliver_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/extensions/date_time_extensions.h"
#include "core/money/decimal.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/dropdowns/warehouse_stock_details_dropdown.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list_item_number_field.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

using DeliverFrame = GlobalItemsActionDialog<OrderDeliverCubit, OrderDeliverFocusManager>;
using DeliverBody = OrderActionTableBody<OrderDeliverCubit, OrderDeliverFocusManager>;

constexpr char32_t kDeliverEditGlyph = 0xE3C9;

// Position is what ties a column to its content: these nine entries, the nine titles in
// deliverTitles() and the nine widgets returned by setup.cells must stay in the same order. A
// column added in one place has to be added in the other two.
const QList<OrderActionColumn> kDeliverColumns = {
    {70, 0, Qt::AlignCenter},
    {70, 0, Qt::AlignCenter},
    {70, 0, Qt::AlignCenter},
    {70, 0, Qt::AlignCenter},
    {0, 2},
    {0, 4},
    {0, 4},
    {0, 2},
    {160, 0, Qt::AlignRight | Qt::AlignVCenter},
};

// Given to the table as a function rather than a finished list, so the widgets are created and the
// texts looked up in the current language when it is called.
QList<QWidget*> deliverTitles()
{
    const AppLocalizations& l = AppLocalizations::current();
    return {orderActionBoldText(l.isHandedOver()),  orderActionBoldText(l.delivered()),
            orderActionBoldText(l.credited()),      orderActionBoldText(l.image()),
            orderActionBoldText(l.sku()),           orderActionBoldText(l.description()),
            orderActionBoldText(l.fromWarehouse()), orderActionBoldText(l.serialNumber()),
            orderActionBoldText(l.price())};
}

// The button is created without a parent, so the caller must put it in a layout or cell that takes
// it over. The button is also the context of the connection, which ends the callback together with
// it.
QToolButton* deliverIconButton(char32_t glyph, const char* name, std::function<void()> onPressed)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    setButtonGlyph(button, glyph, 20);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, button, [onPressed] { onPressed(); });
    return button;
}

// The choice goes to the cubit and is not kept here. The callback captures the line's uid by
// value, since the line reference is only good while the cell is being built.
QWidget* deliverWarehouseDropdown(const std::shared_ptr<OrderDeliverCubit>& cubit, const OrderDeliverActionItem& line,
                                  const OrderDeliverState& state, bool required, bool autofocus)
{
    WarehouseWithStockDetailsDropdownOptions o;
    o.autofocus = autofocus;
    o.isRequired = required;
    o.variant = DropdownVariant::filled;
    o.warehouses = state.getWarehouseStockDetailsForProduct(line.item.productUid);
    o.selectedWarehouseUid = line.input.warehouse.uid;
    o.productUid = line.item.productUid;
    o.productType = line.item.productType;
    std::weak_ptr<OrderDeliverCubit> weak = cubit;
    const QString uid = line.item.orderItemUid;
    // An empty choice is ignored, so clearing the dropdown sends nothing to the cubit.
    o.onChanged = [weak, uid](const std::optional<WarehouseStockDetails>& chosen) {
        if (auto c = weak.lock(); c && chosen)
            spawn(c->onOrderItemWarehouseChanged(uid, WarehouseInfo::fromWarehouseStockDetails(*chosen)),
                  QStringLiteral("hand-out warehouse"));
    };
    auto* dropdown = new WarehouseWithStockDetailsDropdown(o);
    dropdown->setObjectName(QStringLiteral("deliverWarehouse"));
    return dropdown;
}

// A line that is not deliverable shows the service order text if it is payment only, otherwise an
// empty cell. The next two cases exclude each other: both need isAllowedByOrderItem(), and
// warehouse access decides between the open dropdown and the closed name with its button. What
// remains is refused by the order item itself and shows only the warehouse name.
QWidget* deliverWarehouseCell(const std::shared_ptr<OrderDeliverCubit>& cubit, const OrderDeliverActionItem& line,
                              const OrderDeliverState& state)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!line.item.isDeliverable())
        return line.item.isPaymentOnly() ? orderActionText(l.orderItemSourceServiceOrder(), "deliverServiceOrder")
                                         : nullptr;
    if (line.isAllowed()) {
        // The warehouse becomes required only once the line is marked, that is once its quantity
        // is not 0.
        QWidget* choice = deliverWarehouseDropdown(cubit, line, state, line.isSelected(), false);
        return line.isWarehouseChanged() ? orderActionChangedWarehouse(line.item.warehouseName, choice) : choice;
    }
    if (line.canChooseWarehouseToDeliver()) {
        // Closed at first: the warehouse name and a button that opens the choice for good.
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("deliverWithoutAccess"));
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(orderActionText(line.input.warehouse.name, "deliverNoAccessWarehouse"), 1);
        QPointer<QWidget> holder = cell;
        std::weak_ptr<OrderDeliverCubit> weak = cubit;
        const QString uid = line.item.orderItemUid;
        QToolButton* open = deliverIconButton(kDeliverEditGlyph, "deliverOpenWarehouse", [holder, weak, uid] {
            auto c = weak.lock();
            if (!holder || !c)
                return;
            // Reads the line afresh from the cubit, because the state may have moved on between
            // building the cell and the click. A line that is no longer there leaves the cell as
            // it is.
            const std::optional<OrderDeliverActionItem> current = c->state().getItem(uid);
            if (!current)
                return;
            auto* layout = holder->layout();
            // takeAt() hands over the layout item but not its widget, so both are disposed of
            // here. The clicked button is among these widgets and its signal is still being
            // handled, so it must go through deleteLater(); hiding makes it disappear at once.
            while (QLayoutItem* item = layout->takeAt(0)) {
                if (item->widget()) {
                    item->widget()->hide();
                    item->widget()->deleteLater();
                }
                delete item;
            }
            // The dropdown takes focus because the button that was just pressed is now hidden. It
            // is not required, as opening the choice does not mark the line.
            layout->addWidget(deliverWarehouseDropdown(c, *current, c->state(), false, true));
        });
        nameByCatalogue(open, &AppLocalizations::selectWarehouse);
        row->addWidget(open);
        return cell;
    }
    return orderActionText(line.item.warehouseName, "deliverWarehouseName");
}

// Empty for a line that needs no additional information, a "required" chip while the serial number
// is missing, and otherwise the number itself. The edit button comes only with a marked line.
QWidget* deliverSerialCell(const std::shared_ptr<OrderDeliverCubit>& cubit, const OrderDeliverActionItem& line)
{
    if (!line.requiresAdditionalInformation())
        return nullptr;
    if (line.input.serialnumber.isEmpty())
        return orderActionRequiredChip();
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(orderActionText(line.input.serialnumber, "deliverSerial", 1), 1);
    if (line.isSelected()) {
        std::weak_ptr<OrderDeliverCubit> weak = cubit;
        const QString uid = line.item.orderItemUid;
        // Sends an empty serial number, which is different from std::nullopt: the quantity and
        // warehouse are left out of the update, the serial number is not.
        row->addWidget(deliverIconButton(kDeliverEditGlyph, "deliverEditSerial", [weak, uid] {
            if (auto c = weak.lock())
                spawn(c->onItemChanged(uid, {std::nullopt, QString(), std::nullopt}), QStringLiteral("serial again"));
        }));
    }
    return cell;
}

DeliverBody::Setup deliverSetup(std::shared_ptr<OrderDeliverCubit> cubit, QPointer<QWidget> context)
{
    DeliverBody::Setup setup;
    setup.name = QStringLiteral("deliver");
    setup.columns = kDeliverColumns;
    setup.titles = &deliverTitles;
    // The closures below keep only this weak pointer, so the table does not prolong the life of
    // the cubit.
    std::weak_ptr<OrderDeliverCubit> weak = cubit;
    // The key follows the number of stock entries for the line's product: when three warehouses
    // become known where there were none, it goes from "0" to "3".
    setup.rowKey = [](const OrderDeliverActionItem& line, const OrderDeliverState& state) {
        return QString::number(state.getWarehouseStockDetailsForProduct(line.item.productUid).size());
    };
    setup.cells = [weak, context](const OrderDeliverActionItem& line, const OrderDeliverState& state,
                                  OrderDeliverFocusManager* focus) -> QList<QWidget*> {
        auto c = weak.lock();
        if (!c)
            return {};
        QWidget* input = nullptr;
        // Being finished is tested first, so a finished line gets its mark whatever isAllowed()
        // says. A line that is neither finished nor allowed gets an information button in place of
        // the quantity field.
        if (line.isFinished()) {
            input = orderActionFinishedMark();
        } else if (line.isAllowed()) {
            input = new OrderDeliverQuantityCell(c, line, focus);
        } else {
            // Copied because the button's callback runs long after the line reference has ended.
            const OrderItem item = line.item;
            const bool noAccess = line.isMissingWarehouseAccess();
            auto* info = deliverIconButton(ViewGlyph::info, "deliverRefusalInfo", [context, item, noAccess] {
                // The refusal dialog adds its access column only for a non-empty set, so the uid
                // is put in only when missing warehouse access plays a part in the refusal.
                QSet<QString> uids;
                if (noAccess)
                    uids.insert(item.orderItemUid);
                spawn(UnallowedDeliverItemsDialog::open(context.data(), {item}, uids), QStringLiteral("refusals"));
            });
            nameRowButton(info, &AppLocalizations::information, [name = item.name] { return name; });
            // The information button takes the focus node that the quantity field would otherwise
            // use, so the refused line can still be reached through the focus manager.
            if (focus)
                if (FocusNode* node = focus->getItemFocusNode(line.itemUid()))
                    node->attach(info);
            input = info;
        }
        const OrderItem& i = line.item;
        // The total is delivered plus still reserved, not the ordered quantity. With 200 delivered
        // and 300 reserved, in hundredths, the cell tells of 2 out of 5.
        return {input,
                orderActionText(orderActionQuantityText(i.quantityDelivered) + QLatin1Char(' ')
                                    + phraseInText(AppLocalizations::current().outOf()) + QLatin1Char(' ')
                                    + orderActionQuantityText(i.quantityDelivered + i.quantityReserved),
                                "deliverDeliveredOf", 1),
                orderActionText(orderActionQuantityText(i.quantityCredited), "deliverCredited", 1),
                orderActionImageCell(i),
                orderActionText(i.sku, "deliverSku"),
                orderActionText(i.name, "deliverName"),
                deliverWarehouseCell(c, line, state),
                deliverSerialCell(c, line),
                orderActionPriceCell(i)};
    };
    setup.anySelected = [](const OrderDeliverState& s) { return s.isAnySelected(); };
    return setup;
}

// Held by open() for as long as the dialog runs. The outcomes are stored in here and their
// callbacks refer back to it, so those must capture it weakly: a strong pointer would form a cycle
// that is never freed.
struct DeliverDialogParts {
    std::shared_ptr<OrderDeliverCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QPointer<QWidget> context;
    OrderActionOutcome delivery;
    OrderActionOutcome save;
    // Stays empty unless a delivery, a save or a close through confirmDeliverClose() sets it.
    std::optional<Order> result;
    // The order as handed out, only after a delivery.
    std::optional<Order> handedOut;
};

// Asks for confirmation only when some line is marked; changed warehouses alone do not bring up
// the question.
QCoro::Task<void> confirmDeliverClose(std::weak_ptr<DeliverDialogParts> weak)
{
    auto p = weak.lock();
    if (!p || !p->dialog)
        co_return;
    if (p->cubit->state().isAnySelected()) {
        GlobalConfirmDialogOptions o;
        o.title = AppLocalizations::current().dialogCloseConfirmationText(
            nounInText(AppLocalizations::current().extradition()));
        QPointer<GlobalDialog> dialog = p->dialog;
        // Lets go of the parts before waiting, otherwise this suspended coroutine would keep them
        // and the cubit alive for as long as the question is open.
        p.reset();
        auto asking = GlobalConfirmDialog::open(dialog.data(), GlobalConfirmDialogType::close, o);
        const std::optional<bool> answer = co_await std::move(asking);
        // Everything may have gone during the wait, so the parts and the dialog are checked again.
        // A question dismissed without an answer counts as a no.
        p = weak.lock();
        if (!answer.value_or(false) || !p || !p->dialog)
            co_return;
    }
    // Must come before pop(), since open() returns this value once the layer has closed.
    p->result = p->cubit->state().order.data;
    p->dialog->pop();
}

} // namespace

// ---- Quantity cell ------------------------------------------------------------------------------

OrderDeliverQuantityCell::OrderDeliverQuantityCell(std::shared_ptr<OrderDeliverCubit> cubit,
                                                   const OrderDeliverActionItem& line, OrderDeliverFocusManager* focus,
                                                   QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_line(line)
{
    setObjectName(QStringLiteral("deliverQuantityCell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GlobalListItemNumberFieldOptions o;
    o.initialValue = line.input.quantity;
    o.allowDecimal = true;
    // A line ordered in a negative quantity takes negative input only, so the sign is forced as
    // well as allowed.
    o.allowNegative = line.item.quantityOrdered < 0;
    o.forceNegative = line.item.quantityOrdered < 0;
    // The limit is a magnitude in whole units, while quantities are in hundredths: a reservation
    // of 250 or of -250 both give 2.5.
    o.maxAmount = Decimal::fromDouble(double(std::llabs(line.item.quantityReserved)) / 100.0);
    o.focusNode = focus ? focus->getItemFocusNode(line.itemUid()) : nullptr;
    o.onChanged = [this](qint64 value) { onTyped(value); };
    // Guards against a focus manager that is destroyed before the field, and also covers the case
    // where none was given.
    QPointer<OrderDeliverFocusManager> f = focus;
    o.onSubmitted = [f] {
        if (f)
            f->onFocusNext(QApplication::focusWidget());
    };
    m_field = new GlobalListItemNumberFieldWidget(o);
    m_field->setFixedHeight(48);
    m_field->lineEdit()->setObjectName(QStringLiteral("deliverQuantityEdit"));
    layout->addWidget(m_field);
}

// Decides by the line as it was when the cell was built. The value is either held back until
// typing pauses or sent to the cubit at once.
void OrderDeliverQuantityCell::onTyped(qint64 quantity)
{
    std::weak_ptr<OrderDeliverCubit> weak = m_cubit;
    const QString uid = m_line.itemUid();
    QPointer<OrderDeliverQuantityCell> alive = this;
    // Carries its own copies of the uid and quantity because it may run later from the debouncer.
    // A cell that has been removed by then must not apply its old value.
    auto apply = [weak, uid, quantity, alive] {
        if (!alive)
            return;
        if (auto c = weak.lock())
            spawn(c->onItemChanged(uid, {quantity, std::nullopt, std::nullopt}), QStringLiteral("hand-out quantity"));
    };
    if (m_line.shouldWaitForMoreDigits(quantity)) {
        m_debouncer.run(apply);
        return;
    }
    // Drops a value that is still waiting, or it would land after this one. If 1 is being held
    // back and 12 is applied at once, the late 1 would otherwise replace the 12.
    m_debouncer.cancel();
    apply();
}

// ---- Refused lines ------------------------------------------------------------------------------

QString UnallowedDeliverItemsDialog::paidText(const OrderItem& line)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Paid is judged by the receipt alone.
    return line.hasReceipt() ? l.yes() : l.no();
}

// Needs a receipt, a delivery permission other than no, and a date; a line lacking one of them
// reads "No". The date is not compared with today, so one in the past is still shown as "From and
// including".
QString UnallowedDeliverItemsDialog::canBeDeliveredText(const OrderItem& line)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (line.hasReceipt() && line.allowDelivery != AllowDeliveryENUM::no && line.allowDeliveryFromDate)
        return l.fromAndIncluding() + QLatin1Char(' ')
            + DateTimeNullableX::toUserFacedTime(line.allowDeliveryFromDate->toQDateTime(), true);
    return l.no();
}

// The lines and uids are taken by value because a coroutine can outlive the caller's temporaries;
// the information button passes a list made on the spot.
QCoro::Task<void> UnallowedDeliverItemsDialog::open(const QWidget* context, QList<OrderItem> lines,
                                                    QSet<QString> orderItemUidsWithoutWarehouseAccess)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool access = !orderItemUidsWithoutWarehouseAccess.isEmpty();
    QList<int> flex = {2, 4, 2, 3};
    QStringList titles = {l.sku(), l.description(), l.paid(), l.canBeDelivered()};
    // The width, the title and the cell of the access column all hang on the same flag, so that
    // the three lists keep equal lengths.
    if (access) {
        flex << 2;
        titles << l.access();
    }
    QList<QList<QWidget*>> rows;
    for (const OrderItem& line : lines) {
        QList<QWidget*> cells = {orderActionText(line.sku), orderActionText(line.name),
                                 orderActionText(paidText(line), "refusalPaid"),
                                 orderActionText(canBeDeliveredText(line), "refusalCanBeDelivered")};
        if (access)
            cells << orderActionText(orderItemUidsWithoutWarehouseAccess.contains(line.orderItemUid) ? l.no() : l.yes(),
                                     "refusalAccess");
        rows << cells;
    }
    auto showing = openOrderActionInfoTable(context, l.canNotBeDelivered(), flex, titles, rows,
                                            QStringLiteral("unallowedDeliverItemsDialog"));
    co_await std::move(showing);
}

// ---- Dialog -------------------------------------------------------------------------------------

QCoro::Task<std::optional<Order>> OrderDeliverDialog::open(QWidget* context, OrderDeliverDialogArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    // This local is the lasting owner of the parts. Since the callbacks hold them weakly, they go
    // when this coroutine ends.
    auto parts = std::make_shared<DeliverDialogParts>();
    parts->context = context;
    parts->cubit = OrderDeliverCubit::create(std::move(args.repositories), std::move(args.orderUid),
                                             std::move(args.storeUid), std::move(args.deliveryUid));
    const auto cubit = parts->cubit;
    std::weak_ptr<OrderDeliverCubit> weakCubit = cubit;
    std::weak_ptr<DeliverDialogParts> weak = parts;
    parts->delivery = OrderActionOutcome([weak] {
        auto p = weak.lock();
        if (!p)
            return;
        const AsyncState<qint64>& s = p->cubit->state().deliverySubmissionState;
        // The submission result is the number of whole units handed out, with 0 shown if the state
        // carries none.
        GlobalBanner::showSuccessBanner(
            AppLocalizations::current().orderHandlingOrderDeliverySubmissionSuccessfulText(int(s.result.value_or(0))));
        p->result = p->cubit->state().order.data;
        // Set only here, not on saving or closing, because it is what triggers the service offer
        // at the end.
        p->handedOut = p->result;
        if (p->dialog)
            p->dialog->pop();
    });
    parts->save = OrderActionOutcome([weak] {
        auto p = weak.lock();
        if (!p)
            return;
        GlobalBanner::showSuccessBanner(
            AppLocalizations::current().orderHandlingOrderDeliveryWarehouseChangesSavedText());
        p->result = p->cubit->state().order.data;
        if (p->dialog)
            p->dialog->pop();
    });

    DeliverFrame::Options o;
    o.title = l.extradition();
    o.onClose = [weak] { spawn(confirmDeliverClose(weak), QStringLiteral("close hand-out")); };
    o.focusManagerBuilder = decltype(o)::focusManagerOn(weakCubit);
    o.topSectionBuilder = decltype(o)::saleOrderTopHidingFinished(
        weakCubit, [](int finished) { return AppLocalizations::current().hideDeliveredItemsCount(finished); });
    QPointer<QWidget> where = context;
    o.bodyBuilder = [weakCubit, where](OrderDeliverFocusManager* focus) -> QWidget* {
        auto c = weakCubit.lock();
        return c ? new DeliverBody(c, focus, deliverSetup(c, where)) : nullptr;
    };
    o.selectedActionsBuilder = [weakCubit](const OrderDeliverState& state, std::function<void()> submit,
                                           OrderDeliverFocusManager* focus) -> QList<QWidget*> {
        const AppLocalizations& l = AppLocalizations::current();
        ButtonOptions b;
        b.preferredWidth = 280;
        if (focus)
            b.focusNode = focus->selectedActionInitialFocusNode();
        // Saving is offered only when no line is marked and at least one warehouse differs. With
        // two lines moved and one of them marked, the button delivers; with nothing marked and
        // nothing moved, it is the deliver button too.
        const bool onlyWarehouses = state.selectedItems().isEmpty() && state.anyItemHasWarehouseChanges();
        GlobalButton* button = nullptr;
        if (onlyWarehouses) {
            button = GlobalButtonPrimary::submit(
                [weakCubit] {
                    if (auto c = weakCubit.lock())
                        spawn(c->onSaveWarehouseChanges(), QStringLiteral("save warehouses"));
                },
                b, l.save());
            button->setObjectName(QStringLiteral("deliverSave"));
        } else {
            button = GlobalButtonPrimary::submit(std::move(submit), b, l.deliver());
            button->setObjectName(QStringLiteral("deliverSubmit"));
        }
        return {button};
    };
    auto* frame = DeliverFrame::create(cubit, std::move(o));
    parts->dialog = frame->dialog();
    parts->dialog->setObjectName(QStringLiteral("orderDeliverDialog"));
    // The dialog is the context of the connection, so state changes no longer arrive here once it
    // is destroyed. Both outcomes see each change and pick out their own part of the state.
    QObject::connect(cubit.get(), &CubitBase::changed, parts->dialog, [weak] {
        auto p = weak.lock();
        if (!p)
            return;
        const OrderDeliverState& s = p->cubit->state();
        p->delivery.react(s.deliverySubmissionState, p->dialog.data());
        p->save.react(s.saveWarehouseChangesState, p->dialog.data());
    });
    auto waiting = openLayer(context, parts->dialog->makeLayer(true));
    co_await std::move(waiting);
    // Reached however the dialog ended, also when it was tapped away, so the cubit is closed on
    // each of these paths.
    parts->delivery.release();
    parts->save.release();
    cubit->close();
    // A service case the order bills may now be handed out too.
    if (parts->handedOut && where && openerSet<ServiceHandOutOpeners>().offerHandOut) {
        auto offering = openerSet<ServiceHandOutOpeners>().offerHandOut(where, *parts->handedOut);
        // The caller gets the order only after the offer has finished. The result was recorded
        // before it, so it does not reflect what the offer changes.
        co_await std::move(offering);
    }
    co_return parts->result;
}

} // namespace tallyra
