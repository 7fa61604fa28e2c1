/*
 * Shows the dialog for confirming or receiving a purchase order's lines and hands the outcome back
 * to whoever opened it. PurchaseOrderReceivementDialog::open creates the cubit, builds the frame
 * around it and waits until the dialog's layer closes. State flows one way: the cubit's changed
 * signal makes the table body compare the new lines with those it last drew and update, rebuild or
 * drop rows, while cells send edits back through onItemChanged. Deferred and awaiting callbacks
 * hold weak references and look the row up by uid, because widgets are replaced and the dialog can
 * close in between. A finished create, update or delete stores the result first and then pops the
 * dialog, since open returns whatever is stored once the layer is gone.
 */
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_list_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_reservation_dialog.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/tab_stops.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/notes.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

using ReceivementFrame = GlobalItemsActionDialog<PurchaseOrderReceivementCubit, PurchaseOrderReceivementFocusManager>;
using ReceivementRow = PurchaseOrderReceivementActionItem;

constexpr char32_t kReceivementSubItemGlyph = 0xE5DA; // subdirectory_arrow_right

// The received column: 70 wide, as wide as its title where the language's word is longer, and as
// wide as the order's widest quantities, so that the received (with its "of") stand whole on one line
// and the ordered under it when both do not fit.
int receivementReceivedColumnWidth(const QList<ReceivementRow>& rows)
{
    // The title is measured in the demi-bold weight and the quantities in the plain font. Each
    // candidate gets 6 extra pixels and the widest wins: a title of 58 gives 64 and leaves the
    // width at 70, while a quantity text of 80 makes it 86.
    QFont bold = QApplication::font();
    bold.setWeight(QFont::DemiBold);
    int width = std::max(70, QFontMetrics(bold).horizontalAdvance(AppLocalizations::current().received()) + 6);
    const QFontMetrics plain(QApplication::font());
    const QString of = QLatin1Char(' ') + phraseInText(AppLocalizations::current().outOf());
    for (const ReceivementRow& r : rows) {
        width = std::max(width, plain.horizontalAdvance(orderActionQuantityText(r.item.quantityReceived) + of) + 6);
        width = std::max(width, plain.horizontalAdvance(orderActionQuantityText(r.item.quantityOrdered)) + 6);
    }
    return width;
}

// Quantity, received of ordered, SKU, name, note, reservations and, when shown, serial numbers.
QList<OrderActionColumn> receivementColumns(bool serialColumn, int receivedWidth)
{
    QList<OrderActionColumn> columns = {
        {70, 0, Qt::AlignCenter}, {receivedWidth, 0, Qt::AlignCenter}, {0, 2}, {0, 4}, {0, 3}, {0, 3, Qt::AlignCenter}};
    // The serial column goes last so that the indices of the other six columns are the same with
    // and without it.
    if (serialColumn)
        columns.append({0, 3});
    return columns;
}

// Looks at all lines, not just the visible ones, so hiding finished lines cannot change the
// answer. The table body asks once, in its constructor, and keeps that layout.
bool receivementShowsSerialColumn(const PurchaseOrderReceivementState& state)
{
    if (state.mode != ReceivementModeENUM::receive)
        return false;
    return std::any_of(state.allItems.begin(), state.allItems.end(),
                       [](const ReceivementRow& r) { return r.item.isSerialnumberRequiredOnReceive(); });
}

// A column title that sorts: the label and, while it is the sort column, an arrow (down for
// ascending). A click anywhere on it toggles the sort.
class ReceivementSortableHeader : public QWidget {
public:
    ReceivementSortableHeader(const QString& label, bool current, SortDirectionENUM direction,
                              std::function<void()> onToggle)
        : m_onToggle(std::move(onToggle))
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(orderActionBoldText(label));
        // The arrow is added at construction and not updated later; renderHeader makes new headers
        // when the sort column or direction changes.
        if (current) {
            auto* arrow = new SymbolIconView(direction == SortDirectionENUM::asc ? ViewGlyph::arrowDropDown
                                                                                 : ViewGlyph::arrowDropUp,
                                             20, ThemeManager::instance().palette().primary);
            arrow->setObjectName(QStringLiteral("receivementSortArrow"));
            row->addWidget(arrow);
        }
        // The stretch takes the spare width, so label and arrow stay together at the left of a
        // wide column.
        row->addStretch(1);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onToggle)
            m_onToggle();
    }

private:
    std::function<void()> m_onToggle;
};

// Converts to the local wall clock before taking the day, because the two can differ: 23:30 UTC is
// already the next day in a zone two hours ahead.
std::optional<QDate> receivementLocalDate(const Wrapped<api::DateTime>& d)
{
    if (!d.value)
        return std::nullopt;
    const api::DateTime local = toLocalWallClock(*d.value);
    return QDate(local.year(), local.month(), local.day());
}

std::optional<api::DateTime> receivementDateValue(const std::optional<QDate>& d)
{
    if (!d)
        return std::nullopt;
    // A floating day: the cubit takes its calendar date as it is.
    return api::DateTime::utc(d->year(), d->month(), d->day());
}

// The first date that can be entered: today, or the field's date when that lies before today.
QDate receivementFirstDate(const std::optional<QDate>& current)
{
    // With today the 10th, a saved date of the 3rd gives the 3rd, so the old date remains valid in
    // its field; a saved date of the 20th, or none, gives the 10th.
    const QDate today = localNow().date();
    return current && *current < today ? *current : today;
}

// saved: the date the edited receivement was loaded with, which may stay in the past.
QWidget* receivementDateField(const QString& name, const QString& label, const Wrapped<api::DateTime>& value,
                              const std::optional<api::DateTime>& saved,
                              std::function<void(std::optional<QDate>)> onChanged)
{
    GlobalDateFieldOptions o;
    o.label = label;
    o.initialDate = receivementLocalDate(value);
    // The lower bound comes from the saved date and not from the current value, so a date changed
    // in the dialog does not move it.
    o.firstDate = receivementFirstDate(receivementLocalDate(Wrapped<api::DateTime>{saved}));
    o.onChanged = std::move(onChanged);
    // Submitting a date moves the focus to the right of whatever has it at that moment; without a
    // focused widget nothing happens.
    o.onSubmitted = [](std::optional<QDate>) {
        if (QWidget* focus = QApplication::focusWidget())
            moveFocusInDirection(focus, FocusDirection::right);
    };
    auto* field = new GlobalDateFieldWidget(o);
    field->setObjectName(name);
    field->setFixedWidth(180);
    return field;
}

// What the dialog's callbacks share. The open coroutine owns it through a shared_ptr; the
// callbacks keep weak_ptrs, so they find nothing once open has returned.
struct ReceivementDialogParts {
    std::shared_ptr<PurchaseOrderReceivementCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QPointer<QWidget> context;
    // One outcome per backend action; each is fed with its own part of the cubit's state on every
    // change and runs its callback from there.
    OrderActionOutcome create;
    OrderActionOutcome update;
    OrderActionOutcome remove;
    std::function<QCoro::Task<void>(QWidget*, PurchaseOrder, Receivement)> notifyCustomers;
    // Stays empty when the dialog is merely closed. It must be set before the dialog is popped, as
    // open returns it afterwards.
    std::optional<PurchaseOrderReceivementDialogResult> result;
    // Set once by completeReceivement so that a second completion cannot ask about notifications
    // or pop the dialog again.
    bool completing = false;
};

