/*
 * Builds the editing area of an open internal purchase order: a table of its lines and a row for
 * adding a product. The order's state picks the columns and which cells can be edited, and edits
 * go to the order's cubit as spawned coroutines. Lines pass focus changes and moves to the table,
 * which steers the keyboard between lines, back to the product search, and shows the remove hint.
 * The add row keeps its choice in a small form cubit, rebuilds its cells when the product changes
 * and hands the finished form to the order. Order lines count quantities in hundredths of a piece,
 * the add form in whole pieces.
 */
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_views.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/internal_purchase_orders/open/internal_purchase_order_actions.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_cubit.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/store_product_search_filter.h"
#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_table_cell.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/shortcut_hint.h"
#include "widgets/styled_text.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"

namespace tallyra {

namespace {

const QString kIpoViewsLog = QStringLiteral("InternalPurchaseOrderViews");
const ShortcutConfig kIpoRemoveShortcut{Qt::Key_X, true};

// Read anew on each call, so the header and the lines agree on the fixed width only if they are
// built under the same scale factor.
int ipoQuantityWidth() { return int(70 * AppSizesScaler::instance().factor()); }

QWidget* ipoText(const QString& text, Qt::Alignment alignment = Qt::AlignCenter, int lines = 2)
{
    return new GlobalTableCellWidget({.alignment = alignment, .padding = QMargins(8, 0, 8, 0)},
                                     new GlobalCellTextWidget(text, lines));
}

// A value the user can reach with the keys but not change.
QWidget* ipoFocusableText(const QString& text)
{
    // Read-only lines need such a cell: without one focusable cell a line can't take the focus,
    // and firstFocusable() would return null for it.
    return new GlobalFocusableTableCellWidget({.alignment = Qt::AlignCenter, .padding = QMargins(8, 0, 8, 0)},
                                              new GlobalCellTextWidget(text, 1));
}

// The columns of the order's status, left to right; each entry a cell and its width (flex < 0: fixed),
// and whether it is a column of amounts: as wide as the widest amount it shows when known, else as
// the largest amount the bounds allow.
struct IpoColumn {
    QWidget* cell;
    int width = 0;
    int flex = 0;
    bool amounts = false;
    std::optional<QString> widest = std::nullopt;
};

QList<GlobalTableCell> ipoCells(const QList<IpoColumn>& columns)
{
    QList<GlobalTableCell> cells;
    for (const IpoColumn& c : columns) {
        // Only a flex above zero makes a flexible column; with zero or less the fixed width
        // counts. So {cell, 0, 7} shares the free space with weight 7, while {cell, 340} stays 340
        // wide.
        const GlobalTableCell cell =
            c.flex > 0 ? GlobalTableCell::ofFlex(c.flex, c.cell) : GlobalTableCell::ofWidth(c.width, c.cell);
        // A known widest text sizes the column to the data. The add row passes none and so gets
        // the width for the largest amount.
        cells.append(!c.amounts ? cell : c.widest ? cell.ofAmountsUpTo(*c.widest) : cell.ofAmounts());
    }
    return cells;
}

// Compares the number of characters, not the value or the pixels: "12.50" wins over "9.95". At
// equal length the first one stays, so an empty start value gives way to the first real text.
QString ipoLongest(const QString& a, const QString& b) { return b.size() > a.size() ? b : a; }

QString ipoWarehouseName(const std::optional<Warehouse>& warehouse)
{
    return warehouse ? warehouse->name : AppLocalizations::current().unknown();
}

// Enter in the product search while its text is empty: the callback, and the key is taken.
class IpoEmptyEnterFilter : public QObject {
public:
    // Being a child of the field, the filter is deleted together with it. It watches only the
    // child widgets that exist now, so it has to be created after the field has built its editor.
    IpoEmptyEnterFilter(GlobalTypeAheadSearchFieldStoreProductWidget* field, std::function<void()> onEnter)
        : QObject(field), m_field(field), m_onEnter(std::move(onEnter))
    {
        for (QWidget* w : field->findChildren<QWidget*>())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() != Qt::NoModifier)
            return false;
        // Blanks count as empty. With real text the key passes on, so the field's own search still
        // gets it.
        if (!m_field->field()->text().trimmed().isEmpty())
            return false;
        // Run on the next turn of the event loop, so that whatever the callback opens does not
        // start inside the key event. With the field as context the call is dropped if the field
        // is deleted first.
        if (m_onEnter)
            QTimer::singleShot(0, m_field, m_onEnter);
        // The key is swallowed even when no callback was given, so Enter in an empty field never
        // reaches the field's own handling.
        return true;
    }

private:
    GlobalTypeAheadSearchFieldStoreProductWidget* m_field;
    std::function<void()> m_onEnter;
};

} // namespace

// Gathers the longest texts over all lines once, so that the header and every line can be laid out
// with the same widths. An order without lines leaves both texts at their defaults.
InternalPurchaseOrderWidestAmounts InternalPurchaseOrderWidestAmounts::of(const QList<InternalPurchaseOrderItem>& items)
{
    InternalPurchaseOrderWidestAmounts w;
    for (const InternalPurchaseOrderItem& i : items) {
        for (const qint64 quantity : {i.quantityOrdered, i.quantitySent})
            w.quantity = ipoLongest(w.quantity, displayableQuantity(quantity));
        w.amount = ipoLongest(w.amount, Price::fromInt(i.costPrice).displayable());
        // Cost price and line total share one width, and the total is often the longer: 10 pieces
        // at 9.95 give 99.50. The quantity is divided by 100 first, because it is held in
        // hundredths.
        w.amount = ipoLongest(w.amount, (Price::fromInt(i.costPrice) * (i.quantityOrdered / 100)).displayable());
    }
    return w;
}

