/*
 * Groups an order's reserved lines by purchase order and lets the user pick one of the groups. A
 * filter decides which lines count, entriesOf folds them into groups, and open answers from those
 * groups: with none or one it returns without showing a dialog, from two on it builds a row per
 * group. A tapped row writes its purchase order into a shared slot and pops the dialog, and the
 * coroutine waiting on the layer then reads that slot.
 */
#include "features/orders/customer_orders/order_purchase_order_selection_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/theme/app_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

constexpr int kPurchaseChoiceMaxHeight = 420;
constexpr int kPurchaseChoiceWidth = 560;

// True only when the line holds a purchase order with a number; entriesOf relies on this and
// dereferences the optional without a check of its own.
bool countsForPurchaseOrder(const OrderItem& item)
{
    // The reservation type alone does not decide: a line with nothing reserved is left out
    // whatever its type says.
    if (item.quantityReserved == 0)
        return false;
    const bool onPurchase = item.reservationType == SalesReservationTypeENUM::purchaseorder
        || item.reservationType == SalesReservationTypeENUM::purchaseOrderConfirmed;
    // Lines whose goods have arrived may carry another reservation type, so they are let in by
    // where they came from.
    if (!onPurchase && !item.isReceivedFromAPurchaseOrder())
        return false;
    const auto& po = item.reservationDetails.purchaseOrder;
    return po && !po->purchaseOrderNumber.isEmpty();
}

QWidget* purchaseChoiceBody(const PurchaseOrderSelectionEntry& entry)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // This stretch and the one at the end centre the text vertically when the row is taller than
    // its content.
    column->addStretch(1);
    RichTextBuilder title;
    title.spacing = true;
    title.parts = {SimpleRichTextX::normal(AppLocalizations::current().purchaseOrder()),
                   SimpleRichTextX::semiBold(entry.purchaseOrder.purchaseOrderNumber)};
    RichTextView* head = title.build();
    head->setObjectName(QStringLiteral("purchaseChoiceTitle"));
    column->addWidget(head);
    const QString names = OrderPurchaseOrderSelectionDialog::itemNamesOf(entry);
    if (!names.isEmpty()) {
        auto* lines = new GlobalCellTextWidget(names, 2);
        lines->setObjectName(QStringLiteral("purchaseChoiceItems"));
        column->addWidget(lines);
    }
    column->addStretch(1);
    return body;
}

} // namespace

QList<PurchaseOrderSelectionEntry> OrderPurchaseOrderSelectionDialog::entriesOf(const Order& order)
{
    QList<PurchaseOrderSelectionEntry> entries;
    for (const OrderItem& item : order.items) {
        if (!countsForPurchaseOrder(item))
            continue;
        const SalesReservationPurchaseOrder& po = *item.reservationDetails.purchaseOrder;
        // Groups are matched by uid, not by the printed number, so two purchase orders sharing a
        // number stay apart. Lines on A, B, A give two entries: A with two lines, then B with one.
        auto it = std::find_if(entries.begin(), entries.end(), [&po](const PurchaseOrderSelectionEntry& e) {
            return e.purchaseOrder.purchaseOrderUid == po.purchaseOrderUid;
        });
        if (it == entries.end())
            entries.append({po, {item}});
        else
            it->orderItems.append(item);
    }
    return entries;
}

QString OrderPurchaseOrderSelectionDialog::itemNamesOf(const PurchaseOrderSelectionEntry& entry)
{
    QStringList names;
    // Lines named Lamp, Lamp and Shade give "Lamp, Shade". With no named line the result is empty
    // and the row shows its title alone.
    for (const OrderItem& item : entry.orderItems)
        if (!item.name.isEmpty() && !names.contains(item.name))
            names << item.name;
    return names.join(QStringLiteral(", "));
}

QCoro::Task<std::optional<SalesReservationPurchaseOrder>> OrderPurchaseOrderSelectionDialog::open(QWidget* context,
                                                                                                  Order order)
{
    const QList<PurchaseOrderSelectionEntry> entries = entriesOf(order);
    if (entries.isEmpty())
        co_return std::nullopt;
    if (entries.size() == 1)
        co_return entries.first().purchaseOrder;

    // The rows' callbacks are built before the dialog exists, so they share this holder, which is
    // filled once the dialog is made. The QPointer inside turns null if the dialog is destroyed
    // first.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto chosen = std::make_shared<std::optional<SalesReservationPurchaseOrder>>();
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    QWidget* firstRow = nullptr;
    for (int i = 0; i < int(entries.size()); ++i) {
        GlobalListItemOptions item;
        item.body = purchaseChoiceBody(entries.at(i));
        item.autofocus = i == 0;
        const SalesReservationPurchaseOrder po = entries.at(i).purchaseOrder;
        // The choice is stored before the pop, because the waiting coroutine reads it once the
        // layer has closed. The purchase order is captured by value, so the callback does not
        // depend on the entries list.
        item.onTap = [dialogRef, chosen, po] {
            *chosen = po;
            if (*dialogRef)
                (*dialogRef)->pop(true);
        };
        auto* row = new GlobalListItem(std::move(item));
        row->setObjectName(QStringLiteral("purchaseChoice%1").arg(i));
        if (!firstRow)
            firstRow = row->rowButton();
        rows->addWidget(row);
    }
    rows->addStretch(1);
    auto* scroll = new GlobalSingleChildScrollViewWidget(list);
    scroll->setMaximumHeight(kPurchaseChoiceMaxHeight);
    // A list 200 high gets a minimum of 204; one 600 high is held at 420, equal to the maximum,
    // and scrolls.
    scroll->setMinimumHeight(std::min(kPurchaseChoiceMaxHeight, list->sizeHint().height() + 4));
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, scroll);

    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().purchases();
    frame.width = kPurchaseChoiceWidth;
    frame.type = GlobalDialogType::regular;
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("purchaseOrderSelectionDialog"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    if (firstRow)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(firstRow));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> closed = co_await std::move(waiting);
    // Closing without a tapped row leaves the slot empty, so a missing close result and a missing
    // choice both end as none.
    if (!closed || !*chosen)
        co_return std::nullopt;
    co_return **chosen;
}

} // namespace tallyra
