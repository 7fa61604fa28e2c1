#include "features/orders/search/order_selection_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/enums/enums.h"
#include "core/theme/color_theme.h"
#include "core/theme/text_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "l10n/l10n.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

constexpr int kOrderChoiceWidth = 1000;
constexpr int kOrderChoiceMaxHeight = 560;

// The shared order row: state, number, seller and date, customer, store and total.
QWidget* orderChoiceBody(const Order& order)
{
    return new GlobalListItemBodyOrderWidget(
        order, {.showOrderStateChip = true, .showStore = true, .showTotal = true, .showCustomer = true, .dense = true});
}

} // namespace

QCoro::Task<std::optional<Order>> OrderSelectionDialog::open(QWidget* context, QList<Order> orders, QString title)
{
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto chosen = std::make_shared<std::optional<Order>>();

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    QWidget* firstRow = nullptr;
    for (int i = 0; i < int(orders.size()); ++i) {
        GlobalListItemOptions item;
        item.body = orderChoiceBody(orders.at(i));
        item.autofocus = i == 0;
        const Order order = orders.at(i);
        item.onTap = [dialogRef, chosen, order] {
            *chosen = order;
            if (*dialogRef)
                (*dialogRef)->pop(true);
        };
        auto* row = new GlobalListItem(std::move(item));
        row->setObjectName(QStringLiteral("orderChoice%1").arg(i));
        if (!firstRow)
            firstRow = row->rowButton();
        rows->addWidget(row);
    }
    rows->addStretch(1);
    auto* scroll = new GlobalSingleChildScrollViewWidget(list);
    scroll->setMaximumHeight(kOrderChoiceMaxHeight);
    scroll->setMinimumHeight(std::min(kOrderChoiceMaxHeight, list->sizeHint().height() + 4));
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, scroll);

    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.width = kOrderChoiceWidth;
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("orderSelectionDialog"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    if (firstRow)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(firstRow));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> closed = co_await std::move(waiting);
    if (!closed || !*chosen)
        co_return std::nullopt;
    co_return **chosen;
}

} // namespace tallyra