// Returns the message to show, or nullopt when the text is a valid number of whole pieces.
// maxPieces is in pieces, not hundredths, and without it there is no upper limit.
std::optional<QString> internalPurchaseOrderQuantityError(const QString& text, bool allowZero,
                                                          std::optional<qint64> maxPieces)
{
    if (auto error = FormValidator::ensureQuantity(text, allowZero, {.allowNegative = false}))
        return error;
    const std::optional<qint64> hundredths = api::parseStringToApiDecimalValueOrNull(text.trimmed());
    // Parsing gives hundredths, so whole pieces are multiples of 100: "3" becomes 300 and passes,
    // "2.5" becomes 250, leaves 50 and is refused.
    if (!hundredths || *hundredths % 100 != 0)
        return AppLocalizations::current().invalidNumber();
    // With a limit of 10, "12" becomes 1200, then 12 pieces, and is refused; "10" still passes.
    if (maxPieces && *hundredths / 100 > *maxPieces)
        return AppLocalizations::current().quantityMustBeAtMost(QString::number(*maxPieces));
    return std::nullopt;
}

// ---- Row

InternalPurchaseOrderOpenItemTableRowWidget::InternalPurchaseOrderOpenItemTableRowWidget(
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit, InternalPurchaseOrderItem item,
    const WarehouseRepository* warehouses, std::function<void(bool)> onFocusChange, std::function<void()> onNext,
    InternalPurchaseOrderWidestAmounts widest, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_item(std::move(item)), m_onNext(std::move(onNext))
{
    setObjectName(QStringLiteral("internalPurchaseOrderItemRow_") + m_item.internalPurchaseOrderItemUid);
    const AppLocalizations& l = AppLocalizations::current();
    // The columns and their rights are settled here from the state at construction. The row does
    // not subscribe to the cubit, so a later state shows only in a newly built row.
    const InternalPurchaseOrderOpenFormState& s = m_cubit->state();
    const bool isNew = s.canDeleteOrderItem();
    const QString uid = m_item.internalPurchaseOrderItemUid;
    // The callbacks hold the cubit weakly: one that fires after the cubit is gone does nothing,
    // and none of them keeps it alive.
    std::weak_ptr<InternalPurchaseOrderOpenFormCubit> weak = m_cubit;
    QPointer<InternalPurchaseOrderOpenItemTableRowWidget> self(this);
    // Moving on waits for the next turn, so that the cell can finish its submit first. The row may
    // be deleted in between, hence the guarded pointer is checked again inside the timer.
    const auto next = [self] {
        QTimer::singleShot(0, self, [self] {
            if (self && self->m_onNext)
                self->m_onNext();
        });
    };
    QList<IpoColumn> columns;
    if (isNew) {
        auto* remove = new GlobalDeleteButtonCellWidget(false, 1, [weak, uid] {
            if (auto c = weak.lock())
                spawn(c->onDeleteItem(uid), kIpoViewsLog);
        });
        remove->setObjectName(QStringLiteral("internalPurchaseOrderItemDelete"));
        nameRowButton(remove, &AppLocalizations::delete_, [row = m_item.product.productName] { return row; });
        columns.append({remove, ipoQuantityWidth()});
        // The order in which cells are added to m_focusables decides where the focus enters the
        // line: on a new order that is the delete button, ahead of the ordered quantity.
        m_focusables.append(remove);
    }
    GlobalEditableTableCellOptions ordered;
    ordered.value = displayableQuantity(m_item.quantityOrdered);
    ordered.isEditable = isNew;
    ordered.isRequired = true;
    ordered.alignment = Qt::AlignCenter;
    ordered.textAlign = Qt::AlignHCenter;
    // Zero is refused here, unlike in the send cell: a line that is not wanted is deleted, not set
    // to nothing.
    ordered.validator = [](const QString& text) { return internalPurchaseOrderQuantityError(text, false); };
    const qint64 orderedBefore = m_item.quantityOrdered;
    ordered.onSubmitted = [weak, uid, orderedBefore, next](const QString& text) {
        // An unchanged quantity ends here, with no update sent and no move to the next line.
        // Comparing hundredths rather than text makes "5" and "5.00" the same value.
        const qint64 hundredths = api::parseStringToApiDecimalValueOrNull(text.trimmed()).value_or(0);
        if (hundredths == orderedBefore)
            return;
        next();
        // Dividing and multiplying by 100 cuts to whole pieces, so 250 would go out as 200. The
        // validator already refuses such input; this keeps the rule at the point of sending too.
        if (auto c = weak.lock())
            spawn(c->updateItem(uid, hundredths / 100 * 100), kIpoViewsLog);
    };
    auto* orderedCell = new GlobalEditableTableCellWidget(ordered);
    orderedCell->setObjectName(QStringLiteral("internalPurchaseOrderItemOrdered"));
    // Once the order is no longer new the quantity is plain display. Both the cell and its inner
    // display cell must refuse the focus, or the keys would still stop on it.
    if (!isNew)
        orderedCell->setFocusPolicy(Qt::NoFocus);
    else
        m_focusables.append(orderedCell->displayCell());
    if (!isNew && orderedCell->displayCell())
        orderedCell->displayCell()->setFocusPolicy(Qt::NoFocus);
    columns.append({orderedCell, ipoQuantityWidth(), 0, true, widest.quantity});

    if (s.canEditItemSendQuantity()) {
        WarehouseDropdownOptions from;
        from.warehouses = s.fromStoreWarehouses.data.value_or(QList<Warehouse>{});
        // The preselected warehouse comes from the state, which is also asked for the serial
        // number cell below, so both start from the same warehouse.
        from.selectedWarehouseUid = s.getItemShipFromWarehouseUid(m_item);
        const QString productUid = m_item.product.productUid;
        from.itemSuffixBuilder = [weak, productUid](const Warehouse& w) -> QWidget* {
            auto c = weak.lock();
            // What the warehouse holds, a part of a piece included; what can be sent stays whole pieces.
            qint64 held = 0;
            // Looks up this product's stock in the given warehouse each time a suffix is built, so
            // it uses the stock loaded by then. Stock not loaded yet, or no entry for the
            // warehouse, shows as 0.
            if (c && c->state().productStockInfo.data)
                for (const ProductSearchStockDetails& p : *c->state().productStockInfo.data)
                    if (p.productUid == productUid)
                        for (const WarehouseStockDetails& d : p.warehouseStockDetails)
                            if (d.warehouseUid == w.warehouseUid)
                                held = d.quantityStock;
            auto* stock =
                plainLabel(displayableQuantity(held) + u' ' + phraseInText(AppLocalizations::current().inStock()));
            stock->setObjectName(QStringLiteral("internalPurchaseOrderWarehouseStock"));
            return stock;
        };
        from.onChanged = [weak, uid, self](const std::optional<Warehouse>& chosen) {
            // Both nullopt arguments pass no quantity and no serial numbers; this call carries
            // only the new warehouse. Closing the dropdown without a choice sends nothing but
            // still moves the focus on.
            if (chosen)
                if (auto c = weak.lock())
                    spawn(c->onUpdateItemSendQuantity(uid, std::nullopt, std::nullopt, chosen->warehouseUid),
                          kIpoViewsLog);
            // m_sendQuantity is set further down, after this callback is made. It is read through
            // the row when the focus is really moved, so the later assignment is seen.
            FocusNodeX::requestFocusNextTurn(
                self, [self]() -> QWidget* { return self ? self->m_sendQuantity : nullptr; }, Qt::TabFocusReason);
        };
        auto* warehouse = new WarehouseDropdownWidget(from);
        warehouse->setObjectName(QStringLiteral("internalPurchaseOrderItemShipFrom"));
        columns.append({warehouse, 340});
        m_focusables.append(warehouse);

        // For these products the quantity is not typed: it follows from the serial numbers
        // entered.
        if (m_item.product.serialNoRequired == SerialNoRequiredENUM::onReceive) {
            MultiSerialnumberInputTableCellOptions serials;
            serials.productUid = m_item.product.productUid;
            serials.productName = m_item.product.productName;
            serials.storeUid = s.fromStore.data ? s.fromStore.data->storeUid : QString();
            serials.warehouseUid = s.getItemShipFromWarehouseUid(m_item);
            serials.availabilityType = AvailabilityTypeENUM::deliver;
            serials.serialnumbers = m_item.serialnumbers;
            serials.onChanged = [weak, uid](const QStringList& list) {
                // Each serial number stands for one piece, so three of them send a quantity of 300
                // along with the list. Count and list go in one call and can't drift apart.
                if (auto c = weak.lock())
                    spawn(c->onUpdateItemSendQuantity(uid, qint64(list.size()) * 100, QList<QString>(list)),
                          kIpoViewsLog);
            };
            // The one place where the row uses the warehouse repository. The pointer is
            // dereferenced unchecked, so it must not be null when a line of this kind can be sent.
            auto* cell = new MultiSerialnumberInputTableCellWidget(serials, *warehouses);
            cell->setObjectName(QStringLiteral("internalPurchaseOrderItemSerials"));
            // Here the whole cell is kept, while the branch below keeps the inner display cell.
            // moveFrom() therefore has to test both for the cell itself and for a widget inside
            // it.
            m_sendQuantity = cell;
            columns.append({cell, ipoQuantityWidth(), 0, true, widest.quantity});
            m_focusables.append(cell);
        } else {
            // Taken once when the row is built and copied into the validator, so the limit stays
            // the same for the life of the row.
            const qint64 max = s.getMaxQuantityToSend(m_item);
            GlobalEditableTableCellOptions send;
            send.value = displayableQuantity(m_item.quantitySent);
            send.isRequired = true;
            send.alignment = Qt::AlignCenter;
            send.textAlign = Qt::AlignHCenter;
            // Zero is allowed: a line may be left out of the shipment.
            send.validator = [max](const QString& text) { return internalPurchaseOrderQuantityError(text, true, max); };
            const qint64 sentBefore = m_item.quantitySent;
            send.onSubmitted = [weak, uid, sentBefore, next](const QString& text) {
                const qint64 hundredths = api::parseStringToApiDecimalValueOrNull(text.trimmed()).value_or(0);
                // Only a changed quantity is sent, but the focus moves on in either case, so Enter
                // can be used to walk down the lines and confirm them one by one.
                if (hundredths != sentBefore)
                    if (auto c = weak.lock())
                        spawn(c->onUpdateItemSendQuantity(uid, hundredths), kIpoViewsLog);
                next();
            };
            auto* cell = new GlobalEditableTableCellWidget(send);
            cell->setObjectName(QStringLiteral("internalPurchaseOrderItemSendQuantity"));
            m_sendQuantity = cell->displayCell();
            columns.append({cell, ipoQuantityWidth(), 0, true, widest.quantity});
            m_focusables.append(cell->displayCell());
        }
    }
    if (s.canShowItemSendDetails()) {
        // Cut to whole pieces for display: 250 hundredths show as 2 pieces.
        QWidget* sent = ipoFocusableText(displayableQuantity(m_item.quantitySent / 100 * 100));
        sent->setObjectName(QStringLiteral("internalPurchaseOrderItemSent"));
        columns.append({sent, ipoQuantityWidth(), 0, true, widest.quantity});
        m_focusables.append(sent);
    }
    QWidget* name = ipoText(m_item.product.productName, Qt::AlignLeft | Qt::AlignVCenter);
    name->setObjectName(QStringLiteral("internalPurchaseOrderItemName"));
    columns.append({name, 0, 7});
    QWidget* sku = ipoText(m_item.product.productSku);
    sku->setObjectName(QStringLiteral("internalPurchaseOrderItemSku"));
    columns.append({sku, 0, 2});
    if (s.canShowItemSendDetails()) {
        QWidget* from = ipoText(ipoWarehouseName(s.itemShipFromWarehouse(m_item)));
        from->setObjectName(QStringLiteral("internalPurchaseOrderItemSentFromWarehouse"));
        columns.append({from, 0, 2});
        if (s.canShowItemReceiveDetails()) {
            // The receiving warehouse sits inside the block for sent lines, so it never shows
            // without the sending one. The header nests its condition in the same way.
            QWidget* to = ipoText(ipoWarehouseName(s.itemReceiveToWarehouse(m_item)));
            to->setObjectName(QStringLiteral("internalPurchaseOrderItemReceivedToWarehouse"));
            columns.append({to, 0, 2});
        }
        QWidget* cost = ipoText(Price::fromInt(m_item.costPrice).displayable());
        cost->setObjectName(QStringLiteral("internalPurchaseOrderItemCostPrice"));
        columns.append({cost, 0, 2, true, widest.amount});
        // The ordered whole pieces: a half piece is dropped. Multiplied exactly, past the 64 bits of the
        // line's figures.
        QWidget* total = ipoText((Price::fromInt(m_item.costPrice) * (m_item.quantityOrdered / 100)).displayable());
        total->setObjectName(QStringLiteral("internalPurchaseOrderItemTotal"));
        columns.append({total, 0, 2, true, widest.amount});
    }
    (void)l;
    setMinimumHeight(48);
    // The cells are laid out in the order they were appended. That order and the conditions above
    // must match the header built by the table, or the titles stand over the wrong columns.
    layoutTableCells(this, ipoCells(columns));
    if (isNew)
        GlobalCallbackShortcuts::attach(this, {kIpoRemoveShortcut.bind([weak, uid] {
                                            if (auto c = weak.lock())
                                                spawn(c->onDeleteItem(uid), kIpoViewsLog);
                                        })});
    // The signal comes for every focus change in the application, so each row works out for itself
    // whether the focus is now inside it. The table's destructor cuts this connection by hand.
    connect(qApp, &QApplication::focusChanged, this, [this, onFocusChange](QWidget*, QWidget* now) {
        const bool inside = now && isAncestorOf(now);
        // Moving between two cells of one line changes nothing here. Only entering or leaving the
        // line repaints it and is reported.
        if (inside == m_hasFocus)
            return;
        m_hasFocus = inside;
        update();
        if (onFocusChange)
            onFocusChange(inside);
    });
}

QWidget* InternalPurchaseOrderOpenItemTableRowWidget::firstFocusable() const
{
    // Entries are guarded pointers, so a cell deleted meanwhile is skipped. The result is null
    // when the line has no cell for the keys, and callers have to handle that.
    for (const QPointer<QWidget>& w : m_focusables)
        if (w)
            return w;
    return nullptr;
}

void InternalPurchaseOrderOpenItemTableRowWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_hasFocus)
        return;
    QPainter p(this);
    QColor accent = ThemeManager::instance().palette().primary;
    // At 20 percent opacity the tint marks the line with the focus.
    accent.setAlphaF(0.2);
    p.fillRect(rect(), accent);
}

