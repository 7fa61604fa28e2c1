/*
 * Shows the dialog in which a user works through one order in one handling step, and a smaller one
 * that prints shipping labels for the order's deliveries. Opening it creates the cubit and a
 * shared block of parts, gives the frame builders that draw widgets from the cubit's state, and
 * waits until the layer closes. User input goes from the widgets to the cubit's methods, and
 * answers come back as state changes that feed the outcomes and the stored result. The callbacks
 * built here hold the cubit weakly, so they do nothing once it is gone. After the wait the
 * outcomes are released, then the cubit is closed, and the stored order goes back to the caller.
 */
#include "features/orders/order_handling_open/order_handling_open_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/order/order_deviation.h"
#include "data/repository/notification_repository.h"
#include "features/dropdowns/warehouse_stock_details_dropdown.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/printer/future_printer_dropdown.h"
#include "features/printer/global_print_action_button.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list_item_number_field.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

using HandlingFrame = GlobalItemsActionDialog<OrderHandlingOpenCubit, OrderHandlingOpenFocusManager>;
using HandlingBody = OrderActionTableBody<OrderHandlingOpenCubit, OrderHandlingOpenFocusManager>;

constexpr char32_t kHandlingEditGlyph = 0xE3C9;

// Six columns, in the same order as the widgets from handlingTitles and the list returned by
// setup.cells. The three are matched by position only, so a column that is added, moved or removed
// has to change in all of them.
const QList<OrderActionColumn> kHandlingColumns = {
    {70, 0, Qt::AlignCenter},
    {56, 0, Qt::AlignCenter},
    {0, 3},
    {0, 4},
    {0, 3},
    {110, 0, Qt::AlignRight | Qt::AlignVCenter},
};

// Makes new widgets at each call, with texts from the localisation that is current at that moment.
QList<QWidget*> handlingTitles()
{
    const AppLocalizations& l = AppLocalizations::current();
    return {orderActionBoldText(l.quantity()),     orderActionBoldText(l.image()),
            orderActionBoldText(l.item()),         orderActionBoldText(l.fromWarehouse()),
            orderActionBoldText(l.serialNumber()), orderActionBoldText(l.price())};
}

// Picks one of four results: a fixed text for a payment-only line, no widget for a line that is
// not deliverable, the plain warehouse name, or a dropdown. The dropdown appears only while the
// line is marked and not finished, so a warehouse can't be changed on an unmarked line.
QWidget* handlingWarehouseCell(const std::shared_ptr<OrderHandlingOpenCubit>& cubit,
                               const OrderHandlingOpenActionItem& line, const OrderHandlingOpenState& state)
{
    const OrderItem& i = line.item;
    // Tested before isDeliverable, so a payment-only line gets its text whether or not it counts
    // as deliverable.
    if (i.isPaymentOnly())
        return orderActionText(AppLocalizations::current().orderItemSourceServiceOrder(), "handlingServiceOrder");
    if (!i.isDeliverable())
        return nullptr;
    if (line.isFinished() || !line.isSelected())
        return orderActionText(line.input.warehouse.name, "handlingWarehouseName");
    WarehouseWithStockDetailsDropdownOptions o;
    o.isRequired = true;
    o.variant = DropdownVariant::filled;
    o.warehouses = state.getWarehouseStockDetailsForProduct(i.productUid);
    // The selection comes from the line's input, which holds the user's choice, and not from the
    // order item, which still names the warehouse stored with the order.
    o.selectedWarehouseUid = line.input.warehouse.uid;
    o.productUid = i.productUid;
    o.productType = i.productType;
    std::weak_ptr<OrderHandlingOpenCubit> weak = cubit;
    const QString uid = i.orderItemUid;
    // The dropdown can report an empty choice; that is ignored, and the line keeps the warehouse
    // it has. The item is remembered by its uid, because the line reference passed to this
    // function is not valid later, when the user chooses.
    o.onChanged = [weak, uid](const std::optional<WarehouseStockDetails>& chosen) {
        if (auto c = weak.lock(); c && chosen)
            spawn(c->onOrderItemWarehouseChanged(uid, WarehouseInfo::fromWarehouseStockDetails(*chosen)),
                  QStringLiteral("handling warehouse"));
    };
    auto* dropdown = new WarehouseWithStockDetailsDropdown(o);
    dropdown->setObjectName(QStringLiteral("handlingWarehouse"));
    // After a change the cell shows the item's own warehouse name together with the dropdown, so
    // the user sees both the old and the new place.
    return line.isWarehouseChanged() ? orderActionChangedWarehouse(i.warehouseName, dropdown) : dropdown;
}

