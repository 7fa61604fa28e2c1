/*
 * Builds and shows the dialog that explains refused delivery changes. One entry point takes the
 * selection from the lines selected in the sale, the other has the sale work it out for a single
 * line; both end in openFor, which turns the selection into labels and awaits the dialog's layer.
 */
#include "features/sale/widgets/delivery_not_allowed_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"

namespace tallyra {

// Does not check whether anything is refused, so call it when there is something to explain;
// openForOrderItem makes that check itself.
QCoro::Task<void> DeliveryNotAllowedDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    auto showing = openFor(context, sale->state().selectedItemFlowSelection(), false);
    co_await std::move(showing);
}

QCoro::Task<void> DeliveryNotAllowedDialog::openForOrderItem(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                             OrderItem item)
{
    const ItemFlowSelection selection = sale->state().itemFlowSelectionOf({item});
    if (!selection.mixesSaleAndReturn() && selection.notAllowed.isEmpty())
        co_return;
    auto showing = openFor(context, selection, true);
    co_await std::move(showing);
}

QCoro::Task<void> DeliveryNotAllowedDialog::openFor(QWidget* context, ItemFlowSelection selection, bool isOneLine)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("deliveryNotAllowed"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto text = [column](const QString& t, const QString& name) {
        auto* label = plainLabel(t, true);
        // The text can contain an item's name, so markup characters in it must appear literally
        // instead of being interpreted.
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(name);
        column->addWidget(label);
    };
    // A mix of sales and returns takes precedence: lines that are also refused for their own
    // reasons are not listed then.
    if (selection.mixesSaleAndReturn()) {
        text(l.selectedItemsItemFlowMixesSaleAndReturn(), QStringLiteral("deliveryNotAllowedMixed"));
    } else {
        for (const auto& [item, reason] : selection.notAllowed)
            text(QStringLiteral("• ") + deliveryNotAllowedReasonLabel(reason, item.name),
                 QStringLiteral("deliveryNotAllowedLine"));
        if (!isOneLine) {
            column->addSpacing(8);
            text(l.selectedItemsItemFlowNotAllowedHint(), QStringLiteral("deliveryNotAllowedHint"));
        }
    }
    column->addSpacing(12);
    QPointer<QWidget> bodyGuard(body);
    // The body is built before the dialog that will hold it, so the dialog is found by walking up
    // the parents when closing. If the body is already gone, the guard is null and nothing
    // happens.
    const auto close = [bodyGuard] {
        for (QWidget* w = bodyGuard; w; w = w->parentWidget()) {
            if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
                dialog->pop();
                return;
            }
        }
    };
    ButtonOptions closeOptions;
    closeOptions.expandWidth = true;
    closeOptions.shortcut = ShortcutConfig(Qt::Key_Return, true);
    auto* button = new GlobalButton(GlobalButtonKind::primary, l.close(), close, closeOptions);
    button->setObjectName(QStringLiteral("deliveryNotAllowedClose"));
    column->addWidget(button);
    // Return is given to the button and bound on the body with the same handler; change both
    // together.
    GlobalCallbackShortcuts::attach(body, {ShortcutConfig(Qt::Key_Return, true).bind(close)});

    GlobalDialogOptions frame;
    frame.dialogTitle = isOneLine ? l.orderLineItemFlowNotAllowedTitle() : l.selectedItemsItemFlowNotAllowedTitle();
    // Wide enough for the longer title on one line.
    frame.width = 600;
    auto* dialog = new GlobalDialog(frame, body);
    dialog->setObjectName(QStringLiteral("deliveryNotAllowedDialog"));
    DialogLayer* layer = dialog->makeLayer();
    // The explicit type makes the variant hold a QWidget pointer rather than a GlobalButton
    // pointer, which matters to code that reads it back by type.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(button));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
}

} // namespace tallyra