// ---- Hint bar

namespace {

// The bar at the bottom of the screen that names Ctrl+X while a line of a new order has the focus.
class IpoRemoveHintBar : public QWidget {
public:
    explicit IpoRemoveHintBar(QWidget* host) : QWidget(host)
    {
        setObjectName(QStringLiteral("internalPurchaseOrderRemoveHint"));
        // The bar lies over the host's content, so clicks must go through to what is beneath it.
        // It takes no focus either: that would pull the focus out of the line and make the bar
        // vanish.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(20, 20, 20, 20);
        auto* bar = new QWidget;
        bar->setFixedHeight(48);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 0, 16, 0);
        row->addWidget(GlobalShortcutHintTextWidget::destructive(AppLocalizations::current().removeProduct()));
        row->addStretch(1);
        outer->addWidget(bar);
        // The bar is in no layout of its host, so it has to follow the host's size itself by
        // watching for its resize events.
        host->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(shortcutHintBarFill());
        // The 20 pixel inset equals the layout margins in the constructor; the painted shape and
        // the hint text only line up while both are the same.
        p.drawRoundedRect(QRectF(rect().adjusted(20, 20, -20, -20)), 8, 8);
    }

private:
    void place()
    {
        QWidget* host = parentWidget();
        // The bar's 48 plus the margin of 20 above and below make 88. In a host 800 high the
        // widget starts at 712.
        const int height = 48 + 40;
        setGeometry(0, host->height() - height, host->width(), height);
        // Raised each time, so that siblings created later do not cover it after a resize.
        raise();
    }
};

} // namespace