// Gives no widget unless the item needs a serial number under one of the two sale rules. A line
// that is marked, open and without a number gets the required chip plus the edit button; a marked
// but finished line gets the chip or the number without the button; an unmarked line with a number
// shows just the number.
QWidget* handlingSerialCell(const std::shared_ptr<OrderHandlingOpenCubit>& cubit,
                            const OrderHandlingOpenActionItem& line)
{
    const OrderItem& i = line.item;
    if (!i.isSerialnumberRequiredOnSaleOnly() && !i.isSerialnumberRequiredOnSaleAndReceive())
        return nullptr;
    // Handled before the general case, so a line from the central warehouse never gets the edit
    // button or the required chip, even while it is marked and has no number yet.
    if (line.isFromCentralWarehouse()) {
        if (!line.input.serialnumber.isEmpty())
            return orderActionText(line.input.serialnumber, "handlingSerial", 1);
        return new GlobalChipWidget(
            {.dense = true, .backgroundColor = orderPositiveFill(), .textColor = orderPositiveText()},
            AppLocalizations::current().orderHandlingOpenSerialnumberAtCentralWarehouse());
    }
    if (line.input.serialnumber.isEmpty() && !line.isSelected())
        return orderActionRequiredChip();
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    if (line.input.serialnumber.isEmpty())
        row->addWidget(orderActionRequiredChip());
    else
        row->addWidget(orderActionText(line.input.serialnumber, "handlingSerial", 1), 1);
    if (line.isSelected() && !line.isFinished()) {
        auto* edit = new QToolButton;
        edit->setObjectName(QStringLiteral("handlingEditSerial"));
        nameByCatalogue(edit, &AppLocalizations::edit);
        edit->setAutoRaise(true);
        setButtonGlyph(edit, kHandlingEditGlyph, 20);
        std::weak_ptr<OrderHandlingOpenCubit> weak = cubit;
        const QString uid = i.orderItemUid;
        // The update has three parts, and the toggle updates of the cubit use the first for the
        // mark. Here just the middle one is given, as a QString without text, so this press asks
        // for a change of the serial number and leaves the mark and the last part at nullopt.
        QObject::connect(edit, &QToolButton::clicked, edit, [weak, uid] {
            if (auto c = weak.lock())
                spawn(c->onItemChanged(uid, {std::nullopt, QString(), std::nullopt}), QStringLiteral("serial again"));
        });
        row->addWidget(edit);
    }
    row->addStretch(1);
    return cell;
}

// The order's deviations above the table, made again when they (or the lines they name) change;
// the section hides itself while the order has none.
QWidget* handlingDeviations(const std::shared_ptr<OrderHandlingOpenCubit>& cubit)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("handlingDeviations"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // Remembers what the section on screen was built from. It sits behind a shared pointer because
    // connect stores its own copy of the closure, and that copy must see the same values as the
    // direct first call below.
    struct Shown {
        QList<OrderDeviation> deviations;
        QList<OrderItem> items;
        // Becomes null by itself if the section is destroyed elsewhere, and the next change then
        // builds a new one even when the data is equal.
        QPointer<QWidget> section;
    };
    auto shown = std::make_shared<Shown>();
    std::weak_ptr<OrderHandlingOpenCubit> weak = cubit;
    auto follow = [weak, column, shown] {
        auto c = weak.lock();
        if (!c)
            return;
        // Until an order is loaded an empty one stands in, so the section is built from the start
        // and replaced when real data arrives.
        const Order order = c->state().order.data.value_or(Order{});
        // The cubit reports every change, such as a toggled option, so without this comparison the
        // section would be rebuilt on each of them. The items count as well as the deviations,
        // since the deviations name lines of the order.
        if (shown->section && order.deviations == shown->deviations && order.items == shown->items)
            return;
        if (shown->section) {
            // deleteLater acts only when control is back in the event loop. Hiding the old section
            // first keeps it from showing beside its replacement until then.
            shown->section->hide();
            shown->section->deleteLater();
        }
        shown->deviations = order.deviations;
        shown->items = order.items;
        shown->section = new GlobalOrderDeviationsFramedSectionWidget(order);
        column->addWidget(shown->section);
    };
    // The holder is the context object, so the connection ends with it. That matters because the
    // closure keeps a plain pointer to the layout, which the holder owns.
    QObject::connect(cubit.get(), &CubitBase::changed, holder, follow);
    // Connecting does not run the closure, so the first section is built by this call.
    follow();
    return holder;
}

