/*
 * Builds the reservations table, its keyboard movement and the summary shown after a submission.
 * The table body is generic and gets its behaviour from a Setup of callbacks that read a line and
 * the current state. Group headings are not rows of their own: they are drawn above the first
 * visible line of an order, so they follow the filtering of finished lines. Focus movement steps
 * through the line uids and hands over to the base manager at the ends.
 */
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_views.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/content_box.h"
#include "widgets/dialog_host.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

using ReservationsBody = OrderActionTableBody<PurchaseOrderReservationsCubit, PurchaseOrderReservationsFocusManager>;
using ReservationsAction = PurchaseOrderReservationsActionTypeENUM;

// A quantity column: 70 wide, or as wide as its title where the language's word is longer.
int reservationsQuantityColumnWidth(const QString& title)
{
    // Measured in the demi-bold weight, since a regular font would give too small a width for a
    // bold title. A title 50 wide stays at 70, one 90 wide gives 96.
    QFont bold = QApplication::font();
    bold.setWeight(QFont::DemiBold);
    return std::max(70, QFontMetrics(bold).horizontalAdvance(title) + 6);
}

QList<OrderActionColumn> reservationsColumns()
{
    const AppLocalizations& l = AppLocalizations::current();
    // Reserved, received, ready mark, SKU and description. reservationsTitles() and the cells
    // callback return their widgets in this same order, so a column added or moved here must be
    // changed there too.
    return {{reservationsQuantityColumnWidth(l.reserved()), 0, Qt::AlignCenter},
            {reservationsQuantityColumnWidth(l.received()), 0, Qt::AlignCenter},
            {140, 0, Qt::AlignCenter},
            {0, 1},
            {0, 4}};
}

QList<QWidget*> reservationsTitles()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The long title takes a second line in its column.
    QLabel* ready = orderActionBoldText(l.purchaseOrderReservationSetAsReadyToBeDeliveredOutActionLabel());
    ready->setWordWrap(true);
    ready->setAlignment(Qt::AlignCenter);
    return {orderActionBoldText(l.reserved()), orderActionBoldText(l.received()), ready, orderActionBoldText(l.sku()),
            orderActionBoldText(l.description())};
}

// Integer division drops the part below a whole piece: 259 becomes 2 * 100 = 200 and is shown as
// two pieces.
QString reservationsPieces(qint64 hundredths) { return displayableQuantity(hundredths / 100 * 100); }

void reservationsOpenOrder(QWidget* at, const Order& order, bool viewMode)
{
    auto& openers = openerSet<FeatureDialogOpeners>();
    // The opener is a registered callback; when none is set, the button and the shortcut do
    // nothing.
    if (!openers.onOpenOrderDetailsDialog)
        return;
    OrderDetailsDialogOptions o;
    o.viewMode = viewMode;
    auto opening = openers.onOpenOrderDetailsDialog(at, order, o);
    // The task is passed as a parameter so that it moves into the coroutine's frame. Captured
    // instead, it would die with the temporary lambda while the coroutine was still waiting on it.
    spawn([](decltype(opening) task) -> QCoro::Task<void> { co_await std::move(task); }(std::move(opening)),
          QStringLiteral("reservations show order"));
}