// ---- Table

InternalPurchaseOrderOpenItemsTableWidget::InternalPurchaseOrderOpenItemsTableWidget(
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> cubit, FocusNode* searchFocus,
    QList<InternalPurchaseOrderItem> items, const WarehouseRepository* warehouses, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_searchFocus(searchFocus)
{
    setObjectName(QStringLiteral("internalPurchaseOrderItemsTable"));
    const AppLocalizations& l = AppLocalizations::current();
    // The state is read once. The table has no subscription of its own, so a change in lines or
    // status needs a new table.
    const InternalPurchaseOrderOpenFormState& s = m_cubit->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 48);
    column->setSpacing(0);
    // Worked out over all lines and passed to the header and each row. If every row measured only
    // itself, the columns would not line up.
    const InternalPurchaseOrderWidestAmounts widest = InternalPurchaseOrderWidestAmounts::of(items);
    QList<IpoColumn> header;
    if (s.canDeleteOrderItem())
        header.append({new QWidget, ipoQuantityWidth()});
    header.append({ipoText(l.ordered(), Qt::AlignCenter, 1), ipoQuantityWidth(), 0, true, widest.quantity});
    if (s.canEditItemSendQuantity()) {
        header.append({ipoText(l.isSentFrom(), Qt::AlignLeft | Qt::AlignVCenter, 1), 340});
        header.append({ipoText(l.quantity(), Qt::AlignCenter, 1), ipoQuantityWidth(), 0, true, widest.quantity});
    }
    if (s.canShowItemSendDetails())
        header.append({ipoText(l.sent(), Qt::AlignCenter, 1), ipoQuantityWidth(), 0, true, widest.quantity});
    header.append({ipoText(l.name(), Qt::AlignLeft | Qt::AlignVCenter, 1), 0, 7});
    header.append({ipoText(l.sku(), Qt::AlignCenter, 1), 0, 2});
    if (s.canShowItemSendDetails()) {
        header.append({ipoText(l.sentFromWarehouse(), Qt::AlignCenter, 1), 0, 2});
        if (s.canShowItemReceiveDetails())
            header.append({ipoText(l.receivedAtWarehouse(), Qt::AlignCenter, 1), 0, 2});
        header.append({ipoText(l.costPrice(), Qt::AlignCenter, 1), 0, 2, true, widest.amount});
        header.append({ipoText(l.total(), Qt::AlignCenter, 1), 0, 2, true, widest.amount});
    }
    auto* headerRow = new GlobalTableHeaderWidget(ipoCells(header));
    headerRow->setObjectName(QStringLiteral("internalPurchaseOrderItemsHeader"));
    column->addWidget(headerRow);

    m_rowsBox = new QWidget;
    m_rowsBox->setObjectName(QStringLiteral("internalPurchaseOrderItemsRows"));
    auto* rows = new QVBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The callbacks keep the line's index. That holds because the rows are created here once and
    // never inserted, removed or reordered afterwards.
    for (int i = 0; i < items.size(); ++i) {
        auto* row = new InternalPurchaseOrderOpenItemTableRowWidget(
            m_cubit, items.at(i), warehouses, [this, i](bool focused) { onRowFocus(i, focused); },
            [this, i] { moveFrom(i, +1); }, widest);
        GlobalCallbackShortcuts::attach(row,
                                        {ShortcutConfig{Qt::Key_Up, false}.bind([this, i] { moveFrom(i, -1); }),
                                         ShortcutConfig{Qt::Key_Down, false}.bind([this, i] { moveFrom(i, +1); })});
        m_rows.append(row);
        rows->addWidget(row);
    }
    // Takes up the height left over, so that a few lines stay at the top instead of spreading out.
    rows->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("internalPurchaseOrderItemsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_rowsBox);
    column->addWidget(m_scroll, 1);
}

InternalPurchaseOrderOpenItemsTableWidget::~InternalPurchaseOrderOpenItemsTableWidget()
{
    // The rows go after this table's own members: focus changes while they are deleted must not
    // reach it any more.
    for (InternalPurchaseOrderOpenItemTableRowWidget* row : m_rows)
        QObject::disconnect(qApp, nullptr, row, nullptr);
    // With the list empty, a focus report or key callback that still arrives fails the index
    // checks and touches no row.
    m_rows.clear();
    if (m_hintBar)
        m_hintBar->deleteLater();
}

// Returns whether the focus was placed, so the caller can choose another target when there are no
// lines or the first one has no cell for the keys.
bool InternalPurchaseOrderOpenItemsTableWidget::focusFirstLine()
{
    if (m_rows.isEmpty())
        return false;
    m_scroll->verticalScrollBar()->setValue(0);
    QWidget* first = m_rows.first()->firstFocusable();
    if (!first)
        return false;
    FocusNodeX::requestFocus(first, Qt::TabFocusReason);
    return true;
}

void InternalPurchaseOrderOpenItemsTableWidget::moveFrom(int index, int step)
{
    const int next = index + step;
    // Past either end there is no line to go to. With three lines, Down from index 2 gives 3 and
    // Up from index 0 gives -1; both lead to the search field on a new order.
    if (next < 0 || next >= m_rows.size()) {
        // Only a new order has the search field above; elsewhere the keys move nothing.
        if (m_cubit->state().canDeleteOrderItem() && m_searchFocus)
            m_searchFocus->requestFocus(Qt::TabFocusReason);
        return;
    }
    InternalPurchaseOrderOpenItemTableRowWidget* row = m_rows.at(next);
    // The same column in the next line when it has one.
    QWidget* target = row->firstFocusable();
    const QWidget* now = QApplication::focusWidget();
    const InternalPurchaseOrderOpenItemTableRowWidget* from = m_rows.at(index);
    // The first test covers focus on a widget inside the send cell, the second focus on the cell
    // itself, since isAncestorOf() is false for the widget itself.
    if (now && from->isAncestorOf(now) && from->sendQuantityCell() && from->sendQuantityCell()->isAncestorOf(now)
        && row->sendQuantityCell())
        target = row->sendQuantityCell();
    else if (now && from->sendQuantityCell() == now && row->sendQuantityCell())
        target = row->sendQuantityCell();
    if (target) {
        FocusNodeX::requestFocus(target, Qt::TabFocusReason);
        // The whole row is scrolled into view, not just the cell, with no extra margin.
        m_scroll->ensureWidgetVisible(row, 0, 0);
    }
}

void InternalPurchaseOrderOpenItemsTableWidget::onRowFocus(int index, bool hasFocus)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const QString uid = m_rows.at(index)->item().internalPurchaseOrderItemUid;
    if (hasFocus)
        m_focusedItemUid = uid;
    else if (m_focusedItemUid == uid)
        m_focusedItemUid.reset();
    updateHintBar();
}

