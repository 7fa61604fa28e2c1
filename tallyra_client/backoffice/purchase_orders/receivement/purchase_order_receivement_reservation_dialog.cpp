/*
 * Lets the user pick which reservations one receiving row covers and refuses an addition that
 * would push the total past the row's quantity. The choice rules work on plain values; the dialog
 * wraps a copy of them in a shared state that open holds while it waits. A tap on an enabled tile
 * goes through toggle, then the tiles and the submit button's state are rebuilt from that shared
 * state. The callbacks hold the state weakly and the state holds widgets through QPointer, so
 * neither side keeps the other alive. A result exists only once trySubmit has accepted the choice.
 */
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_reservation_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "backoffice/purchase_orders/reservations/additional_order_info_widget.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"

namespace tallyra {

// Adds up hundredths: chosen reservations of 150 and 200 give 350, which is 3.5 units. An empty
// choice gives 0.
qint64 ReceivementReservationChoice::total() const
{
    qint64 sum = 0;
    for (const auto& r : selected)
        sum += r.quantity;
    return sum;
}

// Compares the order line uid alone, so a chosen copy whose quantity differs from the usable entry
// still counts as the same reservation.
bool ReceivementReservationChoice::isChosen(const OrderItemReservation& r) const
{
    return std::any_of(selected.begin(), selected.end(),
                       [&r](const OrderItemReservation& s) { return s.orderItemUid == r.orderItemUid; });
}

void ReceivementReservationChoice::toggle(const OrderItemReservation& r)
{
    if (isChosen(r)) {
        selected.removeIf([&r](const OrderItemReservation& s) { return s.orderItemUid == r.orderItemUid; });
        return;
    }
    // An exact fit is allowed. With quantity 500 and 300 chosen, a reservation of 200 is added
    // (500 >= 500), while one of 300 would need 600 and is ignored. Removal above has no such
    // check, so a choice that starts out too large can still be reduced.
    if (quantity >= total() + r.quantity)
        selected.append(r);
}

std::optional<int> ReceivementReservationChoice::linePosition(const OrderItemReservation& r) const
{
    QList<const OrderItemReservation*> sameOrder;
    for (const auto& u : usable)
        if (u.orderNumber == r.orderNumber)
            sameOrder.append(&u);
    if (sameOrder.size() < 2)
        return std::nullopt;
    for (int i = 0; i < sameOrder.size(); ++i)
        if (sameOrder[i]->orderItemUid == r.orderItemUid)
            return i + 1;
    return std::nullopt;
}

namespace {

// State shared by the dialog's callbacks. The QPointers turn null once Qt destroys their widget,
// so a late callback finds null instead of a dangling pointer.
struct ReservationChoiceParts {
    ReceivementReservationChoice choice;
    QHash<QString, Order> orders;
    QPointer<GlobalDialog> dialog;
    QPointer<QWidget> tiles;
    QPointer<GlobalButton> submit;
    std::optional<PurchaseOrderReceivementReservationDialogResult> result;