// Describes the table to the shared body: its columns, its titles, a key for each row and the
// cells of a row. The cells closure holds the cubit weakly, so the table does not keep it alive
// through this setup.
HandlingBody::Setup handlingSetup(std::shared_ptr<OrderHandlingOpenCubit> cubit)
{
    HandlingBody::Setup setup;
    setup.name = QStringLiteral("handling");
    setup.columns = kHandlingColumns;
    setup.titles = &handlingTitles;
    std::weak_ptr<OrderHandlingOpenCubit> weak = cubit;
    // Joins the number of stock entries for the product with a letter for finished or open: three
    // entries on an open line give "3o", and finishing that line gives "3f". The key changes when
    // stock is loaded for a product that had none, but not when entries are exchanged and their
    // number stays the same.
    setup.rowKey = [](const OrderHandlingOpenActionItem& line, const OrderHandlingOpenState& state) {
        return QString::number(state.getWarehouseStockDetailsForProduct(line.item.productUid).size())
            + (line.isFinished() ? QStringLiteral("f") : QStringLiteral("o"));
    };
    setup.cells = [weak](const OrderHandlingOpenActionItem& line, const OrderHandlingOpenState& state,
                         OrderHandlingOpenFocusManager* focus) -> QList<QWidget*> {
        auto c = weak.lock();
        // With the cubit gone the row gets no cells at all, so a reader of this list can't count
        // on six entries.
        if (!c)
            return {};
        const OrderItem& i = line.item;
        QWidget* input = nullptr;
        if (line.isFinished()) {
            input = orderActionFinishedMark();
        } else {
            GlobalListItemNumberFieldOptions o;
            // Shows what is reserved plus what is already delivered, not what was ordered: with 3
            // ordered, 1 reserved and 1 delivered the field reads 2. It is read-only, and its role
            // besides display is to take the focus for the line.
            o.initialValue = i.quantityReserved + i.quantityDelivered;
            o.readOnly = true;
            // The sign follows the ordered quantity. A line with -2 ordered shows and forces
            // negative values, while a line with 0 or more allows none.
            o.allowNegative = i.quantityOrdered < 0;
            o.forceNegative = i.quantityOrdered < 0;
            o.focusNode = focus ? focus->getItemFocusNode(line.itemUid()) : nullptr;
            // A QPointer, because the field's callback may be called after the focus manager has
            // been destroyed; submitting then does nothing.
            QPointer<OrderHandlingOpenFocusManager> f = focus;
            o.onSubmitted = [f] {
                if (f)
                    f->onFocusNext(QApplication::focusWidget());
            };
            auto* field = new GlobalListItemNumberFieldWidget(o);
            field->setFixedHeight(48);
            input = field;
        }
        // The warehouse and serial cells can be null. They still take their place in the list, so
        // the cells after them stay in their own columns.
        return {input,
                orderActionImageCell(i),
                orderActionItemCell(i, true),
                handlingWarehouseCell(c, line, state),
                handlingSerialCell(c, line),
                orderActionPriceCell(i)};
    };
    return setup;
}

// The box's new value is dropped, because the cubit's toggles take no argument and flip what they
// hold. What is drawn comes from the value passed in, so the state stays the one source for
// whether the option is on.
GlobalCheckboxWidget* handlingOption(const QString& label, bool value, std::function<void()> toggle, const char* name)
{
    auto* box = new GlobalCheckboxWidget(
        {.value = value, .onChanged = [toggle](bool) { toggle(); }, .label = label, .checkboxFirst = true});
    box->setObjectName(QLatin1String(name));
    return box;
}