void InternalPurchaseOrderOpenItemsTableWidget::updateHintBar()
{
    // The hint names a key that works only while lines can be deleted, so focus alone is not
    // enough to show it.
    const bool shown = m_focusedItemUid.has_value() && m_cubit->state().canDeleteOrderItem();
    if (!shown) {
        if (m_hintBar)
            m_hintBar->deleteLater();
        // Forgotten at once, though the widget is deleted later. When the focus goes down a line,
        // the loss arrives before the gain, and the gain must find no bar in order to create a new
        // one.
        m_hintBar = nullptr;
        return;
    }
    if (m_hintBar)
        return;
    // Without a dialog host above the table no bar is made; the next focus report tries again.
    if (DialogHost* host = DialogHost::of(this)) {
        m_hintBar = new IpoRemoveHintBar(host);
        m_hintBar->show();
    }
}

// ---- Add-product row

void InternalPurchaseOrderOpenAddProductFormCubit::onProductChanged(std::optional<StoreProduct> product)
{
    if (!product) {
        // Clearing the product drops the whole form, the quantity included, so the next product
        // starts from the defaults.
        emit(InternalPurchaseOrderOpenAddProductFormState{});
        return;
    }
    InternalPurchaseOrderOpenAddProductFormState s = state();
    // Two states go out. The first still carries the previous product, so the row keeps its cells;
    // the second brings the new one and makes the row rebuild.
    s.addProductState = AsyncState<>::inProgress();
    emit(s);
    s.formData = s.formData.copyWith(std::nullopt, Wrapped<StoreProduct>{std::move(product)});
    s.formData.costPrice = 0;
    s.addProductState = AsyncState<>::complete();
    emit(s);
}

