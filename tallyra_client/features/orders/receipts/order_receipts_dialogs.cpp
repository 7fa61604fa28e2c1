/*
 * Builds two dialogs: the list of an order's receipts, and the tasks of one receipt with a retry
 * button. Each view listens to its cubit and redraws from the state, while button presses start
 * coroutines on the cubit. The list opens the tasks dialog for a failed receipt; when a retry
 * there ends with the receipt complete, that dialog closes with a result, which makes the list
 * close with one as well. Views can vanish during any wait, so callbacks hold them weakly and
 * check before going on. Rebuilding the list also carries the keyboard focus over to the same
 * receipt.
 */
#include "features/orders/receipts/order_receipts_dialogs.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/late_focus.h"
#include "core/keyboard/focus_moves.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "features/printer/printer_choice.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/fitted_text_label.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/text_lines.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The rows scroll once they need more height than this; the header stays outside the scroll area.
constexpr int kReceiptsContentMaxHeight = 560;
// Stretch factors, seven parts in all. A row 736 wide loses 36 to its three gaps of 12, and the
// remaining 700 is split into 100, 100, 300 and 200, unless a minimum width asks for more.
constexpr int kReceiptsColumnShares[] = {1, 1, 3, 2};

QLabel* receiptsText(const QString& text, bool semiBold = false, bool muted = false)
{
    auto* label = styledLabel(text, [semiBold, muted](const TextTheme& t, const ColorTheme& c) {
        TextStyle s = muted ? t.bodySmall.withColor(c.textMedium) : t.bodyMedium;
        return semiBold ? s.withWeight(600) : s;
    });
    // QLabel guesses the format by default, so a product name that looks like markup would be
    // drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Four cells in the shares of the columns.
QWidget* receiptsColumns(const QList<QWidget*>& cells)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The shares alone give the widths (not the cells' own sizes), so header and rows line up.
    for (int i = 0; i < cells.size() && i < 4; ++i) {
        // Just the horizontal policy is replaced; the cell keeps its vertical one, so its height
        // still follows its content.
        QSizePolicy shared = cells[i]->sizePolicy();
        shared.setHorizontalPolicy(QSizePolicy::Ignored);
        cells[i]->setSizePolicy(shared);
        layout->addWidget(cells[i], kReceiptsColumnShares[i], Qt::AlignTop);
    }
    return row;
}

// The seller's name in at most two lines of the free width, the second cut with an ellipsis.
class ReceiptsSellerName final : public FittedTextLabel {
public:
    explicit ReceiptsSellerName(const QString& text)
    {
        setObjectName(QStringLiteral("orderReceiptsSellerName"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Ignored, so a long name does not widen the seller column; fitted() cuts it to the width
        // it gets.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        followTextStyle(this, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
        setFullText(text);
    }

protected:
    QString fitted(const QString& full, int width) const override
    {
        // The breaks are put in here, so the plain text label shows the lines exactly where they
        // were cut for this width.
        return wrappedTextLines(full, font(), width, 2).join(u'\n');
    }
};

QWidget* receiptsSeller(const ReceiptResponse& r)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* chip = new GlobalTouchUserInitialsWidget(nullptr, r.sellerDisplayName);
    chip->setFixedSize(28, 28);
    row->addWidget(chip, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ReceiptsSellerName(r.sellerDisplayName));
    // The moment of settlement is converted to the local time zone before formatting; otherwise
    // the hour, and near midnight the date, could be off for the reader.
    texts->addWidget(
        receiptsText(formatDateTime(box, r.settledAt.toQDateTime().toTimeZone(localTimeZone())), false, true));
    row->addLayout(texts, 1);
    return box;
}

QWidget* receiptsProducts(const ReceiptResponse& r)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const OrderItem& item : r.items) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(
            receiptsText(api::formatDisplayNumber(item.quantityOrderedDisplayableDecimal()) + QStringLiteral("x")));
        row->addWidget(receiptsText(item.sku, true));
        // The name alone takes the free width and wraps in it; quantity and SKU get no stretch.
        row->addWidget(receiptsText(item.name), 1);
        column->addWidget(line);
    }
    return box;
}