// The follow-ups of completing and the completing button, or the reminder to mark every line.
QList<QWidget*> handlingSelectedActions(const std::shared_ptr<OrderHandlingOpenCubit>& cubit,
                                        const OrderHandlingOpenState& state, std::function<void()> submit,
                                        OrderHandlingOpenFocusManager* focus, PrinterRepository printers)
{
    const AppLocalizations& l = AppLocalizations::current();
    // While a line is unmarked, the reminder is all that is returned: no options are offered and
    // the submit callback goes to no button.
    if (!state.isAllSelected()) {
        QLabel* text = orderActionText(l.orderHandlingOpenOnlySomeMarkedMessage(), "handlingMarkAll", 2);
        return {text};
    }
    std::weak_ptr<OrderHandlingOpenCubit> weak = cubit;
    // Turns a cubit method without arguments into a callback. The pointer is locked at each press,
    // so the cubit is kept alive for the length of the call and no longer.
    auto call = [weak](void (OrderHandlingOpenCubit::*fn)()) {
        return [weak, fn] {
            if (auto c = weak.lock())
                (c.get()->*fn)();
        };
    };
    const SubmissionOptions& o = state.submissionOptions;
    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("handlingOptions"));
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The prints in one row, the two channels with their recipients in the next, then the message
    // beside the completing button.
    auto* prints = new QHBoxLayout;
    prints->setSpacing(16);
    if (state.shouldPrintPickupLabels()) {
        prints->addWidget(handlingOption(l.printPickupNote(), o.printPickupNote,
                                         call(&OrderHandlingOpenCubit::onPrintPickupLabelsToggled),
                                         "handlingPickupNoteOption"));
        FuturePrinterDropdownOptions p;
        p.printAction = AvailablePrintActionENUM::pickupLabel;
        p.printerType = PrinterTypeENUM::label;
        p.selectedPrinter = o.pickupNotePrinter;
        p.repository = printers;
        // Unlike the warehouse dropdown, an empty choice is passed on here, so the cubit also
        // learns that no printer is selected.
        p.onChanged = [weak](const std::optional<BasicPrinter>& printer) {
            if (auto c = weak.lock())
                c->onPickupPrinterChanged(printer);
        };
        auto* printer = new FuturePrinterDropdownWidget(p);
        printer->setObjectName(QStringLiteral("handlingPickupPrinter"));
        printer->setFixedWidth(240);
        prints->addWidget(printer);
    }
    // Offered only while at least one such delivery has not been created yet; the label is then
    // made as a follow-up of completing.
    if (!state.notCreatedProfraktDeliveries().isEmpty())
        prints->addWidget(handlingOption(l.printShippingLabel(), o.createProfraktShippingLabel,
                                         call(&OrderHandlingOpenCubit::onCreateProfraktShippingLabelsToggled),
                                         "handlingShippingLabelOption"));
    prints->addStretch(1);
    column->addLayout(prints);
    ButtonOptions b;
    b.preferredWidth = 280;
    if (focus)
        b.focusNode = focus->selectedActionInitialFocusNode();
    // Made before the branch below because both layouts use it. The submit callback is moved into
    // it, so it can't be given to a second button further down.
    auto* complete = GlobalButtonPrimary::submit(std::move(submit), b, l.complete());
    complete->setObjectName(QStringLiteral("handlingComplete"));
    // The channels and the message depend on there being a template for completing. Without one
    // the button stands alone in the centre.
    if (state.hasCompleteTemplate()) {
        auto* channels = new QHBoxLayout;
        channels->setSpacing(12);
        // Captures by reference because it runs only inside this function. The closure it stores
        // in the field runs later and therefore copies the weak pointer and the method pointer.
        auto addChannel = [&](const QString& label, bool on, void (OrderHandlingOpenCubit::*toggle)(),
                              const QString& recipient, void (OrderHandlingOpenCubit::*changed)(const QString&),
                              const char* boxName, const char* fieldName,
                              QString (AppLocalizations::*fieldNamed)() const) {
            channels->addWidget(handlingOption(label, on, call(toggle), boxName));
            GlobalTextFieldOptions t;
            t.initialText = recipient;
            // The recipient can be edited only while its channel is on. Its text still comes from
            // the options in the state, so it stays visible when the channel is off.
            t.enabled = on;
            t.onChanged = [weak, changed](const QString& text) {
                if (auto c = weak.lock())
                    (c.get()->*changed)(text);
            };
            auto* field = new GlobalTextFieldWidget(t);
            field->setObjectName(QLatin1String(fieldName));
            // The box beside it says what is sent; the field holds where to.
            nameByCatalogue(field->editor(), fieldNamed);
            field->setFixedWidth(220);
            channels->addWidget(field);
        };
        addChannel(l.sendSms(), o.sendSMS, &OrderHandlingOpenCubit::onSendSMSToggled, o.customerMobile,
                   &OrderHandlingOpenCubit::onCustomerMobileChanged, "handlingSmsOption", "handlingMobile",
                   &AppLocalizations::mobile);
        addChannel(l.sendEmail(), o.sendEmail, &OrderHandlingOpenCubit::onSendEmailToggled, o.customerEmail,
                   &OrderHandlingOpenCubit::onCustomerEmailChanged, "handlingEmailOption", "handlingEmail",
                   &AppLocalizations::emailAddress);
        channels->addStretch(1);
        column->addLayout(channels);
        auto* last = new QHBoxLayout;
        last->setSpacing(16);
        GlobalTextFieldOptions m;
        m.initialText = o.customerMessage;
        m.minLines = 2;
        m.maxLines = 3;
        m.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onCustomerMessageChanged(text);
        };
        auto* message = new GlobalTextFieldWidget(m);
        message->setObjectName(QStringLiteral("handlingMessage"));
        nameByCatalogue(message->editor(), &AppLocalizations::message);
        last->addWidget(message, 1);
        last->addWidget(complete, 0, Qt::AlignBottom);
        column->addLayout(last);
    } else {
        column->addWidget(complete, 0, Qt::AlignHCenter);
    }
    return {options};
}

GlobalButton* sideButton(const QString& label, std::function<void()> onPressed, const char* name)
{
    auto* b = new GlobalButton(GlobalButtonKind::secondary, label, std::move(onPressed),
                               ButtonOptions{.expandWidth = true, .leftAligned = true});
    b->setObjectName(QLatin1String(name));
    return b;
}