// Takes whole pieces. The row multiplies by 100 for display, so 3 is formatted as 300 hundredths.
void InternalPurchaseOrderOpenAddProductFormCubit::onQuantityChanged(qint64 quantity)
{
    InternalPurchaseOrderOpenAddProductFormState s = state();
    s.formData = s.formData.copyWith(quantity);
    s.addProductState = AsyncState<>::idle();
    emit(s);
}

InternalPurchaseOrderOpenAddProductFormTableWidget::InternalPurchaseOrderOpenAddProductFormTableWidget(
    std::shared_ptr<InternalPurchaseOrderOpenFormCubit> order, ProductRepository products, FocusNode* searchFocus,
    std::function<void()> openActions, QWidget* parent,
    std::shared_ptr<InternalPurchaseOrderOpenAddProductFormCubit> form, bool takeFocus)
    : QWidget(parent), m_order(std::move(order)),
      m_cubit(form ? form : std::make_shared<InternalPurchaseOrderOpenAddProductFormCubit>()),
      m_products(std::move(products)), m_searchFocus(searchFocus), m_openActions(std::move(openActions)),
      m_ownsForm(!form)
{
    // A form passed in belongs to the caller and can outlive this widget, carrying its product and
    // quantity into the next one. Without one the widget makes its own, and only that one is
    // closed in the destructor.
    setObjectName(QStringLiteral("internalPurchaseOrderAddProductRow"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    const AppLocalizations& l = AppLocalizations::current();
    auto* header =
        new GlobalTableHeaderWidget(ipoCells({{ipoText(l.addProduct(), Qt::AlignLeft | Qt::AlignVCenter, 1), 0, 7},
                                              {ipoText(l.sku(), Qt::AlignCenter, 1), 0, 2},
                                              {ipoText(l.quantity(), Qt::AlignCenter, 1), ipoQuantityWidth(), 0, true},
                                              {new QWidget, 210}}));
    m_column->addWidget(header);
    build(takeFocus);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        const auto& product = m_cubit->state().formData.storeProduct;
        const std::optional<QString> uid = product ? std::optional<QString>(product->productUid) : std::nullopt;
        // Cells are rebuilt only for another product. A mere change of quantity updates the
        // existing cell, since a rebuild would replace the cell the user is typing in.
        if (uid != m_shownProductUid)
            build();
        else if (m_quantity)
            m_quantity->setValue(displayableQuantity(m_cubit->state().formData.quantity * 100));
    });
}

