#include "features/orders/widgets/order_notes_dialog.h"

#include "data/models/order/order.h"
#include "l10n/app_localizations.h"
#include "widgets/input_dialogs.h"

namespace tallyra {

QCoro::Task<std::optional<OrderNotesChange>> askOrderNotes(const QWidget* context, Order order, std::optional<int> tab)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<TextareaMultipleDialogTab> tabs{{l.visible(), order.note, false},
                                          {l.internalNeuter(), order.internalNote, true}};
    auto asking = GlobalTextareaMultipleDialog::open(context, l.note(), tabs, order.orderNumber, tab);
    const std::optional<QList<TextareaMultipleDialogResult>> texts = co_await std::move(asking);
    if (!texts || texts->size() < 2)
        co_return std::nullopt;
    OrderNotesChange change;
    if (texts->at(0).changed)
        change.note = texts->at(0).text;
    if (texts->at(1).changed)
        change.internalNote = texts->at(1).text;
    if (!change.note && !change.internalNote)
        co_return std::nullopt;
    co_return change;
}

} // namespace tallyra
