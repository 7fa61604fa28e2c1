/*
 * Lets the user pick one of several receivements or ask for a new one, and separately lists order
 * lines that cannot be received. In the picker, each entry reports its tap through a shared
 * callback that stores the choice and closes the dialog; the waiting coroutine then returns what
 * was stored. The list of refused lines only informs and returns nothing.
 */
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_list_dialog.h"

#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/extensions/date_time_extensions.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"

namespace tallyra {

namespace {

// Converts to local time before formatting, because near midnight the calendar day can differ from
// the UTC one. A missing date gives an empty text.
QString receivementListDate(const std::optional<api::DateTime>& d, bool excludeTime)
{
    if (!d)
        return {};
    return DateTimeNullableX::toUserFacedTime(d->toLocal().toQDateTime(), excludeTime);
}

// State shared between the waiting coroutine and the tap callbacks. The dialog pointer does not
// own the dialog and turns null when it is destroyed; the result stays empty until something is
// chosen.
struct ReceivementListParts {
    QPointer<GlobalDialog> dialog;
    std::optional<PurchaseOrderReceivementListDialogResult> result;
};

} // namespace

// The supplier's order reference wins over the packing list when both are filled. With neither,
// the result is none and the tile omits the reference line.
std::optional<QString> ReceivementListTileWidget::referenceOf(const Receivement& receivement)
{
    if (!receivement.supplierOrderReference.isEmpty())
        return receivement.supplierOrderReference;
    if (!receivement.packingList.isEmpty())
        return receivement.packingList;
    return std::nullopt;
}

// Builds a tile whose details grow with the data: each optional part brings its own leading line
// break, so an absent reference or date leaves no gap.
ReceivementListTileWidget::ReceivementListTileWidget(bool autofocus, Receivement receivement,
                                                     std::function<void(const Receivement&)> onChosen, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receivementListTile"));
    const AppLocalizations& l = AppLocalizations::current();
    using namespace SimpleRichTextX;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(4);
    column->addWidget(RichTextBuilder{.parts = {semiBold(l.confirmation())}}.build());
    QList<SimpleTextSpanItem> spans = {normal(l.created() + QLatin1Char(' ')),
                                       bold(receivementListDate(receivement.createdAt, false)),
                                       normal(QLatin1Char(' ') + l.by() + QLatin1Char(' ') + receivement.createdBy)};
    if (const auto reference = referenceOf(receivement))
        spans << normal(QStringLiteral("\n") + l.reference() + QStringLiteral(": ")) << bold(*reference);
    // Expected dispatch and arrival are shown as days, without a time, unlike the creation date
    // above.
    if (receivement.expectedDispatch)
        spans << normal(QStringLiteral("\n") + l.etd() + QStringLiteral(": "))
              << bold(receivementListDate(receivement.expectedDispatch, true));
    if (receivement.expectedArrival)
        spans << normal(QStringLiteral("\n") + l.eta() + QStringLiteral(": "))
              << bold(receivementListDate(receivement.expectedArrival, true));
    RichTextView* details = RichTextBuilder{.parts = spans}.build();
    details->setObjectName(QStringLiteral("receivementListTileDetails"));
    column->addWidget(details);
    GlobalListItemOptions o;
    o.body = body;
    o.autofocus = autofocus;
    o.showArrow = true;
    // Copies the callback and the receivement, since the constructor's parameters are gone by the
    // time of a tap. An empty callback makes the tap do nothing.
    o.onTap = [onChosen, receivement] {
        if (onChosen)
            onChosen(receivement);
    };
    auto* item = new GlobalListItem(o);
    // The button belongs to the list item; this tile merely keeps a pointer to it and is not its
    // owner.
    m_button = item->rowButton();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(item);
}

QCoro::Task<std::optional<PurchaseOrderReceivementListDialogResult>>
PurchaseOrderReceivementListDialog::open(QWidget* context, QList<Receivement> receivements, ReceivementModeENUM mode)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ReceivementListParts>();
    // The callbacks hold the state weakly, so it lives exactly as long as the coroutine does. A
    // tap that arrives afterwards fails to lock it and is ignored.
    std::weak_ptr<ReceivementListParts> weak = parts;
    auto choose = [weak](std::optional<Receivement> chosen, bool wantsNew) {
        auto p = weak.lock();
        if (!p || !p->dialog)
            return;
        // The result has to be stored before pop, because closing the layer is what lets the
        // waiting coroutine go on and read it.
        p->result = PurchaseOrderReceivementListDialogResult{std::move(chosen), wantsNew};
        p->dialog->pop();
    };
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("receivementListEntries"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Only the first receivement asks for the focus. With an empty list the entry for a new one
    // takes it instead, so exactly one entry is focused at the start.
    bool first = true;
    for (const Receivement& r : receivements) {
        column->addWidget(
            new ReceivementListTileWidget(first, r, [choose](const Receivement& chosen) { choose(chosen, false); }));
        first = false;
    }
    GlobalListItemOptions last;
    auto* label = orderActionText(mode == ReceivementModeENUM::confirm ? l.createNew()
                                                                       : l.receivePurchaseOrderManuallyDialogOption(),
                                  "receivementListNewLabel", 1);
    last.body = label;
    last.autofocus = receivements.isEmpty();
    last.showArrow = true;
    // No receivement together with the flag set means a new one is wanted. That differs from
    // closing the dialog, which yields no result at all.
    last.onTap = [choose] { choose(std::nullopt, true); };
    auto* newEntry = new GlobalListItem(last);
    newEntry->setObjectName(QStringLiteral("receivementListNew"));
    column->addWidget(newEntry);
    column->addStretch(1);

    GlobalDialogOptions frame;
    frame.dialogTitle = mode == ReceivementModeENUM::confirm ? l.confirmedReceivementsConfirmTitle()
                                                             : l.confirmedReceivementsReceiveTitle();
    frame.width = 640;
    auto* dialog = new GlobalDialog(frame, new GlobalSingleChildScrollViewWidget(list));
    dialog->setObjectName(QStringLiteral("receivementListDialog"));
    // Needed before the layer opens: without the pointer every choice would be dropped.
    parts->dialog = dialog;
    auto showing = openLayer(context, dialog->makeLayer(true));
    co_await std::move(showing);
    // Still empty when the dialog was closed without a choice.
    co_return parts->result;
}

// Does no checking of its own: each line passed in is shown as not receivable, so the caller must
// have selected them. An empty list still opens the table, without rows.
QCoro::Task<void> UnallowedReceivementItemsDialog::open(const QWidget* context, QList<PurchaseOrderItem> lines)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<QList<QWidget*>> rows;
    for (const PurchaseOrderItem& line : lines)
        rows << QList<QWidget*>{orderActionText(line.productSku), orderActionText(line.productName),
                                orderActionText(l.no(), "unallowedReceivementNo")};
    auto showing = openOrderActionInfoTable(context, l.canNotBeReceived(), {2, 4, 3},
                                            {l.sku(), l.description(), l.canBeReceived()}, rows,
                                            QStringLiteral("unallowedReceivementItemsDialog"));
    co_await std::move(showing);
}

} // namespace tallyra