InternalPurchaseOrderOpenAddProductFormTableWidget::~InternalPurchaseOrderOpenAddProductFormTableWidget()
{
    if (m_ownsForm)
        m_cubit->close();
}

void InternalPurchaseOrderOpenAddProductFormTableWidget::build(bool takeFocus)
{
    // Has to be read before the old row is hidden, because hiding a widget takes the focus away
    // from it.
    const bool hadFocus = m_row && QApplication::focusWidget() && m_row->isAncestorOf(QApplication::focusWidget());
    if (m_row) {
        m_row->hide();
        // Deleted later, not at once: the rebuild can be started by a callback of a widget in this
        // very row, such as Enter on the chosen product.
        m_row->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    const internal_purchase_orders::AddProductFormData& f = m_cubit->state().formData;
    // Records what the cells are built for; the change handler compares against it, and a stale
    // value would cause needless or missing rebuilds.
    m_shownProductUid = f.storeProduct ? std::optional<QString>(f.storeProduct->productUid) : std::nullopt;
    QPointer<InternalPurchaseOrderOpenAddProductFormTableWidget> self(this);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("internalPurchaseOrderAddProductCells"));
    row->setMinimumHeight(48);
    QWidget* productCell = nullptr;
    // The first cell has two forms: the search field while nothing is chosen, then the product's
    // name, where Enter clears the choice and brings the search back.
    if (!f.storeProduct) {
        GlobalTypeAheadSearchFieldStoreProductOptions search;
        search.focusNode = m_searchFocus;
        search.squareBorders = true;
        search.onProductSelected = [self](const StoreProduct& p,
                                          std::shared_ptr<const StoreProductSearchFilter> filter) {
            if (self)
                self->onProductAdded(p, std::move(filter));
        };
        search.onQuantityChanged = [self](int quantity) {
            if (self)
                self->m_cubit->onQuantityChanged(quantity);
        };
        auto* field = new GlobalTypeAheadSearchFieldStoreProductWidget(m_products, search);
        field->setObjectName(QStringLiteral("internalPurchaseOrderProductSearch"));
        // Enter in the empty field opens the action chooser; with a text it searches.
        new IpoEmptyEnterFilter(field, [self] {
            if (self && self->m_openActions)
                self->m_openActions();
        });
        productCell = field;
    } else {
        auto* name = new GlobalFocusableTableCellWidget(
            {.padding = QMargins(8, 0, 8, 0),
             .onTap =
                 [self] {
                     if (!self)
                         return;
                     self->m_cubit->onProductChanged(std::nullopt);
                     // The search field returns only with the rebuilt row, so the focus is
                     // requested a turn later.
                     QTimer::singleShot(0, self, [self] {
                         if (self && self->m_searchFocus)
                             self->m_searchFocus->requestFocus(Qt::TabFocusReason);
                     });
                 }},
            new GlobalCellTextWidget(
                f.storeProduct->name + QStringLiteral("   (") + l.toChange() + QStringLiteral(": Enter)"), 1));
        name->setObjectName(QStringLiteral("internalPurchaseOrderChosenProduct"));
        productCell = name;
    }
    QWidget* sku = ipoText(f.storeProduct ? f.storeProduct->sku : QString());
    sku->setObjectName(QStringLiteral("internalPurchaseOrderAddProductSku"));
    GlobalEditableTableCellOptions quantity;
    quantity.value = displayableQuantity(f.quantity * 100);
    quantity.isRequired = true;
    quantity.alignment = Qt::AlignCenter;
    quantity.textAlign = Qt::AlignHCenter;
    quantity.validator = [](const QString& text) { return internalPurchaseOrderQuantityError(text, false); };
    quantity.onChanged = [self](const QString& text) {
        bool ok = false;
        const qint64 value = withoutAmountGrouping(text.trimmed()).toLongLong(&ok);
        // While typing, only positive whole numbers reach the form. Empty text or "2.5" leaves the
        // last accepted quantity there, which is why onSubmitted() checks the cell's text again.
        if (self && ok && value > 0)
            self->m_cubit->onQuantityChanged(value);
    };
    quantity.onSubmitted = [self](const QString& text) {
        bool ok = false;
        const qint64 value = withoutAmountGrouping(text.trimmed()).toLongLong(&ok);
        if (!self || !ok)
            return;
        self->m_cubit->onQuantityChanged(value);
        // Enter in the quantity goes to the add button, not straight to adding; m_add is looked up
        // when the focus moves, so a rebuilt button is found.
        FocusNodeX::requestFocusNextTurn(
            self, [self]() -> QWidget* { return self ? self->m_add : nullptr; }, Qt::TabFocusReason);
    };
    m_quantity = new GlobalEditableTableCellWidget(quantity);
    m_quantity->setObjectName(QStringLiteral("internalPurchaseOrderAddProductQuantity"));
    m_add = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->onSubmitted();
        },
        {.expandWidth = true, .disabled = !f.storeProduct}, l.add());
    m_add->setObjectName(QStringLiteral("internalPurchaseOrderAddProductAdd"));
    layoutTableCells(
        row, ipoCells({{productCell, 0, 7}, {sku, 0, 2}, {m_quantity, ipoQuantityWidth(), 0, true}, {m_add, 210}}));
    GlobalCallbackShortcuts::attach(row, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->onSubmitted();
                                    }}));
    m_row = row;
    m_column->addWidget(row);
    // A chosen product leads on to its quantity. Otherwise the search field gets the focus, but
    // only if the old row had it, so a rebuild in the background does not pull the focus from
    // elsewhere.
    if (f.storeProduct && takeFocus) {
        FocusNodeX::requestFocusNextTurn(
            this, [self]() -> QWidget* { return self && self->m_quantity ? self->m_quantity->displayCell() : nullptr; },
            Qt::TabFocusReason);
    } else if (hadFocus && m_searchFocus) {
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_searchFocus)
                self->m_searchFocus->requestFocus(Qt::TabFocusReason);
        });
    }
}