// Heading of one order's group, built from the group's first visible line. With apart set it is
// wrapped in a widget with a 12 pixel top margin, separating it from the group above.
QWidget* reservationsHeading(const PurchaseOrderReservationActionItem& line, const PurchaseOrderReservationsState& s,
                             bool apart)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(orderActionText(l.order(), nullptr, 1));
    auto* number = orderActionBoldText(line.order().orderNumber);
    number->setObjectName(QStringLiteral("reservationsHeadingNumber"));
    number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(number);
    if (line.order().interStorePurchaseOrder) {
        auto* icon = new SymbolIconView(ViewGlyph::swapHorizontal, 20);
        icon->setObjectName(QStringLiteral("reservationsHeadingInterStore"));
        row->addWidget(icon);
        row->addWidget(orderActionText(line.order().customerAddress.displayName, "reservationsHeadingCustomer", 1));
    }
    // A copy for the click handler, which runs long after the line reference passed in has ended.
    const Order order = line.order();
    ButtonOptions o;
    o.symbol = ViewGlyph::openInNew;
    // Capturing inner as a raw pointer holds because the button becomes its child through the
    // layout and is destroyed with it.
    auto* more = new GlobalButton(
        GlobalButtonKind::text, l.showMore(), [order, inner] { reservationsOpenOrder(inner, order, true); }, o);
    more->setObjectName(QStringLiteral("reservationsShowMore"));
    nameRowButton(more, &AppLocalizations::showMore, [number = order.orderNumber] { return number; });
    more->setToolTip(l.showOrderButton());
    row->addWidget(more);
    // Warns that delivering this order may have to wait: another of its lines is reserved on a
    // different purchase or on none yet.
    if (s.salesOrderHasReservationsOnOtherOrderItems(line)) {
        auto* chip = new QLabel(l.purchaseOrderReservationSalesOrderHasOtherReservationsWarning());
        chip->setTextFormat(Qt::PlainText);
        chip->setObjectName(QStringLiteral("reservationsOtherReservations"));
        auto* box =
            new GlobalContentBoxWidget(chip, GlobalContentBoxWidget::Options{orderAmberFill(), 12, false, true});
        box->setObjectName(QStringLiteral("reservationsOtherReservationsChip"));
        row->addWidget(box);
    }
    row->addStretch(1);
    auto* heading = new GlobalContentBoxWidget(inner, GlobalContentBoxWidget::Options{std::nullopt, 8, false, true});
    heading->setObjectName(QStringLiteral("reservationsHeading"));
    if (!apart)
        return heading;
    auto* spaced = new QWidget;
    auto* column = new QVBoxLayout(spaced);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(heading);
    return spaced;
}

// The line whose heading opens its order's group: the first visible one, or one of another order.
bool reservationsStartsGroup(const PurchaseOrderReservationActionItem& line, const PurchaseOrderReservationsState& s,
                             bool* apart)
{
    // Groups are found by comparing neighbours, so lines of one order must be adjacent or its
    // heading would repeat. For visible orders A, A, B the first line starts a group, the second
    // does not, and the third starts one with apart set. The result is computed from the visible
    // lines, so hiding a finished first line moves the heading to the next.
    const QList<PurchaseOrderReservationActionItem> visible = s.visibleItems();
    for (qsizetype i = 0; i < visible.size(); ++i)
        if (visible[i].itemUid() == line.itemUid()) {
            *apart = i > 0;
            return i == 0 || visible[i - 1].order().orderUid != line.order().orderUid;
        }
    *apart = false;
    return false;
}