    void trySubmit()
    {
        // The keyboard shortcut calls this without going through the button, so a disabled button
        // alone would not stop an invalid choice. An empty selection passes as long as the
        // quantity is not 0.
        if (!choice.canSubmit() || !dialog)
            return;
        // Stored before the pop, because open returns this field once the dialog has closed.
        result = PurchaseOrderReceivementReservationDialogResult{choice.selected};
        dialog->pop();
    }
};

QWidget* reservationTileBody(const std::shared_ptr<ReservationChoiceParts>& parts, const OrderItemReservation& r,
                             QWidget* context)
{
    const AppLocalizations& l = AppLocalizations::current();
    using namespace SimpleRichTextX;
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    // Room above and below: a tile with the order's other lines grows past the row's least height.
    row->setContentsMargins(0, 10, 0, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    QList<SimpleTextSpanItem> spans = {normal(l.order()), bold(QLatin1Char(' ') + r.orderNumber)};
    if (const auto position = parts->choice.linePosition(r))
        spans << bold(QStringLiteral(" - ") + l.line() + QLatin1Char(' ') + QString::number(*position));
    // The integer division drops the fraction before display: 250 hundredths become 200, shown as
    // 2 units. The choice itself keeps counting with the full 250.
    spans << normal(QStringLiteral("\n") + l.quantityReserved() + QStringLiteral(": "))
          << bold(displayableQuantity(r.quantity / 100 * 100));
    RichTextView* text = RichTextBuilder{.textCutOff = TextCutOff::ellipsis, .maxLines = 2, .parts = spans}.build();
    text->setObjectName(QStringLiteral("reservationTileText"));
    texts->addWidget(text);
    const auto order = parts->orders.constFind(r.orderUid);
    // The order's other waiting lines, when the order was read.
    texts->addWidget(new AdditionalOrderInfoWidget(
        order != parts->orders.cend() ? std::optional<Order>(*order) : std::nullopt, r.orderItemUid));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    if (order != parts->orders.cend()) {
        // The button's callback gets its own copy of the order, so it does not depend on the
        // iterator or on the shared state still existing when it is clicked.
        const Order shown = *order;
        QPointer<QWidget> where = context;
        auto* show = new GlobalButton(GlobalButtonKind::text, l.showOrderButton(),
                                      [shown, where] {
                                          if (where)
                                              spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(
                                                        where.data(), shown, {.hideActions = true, .viewMode = true}),
                                                    QStringLiteral("reservation order details"));
                                      },
                                      {.compact = true});
        // Keeps the button out of the tab order, and a click on it leaves the keyboard focus where
        // it was.
        show->setFocusPolicy(Qt::NoFocus);
        show->setObjectName(QStringLiteral("reservationShowOrder"));
        row->addWidget(show, 0, Qt::AlignVCenter);
    }
    return body;
}

// Rebuilds all tiles, since one toggle can change whether the others still fit. The old tiles are
// taken down first while noting which one held the focus, then new ones are made from the choice
// and the focus is put back by index.
void renderReservationTiles(const std::shared_ptr<ReservationChoiceParts>& parts, bool opening = false)
{
    if (!parts->tiles)
        return;
    auto* column = static_cast<QVBoxLayout*>(parts->tiles->layout());
    int focused = -1;
    const QWidget* focus = QApplication::focusWidget();
    int index = 0;
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            if (focus && w->isAncestorOf(focus))
                focused = index;
            // A rebuild usually starts inside a callback of one of these tiles. Deleting the tile
            // at once would destroy the running callback, so it is hidden now and deleted when
            // control is back in the event loop.
            w->hide();
            w->deleteLater();
            ++index;
        }
        // Frees only the layout item, not the widget. The trailing stretch has no widget and
        // therefore does not count towards the index.
        delete item;
    }
    std::weak_ptr<ReservationChoiceParts> weak = parts;
    QList<GlobalListItem*> made;
    for (const OrderItemReservation& r : parts->choice.usable) {
        const bool enabled = parts->choice.isEnabled(r);
        auto toggle = [weak, r] {
            auto p = weak.lock();
            if (!p)
                return;
            p->choice.toggle(r);
            renderReservationTiles(p);
        };
        GlobalListItemOptions o;
        o.body = reservationTileBody(parts, r, parts->dialog.data());
        o.selectable = true;
        o.selected = parts->choice.isChosen(r);
        // The first tile takes the focus when the dialog opens.
        o.autofocus = opening && made.isEmpty();
        // A tile that does not fit gets no handlers. With quantity 500 and 400 chosen, a tile of
        // 200 stays inactive until something is deselected.
        if (enabled) {
            o.onTap = toggle;
            o.onSelectionToggled = toggle;
        }
        auto* tile = new GlobalListItem(o);
        tile->setObjectName(QStringLiteral("reservationTile"));
        tile->setProperty("orderItemUid", r.orderItemUid);
        column->addWidget(tile);
        made << tile;
    }
    column->addStretch(1);
    if (parts->submit)
        parts->submit->setButtonDisabled(!parts->choice.canSubmit());
    // The usable list keeps its order between rebuilds, so the same index means the same
    // reservation. With no focused tile before, or no tiles now, the target is -1 and the focus is
    // left alone.
    const int target = focused >= 0 ? std::min<int>(focused, int(made.size()) - 1) : -1;
    if (target >= 0)
        FocusNodeX::requestFocus(made[target]->rowButton());
}

} // namespace

// Builds the content, shows it as a layer and suspends until it closes. The coroutine's own shared
// pointer keeps the state alive during that time; after it returns, the weak pointers in the
// callbacks no longer lock and they do nothing.
QCoro::Task<std::optional<PurchaseOrderReceivementReservationDialogResult>>
PurchaseOrderReceivementReservationDialog::open(QWidget* context, QList<OrderItemReservation> usable,
                                                QList<OrderItemReservation> selected, qint64 quantity,
                                                QHash<QString, Order> orders, QString productName)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ReservationChoiceParts>();
    parts->choice = {std::move(usable), std::move(selected), quantity};
    parts->orders = std::move(orders);
    std::weak_ptr<ReservationChoiceParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->trySubmit();
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("receivementReservationContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("receivementReservationTiles"));
    auto* tileColumn = new QVBoxLayout(tiles);
    tileColumn->setContentsMargins(0, 0, 0, 0);
    tileColumn->setSpacing(12);
    parts->tiles = tiles;
    auto* scroll = new GlobalSingleChildScrollViewWidget(tiles);
    // The list may take 60% of the height of the window the dialog is opened from, so a window
    // 1000 high gives at most 600. Without a context the screen's available height is used, and
    // 720 if there is no screen. The limit is set once and does not follow later resizing.
    const QScreen* screen = context && context->screen() ? context->screen() : QApplication::primaryScreen();
    const int screenHeight = context && context->window() ? context->window()->height()
                                                          : (screen ? screen->availableGeometry().height() : 720);
    scroll->setMaximumHeight(int(screenHeight * 0.6));
    column->addWidget(scroll, 1);
    parts->submit = GlobalButtonPrimary::submit(submit, {.expandWidth = true});
    parts->submit->setObjectName(QStringLiteral("receivementReservationSubmit"));
    column->addWidget(parts->submit);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.reservations() + QLatin1Char(' ') + productName;
    frame.width = 800;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("receivementReservationDialog"));
    parts->dialog = dialog;
    // Must come after the tiles, submit and dialog pointers are set: it returns early without the
    // tiles, hands the dialog to the tile bodies and sets the submit button's first state.
    renderReservationTiles(parts, true);
    auto showing = openLayer(context, dialog->makeLayer(true));
    co_await std::move(showing);
    co_return parts->result;
}

} // namespace tallyra