void InternalPurchaseOrderOpenAddProductFormTableWidget::onProductAdded(
    const StoreProduct& product, std::shared_ptr<const StoreProductSearchFilter> filter)
{
    // Only a configurable product that has variants needs the extra choice; any other goes
    // straight into the form.
    if (product.productType != ProductTypeENUM::configurable || product.variantProductUids.isEmpty()) {
        m_cubit->onProductChanged(product);
        return;
    }
    spawn(addVariantOf(QPointer<InternalPurchaseOrderOpenAddProductFormTableWidget>(this), product, std::move(filter)),
          kIpoViewsLog);
}

QCoro::Task<void> InternalPurchaseOrderOpenAddProductFormTableWidget::addVariantOf(
    QPointer<InternalPurchaseOrderOpenAddProductFormTableWidget> self, StoreProduct product,
    std::shared_ptr<const StoreProductSearchFilter> filter)
{
    // A configurable product is ordered as one of its variants, chosen in the store's products.
    const DeviceManager& device = DeviceManager::instance();
    const QString storeUid = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
    std::optional<StoreProductSearchFilter> base;
    // The filter is copied, so the variants' filter starts from the conditions of the search that
    // found the product, if there were any.
    if (filter)
        base = *filter;
    StoreProductSearchDialogOptions options;
    options.itemShortcutHints = {GlobalShortcutHintTextWidget::add(), GlobalShortcutHintTextWidget::showMore()};
    options.visibleProductVariantPropertyUids = product.requiredVariantPropertyUids;
    options.onFilterPressed = [](QWidget* at) {
        openerSet<FeatureDialogOpeners>().openStoreProductSearchFilterDialog(at);
    };
    const ProductRepository products = self->m_products;
    auto searching =
        openStoreProductSearchDialog(self, products, AppLocalizations::current().selectVariant(),
                                     StoreProductSearchFilter::variants(base, product.variantProductUids, storeUid),
                                     pickStoreProductRowActions, std::move(options));
    const std::optional<StoreProduct> variant = co_await std::move(searching);
    // The dialog may have been closed without a choice, or this row deleted while it was open;
    // after the wait, self must be checked before use.
    if (!variant || !self)
        co_return;
    // The row is built for the variant and its quantity cell takes the focus.
    self->m_cubit->onProductChanged(*variant);
}

void InternalPurchaseOrderOpenAddProductFormTableWidget::onSubmitted()
{
    // A copy, because the form is reset while the add is under way and the confirm dialog may hold
    // on to the data for some time.
    const internal_purchase_orders::AddProductFormData f = m_cubit->state().formData;
    if (!f.storeProduct)
        return;
    if (m_quantity
        && internalPurchaseOrderQuantityError(
            m_quantity->effectiveValue().isEmpty() ? m_quantity->value() : m_quantity->effectiveValue(), false))
        return;
    QPointer<InternalPurchaseOrderOpenAddProductFormTableWidget> self(this);
    // Only the product named in the order's state needs the question; all others are sent
    // directly.
    if (m_order->state().addItemMayStillLandProductUid != f.storeProduct->productUid) {
        sendAdd(f);
        return;
    }
    // The last add of this product may still land: sent again only on an explicit yes.
    auto ask = [](QPointer<InternalPurchaseOrderOpenAddProductFormTableWidget> self,
                  internal_purchase_orders::AddProductFormData f) -> QCoro::Task<void> {
        const AppLocalizations& l = AppLocalizations::current();
        GlobalConfirmDialogOptions options;
        options.title = l.saleLineAddAgainTitle();
        options.bodyText = l.internalPurchaseOrderLineAddAgainText(f.storeProduct->name);
        options.confirmLabel = l.saleLineAddAgainConfirm();
        options.autofocusPrimaryButton = false;
        // Cancel has the focus, so an Enter pressed out of habit does not add the line twice.
        options.autofocusCancelButton = true;
        auto open = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::confirm, std::move(options));
        const std::optional<bool> yes = co_await std::move(open);
        // Both "no" and a dialog closed without an answer send nothing, and the form keeps its
        // product and quantity.
        if (self && yes == true)
            self->sendAdd(f);
    };
    // The lambda captures nothing and takes its data as copies: the closure ends with this method,
    // while the coroutine is still waiting for the dialog.
    spawn(ask(self, f), kIpoViewsLog);
}

void InternalPurchaseOrderOpenAddProductFormTableWidget::sendAdd(const internal_purchase_orders::AddProductFormData& f)
{
    spawn(m_order->onAddItem(f), kIpoViewsLog);
    // Reset without waiting for the result, so the next product can be entered at once. It follows
    // the call above, and f is the caller's copy, so the reset does not alter what was sent.
    m_cubit->onResetState();
    QPointer<InternalPurchaseOrderOpenAddProductFormTableWidget> self(this);
    // By the next turn the row can be back to its search field, ready for the next product.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_searchFocus)
            self->m_searchFocus->requestFocus(Qt::TabFocusReason);
    });
}

} // namespace tallyra