// Builds the column of buttons beside the table: state changes first, then the order and SMS, then
// the prints. Which buttons exist depends on the handling's state, on whether an order is loaded
// and on the device's printers.
QWidget* handlingRightSide(const std::shared_ptr<OrderHandlingOpenCubit>& cubit, const OrderHandlingOpenState& state,
                           PrinterRepository printers, std::function<void(QWidget*, const Order&)> openDetails)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("handlingRightSide"));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    std::weak_ptr<OrderHandlingOpenCubit> weak = cubit;
    // With no handling entry in the state this is unknown, which matches none of the conditions
    // below: no state button is shown, and the step does not count as complete.
    const HandlingStateENUM entry = state.orderHandling() ? state.orderHandling()->state : HandlingStateENUM::unknown;
    auto setState = [weak](HandlingStateENUM to) {
        return [weak, to] {
            if (auto c = weak.lock())
                spawn(c->onUpdateOrderHandlingStatus(to), QStringLiteral("handling state"));
        };
    };
    // The moves offered are: from not started to in progress or on hold; from in progress to on
    // hold or back to new; from on hold or complete to in progress only.
    if (entry == HandlingStateENUM::notStarted || entry == HandlingStateENUM::onHold
        || entry == HandlingStateENUM::complete)
        column->addWidget(sideButton(l.orderHandlingOpenSetToInProgress(), setState(HandlingStateENUM::inProgress),
                                     "handlingSetInProgress"));
    if (entry == HandlingStateENUM::notStarted || entry == HandlingStateENUM::inProgress)
        column->addWidget(
            sideButton(l.orderHandlingOpenSetToOnHold(), setState(HandlingStateENUM::onHold), "handlingSetOnHold"));
    if (entry == HandlingStateENUM::inProgress)
        column->addWidget(
            sideButton(l.orderHandlingOpenSetToNew(), setState(HandlingStateENUM::notStarted), "handlingSetNew"));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    const std::optional<Order> order = state.order.data;
    // The button needs both a caller that supplied a way to open details and a loaded order. The
    // closure keeps its own copy of the order as it was when this column was built.
    if (openDetails && order)
        column->addWidget(sideButton(
            l.showOrderButton(), [openDetails, side, order] { openDetails(side, *order); }, "handlingShowOrder"));
    const DeviceManager& device = DeviceManager::instance();
    // The device info is read only after hasDeviceInfo says it is there. Without it the SMS
    // extension counts as absent.
    const bool sms = device.hasDeviceInfo() && device.deviceInfo().tenantHasSMSExtension();
    if (order) {
        // A copy, so that sending works from the closure without going through the cubit.
        const NotificationRepository notifications = cubit->repositories().notifications;
        column->addWidget(sideButton(
            l.sendSms(),
            [sms, side, order, notifications] {
                // The button is shown even without the extension, and pressing it then explains
                // why nothing can be sent instead of opening the dialog.
                if (!sms) {
                    GlobalBanner::showInfoBanner(AppLocalizations::current().smsExtensionNotConfigured());
                    return;
                }
                CreateSmsNotificationDialog::Args args;
                args.orderUid = order->orderUid;
                args.customerUid = order->customerUid;
                args.recipientMobileNumber = order->customerAddress.mobile;
                args.recipientName = order->customerAddress.displayName;
                SendNotificationFn send = [notifications](NotificationCreateRequest r, QString store, QString tenant) {
                    return notifications.sendNotification(std::move(r), std::move(store), std::move(tenant));
                };
                // The coroutine lambda captures nothing and gets its values as parameters.
                // Parameters are copied into the coroutine's frame and live as long as it does,
                // whereas captures would live in a temporary closure that is gone after this
                // statement.
                spawn(
                    [](QPointer<QWidget> at, SendNotificationFn fn,
                       CreateSmsNotificationDialog::Args a) -> QCoro::Task<void> {
                        if (!at)
                            co_return;
                        auto opening = CreateSmsNotificationDialog::open(at.data(), std::move(fn), std::move(a));
                        co_await std::move(opening);
                    }(side, send, args),
                    QStringLiteral("handling sms"));
            },
            "handlingSendSms"));
    }
    const bool complete = entry == HandlingStateENUM::complete;
    // Adds one print button to the column. The note type passed beside the print method must
    // belong to it, since it names the mark that tells whether an earlier print of this note may
    // have gone through.
    auto printButton = [&](AvailablePrintActionENUM action, PrinterTypeENUM type, const QString& label, bool disabled,
                           QCoro::Task<void> (OrderHandlingOpenCubit::*print)(QString), OrderPrintTypeENUM note,
                           const char* name) {
        GlobalPrintActionButtonOptions p;
        p.printAction = action;
        p.printerType = type;
        p.label = label;
        p.icon = ViewGlyph::print;
        p.expandWidth = true;
        p.leftAligned = true;
        p.disabled = disabled;
        p.repository = printers;
        const QPointer<QWidget> at = side;
        p.onPrinterSelected = [weak, print, note, label, at](QString printerUid) -> QCoro::Task<void> {
            auto c = weak.lock();
            if (!c)
                co_return;
            // After a lost answer the note may have printed: printed again only on the user's yes.
            if (c->state().printMayHaveGone.contains(OrderHandlingOpenCubit::printMark(note))) {
                c.reset();
                // The question is placed over the dialog found around the column, or over the
                // column itself when no dialog is found.
                QPointer<QWidget> context = at ? dialogAround(at.data()) : nullptr;
                if (!context)
                    context = at;
                auto asking = askToSendAgain(context, label, AppLocalizations::current().printAgainAfterLostAnswer());
                const bool yes = co_await std::move(asking);
                c = weak.lock();
                if (!yes || !c)
                    co_return;
            }
            auto printing = (c.get()->*print)(std::move(printerUid));
            co_await std::move(printing);
        };
        auto* button = new GlobalPrintActionButton(p);
        button->setObjectName(QLatin1String(name));
        column->addWidget(button);
    };
    const bool hasInfo = device.hasDeviceInfo();
    // The device info is reached only when it exists, because the condition stops at hasInfo. The
    // button is disabled, not hidden, when no line belongs on the note, and it disappears once the
    // step is complete.
    if (hasInfo && device.deviceInfo().hasPickNotePrinter() && !complete)
        printButton(AvailablePrintActionENUM::pickNote, PrinterTypeENUM::receipt, l.printPickNote(),
                    state.pickNoteItemUids().isEmpty(), &OrderHandlingOpenCubit::onPrintPickNote,
                    OrderPrintTypeENUM::picknote, "handlingPickNote");
    if (hasInfo && device.deviceInfo().hasShortageNotePrinter() && !complete)
        printButton(AvailablePrintActionENUM::shortageNote, PrinterTypeENUM::receipt, l.printShortageNote(),
                    state.shortageNoteItemUids().isEmpty(), &OrderHandlingOpenCubit::onPrintShortageNote,
                    OrderPrintTypeENUM::shortagenote, "handlingShortageNote");
    // Before completion the pickup note is left out here if it is already among the follow-ups of
    // completing, so it is not offered twice. After completion the button is the way to print it
    // again.
    if (hasInfo && device.deviceInfo().hasPickupLabelPrinter() && (complete || !state.shouldPrintPickupLabels()))
        printButton(AvailablePrintActionENUM::pickupLabel, PrinterTypeENUM::label, l.printPickupNote(), false,
                    &OrderHandlingOpenCubit::onPrintPickupNote, OrderPrintTypeENUM::pickup, "handlingPickupNote");
    // This covers all such deliveries, not just those still to be created as the option above the
    // completing button does, so a label can also be printed again.
    if (complete && !state.allProfraktDeliveries().isEmpty()) {
        const QList<OrderDelivery> deliveries = state.allProfraktDeliveries();
        column->addWidget(sideButton(
            l.printShippingLabel(),
            [weak, side, deliveries] {
                if (auto c = weak.lock())
                    spawn(PrintProfraktShippingLabelsDialog::open(side, c, deliveries), QStringLiteral("labels"));
            },
            "handlingShippingLabels"));
    }
    column->addStretch(1);
    return side;
}