// Ends a successful create or update: offers to notify customers where that applies, then stores
// the result and closes the dialog.
QCoro::Task<void> completeReceivement(std::weak_ptr<ReceivementDialogParts> weak, std::optional<Receivement> written)
{
    auto p = weak.lock();
    if (!p || p->completing)
        co_return;
    p->completing = true;
    // A copy, not a reference: it is still needed after the wait below, during which the cubit's
    // state may change.
    const PurchaseOrderReceivementState state = p->cubit->state();
    const DeviceManager& device = DeviceManager::instance();
    const bool sms = device.hasDeviceInfo() && device.deviceInfo().tenantHasSMSExtension();
    if (written && state.purchaseOrder.data && state.shouldShowNotificationDialog(*written, sms)) {
        QPointer<GlobalDialog> dialog = p->dialog;
        auto notify = p->notifyCustomers;
        // The strong reference is dropped for the duration of the question, so the wait does not
        // keep the dialog's shared parts alive. They are locked again afterwards, and if they are
        // gone there is no dialog left to finish.
        p.reset();
        if (dialog && notify) {
            auto asking = notify(dialog.data(), *state.purchaseOrder.data, *written);
            co_await std::move(asking);
        }
        p = weak.lock();
        if (!p)
            co_return;
    }
    // Stored before the pop. The purchase order is the one from the state copied above, so the
    // caller gets the order the notification question was based on.
    p->result = PurchaseOrderReceivementDialogResult{written, state.purchaseOrder.data};
    if (p->dialog)
        p->dialog->pop();
}

// Asks before closing when rows are selected, because their input would be lost. An existing
// receivement opened in mode confirm closes without the question.
QCoro::Task<void> confirmReceivementClose(std::weak_ptr<ReceivementDialogParts> weak)
{
    auto p = weak.lock();
    if (!p || !p->dialog)
        co_return;
    const PurchaseOrderReceivementState& s = p->cubit->state();
    const bool editingConfirmation = s.mode == ReceivementModeENUM::confirm && s.isExistingReceivement();
    if (s.isAnySelected() && !editingConfirmation) {
        GlobalConfirmDialogOptions o;
        o.bodyText = AppLocalizations::current().dialogCloseConfirmationText(
            nounInText(AppLocalizations::current().receivement()));
        QPointer<GlobalDialog> dialog = p->dialog;
        // Released while the question is open, as in completeReceivement, and locked again once
        // there is an answer.
        p.reset();
        auto asking = GlobalConfirmDialog::open(dialog.data(), GlobalConfirmDialogType::close, o);
        const std::optional<bool> answer = co_await std::move(asking);
        p = weak.lock();
        // Dismissing the question yields no answer and counts as no, so the dialog stays open.
        if (!answer.value_or(false) || !p || !p->dialog)
            co_return;
    }
    // No result is set here, so open returns an empty optional, which callers can tell apart from
    // a delete.
    p->dialog->pop();
}

// Asks first and deletes on a clear yes only. The closing of the dialog is not done here: it
// follows from the cubit's delete state through the remove outcome set up in open.
QCoro::Task<void> confirmReceivementDelete(std::weak_ptr<PurchaseOrderReceivementCubit> weak, QPointer<QWidget> where)
{
    if (!where)
        co_return;
    auto asking = GlobalConfirmDialog::open(where.data(), GlobalConfirmDialogType::delete_, {});
    const std::optional<bool> answer = co_await std::move(asking);
    auto c = weak.lock();
    if (!answer.value_or(false) || !c)
        co_return;
    auto deleting = c->onDeleteReceivement();
    co_await std::move(deleting);
}

// The controls for the selected rows live while rows stay selected: a field keeps its text and
// caret while the state follows it; only what shows state is made again.
struct ReceivementActionViews {
    QPointer<QWidget> warehouse;
    // The warehouse count and selected uid the dropdown was built from; a different key means it
    // has to be built again.
    QString warehouseKey;
    QPointer<QWidget> text;
    QPointer<QWidget> etd;
    QPointer<QWidget> eta;
    QPointer<QWidget> remove;
    QPointer<QWidget> submit;
    // The text the submit button was built with, compared on each build to see whether the button
    // still fits.
    QString submitLabel;
};

// Returns the controls in display order, reusing those in views that still exist. It is called
// again as the state changes, so anything created here without a check would lose its text and
// caret.
QList<QWidget*> receivementSelectedActions(ReceivementActionViews& views,
                                           std::weak_ptr<PurchaseOrderReceivementCubit> weak,
                                           const PurchaseOrderReceivementState& state, std::function<void()> submit,
                                           PurchaseOrderReceivementFocusManager* focus)
{
    const AppLocalizations& l = AppLocalizations::current();
    // With three warehouses and the one with uid "w2" selected the key is "3|w2"; with none
    // selected it is "3|". Loading the list or selecting another warehouse therefore rebuilds the
    // dropdown.
    const QString warehouseKey =
        QStringLiteral("%1|%2")
            .arg(state.warehouses.size())
            .arg(state.selectedWarehouse.value ? state.selectedWarehouse.value->warehouseUid : QString());
    if (!views.warehouse || views.warehouseKey != warehouseKey) {
        // Deleted later rather than at once, because this build may have been set off by the old
        // dropdown's own onChanged.
        if (views.warehouse)
            views.warehouse->deleteLater();
        WarehouseAccessDropdownOptions w;
        w.warehouses = state.warehouses;
        if (state.selectedWarehouse.value)
            w.selectedWarehouseUid = state.selectedWarehouse.value->warehouseUid;
        w.width = 220;
        w.focusNode = focus ? focus->selectedActionInitialFocusNode() : nullptr;
        // An emptied choice is ignored, so the cubit keeps the warehouse it had.
        w.onChanged = [weak](const std::optional<WarehouseAccess>& chosen) {
            if (auto c = weak.lock(); c && chosen)
                c->onWarehouseChanged(*chosen);
        };
        auto* warehouse = new WarehouseAccessDropdownWidget(w);
        warehouse->setObjectName(QStringLiteral("receivementWarehouse"));
        views.warehouse = warehouse;
        views.warehouseKey = warehouseKey;
    }
    const bool confirm = state.mode == ReceivementModeENUM::confirm;
    // One slot serves both modes: the supplier's order reference in confirm, the package slip
    // otherwise. The text is read from the state at creation only; afterwards the field leads and
    // the cubit follows.
    if (!views.text) {
        GlobalTextFieldOptions t;
        t.label = confirm ? l.supplierOrderReference() : l.packageSlip();
        t.initialText = (confirm ? state.supplierOrderReference.value : state.packageSlip.value).value_or(QString());
        t.onChanged = [weak, confirm](const QString& text) {
            auto c = weak.lock();
            if (!c)
                return;
            if (confirm)
                c->onSupplierOrderReferenceChanged(text);
            else
                c->onPackageSlipChanged(text);
        };
        auto* text = new GlobalTextFieldWidget(t);
        text->setObjectName(confirm ? QStringLiteral("receivementSupplierReference")
                                    : QStringLiteral("receivementPackageSlip"));
        text->setFixedWidth(200);
        views.text = text;
    }
    QList<QWidget*> out = {views.warehouse.data(), views.text.data()};
    if (confirm) {
        const std::optional<Receivement>& saved = state.existingReceivement.data;
        // The saved date is read when the field is first made, so the receivement must be loaded
        // by then for a past date to be accepted. An empty optional means the field is made
        // without such an exception.
        if (!views.etd)
            views.etd =
                receivementDateField(QStringLiteral("receivementEtd"), l.etd(), state.expectedDispatch,
                                     saved ? saved->expectedDispatch : std::nullopt, [weak](std::optional<QDate> d) {
                                         if (auto c = weak.lock())
                                             c->onExpectedDispatchChanged(receivementDateValue(d));
                                     });
        if (!views.eta)
            views.eta =
                receivementDateField(QStringLiteral("receivementEta"), l.eta(), state.expectedArrival,
                                     saved ? saved->expectedArrival : std::nullopt, [weak](std::optional<QDate> d) {
                                         if (auto c = weak.lock())
                                             c->onExpectedArrivalChanged(receivementDateValue(d));
                                     });
        out << views.etd.data() << views.eta.data();
        if (state.isExistingReceivement()) {
            if (!views.remove) {
                auto* remove = new GlobalButton(GlobalButtonKind::secondary, l.delete_(),
                                                [weak] {
                                                    // The focused widget at the time of the press serves
                                                    // as the place to open the question from;
                                                    // confirmReceivementDelete ends quietly if there is
                                                    // none.
                                                    QPointer<QWidget> where = QApplication::focusWidget();
                                                    spawn(confirmReceivementDelete(weak, where),
                                                          QStringLiteral("delete receivement"));
                                                },
                                                {.destructive = true, .symbol = ViewGlyph::deleteOutline});
                remove->setObjectName(QStringLiteral("receivementDelete"));
                views.remove = remove;
            }
            out << views.remove.data();
        }
    }
    // Mode receive has one label. Mode confirm says update when an existing receivement is being
    // edited and create otherwise, so the label can change once loading has finished.
    const QString label = !confirm ? l.receive() : (state.isExistingReceivement() ? l.update() : l.create());
    if (!views.submit || views.submitLabel != label) {
        if (views.submit)
            views.submit->deleteLater();
        // The submit callback is taken over only when a button is made. While the label stays the
        // same the existing button keeps the callback it got first, and the one passed to this
        // call is dropped.
        auto* button = GlobalButtonPrimary::submit(std::move(submit), {.fixedWidth = 200}, label);
        button->setObjectName(QStringLiteral("receivementSubmit"));
        views.submit = button;
        views.submitLabel = label;
    }
    out << views.submit.data();
    return out;
}

} // namespace