QWidget* receiptsPayments(const ReceiptResponse& r)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Both the settlement lines and the total go through this, so their amounts end at the same
    // right edge.
    auto amountLine = [column](QWidget* left, const QString& amount, bool semiBold) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(left, 1);
        auto* value = receiptsText(amount, semiBold);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(value, 0, Qt::AlignTop);
        column->addWidget(line);
    };
    for (const Settlement& s : r.settlements) {
        // Settlements in another state get no line: of three settlements with one complete, the
        // box shows that one and the total, two lines in all.
        if (s.state != SettlementStateENUM::complete)
            continue;
        auto* names = new QWidget;
        auto* stack = new QVBoxLayout(names);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(receiptsText(s.methodName()));
        if (const auto issuer = s.shownIssuerName())
            stack->addWidget(receiptsText(*issuer, false, true));
        // The receipt is asked for the amount, as the share of a settlement that falls on this
        // receipt is what belongs here.
        amountLine(names, Price::fromInt(r.settlementAmountOnReceipt(s)).displayable(), false);
    }
    // Taken from the receipt and not summed from the lines above, so skipped settlements do not
    // alter it.
    amountLine(receiptsText(l.total(), true), Price::fromInt(r.grandTotal).displayable(), true);
    return box;
}

} // namespace

OrderReceiptsView::OrderReceiptsView(std::shared_ptr<OrderReceiptsCubit> cubit, PrinterRepository printers,
                                     std::function<void()> onTasksRetried, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_printers(std::move(printers)),
      m_onTasksRetried(std::move(onTasksRetried))
{
    setObjectName(QStringLiteral("orderReceiptsView"));
    // Has to exist before the first render(), which adds the body to layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

OrderReceiptsView::~OrderReceiptsView() = default;

// Builds the actions of a row, or with null those of the header, which just reserve room. With
// null the print action is still made, but pressing it does nothing because there is no receipt
// copy.
QList<GlobalListItemAction> OrderReceiptsView::getActions(const ReceiptResponse* receipt)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Without a printer the action is still in the list with this flag set, so the number of
    // actions per row does not depend on the printers.
    const bool noPrinter = printersForAction(AvailablePrintActionENUM::receipt).isEmpty();
    QPointer<OrderReceiptsView> self(this);
    // The actions own a copy, since the list in the cubit's state is replaced on a reload and a
    // pointer into it would dangle.
    std::optional<ReceiptResponse> copy = receipt ? std::optional(*receipt) : std::nullopt;
    QList<GlobalListItemAction> actions{GlobalListItemAction::print(
        [self, copy] {
            if (self && copy)
                spawn(self->printReceipt(*copy), QStringLiteral("OrderReceiptsView.print"));
        },
        noPrinter)};
    // A failed receipt has two actions and any other has one; render() relies on this when it
    // looks for the widest row.
    if (receipt && receipt->orderReceiptState == OrderReceiptStateENUM::failed) {
        GlobalListItemAction errors;
        errors.label = l.showErrors();
        errors.key = QStringLiteral("receiptShowErrors");
        errors.onPressed = [self, copy] {
            if (self && copy)
                spawn(self->showErrors(*copy), QStringLiteral("OrderReceiptsView.showErrors"));
        };
        actions << errors;
    }
    return actions;
}

QCoro::Task<void> OrderReceiptsView::printReceipt(ReceiptResponse receipt)
{
    // `this` is used until the first wait; after it everything goes through this pointer, which is
    // null if the view was deleted while the printer was being chosen.
    QPointer<OrderReceiptsView> self(this);
    auto choosing = onSelectPrinterForAction(this, m_printers, AvailablePrintActionENUM::receipt);
    const std::optional<QString> printer = co_await std::move(choosing);
    // Nothing is printed if the view has gone, no printer was chosen, or the view was hidden in
    // the meantime.
    if (!self || !printer || !self->isVisible())
        co_return;
    auto printing = self->m_cubit->onPrintReceipt(std::move(receipt), *printer);
    co_await std::move(printing);
}

QCoro::Task<void> OrderReceiptsView::showErrors(ReceiptResponse receipt)
{
    QPointer<OrderReceiptsView> self(this);
    auto opening = OrderReceiptTasksView::open(this, std::move(receipt), ReceiptRepository(m_cubit->receipts()));
    const auto result = co_await std::move(opening);
    // The result is empty when the tasks dialog was closed without a completed retry, and the list
    // then stays as it is. Otherwise the callback given by open() ends this dialog too.
    if (self && result && self->isVisible() && self->m_onTasksRetried)
        self->m_onTasksRetried();
}

void OrderReceiptsView::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderReceiptsState& s = m_cubit->state();
    // Rows are rebuilt when the status of the reading changes, not on print progress, which would
    // cost the focus and the scroll position. A reload still gets through, because onInit() emits
    // the in-progress state before the new list.
    if (m_shown == s.receipts.status)
        return;
    m_shown = s.receipts.status;
    // Noted while its row is still shown: which control of which receipt had the keys.
    QWidget* focus = QApplication::focusWidget();
    // Needs a focused control inside the old body that belongs to a marked record. While the
    // spinner or the error is up this is false, so the trail noted earlier survives until rows
    // return.
    const bool keysInRows = m_body && focus && m_body->isAncestorOf(focus) && !focusRecordOf(focus).isEmpty();
    if (keysInRows)
        m_keysAt = FocusTrail::of(focus);
    if (m_body) {
        // deleteLater() waits for the event loop, so the old body is hidden first; otherwise it
        // would stand beside the new one until then. Hiding also makes Qt move the focus away.
        m_body->hide();
        m_body->deleteLater();
    }
    // Read after the hiding: this is where the focus landed without the user's doing, and
    // giveKeysBackToTheirReceipt() must not take it for a choice.
    if (keysInRows)
        m_pickWhenRowsWent = QApplication::focusWidget();
    // The rows belong to the old body and go with it, so their pointers are dropped here.
    m_rows.clear();
    QWidget* body = nullptr;
    if (s.receipts.isError()) {
        // Held weakly, so the retry button does not keep the cubit alive.
        std::weak_ptr<OrderReceiptsCubit> weak = m_cubit;
        auto* error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), QStringLiteral("OrderReceiptsView.retry"));
            },
            l.somethingWentWrong(), true, s.receipts.error);
        error->setObjectName(QStringLiteral("orderReceiptsError"));
        body = error;
    } else if (!s.receipts.isComplete()) {
        // Covers the state before the reading starts as well as the reading itself.
        body = new QWidget;
        body->setObjectName(QStringLiteral("orderReceiptsWorking"));
        body->setMinimumHeight(200);
        auto* centre = new QVBoxLayout(body);
        centre->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    } else {
        const QList<ReceiptResponse>& receipts = *s.receipts.data;
        body = new QWidget;
        body->setObjectName(QStringLiteral("orderReceiptsList"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // The header keeps the room of the widest actions a row has.
        const ReceiptResponse* widest = nullptr;
        // The first failed receipt will do, as failed ones all have the same two actions. If none
        // failed, `widest` stays null and getActions() gives the single print action.
        for (const ReceiptResponse& r : receipts)
            if (r.orderReceiptState == OrderReceiptStateENUM::failed) {
                widest = &r;
                break;
            }
        // Header and row bodies, whose columns get one width each below.
        QList<QWidget*> bodies;
        // The column titles, lined up with the rows' bodies and keeping the width of the widest
        // actions free behind them.
        GlobalListHeaderOptions headerOptions;
        headerOptions.columns = receiptsColumns({receiptsText(l.receipt(), true), receiptsText(l.settledBy(), true),
                                                 receiptsText(l.products(), true), receiptsText(l.payments(), true)});
        bodies << headerOptions.columns;
        headerOptions.actions = getActions(widest);
        auto* header = new GlobalListHeaderWidget(headerOptions);
        header->setObjectName(QStringLiteral("orderReceiptsHeader"));
        // Keeps an action's room without showing it (nothing to see, press or focus).
        const auto keepRoomOnly = [](GlobalListItemActionWidget* action) {
            // A layout normally gives the room of a hidden widget to its neighbours; with this
            // flag set the room stays reserved.
            QSizePolicy keep = action->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            action->setSizePolicy(keep);
            action->hide();
        };
        column->addWidget(header);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        bool first = true;
        for (const ReceiptResponse& r : receipts) {
            GlobalListItemOptions o;
            o.body = receiptsColumns(
                {receiptsText(r.voucherNumber), receiptsSeller(r), receiptsProducts(r), receiptsPayments(r)});
            bodies << o.body;
            QList<GlobalListItemAction> actions = getActions(&r);
            // A row with fewer actions than the header keeps the room of the missing ones, so its
            // columns stay under the header's.
            const QList<GlobalListItemAction> widestActions = getActions(widest);
            // Taken before the loop, because `actions` grows in it. With one own action and two in
            // the widest set, the loop runs for index 1 and adds one placeholder; a failed row has
            // two already and gets none.
            const qsizetype own = actions.size();
            for (qsizetype i = own; i < widestActions.size(); ++i) {
                // Copied from the real action so that its label takes the same width; the handler
                // and the key are then replaced, the key being what marks it as a placeholder.
                GlobalListItemAction room = widestActions.at(i);
                room.onPressed = [] {};
                room.key = QStringLiteral("orderReceiptActionRoom");
                actions << room;
            }
            o.actions = actions;
            // The first row takes the focus the first time rows appear. After a reload it does
            // not, nor when a noted trail is about to be restored, as the two would compete.
            o.autofocus = first && !m_rowsShown && m_keysAt.isEmpty();
            o.onTap = [] {};
            first = false;
            auto* row = new GlobalListItem(o);
            // The placeholders can be hidden only now, since their widgets are made by the row.
            // They are told apart by the key, which is looked up here as the button's object name.
            for (auto* action : row->findChildren<GlobalListItemActionWidget*>())
                if (action->button()->objectName() == QLatin1String("orderReceiptActionRoom"))
                    keepRoomOnly(action);
            row->setObjectName(QStringLiteral("orderReceiptRow"));
            // Marked with the receipt's uid and not its position, so the focus finds the same
            // receipt even if the order of the list changed.
            markFocusRecord(row, r.orderReceiptUid);
            rows->addWidget(row);
            m_rows << row;
        }
        rows->addStretch(1);
        // A column is never narrower than its widest content needs, in the header and every row alike.
        for (int column = 0; column < 4; ++column) {
            // Two passes per column: the first finds the largest minimum, the second gives it to
            // every cell. Minimums of 80, 120 and 95 all become 120. Doing both in one pass would
            // leave the earlier cells narrower than the later ones and break the alignment.
            int need = 0;
            for (QWidget* b : bodies)
                if (QLayoutItem* item = b->layout()->itemAt(column); item && item->widget())
                    need = std::max(need, item->widget()->minimumSizeHint().width());
            for (QWidget* b : bodies)
                if (QLayoutItem* item = b->layout()->itemAt(column); item && item->widget())
                    item->widget()->setMinimumWidth(need);
        }
        auto* scroll = new GlobalSingleChildScrollViewWidget(list);
        scroll->setMaximumHeight(kReceiptsContentMaxHeight);
        column->addWidget(scroll);
        // Set after the loop, which reads it for the autofocus of the first row.
        m_rowsShown = true;
    }
    m_body = body;
    layout()->addWidget(body);
    // Waits for rows: with the spinner or the error up, the trail stays in m_keysAt for a later
    // render.
    if (s.receipts.isComplete() && !m_keysAt.isEmpty())
        giveKeysBackToTheirReceipt();
}

void OrderReceiptsView::giveKeysBackToTheirReceipt()
{
    // Once the new rows are shown; unless the keys were moved meanwhile (where Qt or the dialog
    // host put them as the rows went does not count).
    QPointer<OrderReceiptsView> self(this);
    // A zero timer runs on the next turn of the event loop, and with `this` as its context it is
    // dropped if the view goes first. The exchange empties m_keysAt at once, so one trail is given
    // back one time.
    QTimer::singleShot(0, this, [self, keys = std::exchange(m_keysAt, {}), pick = m_pickWhenRowsWent] {
        if (!self || !self->m_body)
            return;
        QWidget* focus = QApplication::focusWidget();
        // Leaves the focus alone when it sits on something outside the rows that neither Qt nor
        // the dialog host picked, meaning the user moved on.
        if (focus && focus != pick.data() && !DialogHost::isPlacedFocus(focus) && !self->m_body->isAncestorOf(focus))
            return;
        // Null when the receipt or that control is not in the new rows; the focus then stays where
        // it is.
        if (QWidget* same = sameControlOfRecord(keys, self->m_body))
            FocusNodeX::takeLateFocus(same, Qt::TabFocusReason);
    });
}

QCoro::Task<std::optional<OrderReceiptsDialogResult>>
OrderReceiptsView::open(QWidget* context, Order order, ReceiptRepository receipts, PrinterRepository printers)
{
    auto cubit = OrderReceiptsCubit::create(std::move(order), std::move(receipts));
    // Stays empty unless the retry callback fills it, so a dialog closed in another way returns
    // nullopt.
    auto result = std::make_shared<std::optional<OrderReceiptsDialogResult>>();
    // The callback needs the dialog, which does not exist until the view has been handed over.
    // This shared holder is filled afterwards and read at the time of the call.
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new OrderReceiptsView(cubit, std::move(printers), [result, holder] {
        *result = OrderReceiptsDialogResult{};
        if (*holder)
            (*holder)->pop();
    });
    WriteDialogOptions options;
    options.frame.dialogTitle = AppLocalizations::current().receipts();
    options.frame.width = 1000;
    options.objectName = QStringLiteral("orderReceiptsDialog");
    options.successText = &AppLocalizations::receiptWasSentToPrinter;
    options.staysOpen = true;
    // QCoro tasks start running when called, so the dialog is around the view by the next line.
    // The holder is filled before the wait; after it, the dialog would already be closed.
    auto waiting = openWriteDialog(context, cubit, view, &OrderReceiptsState::printReceiptState, std::move(options));
    *holder = dialogAround(view);
    co_await std::move(waiting);
    co_return *result;
}

// ---- Tasks

OrderReceiptTasksView::OrderReceiptTasksView(std::shared_ptr<OrderReceiptTasksCubit> cubit,
                                             std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_onComplete(std::move(onComplete))
{
    setObjectName(QStringLiteral("orderReceiptTasksView"));
    // Set before the first render(), which then sees no change of the retry state and does not
    // report a completion that came earlier.
    m_last = m_cubit->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_list = new QWidget;
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto* scroll = new GlobalSingleChildScrollViewWidget(m_list);
    column->addWidget(scroll, 1);
    std::weak_ptr<OrderReceiptTasksCubit> weak = m_cubit;
    ButtonOptions o;
    o.autofocus = true;
    m_retry = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().retry(),
        [weak] {
            if (auto c = weak.lock())
                spawn(c->onRetryTasks(), QStringLiteral("OrderReceiptTasksView.retry"));
        },
        o);
    m_retry->setObjectName(QStringLiteral("receiptTasksRetry"));
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

int OrderReceiptTasksView::taskRowCount() const
{
    return int(m_list->findChildren<GlobalOrderReceiptTaskWidget*>().size());
}

void OrderReceiptTasksView::render()
{
    const OrderReceiptTasksState& s = m_cubit->state();
    // Copied before m_last is overwritten, as the check at the end compares the old retry state
    // with the new one.
    const OrderReceiptTasksState previous = m_last;
    m_last = s;
    m_retry->setWorking(s.retryState.isInProgress());
    // Deleted at once and not later, so taskRowCount() and the layout do not see old and new rows
    // together. Deleting a widget also takes it out of its layout.
    for (auto* child : m_list->findChildren<GlobalOrderReceiptTaskWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    for (const BasicOrderReceiptTask& task : s.receipt.tasks)
        m_list->layout()->addWidget(new GlobalOrderReceiptTaskWidget(task));
    // Reports once per change to complete, and only if the receipt itself is complete. A retry
    // that went through but left the receipt failed keeps the dialog open with the new rows. The
    // callback runs last because it closes the dialog.
    if (!(previous.retryState == s.retryState) && s.retryState.isComplete()
        && s.receipt.orderReceiptState == OrderReceiptStateENUM::complete && isVisible() && m_onComplete)
        m_onComplete();
}

QCoro::Task<std::optional<OrderReceiptTasksDialogResult>>
OrderReceiptTasksView::open(QWidget* context, ReceiptResponse receipt, ReceiptRepository receipts)
{
    auto cubit = OrderReceiptTasksCubit::create(std::move(receipt), std::move(receipts));
    auto result = std::make_shared<std::optional<OrderReceiptTasksDialogResult>>();
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new OrderReceiptTasksView(cubit, [result, holder] {
        *result = OrderReceiptTasksDialogResult{true};
        if (*holder)
            (*holder)->pop();
    });
    GlobalDialogOptions frame;
    // No title: an empty header keeps the close button.
    frame.header = new QWidget;
    frame.width = 700;
    frame.height = 500;
    // A close asked for by the user passes a check on the retry state; the completion callback
    // above pops the dialog directly.
    frame.onClose = closeUnlessWriting(
        writesRunning(std::weak_ptr<OrderReceiptTasksCubit>(cubit), &OrderReceiptTasksState::retryState), [holder] {
            if (*holder)
                (*holder)->pop();
        });
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("orderReceiptTasksDialog"));
    *holder = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // The dialog is gone by now, but a look for a lost retry may still be running; closing the
    // cubit stops it.
    cubit->close();
    co_return *result;
}

} // namespace tallyra