// What the open dialog shares with its callbacks. The coroutine in OrderHandlingOpenDialog::open
// owns it and the callbacks hold it weakly, so after that coroutine ends a late callback finds
// nothing and returns. Each outcome has to be listed in three places: here, among the react calls
// and in the loop that releases them.
struct HandlingDialogParts {
    std::shared_ptr<OrderHandlingOpenCubit> cubit;
    QPointer<GlobalDialog> dialog;
    OrderActionOutcome completion;
    OrderActionOutcome status;
    OrderActionOutcome pickupNote;
    OrderActionOutcome pickNote;
    OrderActionOutcome shortageNote;
    std::optional<Order> result;
};

// Closes at once when no line is marked; otherwise it asks first, because the marks would be lost.
// Closing the question without an answer counts as no.
QCoro::Task<void> confirmHandlingClose(std::weak_ptr<HandlingDialogParts> weak)
{
    auto p = weak.lock();
    if (!p || !p->dialog)
        co_return;
    const std::optional<Order> order = p->cubit->state().order.data;
    if (p->cubit->state().isAnySelected()) {
        GlobalConfirmDialogOptions o;
        o.title = AppLocalizations::current().dialogCloseConfirmationText(
            nounInText(AppLocalizations::current().orderHandling()));
        QPointer<GlobalDialog> dialog = p->dialog;
        // Given up while the question is open, so that waiting for an answer does not keep the
        // parts and their cubit alive.
        p.reset();
        auto asking = GlobalConfirmDialog::open(dialog.data(), GlobalConfirmDialogType::close, o);
        const std::optional<bool> answer = co_await std::move(asking);
        p = weak.lock();
        // The pointers are tested again because the dialog may have gone while the question was
        // open, for example when completing succeeded and popped it.
        if (!answer.value_or(false) || !p || !p->dialog)
            co_return;
    }
    p->result = order;
    p->dialog->pop();
}

} // namespace