// None of the callbacks stored here captures anything; they work from their arguments, so the
// setup can outlive this call.
ReservationsBody::Setup reservationsSetup()
{
    ReservationsBody::Setup setup;
    setup.name = QStringLiteral("reservations");
    setup.columns = reservationsColumns();
    // Passed as a function rather than a finished list, so each call creates fresh labels in the
    // language current at that time. The columns above are measured once, when the setup is made.
    setup.titles = &reservationsTitles;
    setup.cells = [](const PurchaseOrderReservationActionItem& line, const PurchaseOrderReservationsState& s,
                     PurchaseOrderReservationsFocusManager*) -> QList<QWidget*> {
        auto* description = new QWidget;
        auto* column = new QVBoxLayout(description);
        column->setContentsMargins(0, 0, 16, 0);
        column->setSpacing(2);
        column->addWidget(orderActionText(line.purchaseOrderItem().productName, "reservationsProductName", 2));
        // The warning shows product totals, needed first and received second, so lines of the same
        // product carry the same numbers.
        if (s.hasShortage(line)) {
            const QString product = line.purchaseOrderItem().productUid;
            auto* warning = orderActionText(
                AppLocalizations::current().purchaseOrderReservationItemNotEnoughToSetAsReadyToBeDeliveredOutWarning(
                    reservationsPieces(s.getTotalNeededQuantity(product)),
                    reservationsPieces(s.getTotalReceivedQuantity(product))),
                "reservationsShortage", 2);
            QPalette p = warning->palette();
            p.setColor(QPalette::WindowText, orderGuestChipText());
            warning->setPalette(p);
            ViewStyles::clear(warning);
            column->addWidget(warning);
        }
        // One entry per column. The third is null until the line has been moved to a warehouse,
        // which leaves the ready column empty.
        return {
            orderActionText(reservationsPieces(line.reservation().quantity), "reservationsReserved", 1),
            orderActionText(reservationsPieces(line.purchaseOrderItem().quantityReceived), "reservationsReceived", 1),
            line.isHandled() ? orderActionFinishedMark() : nullptr,
            orderActionText(line.purchaseOrderItem().productSku, "reservationsSku", 2), description};
    };
    // A row shows its heading and its warning: both are part of its key.
    setup.rowKey = [](const PurchaseOrderReservationActionItem& line, const PurchaseOrderReservationsState& s) {
        bool apart = false;
        const bool starts = reservationsStartsGroup(line, s, &apart);
        // Four digits, one per condition: a group start at the top of the list with a shortage and
        // no other reservations gives 1010. They are needed because ticking one line can raise the
        // shortage on another line of the same product whose own data did not change.
        return QStringLiteral("%1%2%3%4")
            .arg(starts)
            .arg(apart)
            .arg(s.hasShortage(line))
            .arg(s.salesOrderHasReservationsOnOtherOrderItems(line));
    };
    setup.above = [](const PurchaseOrderReservationActionItem& line,
                     const PurchaseOrderReservationsState& s) -> QWidget* {
        bool apart = false;
        // Lines inside a group get nothing above them.
        if (!reservationsStartsGroup(line, s, &apart))
            return nullptr;
        return reservationsHeading(line, s, apart);
    };
    // A click on the row marks it, and makes the row a focusable one.
    setup.tapToggles = true;
    // The first line, only while nothing is ticked.
    setup.autofocus = [](const PurchaseOrderReservationActionItem& line, const PurchaseOrderReservationsState& s) {
        const auto visible = s.visibleItems();
        return !s.isAnySelected() && !visible.isEmpty() && visible.first().itemUid() == line.itemUid();
    };
    // True when the data of the line is equal before and after, which leaves only the tick as a
    // possible difference.
    setup.marksOnly = [](const PurchaseOrderReservationActionItem& before,
                         const PurchaseOrderReservationActionItem& after) { return before.item == after.item; };
    setup.hints = [](const PurchaseOrderReservationActionItem& line) { return line.additionalShortcutHints(); };
    // The order is copied into the handler, and the focused widget is looked up when the keys are
    // pressed, not when the binding is made. Unlike the heading's button, this opens the order
    // with viewMode off.
    setup.bindings = [](const PurchaseOrderReservationActionItem& line) -> ShortcutBindings {
        const Order order = line.order();
        return {{ShortcutsHelper::custom(Qt::Key_I, true),
                 [order] { reservationsOpenOrder(QApplication::focusWidget(), order, false); }}};
    };
    return setup;
}

} // namespace

// Moves from line to line, and leaves the step to the base class where there is no next line to go
// to or the actions should follow.
void PurchaseOrderReservationsFocusManager::onFocusNext(QWidget* context)
{
    const std::optional<PurchaseOrderReservationActionItem> remembered = focusedLine();
    const auto& s = cubit()->state();
    const QStringList uids = itemNodeUids();
    // Becomes -1 when no line is remembered or its node is gone, which the test below sends to the
    // base class.
    const qsizetype at = remembered ? uids.indexOf(remembered->itemUid()) : -1;
    const auto selectable = s.selectableItems();
    // With something ticked, the last selectable line leads on to the actions, even when lines
    // that cannot be ticked follow it. For lines a, b, c where c is not selectable, a leads to b,
    // but b does not lead to c.
    const bool toActions = remembered && s.isAnySelected() && !selectable.isEmpty()
        && selectable.last().itemUid() == remembered->itemUid();
    if (at < 0 || at == uids.size() - 1 || toActions)
        return GlobalItemsActionDialogFocusManager::onFocusNext(context);
    // One step down, and past the next order's heading when the next line is of another order:
    // either way the focus lands on the next line.
    // After the mark has been applied and the row updated.
    QPointer<FocusNode> next = getItemFocusNode(uids[at + 1]);
    // A line can be listed while its node no longer exists; the base class then decides.
    if (!next)
        return GlobalItemsActionDialogFocusManager::onFocusNext(context);
    // A zero delay runs this on the next pass of the event loop. The manager is the timer's
    // context, so nothing fires after it is destroyed, and the node is tested again because a
    // rebuild may have removed it.
    QTimer::singleShot(0, this, [next] {
        QWidget* line = next ? next->widget() : nullptr;
        if (!line)
            return;
        // Not from under a dialog that has opened over this one meanwhile.
        if (DialogHost* host = DialogHost::of(line); host && host->top() && !host->top()->isAncestorOf(line))
            return;
        next->requestFocus();
    });
}

