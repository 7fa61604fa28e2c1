/*
 * Decides which actions an open transfer order offers, shows them as a list and carries out the
 * one chosen. The rows are derived from the order's allowed statuses, its lines and its note; the
 * chooser turns each row into a tile and returns the pressed action. The last function joins the
 * two: it finds the order dialog around a widget, takes one copy of its state for both the rows
 * and the action, and dispatches to the dialog's cubit. Some actions ask for more first and start
 * no cubit call when that dialog is left without an answer. Cubit calls are spawned, so they may
 * still run when the function ends.
 */
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_actions.h"

#include <QPointer>
#include <QVariant>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_dialog.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_small_dialogs.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/products/label_print/label_print_product.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"

namespace tallyra {

namespace {

const QString kIpoActionsLog = QStringLiteral("InternalPurchaseOrderActions");

} // namespace

QString toString(InternalPurchaseOrderOpenActionENUM action)
{
    // Indexed by the enum's numeric value, so the names must stand in the order of the
    // enumerators; a new member needs its name at the same place. The last one reads "delete",
    // without the underscore the enumerator needs in C++.
    static const char* const names[] = {"saveAndClose",
                                        "readyForConfirmation",
                                        "confirmFromStore",
                                        "readyToSend",
                                        "confirmArrivalAtStore",
                                        "receiveItemsToWarehouse",
                                        "addNote",
                                        "editNote",
                                        "downloadPdf",
                                        "printPdf",
                                        "printLabels",
                                        "cancel",
                                        "delete"};
    // For cancel, value 11, this gives "InternalPurchaseOrderOpenActionENUM.cancel". The tile's
    // object name is cut from this text, so the dot must stay.
    return QStringLiteral("InternalPurchaseOrderOpenActionENUM.") + QLatin1String(names[int(action)]);
}

QString label(InternalPurchaseOrderOpenActionENUM action)
{
    const AppLocalizations& l = AppLocalizations::current();
    // There is no default case, so a compiler can warn when a new action has no label. The return
    // after the switch is reached only by a value outside the enum.
    switch (action) {
    case InternalPurchaseOrderOpenActionENUM::saveAndClose:
        return l.saveAndClose();
    case InternalPurchaseOrderOpenActionENUM::readyForConfirmation:
        return l.internalPurchaseOrderActionDialogReadyForConfirmationLabel();
    case InternalPurchaseOrderOpenActionENUM::confirmFromStore:
        return l.internalPurchaseOrderActionDialogConfirmFromStoreLabel();
    case InternalPurchaseOrderOpenActionENUM::readyToSend:
        return l.internalPurchaseOrderActionDialogReadyToSendLabel();
    case InternalPurchaseOrderOpenActionENUM::confirmArrivalAtStore:
        return l.internalPurchaseOrderActionDialogConfirmArrivalAtStoreLabel();
    case InternalPurchaseOrderOpenActionENUM::receiveItemsToWarehouse:
        return l.internalPurchaseOrderActionDialogReceiveItemsToWarehouseLabel();
    case InternalPurchaseOrderOpenActionENUM::addNote:
        return l.internalPurchaseOrderActionDialogAddNoteLabel();
    case InternalPurchaseOrderOpenActionENUM::editNote:
        return l.internalPurchaseOrderActionDialogEditNoteLabel();
    case InternalPurchaseOrderOpenActionENUM::downloadPdf:
        return l.downloadPdf();
    case InternalPurchaseOrderOpenActionENUM::printPdf:
        return l.printPdf();
    case InternalPurchaseOrderOpenActionENUM::printLabels:
        return l.printLabels();
    case InternalPurchaseOrderOpenActionENUM::cancel:
        return l.internalPurchaseOrderActionDialogCancelLabel();
    case InternalPurchaseOrderOpenActionENUM::delete_:
        return l.delete_();
    }
    return QString();
}

char32_t icon(InternalPurchaseOrderOpenActionENUM action)
{
    // Symbols are shared, for example by both PDF and label printing, so a symbol alone does not
    // tell which action a tile stands for.
    switch (action) {
    case InternalPurchaseOrderOpenActionENUM::saveAndClose:
        return 0xE161;
    case InternalPurchaseOrderOpenActionENUM::readyForConfirmation:
    case InternalPurchaseOrderOpenActionENUM::confirmFromStore:
    case InternalPurchaseOrderOpenActionENUM::readyToSend:
        return 0xE5CA;
    case InternalPurchaseOrderOpenActionENUM::confirmArrivalAtStore:
        return 0xEA77;
    case InternalPurchaseOrderOpenActionENUM::receiveItemsToWarehouse:
        return 0xEBB8;
    case InternalPurchaseOrderOpenActionENUM::addNote:
    case InternalPurchaseOrderOpenActionENUM::editNote:
        return 0xE745;
    case InternalPurchaseOrderOpenActionENUM::downloadPdf:
        return 0xF17F;
    case InternalPurchaseOrderOpenActionENUM::printPdf:
    case InternalPurchaseOrderOpenActionENUM::printLabels:
        return 0xE8AD;
    case InternalPurchaseOrderOpenActionENUM::cancel:
        return 0xF5A2;
    case InternalPurchaseOrderOpenActionENUM::delete_:
        return 0xE872;
    }
    return 0;
}

QColor iconColor(InternalPurchaseOrderOpenActionENUM action)
{
    if (action == InternalPurchaseOrderOpenActionENUM::cancel || action == InternalPurchaseOrderOpenActionENUM::delete_)
        return orderWarningRed();
    // Read at the time of the call, so the colour is that of the theme in force when the tile is
    // built.
    return ThemeManager::instance().palette().textHigh;
}

// The rows follow what the order may become next, not its present status. Example: an order with
// lines, no note, readyForConfirmation allowed, lines that may be deleted and a label printer at
// hand gives saveAndClose, readyForConfirmation, addNote, downloadPdf, printPdf, printLabels and
// delete_, in that order.
QList<InternalPurchaseOrderActionRow> internalPurchaseOrderActionRows(const InternalPurchaseOrderOpenFormState& s,
                                                                      bool hasLabelPrinter)
{
    using A = InternalPurchaseOrderOpenActionENUM;
    using S = InternalPurchaseOrderStatusENUM;
    // This row is there even without a loaded order and is never disabled. Being first, it is also
    // the one the chooser gives the focus to.
    QList<InternalPurchaseOrderActionRow> rows{{A::saveAndClose}};
    if (!s.order.data)
        return rows;
    const InternalPurchaseOrder& order = *s.order.data;
    const auto allowed = [&](S status) { return order.allowedStatuses.contains(status); };
    const bool hasLines = !order.items.isEmpty();
    // The second value is the row's disabled flag: an order without lines still shows the step,
    // but it cannot be pressed.
    if (allowed(S::readyForConfirmation))
        rows.append({A::readyForConfirmation, !hasLines});
    // From here the names of status and action differ: the status is the one the order would move
    // to, the action is what the user does to get it there. So preparingForShipment belongs to
    // confirmFromStore and inTransit to readyToSend.
    if (allowed(S::preparingForShipment))
        rows.append({A::confirmFromStore});
    // Sending needs at least one line with a quantity to send; until then the row is visible but
    // disabled.
    if (allowed(S::inTransit))
        rows.append({A::readyToSend, s.itemsWithSendQuantity().isEmpty()});
    if (allowed(S::arrived))
        rows.append({A::confirmArrivalAtStore});
    if (allowed(S::complete))
        rows.append({A::receiveItemsToWarehouse});
    rows.append({order.note.isEmpty() ? A::addNote : A::editNote});
    if (hasLines) {
        rows.append({A::downloadPdf});
        rows.append({A::printPdf});
    }
    // Label printing is listed in both cases. Without a printer the row is disabled and carries
    // the reason to show, the only row here that gives one.
    if (hasLabelPrinter)
        rows.append({A::printLabels});
    else
        rows.append({A::printLabels, true, AppLocalizations::current().noLabelPrinterConnected()});
    // Deleting and cancelling exclude each other, and deleting wins when both are possible. An
    // order that allows neither gets neither row.
    if (s.canDeleteOrderItem())
        rows.append({A::delete_});
    else if (allowed(S::cancelled))
        rows.append({A::cancel});
    return rows;
}

GlobalListTileWidget*
internalPurchaseOrderActionButtonWidget(bool autofocus, bool disabled, std::optional<QString> disabledReason,
                                        InternalPurchaseOrderOpenActionENUM action,
                                        std::function<void(InternalPurchaseOrderOpenActionENUM)> onPressed)
{
    GlobalListTileOptions tile;
    tile.autofocus = autofocus;
    tile.disabled = disabled;
    tile.disabledReason = std::move(disabledReason);
    tile.title = label(action);
    tile.icon = icon(action);
    tile.iconAtEnd = true;
    tile.color = iconColor(action);
    // The handler tests the flag itself, so a disabled action is not run even if the tap reaches
    // it. Everything is captured by value, since the tile lives on after this function returns.
    tile.onTap = [disabled, action, onPressed] {
        if (!disabled && onPressed)
            onPressed(action);
    };
    auto* view = new GlobalListTileWidget(tile);
    // Takes the part after the first dot, so cancel gives "internalPurchaseOrderAction-cancel".
    view->setObjectName(QStringLiteral("internalPurchaseOrderAction-") + toString(action).section(u'.', 1));
    return view;
}

QCoro::Task<std::optional<InternalPurchaseOrderOpenActionENUM>>
InternalPurchaseOrderOpenExitDialog::open(QWidget* context, QList<InternalPurchaseOrderActionRow> rows)
{
    // Shared between this coroutine and the tiles' handlers. The tiles are built before the dialog
    // that holds them, so they get an empty dialog reference that is filled in once the dialog
    // exists.
    auto chosen = std::make_shared<std::optional<InternalPurchaseOrderOpenActionENUM>>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    QList<QWidget*> tiles;
    bool first = true;
    for (const InternalPurchaseOrderActionRow& row : rows) {
        tiles.append(
            internalPurchaseOrderActionButtonWidget(first, row.disabled, row.disabledReason, row.action,
                                                    [chosen, dialogRef](InternalPurchaseOrderOpenActionENUM a) {
                                                        *chosen = a;
                                                        // The choice is stored before the pop, so it is in
                                                        // place when the wait below ends.
                                                        if (*dialogRef)
                                                            (*dialogRef)->pop(QVariant(true));
                                                    }));
        // Only the first tile asks for the focus; the others are reached by keyboard traversal or
        // by pointer.
        first = false;
    }
    auto* content = new GlobalKeyboardTraversalListWidget(tiles, 8);
    content->setObjectName(QStringLiteral("internalPurchaseOrderActions"));
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().choose();
    frame.width = 420;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("internalPurchaseOrderOpenExitDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // Read from the shared slot and not from the value given to pop. Closed without a press, the
    // slot is still empty and the caller gets none.
    co_return *chosen;
}

QCoro::Task<void> openInternalPurchaseOrderOpenExitDialog(QWidget* context)
{
    // Held through a QPointer because the order dialog can be destroyed during the waits below; it
    // then reads as null.
    QPointer<InternalPurchaseOrderOpenDialog> dialog(InternalPurchaseOrderOpenDialog::of(context));
    if (!dialog)
        co_return;
    auto cubit = dialog->cubit();
    // The actions work on the state as it was when the chooser opened.
    const InternalPurchaseOrderOpenFormState s = cubit->state();
    if (!s.order.data)
        co_return;
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the first test ends the expression, so deviceInfo() is not asked, and
    // labels count as not printable.
    const bool labels =
        device.hasDeviceInfo() && device.deviceInfo().hasPrinterForAction(AvailablePrintActionENUM::product);
    auto asking = InternalPurchaseOrderOpenExitDialog::open(dialog, internalPurchaseOrderActionRows(s, labels));
    const std::optional<InternalPurchaseOrderOpenActionENUM> action = co_await std::move(asking);
    // Empty means the chooser was closed without a choice. The dialog is tested again because the
    // wait gave it time to go away.
    if (!action || !dialog)
        co_return;
    // A reference into the local copy s, not into the cubit, so it stays valid across the waits
    // even when the cubit moves to a new state.
    const InternalPurchaseOrder& order = *s.order.data;
    // A store that has no data becomes an empty Store, so the dialogs below get a value in any
    // case.
    const Store from = s.fromStore.data.value_or(Store{});
    const Store to = s.toStore.data.value_or(Store{});
    using A = InternalPurchaseOrderOpenActionENUM;
    switch (*action) {
    case A::saveAndClose:
        // Only closes; no write is started here.
        dialog->closeWithResult();
        break;
    case A::readyForConfirmation: {
        auto confirming = InternalPurchaseOrderOpenConfirmReadyForConfirmationDialog::open(dialog, from, order, to);
        const auto result = co_await std::move(confirming);
        // An answer alone is not enough: the result also carries a flag that must be set.
        if (result && result->confirmed)
            spawn(cubit->onSetStatusToReadyForConfirmation(), kIpoActionsLog);
        break;
    }
    // Goes ahead without a further question, as does the arrival below.
    case A::confirmFromStore:
        spawn(cubit->onSetStatusToConfirmedByStore(), kIpoActionsLog);
        break;
    case A::readyToSend: {
        QList<std::pair<InternalPurchaseOrderItem, Warehouse>> lines;
        // The same selection that enables the row, so the confirmation lists just the lines that
        // have a quantity to send.
        for (const InternalPurchaseOrderItem& line : s.itemsWithSendQuantity()) {
            // A warehouse the dialog does not know is shown by its uid.
            Warehouse warehouse = s.itemShipFromWarehouse(line).value_or(Warehouse{});
            if (warehouse.warehouseUid.isEmpty()) {
                warehouse.warehouseUid = s.getItemShipFromWarehouseUid(line);
                warehouse.name = AppLocalizations::current().unknown();
            }
            lines.append({line, warehouse});
        }
        auto confirming = InternalPurchaseOrderConfirmSetInTransitDialog::open(dialog, lines);
        const auto result = co_await std::move(confirming);
        if (result)
            spawn(cubit->onSetStatusToInTransit(result->trackingNumber), kIpoActionsLog);
        break;
    }
    case A::confirmArrivalAtStore:
        spawn(cubit->onSetStatusToArrived(), kIpoActionsLog);
        break;
    case A::receiveItemsToWarehouse: {
        // Offers the warehouses of the receiving store. The repository is passed by address and
        // belongs to the order dialog, so that dialog has to stand while the choice is open.
        auto choosing = InternalPurchaseOrderOpenSelectReceiveWarehouseDialog::open(
            dialog, to, &dialog->repositories().form.warehouses);
        const std::optional<QString> warehouse = co_await std::move(choosing);
        if (warehouse)
            spawn(cubit->onSetStatusToReceived(*warehouse), kIpoActionsLog);
        break;
    }
    case A::addNote:
    case A::editNote: {
        // Adding and editing differ only in their label: the dialog starts from the present note,
        // which is empty when one is added.
        auto editing = InternalPurchaseOrderOpenNoteDialog::open(dialog, order.note);
        const std::optional<QString> note = co_await std::move(editing);
        // Tests whether there is an answer, not whether it has text. An empty note is therefore
        // written too, which is how a note is cleared; leaving the dialog without an answer writes
        // nothing.
        if (note)
            spawn(cubit->onUpdateOrderNote(*note), kIpoActionsLog);
        break;
    }
    case A::downloadPdf:
        spawn(cubit->onDownloadOrderAsPdf(), kIpoActionsLog);
        break;
    case A::printPdf:
        spawn(cubit->onPrintOrderAsPdf(), kIpoActionsLog);
        break;
    case A::printLabels: {
        QList<LabelPrintProduct> products;
        // Takes every line of the order, whatever its quantity to send.
        for (const InternalPurchaseOrderItem& line : order.items)
            products.append(LabelPrintProduct::fromInternalPurchaseOrderItem(line));
        ProductLabelPrintDialogArgs args{dialog->repositories().labels, products, std::nullopt};
        auto printing = ProductLabelPrintDialog::open(dialog, std::move(args));
        co_await std::move(printing);
        break;
    }
    case A::cancel: {
        GlobalConfirmDialogOptions options;
        options.bodyText = AppLocalizations::current().internalPurchaseOrderCancelDialogBodyText();
        auto asking = GlobalConfirmDialog::open(dialog, GlobalConfirmDialogType::cancel, options);
        const std::optional<bool> yes = co_await std::move(asking);
        // Compares the optional itself, so both "no" and a dialog closed without an answer leave
        // the order as it is.
        if (yes == true)
            spawn(cubit->onSetToCancelled(), kIpoActionsLog);
        break;
    }
    // Reached only when the copied state allowed deleting, as the row is not offered otherwise.
    case A::delete_:
        spawn(cubit->onDelete(), kIpoActionsLog);
        break;
    }
}

} // namespace tallyra