// Lists one row with its own print button for each delivery passed in. The shared pointer is a
// parameter by value, so this coroutine keeps the cubit alive until the layer has closed, while
// the buttons hold it weakly.
QCoro::Task<void> PrintProfraktShippingLabelsDialog::open(QWidget* context,
                                                          std::shared_ptr<OrderHandlingOpenCubit> cubit,
                                                          QList<OrderDelivery> deliveries)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    std::weak_ptr<OrderHandlingOpenCubit> weak = cubit;
    for (const OrderDelivery& d : deliveries) {
        auto* row = new QHBoxLayout;
        row->addWidget(orderActionText(d.getDisplayInfo(cubit->state().getDeliveryProviderWithMethodLabel(
                                           d.shipping.deliveryProviderMethodUid)),
                                       "shippingLabelDelivery", 2),
                       1);
        const QString uid = d.deliveryUid;
        auto* print = new GlobalButton(
            GlobalButtonKind::outline, l.print(),
            [weak, uid, content] {
                auto c = weak.lock();
                // All rows share one print state, so while any label is being printed a press in
                // every row is ignored.
                if (!c || c->state().printProfraktShippingLabelState.isInProgress())
                    return;
                // Not a coroutine: the task holds the controller, not this closure.
                auto send = [weak, uid]() -> QCoro::Task<void> {
                    if (auto c = weak.lock())
                        return c->onPrintProfraktShippingLabels(uid);
                    return []() -> QCoro::Task<void> { co_return; }();
                };
                // A label whose answer was lost may have printed: printed again only on the user's yes.
                if (!c->state().printMayHaveGone.contains(uid)) {
                    spawn(send(), QStringLiteral("shipping label"));
                    return;
                }
                QWidget* at = dialogAround(content);
                // Looked up again at the press, as the closure does not keep the reference taken
                // when the dialog was built.
                const AppLocalizations& l = AppLocalizations::current();
                askThenSendAgain(at ? at : content, l.printShippingLabel(), l.printAgainAfterLostAnswer(), send);
            },
            ButtonOptions{.symbol = ViewGlyph::print, .compact = true});
        print->setObjectName(QStringLiteral("shippingLabelPrint"));
        row->addWidget(print);
        column->addLayout(row);
    }
    GlobalDialogOptions o;
    o.dialogTitle = l.printShippingLabel();
    o.width = 700;
    auto* dialog = new GlobalDialog(o, content);
    dialog->setObjectName(QStringLiteral("printProfraktShippingLabelsDialog"));
    // Shared between the connection, which feeds it each state, and this coroutine, which releases
    // it after the layer has closed.
    auto outcome = std::make_shared<OrderActionOutcome>();
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, [outcome, weak, dialog] {
        if (auto c = weak.lock())
            outcome->react(c->state().printProfraktShippingLabelState, dialog);
    });
    auto waiting = openLayer(context, dialog->makeLayer(true));
    co_await std::move(waiting);
    outcome->release();
}