// ---- Focus ----------------------------------------------------------------------------------------

QList<PurchaseOrderReceivementActionItem>
PurchaseOrderReceivementFocusManager::withoutPackages(const QList<PurchaseOrderReceivementActionItem>& lines)
{
    // Package parents have no quantity field, so the focus manager must not know them; otherwise
    // moving to the next line could stop at a row with nothing to focus.
    QList<PurchaseOrderReceivementActionItem> out;
    for (const auto& l : lines)
        if (!l.isPackageParent())
            out.append(l);
    return out;
}

// Filters in the same way as updateItems, so the set of focusable lines does not depend on which
// of the two supplied it.
void PurchaseOrderReceivementFocusManager::init(const QList<PurchaseOrderReceivementActionItem>& lines)
{
    GlobalItemsActionDialogFocusManager::init(withoutPackages(lines));
}

void PurchaseOrderReceivementFocusManager::updateItems(const QList<PurchaseOrderReceivementActionItem>& lines)
{
    GlobalItemsActionDialogFocusManager::updateItems(withoutPackages(lines));
}

// ---- Quantity cell --------------------------------------------------------------------------------

QuantityInputCell::QuantityInputCell(std::shared_ptr<PurchaseOrderReceivementCubit> cubit,
                                     const PurchaseOrderReceivementActionItem& row,
                                     PurchaseOrderReceivementFocusManager* focus, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_row(row)
{
    // The field shares the row's focus node with the focus manager, which is how keyboard moves
    // between lines reach this editor. Changes go through onChangeQuantity, which decides whether
    // to act now or wait for more typing.
    setObjectName(QStringLiteral("receivementQuantityCell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GlobalListItemNumberFieldOptions o;
    o.initialValue = row.input.quantity;
    o.allowDecimal = true;
    o.allowNegative = true;
    o.focusNode = focus ? focus->getItemFocusNode(row.itemUid()) : nullptr;
    o.onChanged = [this](qint64 value) { onChangeQuantity(value); };
    // The focus manager is not owned here, so it is held by a pointer that turns null if it is
    // destroyed before the field.
    QPointer<PurchaseOrderReceivementFocusManager> f = focus;
    o.onSubmitted = [f] {
        if (f)
            f->onFocusNext(QApplication::focusWidget());
    };
    m_field = new GlobalListItemNumberFieldWidget(o);
    m_field->setFixedHeight(48);
    m_field->lineEdit()->setObjectName(QStringLiteral("receivementQuantityEdit"));
    // An emptied field counts as 0.
    connect(m_field->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited is emitted for the user's typing and not for text set by code, so resetting
        // the field from the state does not come back here as an input of 0.
        if (text.trimmed().isEmpty())
            onChangeQuantity(0);
    });
    layout->addWidget(m_field);
}

// Takes the new row without rebuilding the field. The field's value is set only if the quantity
// differs from the previous row's, so a change of note or reservations leaves text and caret
// alone.
void QuantityInputCell::setRow(const PurchaseOrderReceivementActionItem& row)
{
    // Compared before m_row is overwritten; the other way round the two would always be equal.
    const bool quantityChanged = row.input.quantity != m_row.input.quantity;
    m_row = row;
    if (quantityChanged)
        m_field->setInitialValue(row.input.quantity);
}

// Counts the digits before the decimal point of a quantity held in hundredths, without the sign:
// 1250 is 12.50 and gives 2, while 50 is 0.50 and gives 1, as zero still has one digit.
int QuantityInputCell::wholeUnitDigits(qint64 hundredths)
{
    // not shown: its digits are counted
    return int(QString::number(std::llabs(hundredths) / 100).size());
}

// Decides when a typed value is acted on. Values that may open a question are held back while they
// look half typed; the rest go to the cubit at once.
void QuantityInputCell::onChangeQuantity(qint64 value)
{
    const qint64 reserved = receivement_rules::reservationsQuantity(m_row.input.selectedReservations);
    // Two things can lead to a question: a line that needs serial numbers, and a quantity below
    // what is already reserved on it.
    const bool mayAsk = m_row.item.isSerialnumberRequiredOnReceive() || value < reserved;
    // With 12.00 unfinished, typing "1" gives 100, which has one whole digit against two, so it
    // may be the start of "12" and waits. Typing "12" has as many digits and goes through
    // directly. A value of 0 is treated as complete.
    const bool mayBeIncomplete = value != 0 && wholeUnitDigits(value) < wholeUnitDigits(m_row.quantityUnfinished());
    QPointer<QuantityInputCell> alive = this;
    if (mayAsk && mayBeIncomplete) {
        // The cell can be replaced before the debouncer fires, hence the guarded pointer instead
        // of a bare this.
        m_debouncer.run([alive, value] {
            if (alive)
                spawn(alive->onQuantityChanged(value), QStringLiteral("receivement quantity"));
        });
        return;
    }
    // Drops a held-back earlier value. Without this the "1" from typing "12" could be applied
    // after the 12.
    m_debouncer.cancel();
    spawn(onQuantityChanged(value), QStringLiteral("receivement quantity"));
}

// Applies a quantity, and when it no longer covers the chosen reservations asks which of them to
// keep. After each wait the cell and the cubit may be gone, which is why both are checked before
// further use.
QCoro::Task<void> QuantityInputCell::onQuantityChanged(qint64 value)
{
    QPointer<QuantityInputCell> alive = this;
    std::weak_ptr<PurchaseOrderReceivementCubit> weak = m_cubit;
    const QString uid = m_row.itemUid();
    // The cubit's row is preferred to m_row, which is only as recent as the last setRow.
    const ReceivementRow row = m_cubit->state().getItem(uid).value_or(m_row);
    const qint64 reserved = receivement_rules::reservationsQuantity(row.input.selectedReservations);
    // Reserved 5.00 and entered 8.00: the reservations still fit, so just the quantity is sent and
    // the other two parts of the update are left out.
    if (value >= reserved) {
        auto changing = m_cubit->onItemChanged(uid, {value, std::nullopt, std::nullopt});
        co_await std::move(changing);
        co_return;
    }
    const QList<OrderItemReservation> candidates = receivement_rules::reservationsThatReceivementCanUse(row);
    auto reading = m_cubit->fetchOrdersForReservations(candidates);
    const QHash<QString, Order> orders = co_await std::move(reading);
    if (!alive)
        co_return;
    auto asking = PurchaseOrderReceivementReservationDialog::open(this, candidates, row.input.selectedReservations,
                                                                  value, orders, row.item.productName);
    const auto answer = co_await std::move(asking);
    auto c = weak.lock();
    if (!alive || !c)
        co_return;
    // A dismissed dialog leaves the previous choice in place, which normally still exceeds the
    // quantity and so ends in the reset below.
    const QList<OrderItemReservation> chosen = answer ? answer->selectedReservations : row.input.selectedReservations;
    // Entered 3.00 with 5.00 reserved: keeping reservations of 2.00 passes, keeping 4.00 does not.
    // In the second case the field returns to the quantity the cubit holds now, so that screen and
    // state agree again.
    if (value < receivement_rules::reservationsQuantity(chosen)) {
        const ReceivementRow now = c->state().getItem(uid).value_or(row);
        m_field->setInitialValue(now.input.quantity);
        co_return;
    }
    auto changing = c->onItemChanged(uid, {value, std::nullopt, chosen});
    co_await std::move(changing);
}

// ---- Table ------------------------------------------------------------------------------------------

PurchaseOrderReceivementTableBody::PurchaseOrderReceivementTableBody(
    std::shared_ptr<PurchaseOrderReceivementCubit> cubit, PurchaseOrderReceivementFocusManager* focus, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_focus(focus), m_mode(m_cubit->state().mode),
      m_serialColumn(receivementShowsSerialColumn(m_cubit->state())),
      m_receivedWidth(receivementReceivedColumnWidth(m_cubit->state().allItems))
{
    // The initialisers above read m_cubit after the parameter was moved into it, so m_cubit has to
    // be declared before the members computed from it. Mode and serial column are fixed from here
    // on; the received width is adjusted in render.
    setObjectName(QStringLiteral("receivementBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_markAll = orderActionMarkAll(m_cubit, QStringLiteral("receivementMarkAll"));
    auto* titles = new QWidget;
    titles->setObjectName(QStringLiteral("receivementTitles"));
    m_titles = new QHBoxLayout(titles);
    QWidget* header = orderActionHeader(QStringLiteral("receivementHeader"), m_markAll, titles);
    auto* rows = new PurchaseOrderReceivementRowsColumn(4);
    rows->setObjectName(QStringLiteral("receivementRows"));
    m_rowsView = rows;
    m_hintsSlot = orderActionBodyFrame(column, header, new GlobalSingleChildScrollViewWidget(rows));
    // The body is the context object, so the connection ends with it and render cannot run on a
    // destroyed body.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    if (m_focus)
        connect(m_focus, &ItemsActionFocusManagerBase::changed, this, [this] { rebuildHints(); });
    // Drawn once by hand, because the signals connected above report later changes only.
    render();
    rebuildHints();
}

// Must match the number of entries in receivementColumns for the same serial setting.
int PurchaseOrderReceivementTableBody::columnCount() const { return m_serialColumn ? 7 : 6; }

// Names each order once, sorted as text, and cuts after two. Reservations on orders 103, 101, 102
// and 101 give "101, 102 +1", where the number counts further orders and not reservations.
QString PurchaseOrderReceivementTableBody::reservationLabel(const QList<OrderItemReservation>& selected)
{
    QStringList numbers;
    for (const auto& r : selected)
        if (!numbers.contains(r.orderNumber))
            numbers << r.orderNumber;
    std::sort(numbers.begin(), numbers.end());
    if (numbers.size() <= 2)
        return numbers.join(QStringLiteral(", "));
    return numbers.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral(" +") + QString::number(numbers.size() - 2);
}

// Remakes the titles only when something they show has changed. It runs on every render, and
// replacing them each time would destroy a header in the middle of use.
void PurchaseOrderReceivementTableBody::renderHeader()
{
    const PurchaseOrderReceivementState& s = m_cubit->state();
    // Sort column, direction and received width; -1 stands for no sort column. A title that comes
    // to depend on anything else needs that in the key too.
    const QString key =
        QStringLiteral("%1-%2-%3").arg(s.sortBy ? int(*s.sortBy) : -1).arg(int(s.sortDirection)).arg(m_receivedWidth);
    if (key == m_headerKey)
        return;
    m_headerKey = key;
    // A click on a sortable title can lead here through the cubit while that title is still
    // handling its mouse press, so the old widgets are hidden now and deleted later. The layout
    // items taken out belong to this code and are deleted directly.
    while (QLayoutItem* item = m_titles->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<PurchaseOrderReceivementCubit> weak = m_cubit;
    auto sortable = [&](PurchaseOrderReceivementSortColumnENUM column, const QString& label, const char* name) {
        // The toggle callback outlives this function, so it captures the column by value and the
        // cubit weakly, although the surrounding lambda works by reference.
        auto* header = new ReceivementSortableHeader(label, s.sortBy == column, s.sortDirection, [weak, column] {
            if (auto c = weak.lock())
                c->onSortToggled(column);
        });
        header->setObjectName(QLatin1String(name));
        return header;
    };
    QList<QWidget*> titles = {
        orderActionBoldText(l.quantity()),
        orderActionBoldText(l.received()),
        sortable(PurchaseOrderReceivementSortColumnENUM::productSku, l.sku(), "receivementSortSku"),
        sortable(PurchaseOrderReceivementSortColumnENUM::productName, l.name(), "receivementSortName"),
        orderActionBoldText(l.note()),
        orderActionBoldText(l.reservations())};
    if (m_serialColumn)
        titles << orderActionBoldText(l.serialNumber());
    // Uses the same column description as the rows, which keeps titles and cells aligned.
    orderActionColumns(m_titles, receivementColumns(m_serialColumn, m_receivedWidth), titles);
}

// The pieces of a made row that updateRow changes in place. The pointers are guarded because rows
// and cells are deleted independently of this record.
struct PurchaseOrderReceivementTableBody::RowParts {
    QPointer<QuantityInputCell> quantity;
    QPointer<GlobalItemsActionDialogActionItemWidget> item;
    // The column holders of the cells, left to right.
    QList<QPointer<QWidget>> holders;
};

namespace {

// Positions in receivementColumns, in the list built by cells() and in RowParts::holders; all of
// them have to change together. The serial index is valid only while the serial column is shown.
constexpr int kReceivementReceivedColumn = 1;
constexpr int kReceivementNoteColumn = 4;
constexpr int kReceivementReservationColumn = 5;
constexpr int kReceivementSerialColumn = 6;

// What the reservation cell shows: nothing, the chosen orders, or the choice button and whether it is enabled.
QString receivementReservationCellKey(const ReceivementRow& row, ReceivementModeENUM mode)
{
    // Follows the same decisions as reservationCell, and updateRow relies on that: if the two
    // differed, a cell could keep showing an old state. A quantity going from 0 to 100 turns
    // "choose:off" into "choose:on", whereas 100 to 200 leaves the key and the button as they are.
    QSet<QString> chosenLines;
    for (const auto& r : row.input.selectedReservations)
        chosenLines.insert(r.orderItemUid);
    if (receivement_rules::reservationsThatReceivementCanUse(row, chosenLines).isEmpty())
        return {};
    if (!row.input.selectedReservations.isEmpty())
        return QStringLiteral("chosen:")
            + PurchaseOrderReceivementTableBody::reservationLabel(row.input.selectedReservations);
    if (mode != ReceivementModeENUM::confirm)
        return {};
    return row.input.quantity == 0 ? QStringLiteral("choose:off") : QStringLiteral("choose:on");
}

// The counterpart of serialCell: an empty key for a package parent or a line with nothing to show,
// "required" while the numbers are missing, otherwise the numbers themselves.
QString receivementSerialCellKey(const ReceivementRow& row)
{
    if (row.isPackageParent())
        return {};
    if (row.item.isSerialnumberRequiredOnReceive() && row.input.serialnumbers.isEmpty())
        return QStringLiteral("required");
    return row.input.serialnumbers.join(QLatin1Char('\n'));
}

// Puts cell (an empty one for none) in the holder in place of the one there; tells whether the
// focus was inside the old one, and the name of the widget that had it.
bool receivementReplaceCell(QWidget* holder, QWidget* cell, Qt::Alignment align, QString* focusedName)
{
    // The holder must have a QHBoxLayout, as the cast is unchecked.
    auto* layout = static_cast<QHBoxLayout*>(holder->layout());
    bool hadFocus = false;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Checked before the old cell is hidden, because hiding a focused widget makes Qt move
            // the focus elsewhere.
            if (QWidget* focused = QApplication::focusWidget(); focused && (w == focused || w->isAncestorOf(focused))) {
                hadFocus = true;
                *focusedName = focused->objectName();
            }
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // A plain widget stands in for an empty cell, so the holder keeps one item in its layout.
    layout->addWidget(cell ? cell : new QWidget, 1, align);
    return hadFocus;
}

// The widget of the same name in the new cell that can take the focus, else none.
QWidget* receivementFocusIn(QWidget* cell, const QString& name)
{
    if (!cell)
        return nullptr;
    // The cell itself is tried first, since findChildren looks at descendants only. The focus
    // policy check passes over widgets of that name that cannot take the focus.
    if (cell->objectName() == name && cell->focusPolicy() != Qt::NoFocus)
        return cell;
    if (!name.isEmpty())
        for (QWidget* w : cell->findChildren<QWidget*>(name))
            if (w->focusPolicy() != Qt::NoFocus)
                return w;
    return nullptr;
}

} // namespace

// Tries to bring an existing row up to date without remaking it, so that typing is not
// interrupted. False means nothing was touched and the caller has to make the row anew.
bool PurchaseOrderReceivementTableBody::updateRow(const PurchaseOrderReceivementActionItem& was,
                                                  const PurchaseOrderReceivementActionItem& row)
{
    const std::shared_ptr<RowParts> parts = m_parts.value(row.itemUid());
    // A changed order line or finished state affects cells that are not handled below, such as the
    // name, the received text and the kind of quantity cell.
    if (!parts || !parts->item || was.item != row.item || was.isFinished() != row.isFinished())
        return false;
    const QList<OrderActionColumn> columns = receivementColumns(m_serialColumn, m_receivedWidth);
    // The holders are addressed by column index below, so their count must fit the layout and none
    // may have been deleted.
    if (parts->holders.size() != columns.size())
        return false;
    for (const auto& holder : parts->holders)
        if (!holder)
            return false;
    // Empty for finished lines and package parents, which have no quantity editor.
    if (parts->quantity)
        parts->quantity->setRow(row);
    parts->item->setSelected(row.isSelected());
    QWidget* refocus = nullptr;
    auto replace = [&](int column, QWidget* cell) {
        QString focusedName;
        // Remembers where the focus should go if it was inside the replaced cell: the widget of
        // the same name in the new cell, or the row's button if there is none. This happens for
        // instance when the choice button gives way to the chosen orders.
        if (receivementReplaceCell(parts->holders[column], cell, columns[column].align, &focusedName) && !refocus) {
            refocus = receivementFocusIn(cell, focusedName);
            if (!refocus)
                refocus = parts->item->listItem()->rowButton();
        }
    };
    if (!row.isPackageParent() && was.input.note != row.input.note)
        replace(kReceivementNoteColumn, noteCell(row));
    if (receivementReservationCellKey(was, m_mode) != receivementReservationCellKey(row, m_mode))
        replace(kReceivementReservationColumn, row.isPackageParent() ? nullptr : reservationCell(row));
    if (m_serialColumn && receivementSerialCellKey(was) != receivementSerialCellKey(row))
        replace(kReceivementSerialColumn, serialCell(row));
    // Done last, after all cells are in place.
    if (refocus)
        FocusNodeX::requestFocus(refocus);
    return true;
}

// Brings the table in line with the cubit's state. The order matters: width before titles, the
// focus noted before rows go, the changed rows next, then their placement, and the focus restored
// at the very end.
void PurchaseOrderReceivementTableBody::render()
{
    const PurchaseOrderReceivementState& state = m_cubit->state();
    // Rows already made follow a received column made wider or narrower by the order's quantities.
    if (const int width = receivementReceivedColumnWidth(state.allItems); width != m_receivedWidth) {
        m_receivedWidth = width;
        for (const auto& parts : std::as_const(m_parts))
            if (parts->holders.size() > kReceivementReceivedColumn && parts->holders[kReceivementReceivedColumn])
                parts->holders[kReceivementReceivedColumn]->setFixedWidth(width);
    }
    // Comes after the width update because the width is part of the header's key.
    renderHeader();
    // Set only on a difference, so an unchanged checkbox is left alone on each render.
    if (m_markAll->value() != state.isAllSelected())
        m_markAll->setValue(state.isAllSelected());
    const QList<ReceivementRow> visible = state.visibleItems();
    QStringList uids;
    for (const ReceivementRow& r : visible)
        uids << r.itemUid();
    // Noted before any row is hidden or replaced, as either would move the focus. The object name
    // is what finds the matching widget in a remade row.
    QString focusedUid;
    QString focusedName;
    if (QWidget* focused = QApplication::focusWidget())
        for (auto it = m_rowWidgets.cbegin(); it != m_rowWidgets.cend(); ++it)
            if (it.value()->isAncestorOf(focused)) {
                focusedUid = it.key();
                focusedName = focused->objectName();
            }
    // Rows no longer shown go.
    const QSet<QString> shown(uids.cbegin(), uids.cend());
    for (auto it = m_rowWidgets.begin(); it != m_rowWidgets.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        // The line and parts records go with the widget, so a row that is shown again counts as
        // not made yet. m_memory is kept, and with it the last quantity seen.
        m_lines.remove(it.key());
        m_parts.remove(it.key());
        it = m_rowWidgets.erase(it);
    }
    // Counts the made rows whose line has changed. It is an upper estimate, since some of them
    // will be updated in place; rows not made yet do not count.
    int toMake = 0;
    for (const ReceivementRow& row : visible)
        if (const auto had = m_lines.constFind(row.itemUid()); had != m_lines.cend() && !(*had == row))
            ++toMake;
    // Many rows made at once are made while the rows are hidden, so they are laid out once.
    const bool hideWhileMaking = toMake > 1 && m_rowsView->isVisible();
    if (hideWhileMaking)
        m_rowsView->hide();
    QWidget* refocus = nullptr;
    bool rowsChanged = false;
    // Set before any row is made or placed, because makeShownRow and the builder given to setRows
    // read their lines from it.
    m_shown = visible;
    for (const ReceivementRow& row : visible) {
        // Runs for rows without a widget too, so that a quantity change on a line outside the view
        // is also noticed.
        checkAutomaticChoice(row);
        const QString uid = row.itemUid();
        const auto had = m_lines.constFind(uid);
        // A row not made yet is made from the line when it comes near the view.
        if (had == m_lines.cend())
            continue;
        if (had != m_lines.cend() && *had == row)
            continue;
        // The stored line must be replaced after an in-place update as well; otherwise the next
        // render would compare against the old one and do the work again.
        if (had != m_lines.cend() && updateRow(*had, row)) {
            m_lines.insert(uid, row);
            continue;
        }
        QWidget* made = makeRow(row);
        ++m_rowsMadeAgain;
        if (QWidget* old = m_rowWidgets.value(uid)) {
            old->hide();
            old->deleteLater();
        }
        m_rowWidgets.insert(uid, made);
        rowsChanged = true;
        m_lines.insert(uid, row);
        if (uid != focusedUid)
            continue;
        // Prefers the widget with the same name, typically the quantity edit, so the user can go
        // on where they were. The row's button is the fallback when it no longer exists, for
        // example because the line is now finished.
        if (!focusedName.isEmpty())
            for (QWidget* w : made->findChildren<QWidget*>(focusedName))
                if (w->focusPolicy() != Qt::NoFocus) {
                    refocus = w;
                    break;
                }
        if (!refocus)
            if (auto* item = made->findChild<GlobalListItem*>())
                refocus = item->rowButton();
    }
    if (rowsChanged || uids != m_uids) {
        // Another order or set: the rows move, only those new are made.
        QList<QWidget*> placed;
        // Rows not made yet are placed as null; the builder below makes them later, by their index
        // in m_shown.
        for (const QString& uid : std::as_const(uids))
            placed << m_rowWidgets.value(uid);
        m_uids = uids;
        m_rowsView->setRows(placed, [this](int index) -> QWidget* {
            if (index < 0 || index >= m_shown.size())
                return nullptr;
            return makeShownRow(m_shown.at(index).itemUid());
        });
    }
    // The first line's row is made at once: focus goes there when the dialog opens.
    if (m_focus && !m_focus->itemNodeUids().isEmpty())
        ensureRowWidget(m_focus->itemNodeUids().first());
    // Shown again before the focus is restored, as a hidden widget cannot take it.
    if (hideWhileMaking)
        m_rowsView->show();
    if (refocus) {
        FocusNodeX::requestFocus(refocus);
        // Puts the caret behind the text without selecting it, so that continued typing appends
        // and does not overwrite.
        if (auto* edit = qobject_cast<QLineEdit*>(refocus))
            edit->end(false);
    }
}

// Returns the row's widget, making it ahead of time if needed. A row made here has to be handed to
// the rows view at its index, which would otherwise still regard that place as empty. Null means
// the uid is not among the shown lines.
QWidget* PurchaseOrderReceivementTableBody::ensureRowWidget(const QString& uid)
{
    if (QWidget* made = m_rowWidgets.value(uid))
        return made;
    QWidget* made = makeShownRow(uid);
    if (made)
        m_rowsView->adoptRow(int(m_uids.indexOf(uid)), made);
    return made;
}

QWidget* PurchaseOrderReceivementTableBody::makeShownRow(const QString& uid)
{
    const auto at = std::find_if(m_shown.cbegin(), m_shown.cend(),
                                 [&](const PurchaseOrderReceivementActionItem& r) { return r.itemUid() == uid; });
    if (at == m_shown.cend())
        return nullptr;
    QWidget* made = makeRow(*at);
    m_rowWidgets.insert(uid, made);
    // Records the line the widget was made from, which is what later renders compare with; having
    // an entry in m_lines is also what marks the row as made.
    m_lines.insert(uid, *at);
    return made;
}

// Chooses the reservation for the user when there is only one sensible option. In mode confirm, a
// line going from 0 to 10.00 with a single usable reservation of 4.00 gets it; entering 3.00 does
// not, as it would not cover the 4.00.
void PurchaseOrderReceivementTableBody::checkAutomaticChoice(const PurchaseOrderReceivementActionItem& row)
{
    RowMemory& memory = m_memory[row.itemUid()];
    const qint64 quantity = row.input.quantity;
    const std::optional<qint64> previous = memory.lastQuantity;
    // Updated before any return, so the next call compares with the quantity seen in this one.
    memory.lastQuantity = quantity;
    // Back at 0 the line may be chosen for again the next time a quantity is entered.
    if (quantity == 0) {
        memory.chosenAutomatically = false;
        return;
    }
    // The previous quantity must have been exactly 0. On the first sight of a line it is empty, so
    // quantities that were loaded with the receivement trigger nothing, and neither does going
    // from 3.00 to 5.00.
    if (memory.chosenAutomatically || m_mode != ReceivementModeENUM::confirm || previous != qint64(0)
        || !row.input.selectedReservations.isEmpty())
        return;
    const QList<OrderItemReservation> usable = receivement_rules::reservationsThatReceivementCanUse(row);
    if (usable.size() != 1 || quantity < usable.first().quantity)
        return;
    // Set before the change is sent, so that renders in the meantime do not schedule it twice, and
    // a choice the user removes is not made again.
    memory.chosenAutomatically = true;
    std::weak_ptr<PurchaseOrderReceivementCubit> weak = m_cubit;
    const QString uid = row.itemUid();
    const OrderItemReservation only = usable.first();
    // Postponed to the event loop because this runs inside render, and changing the cubit here
    // would start another render in the middle of it.
    QTimer::singleShot(0, this, [weak, uid, only] {
        auto c = weak.lock();
        if (!c)
            return;
        // The row is read again when the timer fires, so the current quantity and note are sent
        // along; a line set back to 0 by then is left alone.
        const std::optional<ReceivementRow> now = c->state().getItem(uid);
        if (!now || now->input.quantity == 0)
            return;
        spawn(c->onItemChanged(uid, {now->input.quantity, now->input.note, QList<OrderItemReservation>{only}}),
              QStringLiteral("automatic reservation"));
    });
}

// Null leaves the cell empty: with no usable reservation, or outside mode confirm with none
// chosen. Any change to these decisions belongs in receivementReservationCellKey too.
QWidget* PurchaseOrderReceivementTableBody::reservationCell(const PurchaseOrderReceivementActionItem& row)
{
    const QList<OrderItemReservation>& selected = row.input.selectedReservations;
    QSet<QString> chosenLines;
    // The lines already chosen are passed along when asking for the usable reservations, so the
    // answer takes the present choice into account.
    for (const auto& r : selected)
        chosenLines.insert(r.orderItemUid);
    if (receivement_rules::reservationsThatReceivementCanUse(row, chosenLines).isEmpty())
        return nullptr;
    std::weak_ptr<PurchaseOrderReceivementCubit> weak = m_cubit;
    const QString uid = row.itemUid();
    QPointer<QWidget> self = this;
    // The candidates are those of the row when pressed: the cell outlives changes that show the same.
    auto choose = [weak, uid, self]() {
        // The values are passed as parameters because those are copied into the coroutine's frame.
        // Captures would live in the lambda object, which is gone by the time the coroutine
        // resumes.
        spawn(
            [](std::weak_ptr<PurchaseOrderReceivementCubit> weak, QString uid,
               QPointer<QWidget> self) -> QCoro::Task<void> {
                auto c = weak.lock();
                if (!c || !self)
                    co_return;
                const std::optional<ReceivementRow> row = c->state().getItem(uid);
                if (!row)
                    co_return;
                QSet<QString> chosenLines;
                for (const auto& r : row->input.selectedReservations)
                    chosenLines.insert(r.orderItemUid);
                const QList<OrderItemReservation> candidates =
                    receivement_rules::reservationsThatReceivementCanUse(*row, chosenLines);
                auto reading = c->fetchOrdersForReservations(candidates);
                const QHash<QString, Order> orders = co_await std::move(reading);
                if (!self)
                    co_return;
                auto asking = PurchaseOrderReceivementReservationDialog::open(
                    self.data(), candidates, row->input.selectedReservations, row->input.quantity, orders,
                    row->item.productName);
                const auto answer = co_await std::move(asking);
                c = weak.lock();
                if (!answer || !c || !self)
                    co_return;
                // Quantity and note may have changed while the dialog was open, so they are taken
                // from the row as it is now; just the reservations come from the answer.
                const std::optional<ReceivementRow> now = c->state().getItem(uid);
                if (!now)
                    co_return;
                auto changing =
                    c->onItemChanged(uid, {now->input.quantity, now->input.note, answer->selectedReservations});
                co_await std::move(changing);
            }(weak, uid, self),
            QStringLiteral("choose reservations"));
    };
    // Chosen reservations are shown in every mode and can be pressed to choose again; the button
    // for a first choice exists in mode confirm only.
    if (!selected.isEmpty()) {
        auto* button = new GlobalButton(GlobalButtonKind::text, reservationLabel(selected), choose, {.compact = true});
        button->setObjectName(QStringLiteral("receivementReservations"));
        return button;
    }
    if (m_mode != ReceivementModeENUM::confirm)
        return nullptr;
    // Disabled at quantity 0, where there is nothing to reserve from. The cell is replaced when
    // the quantity leaves or returns to 0, which switches the button.
    auto* button = new GlobalButton(GlobalButtonKind::primary, AppLocalizations::current().selectOrderLines(), choose,
                                    {.expandWidth = true, .disabled = row.input.quantity == 0, .compact = true});
    button->setObjectName(QStringLiteral("receivementSelectOrderLines"));
    nameRowButton(button, &AppLocalizations::selectOrderLines, [name = row.item.productName] { return name; });
    return button;
}

QWidget* PurchaseOrderReceivementTableBody::noteCell(const PurchaseOrderReceivementActionItem& row)
{
    std::weak_ptr<PurchaseOrderReceivementCubit> weak = m_cubit;
    const QString uid = row.itemUid();
    auto* field = new GlobalListItemTextDialogFieldWidget(row.input.note, [weak, uid](const QString& text) {
        auto c = weak.lock();
        if (!c)
            return;
        // The note is sent together with the quantity the line has now, since the one from when
        // the cell was made may be out of date. The reservations are left out of the update.
        const std::optional<ReceivementRow> now = c->state().getItem(uid);
        if (now)
            spawn(c->onItemChanged(uid, {now->input.quantity, text, std::nullopt}), QStringLiteral("receivement note"));
    });
    field->setObjectName(QStringLiteral("receivementNote"));
    return field;
}

QWidget* PurchaseOrderReceivementTableBody::serialCell(const PurchaseOrderReceivementActionItem& row)
{
    if (row.isPackageParent())
        return nullptr;
    // A missing required serial number takes precedence and shows a chip. Lines that do not need
    // numbers but have some still show them.
    if (row.item.isSerialnumberRequiredOnReceive() && row.input.serialnumbers.isEmpty())
        return orderActionRequiredChip();
    if (!row.input.serialnumbers.isEmpty())
        return orderActionText(row.input.serialnumbers.join(QStringLiteral(", ")), "receivementSerials");
    return nullptr;
}

// Builds the widgets in the order of receivementColumns; null stands for an empty cell. A package
// parent gets no quantity editor, note or reservations, as these belong to its components.
QList<QWidget*> PurchaseOrderReceivementTableBody::cells(const PurchaseOrderReceivementActionItem& row)
{
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderItem& i = row.item;
    const bool parent = row.isPackageParent();
    QWidget* input = nullptr;
    if (!parent) {
        // A finished line gets a mark in place of the editor, which is why updateRow refuses a
        // change of the finished state.
        input = row.isFinished() ? orderActionFinishedMark() : new QuantityInputCell(m_cubit, row, m_focus);
    } else if (!row.isFinished()) {
        // A line that cannot be received says why.
        auto* info = new QToolButton;
        info->setObjectName(QStringLiteral("receivementUnallowedInfo"));
        nameByCatalogue(info, &AppLocalizations::information);
        setButtonGlyph(info, ViewGlyph::info, 20);
        info->setAutoRaise(true);
        // Captures the order line by value, as the row it came from need not exist when the button
        // is clicked.
        connect(info, &QToolButton::clicked, this, [self = QPointer<QWidget>(this), i] {
            if (self)
                spawn(UnallowedReceivementItemsDialog::open(self, {i}), QStringLiteral("unallowed receivement"));
        });
        // Tab reaches it and Enter asks; the arrows still pass the line by.
        info->setFocusPolicy(Qt::TabFocus);
        markTabStopOnly(info);
        input = info;
    }
    QWidget* received = nullptr;
    // An unfinished package parent has an empty received cell; a finished one shows the mark here,
    // because its quantity cell stays empty.
    if (!parent)
        received =
            orderActionText(orderActionQuantityText(i.quantityReceived) + QLatin1Char(' ') + phraseInText(l.outOf())
                                + QLatin1Char(' ') + orderActionQuantityText(i.quantityOrdered),
                            "receivementReceivedOf", 2);
    else if (row.isFinished())
        received = orderActionFinishedMark();
    auto* name = new QWidget;
    auto* nameRow = new QHBoxLayout(name);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(6);
    if (row.isPackageComponent()) {
        auto* arrow = new SymbolIconView(kReceivementSubItemGlyph, 18, ThemeManager::instance().palette().textMedium);
        arrow->setObjectName(QStringLiteral("receivementSubItem"));
        nameRow->addWidget(arrow, 0, Qt::AlignVCenter);
    }
    nameRow->addWidget(orderActionText(i.productName, "receivementName"), 1);
    if (parent) {
        auto* chip = new GlobalChipWidget(
            {.dense = true, .backgroundColor = noticeInfoBackground(), .textColor = noticeInfoText()},
            l.packageProduct());
        chip->setObjectName(QStringLiteral("receivementPackageChip"));
        nameRow->addWidget(chip, 0, Qt::AlignVCenter);
    }
    QList<QWidget*> out = {input,
                           received,
                           orderActionText(i.productSku, "receivementSku"),
                           name,
                           parent ? nullptr : noteCell(row),
                           parent ? nullptr : reservationCell(row)};
    if (m_serialColumn)
        out << serialCell(row);
    return out;
}

// Makes a complete row and registers its parts under the uid, replacing an earlier record. Storing
// the widget and the line is left to the caller.
QWidget* PurchaseOrderReceivementTableBody::makeRow(const PurchaseOrderReceivementActionItem& row)
{
    ++m_rowsMade;
    const QString uid = row.itemUid();
    FocusNode* node = m_focus ? m_focus->getItemFocusNode(uid) : nullptr;
    // Read before cells() runs, because the new quantity cell is given the same focus node.
    QWidget* held = node ? node->widget() : nullptr;
    auto* cellsView = new QWidget;
    auto* cellRow = new QHBoxLayout(cellsView);
    const QList<QWidget*> made = cells(row);
    orderActionColumns(cellRow, receivementColumns(m_serialColumn, m_receivedWidth), made);
    orderActionNameCells(cellRow, m_titles->parentWidget(), receivementColumns(m_serialColumn, m_receivedWidth));
    auto parts = std::make_shared<RowParts>();
    // Null when the first cell is a mark, an info button or empty.
    parts->quantity = qobject_cast<QuantityInputCell*>(made.value(0));
    // The holders exist only after orderActionColumns has filled the layout, so they are collected
    // here, in column order.
    for (int i = 0; i < cellRow->count(); ++i)
        parts->holders << cellRow->itemAt(i)->widget();
    GlobalItemsActionDialogActionItemOptions o = orderActionLineOptions(
        m_cubit, m_focus.data(), row, node, held, cellsView, QStringLiteral("mark receivement line"));
    o.isAllowed = row.isAllowed();
    o.isShaded = row.isPackageComponent();
    auto* item = new GlobalItemsActionDialogActionItemWidget(o);
    item->setObjectName(QStringLiteral("receivementRow"));
    item->setProperty("purchaseOrderItemUid", uid);
    // Keeps the focus off package parents, in line with the focus manager, which leaves them out.
    if (row.isPackageParent())
        item->listItem()->rowButton()->setFocusPolicy(Qt::NoFocus);
    parts->item = item;
    m_parts.insert(uid, parts);
    return item;
}

void PurchaseOrderReceivementTableBody::rebuildHints()
{
    // The previous hints are hidden at once, as deletion is deferred and both would otherwise be
    // visible together for a moment.
    if (m_hints) {
        m_hints->hide();
        m_hints->deleteLater();
    }
    m_hints = orderActionHints(m_cubit, m_focus.data(), QStringLiteral("receivementHints"));
    m_hintsSlot->addWidget(m_hints);
}

// ---- Dialog -----------------------------------------------------------------------------------------

QCoro::Task<std::optional<PurchaseOrderReceivementDialogResult>>
PurchaseOrderReceivementDialog::open(QWidget* context, PurchaseOrderReceivementDialogArgs args)
{
    // A coroutine that lasts as long as the dialog: its locals own the shared parts and the cubit,
    // which the callbacks below reach through weak references.
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ReceivementDialogParts>();
    parts->context = context;
    const ReceivementModeENUM mode = args.mode;
    parts->cubit = PurchaseOrderReceivementCubit::create(args.repositories, args.purchaseOrder.purchaseOrderUid,
                                                         args.purchaseOrder.storeUid, mode, args.receivementUid);
    parts->notifyCustomers = args.notifyCustomers;
    // Without a callback from the caller the standard notification dialog is used, with its
    // repositories captured by value.
    if (!parts->notifyCustomers) {
        const PurchaseOrderReceivementNotifyCustomersRepositories notify = args.notifyRepositories;
        parts->notifyCustomers = [notify](QWidget* at, PurchaseOrder order, Receivement receivement) {
            return PurchaseOrderReceivementNotifyCustomersDialog::open(at, notify, std::move(order),
                                                                       std::move(receivement));
        };
    }
    const auto cubit = parts->cubit;
    std::weak_ptr<PurchaseOrderReceivementCubit> weakCubit = cubit;
    // The outcomes are stored inside parts, so a strong capture in their callbacks would form a
    // cycle and parts would never be freed.
    std::weak_ptr<ReceivementDialogParts> weak = parts;
    parts->create = OrderActionOutcome([weak] {
        if (auto p = weak.lock())
            spawn(completeReceivement(weak, p->cubit->state().createReceivementState.result),
                  QStringLiteral("receivement created"));
    });
    parts->update = OrderActionOutcome([weak] {
        if (auto p = weak.lock())
            spawn(completeReceivement(weak, p->cubit->state().updateReceivementState.result),
                  QStringLiteral("receivement updated"));
    });
    parts->remove = OrderActionOutcome([weak] {
        auto p = weak.lock();
        if (!p)
            return;
        // A result without receivement and order marks a delete. It differs from an empty
        // optional, which means the dialog was closed without writing anything.
        p->result = PurchaseOrderReceivementDialogResult{};
        if (p->dialog)
            p->dialog->pop();
    });

    ReceivementFrame::Options o;
    o.title = mode == ReceivementModeENUM::confirm ? l.confirmation() : l.receivement();
    o.warehouses = args.repositories.warehouses;
    o.onClose = [weak] { spawn(confirmReceivementClose(weak), QStringLiteral("close receivement")); };
    o.focusManagerBuilder = decltype(o)::focusManagerOn(weakCubit);
    o.topSectionBuilder = [weakCubit](const PurchaseOrderReceivementState& state,
                                      PurchaseOrderReceivementFocusManager* focus) -> QWidget* {
        const auto& order = state.purchaseOrder.data;
        const GlobalItemsActionDialogHideFinished hide =
            ReceivementFrame::Options::hidingFinished(state, weakCubit, focus, [](int finished) {
                return AppLocalizations::current().hideReceivedItemsCount(finished);
            });
        // Shown in mode receive only; in mode confirm the same reference is an editable field
        // among the actions.
        QString reference;
        if (state.mode == ReceivementModeENUM::receive && state.existingReceivement.data)
            reference = state.existingReceivement.data->supplierOrderReference;
        auto* top = GlobalItemsActionDialogTopWidget::purchaseOrder(
            order ? order->purchaseNumber : QString(), order ? order->supplierName : QString(), hide, reference);
        top->setObjectName(QStringLiteral("receivementTop"));
        return top;
    };
    o.bodyBuilder = [weakCubit](PurchaseOrderReceivementFocusManager* focus) -> QWidget* {
        auto c = weakCubit.lock();
        return c ? new PurchaseOrderReceivementTableBody(c, focus) : nullptr;
    };
    // Owned by the builder's closure, so the fields survive from one build to the next and keep
    // what was typed.
    auto actionViews = std::make_shared<ReceivementActionViews>();
    o.selectedActionsBuilder = [weakCubit, actionViews](const PurchaseOrderReceivementState& state,
                                                        std::function<void()> submit,
                                                        PurchaseOrderReceivementFocusManager* focus) {
        return receivementSelectedActions(*actionViews, weakCubit, state, std::move(submit), focus);
    };
    // Mode confirm needs an expected arrival or an expected dispatch, and either is enough. The
    // check shows its own error, so a refused submit is explained to the user.
    o.canSubmit = [](const PurchaseOrderReceivementState& state) {
        if (state.mode == ReceivementModeENUM::confirm && !state.expectedArrival.value
            && !state.expectedDispatch.value) {
            GlobalBanner::showErrorBanner(AppLocalizations::current().atLeastOneDateRequired());
            return false;
        }
        return true;
    };
    auto* frame = ReceivementFrame::create(cubit, std::move(o));
    parts->dialog = frame->dialog();
    parts->dialog->setObjectName(QStringLiteral("purchaseOrderReceivementDialog"));
    // The dialog is the context object, so no reaction runs after it is destroyed. Each outcome
    // gets its state on every change and has to work out for itself whether something new
    // happened.
    QObject::connect(cubit.get(), &CubitBase::changed, parts->dialog, [weak] {
        auto p = weak.lock();
        if (!p)
            return;
        const PurchaseOrderReceivementState& s = p->cubit->state();
        p->create.react(s.createReceivementState, p->dialog.data());
        p->update.react(s.updateReceivementState, p->dialog.data());
        p->remove.react(s.deleteReceivementState, p->dialog.data());
    });
    auto waiting = openLayer(context, parts->dialog->makeLayer(true));
    co_await std::move(waiting);
    // Released after the layer has closed, before the cubit is closed and the parts go out of
    // scope.
    parts->create.release();
    parts->update.release();
    parts->remove.release();
    cubit->close();
    // Filled by completeReceivement or the remove outcome before the pop; empty after a plain
    // close.
    co_return parts->result;
}

} // namespace tallyra