// Returns a body without a parent; the caller has to place it. The body receives its own share of
// the cubit.
QWidget* purchaseOrderReservationsTable(std::shared_ptr<PurchaseOrderReservationsCubit> cubit,
                                        PurchaseOrderReservationsFocusManager* focus)
{
    return new ReservationsBody(std::move(cubit), focus, reservationsSetup());
}

// One box per action that ran, in the order of the results. The text depends only on the action
// type, while the icon, the fill and the reason line carry the outcome.
QWidget*
PurchaseOrderReservationsSubmissionCompleteDialog::body(const PurchaseOrderReservationActionSubmissionResult& result)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("reservationsSummary"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const auto& [type, error] : result.results) {
        QString text;
        // There is no default branch: a new action type needs its own case here, or its box shows
        // an empty text.
        switch (type) {
        case ReservationsAction::notifyCustomer:
            text = l.purchaseOrderReservationNotifyCustomerActionSuccessLabel();
            break;
        case ReservationsAction::printPickupLabels:
            text = l.purchaseOrderReservationPrintPickupLabelsActionSuccessLabel();
            break;
        case ReservationsAction::readyToBeDeliveredOut:
            text = l.purchaseOrderReservationSetAsReadyToBeDeliveredOutActionSuccessLabel();
            break;
        }
        auto* inner = new QWidget;
        auto* lines = new QVBoxLayout(inner);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(orderActionText(text, "reservationsSummaryText", 2), 1);
        auto* icon = new SymbolIconView(error ? ViewGlyph::close : ViewGlyph::checkCircle, 22,
                                        error ? orderWarningRed() : orderPaidGreen());
        icon->setObjectName(error ? QStringLiteral("reservationsSummaryFailed")
                                  : QStringLiteral("reservationsSummaryOk"));
        top->addWidget(icon);
        lines->addLayout(top);
        // The presence of the optional marks a failure, not its content, so even an empty failure
        // text gives the red box.
        if (error) {
            auto* why = orderActionText(*error, "reservationsSummaryError", 4);
            QPalette p = why->palette();
            p.setColor(QPalette::WindowText, orderNegativeText());
            why->setPalette(p);
            lines->addWidget(why);
        }
        auto* box = new GlobalContentBoxWidget(
            inner, GlobalContentBoxWidget::Options{error ? orderNegativeFill() : orderPositiveFill(), 8, false, false});
        box->setObjectName(QStringLiteral("reservationsSummaryBox"));
        box->setProperty("failed", bool(error));
        column->addWidget(box);
    }
    return holder;
}

// Yields true only on confirmation and passes a dismissal through as no value, which the
// reservations dialog takes as a wish to stay open.
QCoro::Task<std::optional<bool>>
PurchaseOrderReservationsSubmissionCompleteDialog::open(const QWidget* context,
                                                        PurchaseOrderReservationActionSubmissionResult result)
{
    GlobalConfirmDialogOptions o;
    o.title = AppLocalizations::current().reservations();
    // The body is built before the wait and takes its texts from result, which this coroutine's
    // frame owns.
    o.bodyContent = body(result);
    o.width = 520;
    auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::close, std::move(o));
    co_return co_await std::move(asking);
}

} // namespace tallyra