// Runs for as long as the dialog is open. Its frame owns the parts and the cubit, so both outlive
// every widget callback that comes in during the wait.
QCoro::Task<std::optional<Order>> OrderHandlingOpenDialog::open(QWidget* context, OrderHandlingOpenDialogArgs args)
{
    auto parts = std::make_shared<HandlingDialogParts>();
    // Stays empty when the order has no entry for this handling. The loop does not stop at a
    // match, so with two entries for the same handling the last one counts.
    QString orderHandlingUid;
    for (const OrderHandling& h : args.order.orderhandlings)
        if (h.handlingUid == args.handling.handlingUid)
            orderHandlingUid = h.orderHandlingUid;
    const QString title = args.handling.name;
    parts->cubit = OrderHandlingOpenCubit::create(std::move(args.repositories), args.handling, args.order.orderUid,
                                                  args.order.storeUid, orderHandlingUid);
    // The order passed in is the first result; each state that carries an order replaces it.
    parts->result = args.order;
    const auto cubit = parts->cubit;
    std::weak_ptr<OrderHandlingOpenCubit> weakCubit = cubit;
    std::weak_ptr<HandlingDialogParts> weak = parts;
    // The outcome is stored inside the parts, so a strong pointer in its callback would make the
    // parts own themselves and never be freed.
    parts->completion = OrderActionOutcome([weak] {
        auto p = weak.lock();
        if (!p)
            return;
        GlobalBanner::showSuccessBanner(AppLocalizations::current().orderHandlingOpenCompleteSucessBanner());
        // Set before the pop, because popping the dialog ends the wait below, after which the
        // result is returned.
        p->result = p->cubit->state().order.data;
        if (p->dialog)
            p->dialog->pop();
    });

    HandlingFrame::Options o;
    o.title = title;
    o.onClose = [weak] { spawn(confirmHandlingClose(weak), QStringLiteral("close handling")); };
    o.focusManagerBuilder = decltype(o)::focusManagerOn(weakCubit, true);
    o.topSectionBuilder = [](const OrderHandlingOpenState& state, OrderHandlingOpenFocusManager*) -> QWidget* {
        // The section is also drawn before the order has loaded. An empty order then fills the
        // texts, and the handling chip shows the unknown state.
        const Order order = state.order.data.value_or(Order{});
        QList<QWidget*> suffixes = {new GlobalTouchOrderSettleStateChipWidget(order.settleState, false),
                                    new GlobalTouchOrderDeliveryStateChipWidget(order.deliveryState)};
        const std::optional<OrderHandling> entry = state.orderHandling();
        QWidget* chip = new GlobalTouchOrderHandlingStateChipWidget(entry ? entry->state : HandlingStateENUM::unknown);
        return GlobalItemsActionDialogTopWidget::saleOrder(order.orderNumber, order.customerAddress.displayName,
                                                           std::nullopt, order.note, order.internalNote, suffixes,
                                                           chip);
    };
    o.bodyBuilder = [weakCubit](OrderHandlingOpenFocusManager* focus) -> QWidget* {
        auto c = weakCubit.lock();
        return c ? new HandlingBody(c, focus, handlingSetup(c), handlingDeviations(c)) : nullptr;
    };
    const PrinterRepository printers = args.printers;
    o.selectedActionsBuilder = [weakCubit, printers](const OrderHandlingOpenState& state, std::function<void()> submit,
                                                     OrderHandlingOpenFocusManager* focus) -> QList<QWidget*> {
        auto c = weakCubit.lock();
        return c ? handlingSelectedActions(c, state, std::move(submit), focus, printers) : QList<QWidget*>{};
    };
    auto openDetails = args.onOpenOrderDetails;
    o.rightSideSectionBuilder = [weakCubit, printers, openDetails](const OrderHandlingOpenState& state,
                                                                   std::function<void()>,
                                                                   OrderHandlingOpenFocusManager*) -> QWidget* {
        auto c = weakCubit.lock();
        return c ? handlingRightSide(c, state, printers, openDetails) : nullptr;
    };
    // The same condition that makes the completing button appear, so a submit that reaches the
    // frame by another way is held to it too.
    o.canSubmit = [](const OrderHandlingOpenState& state) { return state.isAllSelected(); };
    auto* frame = HandlingFrame::create(cubit, std::move(o));
    parts->dialog = frame->dialog();
    parts->dialog->setObjectName(QStringLiteral("orderHandlingOpenDialog"));
    // The dialog is the context object, so no state is handled here after it has been destroyed.
    QObject::connect(cubit.get(), &CubitBase::changed, parts->dialog, [weak] {
        auto p = weak.lock();
        if (!p)
            return;
        const OrderHandlingOpenState& s = p->cubit->state();
        QWidget* at = p->dialog.data();
        p->completion.react(s.handlingSubmissionState, at);
        p->status.react(s.updateOrderHandlingStatusState, at);
        p->pickupNote.react(s.printPickupNoteState, at);
        p->pickNote.react(s.printPickNoteState, at);
        p->shortageNote.react(s.printShortageNoteState, at);
        // A state without an order, for example while it is loading or after a failure, leaves the
        // earlier result in place.
        if (s.order.data)
            p->result = s.order.data;
    });
    auto waiting = openLayer(context, parts->dialog->makeLayer(false));
    co_await std::move(waiting);
    for (OrderActionOutcome* outcome :
         {&parts->completion, &parts->status, &parts->pickupNote, &parts->pickNote, &parts->shortageNote})
        outcome->release();
    // Closed only after the layer is gone and the outcomes are released, as the widgets and the
    // outcomes work on its state until then.
    cubit->close();
    co_return parts->result;
}

} // namespace tallyra
