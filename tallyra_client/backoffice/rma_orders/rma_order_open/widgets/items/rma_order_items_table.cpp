/*
 * Shows the lines of a return as a table that is edited in place and moved through by keyboard.
 * The table measures the widest amounts once and gives them to the header and the rows, so that
 * their columns match. Rows send edits to the cubit and leave their own copy of the line as it
 * was. Each row tells the table when focus enters or leaves it; the table remembers the focused
 * line and shows or removes a shortcut bar on the surrounding dialog host.
 */
#include "backoffice/rma_orders/rma_order_open/widgets/items/rma_order_items_table.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/models/warehouse/warehouse.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/dialog_host.h"
#include "widgets/input_dialogs.h"
#include "widgets/shortcut_hint.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"

namespace tallyra {

namespace {

// A line's note in its cell: at most two lines; while the cell has the focus the text fades to a
// quarter and the pencil shows over it.
class RmaNoteCellContent : public QWidget {
public:
    // The text and the pencil share one grid cell, which puts the pencil on top of the text
    // without moving it.
    explicit RmaNoteCellContent(const QString& note)
    {
        setObjectName(QStringLiteral("rmaOrderItemNoteText"));
        auto* stack = new QGridLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        m_text = new GlobalCellTextWidget(note, 2);
        m_fade = new QGraphicsOpacityEffect(m_text);
        m_fade->setOpacity(1);
        // The effect is switched off while nothing fades, so the text is painted directly and not
        // through an offscreen image.
        m_fade->setEnabled(false);
        m_text->setGraphicsEffect(m_fade);
        stack->addWidget(m_text, 0, 0);
        m_pencil = new SymbolIconView(ViewGlyph::edit, 18);
        m_pencil->setObjectName(QStringLiteral("rmaOrderItemNotePencil"));
        m_pencil->hide();
        stack->addWidget(m_pencil, 0, 0, Qt::AlignCenter);
    }
    void setFocused(bool focused)
    {
        m_fade->setOpacity(focused ? 0.25 : 1);
        m_fade->setEnabled(focused);
        m_pencil->setVisible(focused);
    }

private:
    QWidget* m_text = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    SymbolIconView* m_pencil = nullptr;
};

constexpr int kRmaNoteWidth = 160;
constexpr int kRmaWarehouseWidth = 160;
const ShortcutConfig kRmaRemoveShortcut{Qt::Key_X, true};
// The row binds this constant and the hint bar displays it, so the key shown and the key that
// works stay the same.
const ShortcutConfig kRmaChangeCostPriceShortcut{Qt::Key_P, true};

// The scaled width is rounded down: a factor of 1.25 gives 87 from 87.5.
int rmaQuantityColumnWidth() { return int(70 * AppSizesScaler::instance().factor()); }
int rmaLeadingWidth() { return int(AppSizes::tableLeading()); }

QWidget* rmaHeaderText(const QString& text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* cell = new GlobalTableCellWidget({.alignment = alignment}, new GlobalCellTextWidget(text, 1));
    return cell;
}

QWidget* rmaCellText(const QString& text, Qt::Alignment alignment, int maxLines = 2)
{
    return new GlobalTableCellWidget({.alignment = alignment, .padding = QMargins(8, 0, 8, 0)},
                                     new GlobalCellTextWidget(text, maxLines));
}

// The widest quantity, unit price and total of the lines as shown.
QStringList rmaWidestAmounts(const QList<RMAOrderItem>& items)
{
    // These are the smallest widths to reserve, so an order without lines or with small amounts
    // still gets usable columns.
    QStringList widest{QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral("0,00")};
    // Width is judged by the number of characters, not by pixels. A shown "125,00" replaces
    // "0,00", and a later "99,00" then changes nothing. With equal lengths the earlier text stays.
    const auto wider = [&widest](int at, const QString& shown) {
        if (shown.size() > widest[at].size())
            widest[at] = shown;
    };
    for (const RMAOrderItem& item : items) {
        wider(0, displayableQuantity(item.requestedQuantity));
        wider(1, Price::fromInt(item.requestedUnitPrice).displayable());
        wider(2, item.totalPrice().displayable());
    }
    return widest;
}

// The columns of the header and of every row; the quantity, price and total as wide as the widest of
// the order's lines needs.
QList<GlobalTableCell> rmaColumns(QWidget* lead, QWidget* quantity, QWidget* name, QWidget* sku, QWidget* note,
                                  QWidget* warehouse, QWidget* price, QWidget* total, const QStringList& widest)
{
    // The header and the rows both pass through this list, so a column added or moved here changes
    // in both. Reading the widest texts with value() gives an empty string for a list that is too
    // short, where an index would be out of range.
    return {GlobalTableCell::ofWidth(rmaLeadingWidth(), lead),
            GlobalTableCell::ofWidth(rmaQuantityColumnWidth(), quantity).ofAmountsUpTo(widest.value(0)),
            GlobalTableCell::ofFlex(7, name),
            GlobalTableCell::ofFlex(2, sku),
            GlobalTableCell::ofWidth(kRmaNoteWidth, note),
            GlobalTableCell::ofWidth(kRmaWarehouseWidth, warehouse),
            GlobalTableCell::ofFlex(2, price).ofAmountsUpTo(widest.value(1)),
            GlobalTableCell::ofFlex(2, total).ofAmountsUpTo(widest.value(2))};
}

} // namespace

// ---- Hint bar

RMAOrderItemsHintBar::RMAOrderItemsHintBar(QWidget* host) : QWidget(host)
{
    setObjectName(QStringLiteral("rmaOrderItemsHintBar"));
    // The bar lies over the lower part of the dialog, so clicks have to pass through it to the
    // widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The bar must not take the focus, since it is shown only while a line has it.
    setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("rmaOrderItemsHintBarBox"));
    bar->setFixedHeight(48);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(24);
    const AppLocalizations& l = AppLocalizations::current();
    auto* remove = GlobalShortcutHintTextWidget::destructive(l.removeProduct());
    remove->setObjectName(QStringLiteral("rmaOrderItemsHintRemove"));
    row->addWidget(remove);
    auto* price = GlobalShortcutHintTextWidget::custom(kRmaChangeCostPriceShortcut, l.changeCostprice());
    price->setObjectName(QStringLiteral("rmaOrderItemsHintPrice"));
    row->addWidget(price);
    row->addStretch(1);
    outer->addWidget(bar);
    // The bar is in no layout of the host, so it watches the host's events to follow its size.
    if (host)
        host->installEventFilter(this);
    place();
}

bool RMAOrderItemsHintBar::eventFilter(QObject* watched, QEvent* event)
{
    // A child added to the host is stacked above the bar, so the bar has to be raised again, not
    // only resized. Waiting for the event loop matters because the event for a new child can
    // arrive while that child is still being constructed. With the bar as the timer's context, a
    // pending call is dropped when the bar is destroyed. The event itself is passed on and not
    // consumed.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        QTimer::singleShot(0, this, [this] { place(); });
    return QWidget::eventFilter(watched, event);
}

void RMAOrderItemsHintBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(shortcutHintBarFill());
    // The inset of 20 equals the margins of the outer layout, so the painted box lies exactly
    // behind the hints. Change both together.
    p.drawRoundedRect(QRectF(rect().adjusted(20, 20, -20, -20)), 8, 8);
}

void RMAOrderItemsHintBar::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    // The box is 48 high with a margin of 20 above and below, 88 in all. In a host 600 high the
    // bar therefore starts at 512.
    const int height = 48 + 40;
    setGeometry(0, host->height() - height, host->width(), height);
    // Raising keeps the bar above siblings that were added after it.
    raise();
}

// ---- Row

RMAOrderItemTableRowWidget::RMAOrderItemTableRowWidget(std::shared_ptr<RMAOrderOpenCubit> cubit, RMAOrderItem item,
                                                       QString storeUid, const WarehouseRepository* warehouses,
                                                       std::function<void(bool)> onFocus, std::function<void()> onNext,
                                                       QStringList widestAmounts, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_item(std::move(item)), m_widestAmounts(std::move(widestAmounts)),
      m_onNext(std::move(onNext))
{
    setObjectName(QStringLiteral("rmaOrderItemRow_") + m_item.rmaOrderItemUid);
    // This value decides how the cells are built and stays fixed for the life of the row. The
    // callbacks ask canEdit() again, because the order's state can change while the row is on
    // screen.
    const bool editable = canEdit();
    // The callbacks below hold this guarded pointer and test it, so a call that arrives after the
    // row is gone does nothing.
    QPointer<RMAOrderItemTableRowWidget> self(this);

    auto* deleteCell = new GlobalDeleteButtonCellWidget(!editable, 1, [self] {
        if (self)
            self->onDeleteItem();
    });
    deleteCell->setObjectName(QStringLiteral("rmaOrderItemDelete"));
    nameRowButton(deleteCell, &AppLocalizations::delete_, [row = m_item.name] { return row; });
    m_delete = deleteCell;

    GlobalEditableTableCellOptions quantity;
    quantity.value = displayableQuantity(m_item.requestedQuantity);
    quantity.isEditable = editable;
    quantity.isRequired = true;
    quantity.alignment = Qt::AlignCenter;
    quantity.textAlign = Qt::AlignHCenter;
    quantity.validator = [](const QString& text) {
        return FormValidator::ensureQuantity(text, false, {.allowNegative = false});
    };
    quantity.onSubmitted = [self](const QString& text) {
        if (!self || !self->canEdit())
            return;
        // Text that cannot be parsed counts as 0. Unlike the price below, a quantity is sent even
        // when it equals the current one.
        const qint64 hundredths = api::parseStringToApiDecimalValueOrNull(text).value_or(0);
        spawn(self->m_cubit->onUpdateRMAOrderItemRequestedQuantity(hundredths, self->m_item.rmaOrderItemUid),
              QStringLiteral("RMAOrderItemsTable.quantity"));
    };
    // A finished edit moves the focus on to the next line, so quantities can be entered one after
    // another. From the last line it goes to the main action.
    quantity.onEditingComplete = [self] {
        // After the cell has left its editor.
        QTimer::singleShot(0, self, [self] {
            if (self && self->m_onNext)
                self->m_onNext();
        });
    };
    m_quantity = new GlobalEditableTableCellWidget(quantity);
    m_quantity->setObjectName(QStringLiteral("rmaOrderItemQuantity"));

    auto* sku = new GlobalFocusableCopyableTableCellWidget(Qt::AlignCenter, m_item.sku,
                                                           new GlobalCellTextWidget(m_item.sku, 2));
    sku->setObjectName(QStringLiteral("rmaOrderItemSku"));

    // The note cell has three forms: the text when there is a note, a lone pencil when there is
    // none but one can be added, and an empty widget when the line is read-only. Only the first
    // sets noteText, which the focus handler below depends on.
    QWidget* noteContent = nullptr;
    RmaNoteCellContent* noteText = nullptr;
    if (!m_item.note.isEmpty())
        noteContent = noteText = new RmaNoteCellContent(m_item.note);
    else if (editable)
        noteContent = new SymbolIconView(ViewGlyph::edit, 18);
    else
        noteContent = new QWidget;
    auto* note = new GlobalFocusableTableCellWidget(
        {.alignment = m_item.note.isEmpty() ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter),
         .padding = QMargins(8, 0, 8, 0),
         .onTap =
             [self] {
                 if (self)
                     self->onEditNote();
             }},
        noteContent);
    note->setObjectName(QStringLiteral("rmaOrderItemNote"));
    // The plain pointer is enough here, because the text widget is the content of the very cell
    // that calls the handler.
    if (noteText)
        note->setOnFocusChange([noteText](bool focused) { noteText->setFocused(focused); });
    m_note = note;

    FutureWarehouseDropdownOptions warehouse;
    warehouse.repository = warehouses;
    warehouse.storeUid = storeUid;
    warehouse.selectedWarehouseUid = m_item.warehouseUid;
    warehouse.label = QString();
    warehouse.transparentField = true;
    warehouse.onChanged = [self](const std::optional<Warehouse>& chosen) {
        // A cleared choice is ignored, and so is the warehouse the line already has, so selecting
        // the current one again sends no update.
        if (!self || !chosen || chosen->warehouseUid == self->m_item.warehouseUid)
            return;
        spawn(self->m_cubit->onUpdateRMAOrderItemWarehouse(self->m_item.rmaOrderItemUid, chosen->warehouseUid),
              QStringLiteral("RMAOrderItemsTable.warehouse"));
    };
    auto* warehouseDropdown = new FutureWarehouseDropdownWidget(warehouse);
    warehouseDropdown->setObjectName(QStringLiteral("rmaOrderItemWarehouse"));
    m_warehouse = warehouseDropdown;

    GlobalEditableAmountTableCellOptions price;
    price.type = GlobalEditableAmountTableCellWidgetType::amount;
    price.value = m_item.requestedUnitPrice;
    price.isEditable = editable;
    price.isRequired = true;
    price.allowNegative = false;
    // A unit price has to be above zero, whereas the validator of the quantity only rules out
    // negative values here.
    price.allowZero = false;
    price.alignment = Qt::AlignCenter;
    price.textAlign = Qt::AlignHCenter;
    price.onSubmitted = [self](qint64 value) {
        // Leaving the editor with the same price sends nothing.
        if (!self || !self->canEdit() || value == self->m_item.requestedUnitPrice)
            return;
        spawn(self->m_cubit->onUpdateRMAOrderItemUnitPrice(self->m_item.rmaOrderItemUid, value),
              QStringLiteral("RMAOrderItemsTable.unitPrice"));
    };
    price.onEditingComplete = [self] {
        QTimer::singleShot(0, self, [self] {
            if (self && self->m_onNext)
                self->m_onNext();
        });
    };
    m_unitPrice = new GlobalEditableAmountTableCellWidget(price);
    m_unitPrice->setObjectName(QStringLiteral("rmaOrderItemUnitPrice"));

    // The total is computed from the line as it was given to the row, so an edit in this row does
    // not change it by itself.
    QWidget* total = rmaCellText(m_item.totalPrice().displayable(), Qt::AlignCenter, 1);
    total->setObjectName(QStringLiteral("rmaOrderItemTotal"));
    QWidget* name = nullptr;
    if (m_item.serialNumber.isEmpty()) {
        name = rmaCellText(m_item.name, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        // Lines of one product tell their units apart by the serial number under the name.
        auto* texts = new QWidget;
        auto* lines = new QVBoxLayout(texts);
        lines->setContentsMargins(0, 4, 0, 4);
        lines->setSpacing(2);
        lines->addWidget(new GlobalCellTextWidget(m_item.name, 2));
        auto* serial = new GlobalCellTextWidget(
            AppLocalizations::current().serialNumber() + QStringLiteral(": ") + m_item.serialNumber, 1);
        serial->setObjectName(QStringLiteral("rmaOrderItemSerial"));
        lines->addWidget(serial);
        name = new GlobalTableCellWidget(
            {.alignment = Qt::AlignLeft | Qt::AlignVCenter, .padding = QMargins(8, 0, 8, 0)}, texts);
    }
    name->setObjectName(QStringLiteral("rmaOrderItemName"));

    setMinimumHeight(48);
    layoutTableCells(
        this,
        rmaColumns(deleteCell, m_quantity, name, sku, note, warehouseDropdown, m_unitPrice, total, m_widestAmounts));

    // The shortcuts are attached to the row, so each acts on its own line. Both handlers check
    // canEdit() themselves, because the keys stay bound on read-only lines too.
    GlobalCallbackShortcuts::attach(this,
                                    {kRmaRemoveShortcut.bind([self] {
                                         if (self)
                                             self->onDeleteItem();
                                     }),
                                     kRmaChangeCostPriceShortcut.bind([self] {
                                         if (self)
                                             self->onChangeUnitPriceShortcutActivated();
                                     })});
    // The signal covers the whole application, so each row hears every focus change and works out
    // whether it is concerned. isAncestorOf() is false for the row itself, so only focus in one of
    // its cells counts.
    connect(qApp, &QApplication::focusChanged, this, [this, onFocus](QWidget*, QWidget* now) {
        const bool inside = now && isAncestorOf(now);
        // Moving between two cells of one row ends here, so the table hears only of entering and
        // leaving.
        if (inside == m_hasFocus)
            return;
        setRowFocus(inside);
        if (onFocus)
            onFocus(inside);
    });
}

// Gives the cell where keyboard movement enters the row. It asks for the current state, so the
// answer can differ from how the cells were built: the delete button while lines can be edited,
// otherwise the display cell of the quantity.
QWidget* RMAOrderItemTableRowWidget::firstFocusable() const
{
    if (canEdit())
        return m_delete;
    return m_quantity->displayCell();
}

// Only records the flag and asks for a repaint; the tint is drawn in paintEvent().
void RMAOrderItemTableRowWidget::setRowFocus(bool hasFocus)
{
    m_hasFocus = hasFocus;
    update();
}

void RMAOrderItemTableRowWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_hasFocus)
        return;
    QPainter p(this);
    QColor accent = ThemeManager::instance().palette().primary;
    // The accent covers the row at a fifth of its strength, so the cells stay readable.
    accent.setAlphaF(0.2);
    p.fillRect(rect(), accent);
}

// Read from the cubit at each call and not stored, which lets the handlers notice an order that
// has become read-only since the row was built.
bool RMAOrderItemTableRowWidget::canEdit() const { return m_cubit->state().canEditProducts(); }

// The button and the remove shortcut both end here, so this one check covers both.
void RMAOrderItemTableRowWidget::onDeleteItem()
{
    if (!canEdit())
        return;
    spawn(m_cubit->onDeleteRMAOrderItem(m_item.rmaOrderItemUid), QStringLiteral("RMAOrderItemsTable.delete"));
}

void RMAOrderItemTableRowWidget::onChangeUnitPriceShortcutActivated()
{
    if (!canEdit())
        return;
    // Only opens the editor of the price cell; the new price is sent by that cell's own submit
    // handler.
    m_unitPrice->enableEditMode();
}

void RMAOrderItemTableRowWidget::onEditNote()
{
    if (!canEdit())
        return;
    QPointer<RMAOrderItemTableRowWidget> self(this);
    // The lambda captures nothing and takes the row as a parameter on purpose. A coroutine's
    // parameters are kept in its frame, while captures live in the lambda object, which is gone
    // once this method returns.
    auto run = [](QPointer<RMAOrderItemTableRowWidget> self) -> QCoro::Task<void> {
        const AppLocalizations& l = AppLocalizations::current();
        // The note is copied before the dialog opens, as the row may no longer exist when the
        // answer is compared with it.
        const QString note = self->m_item.note;
        GlobalTextareaDialogOptions options;
        options.initialValue = note;
        auto asking = GlobalTextareaDialog::open(self, note.isEmpty() ? l.addNote() : l.editNote(), options);
        const auto answer = co_await std::move(asking);
        // Nothing is sent when the row has gone, the dialog was cancelled or the text is
        // unchanged. An emptied note differs from the old one and is sent.
        if (!self || !answer || answer->text == note)
            co_return;
        // This copy of the shared pointer keeps the cubit alive until the update is done, even if
        // the row is destroyed in the meantime.
        auto cubit = self->m_cubit;
        auto sending = cubit->onUpdateRMAOrderItemNote(answer->text, self->m_item.rmaOrderItemUid);
        co_await std::move(sending);
    };
    spawn(run(self), QStringLiteral("RMAOrderItemsTable.note"));
}

// ---- Table

RMAOrderItemsTableWidget::RMAOrderItemsTableWidget(std::shared_ptr<RMAOrderOpenCubit> cubit, FocusNode* mainAction,
                                                   const WarehouseRepository* warehouses, QList<RMAOrderItem> items,
                                                   QString storeUid, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_mainAction(mainAction)
{
    setObjectName(QStringLiteral("rmaOrderItemsTable"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 48);
    column->setSpacing(0);
    // Measured over all lines before the first cell is built, because the header and each row need
    // the same three texts.
    const QStringList widest = rmaWidestAmounts(items);
    auto* header = new GlobalTableHeaderWidget(
        rmaColumns(new QWidget, rmaHeaderText(l.ordered()), rmaHeaderText(l.name(), Qt::AlignLeft | Qt::AlignVCenter),
                   rmaHeaderText(l.ourSku()), rmaHeaderText(l.note()), rmaHeaderText(l.warehouse()),
                   rmaHeaderText(l.price()), rmaHeaderText(l.total()), widest));
    header->setObjectName(QStringLiteral("rmaOrderItemsHeader"));
    column->addWidget(header);

    m_rowsBox = new QWidget;
    m_rowsBox->setObjectName(QStringLiteral("rmaOrderItemsRows"));
    auto* rows = new QVBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Each callback keeps the row's index, which equals its position in m_rows because the rows
    // are appended here in the same order. Inserting or removing single rows later would make
    // these indexes wrong.
    for (int i = 0; i < items.size(); ++i) {
        auto* row = new RMAOrderItemTableRowWidget(
            m_cubit, items.at(i), storeUid, warehouses, [this, i](bool hasFocus) { onRowFocus(i, hasFocus); },
            [this, i] { moveFrom(i, +1); }, widest);
        GlobalCallbackShortcuts::attach(row,
                                        {ShortcutConfig{Qt::Key_Up, false}.bind([this, i] { moveFrom(i, -1); }),
                                         ShortcutConfig{Qt::Key_Down, false}.bind([this, i] { moveFrom(i, +1); })});
        m_rows.append(row);
        rows->addWidget(row);
    }
    // The stretch takes the spare height, so a few lines stay at the top at their own height.
    rows->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("rmaOrderItemsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_rowsBox);
    column->addWidget(m_scroll, 1);
    // Connected after the rows, so it runs last for each focus change, when the rows have already
    // reported theirs.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

// The hint bar is a child of the dialog host and not of the table, so it would stay on screen if
// it were not removed here.
RMAOrderItemsTableWidget::~RMAOrderItemsTableWidget()
{
    if (m_hintBar)
        m_hintBar->deleteLater();
}

// Returns false when there is no line to focus, so the caller can choose another target. The list
// is scrolled to the top first.
bool RMAOrderItemsTableWidget::focusFirstLine()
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

void RMAOrderItemsTableWidget::moveFrom(int index, int step)
{
    const int next = index + step;
    // Both ends lead to the main action. With three lines, a step down from index 2 gives 3 and a
    // step up from index 0 gives -1, and either one leaves the table. Without a main action the
    // focus stays where it is.
    if (next < 0 || next >= m_rows.size()) {
        if (m_mainAction)
            m_mainAction->requestFocus();
        return;
    }
    RMAOrderItemTableRowWidget* row = m_rows.at(next);
    if (QWidget* target = row->firstFocusable()) {
        FocusNodeX::requestFocus(target, Qt::TabFocusReason);
        // Focusing a cell from code does not scroll the area by itself, so the row is brought into
        // view here.
        m_scroll->ensureWidgetVisible(row, 0, 0);
    }
}

// The rows report in the order they were created, so the line being left does not always report
// first. Going up from row 2 to row 1, row 1 stores its uid before row 2 reports leaving;
// comparing the uid keeps that late report from clearing the new one.
void RMAOrderItemsTableWidget::onRowFocus(int index, bool hasFocus)
{
    if (hasFocus)
        m_focusedItemUid = m_rows.at(index)->item().rmaOrderItemUid;
    else if (m_focusedItemUid == m_rows.at(index)->item().rmaOrderItemUid)
        m_focusedItemUid.reset();
    updateHintBar();
}

void RMAOrderItemsTableWidget::onFocusChanged(QWidget* now)
{
    // Focus outside the rows clears the line, and so does no focus at all, as when the application
    // loses it. Inside the rows the uid is left as the rows have just set it.
    if (!(now && m_rowsBox->isAncestorOf(now)))
        m_focusedItemUid.reset();
    updateHintBar();
}

// Keeps one rule: the bar exists only while a line has the focus and the order can be edited.
// Calling it again without a change does nothing, so both focus handlers can call it freely.
void RMAOrderItemsTableWidget::updateHintBar()
{
    const bool shown = m_focusedItemUid.has_value() && m_cubit->state().canEditProducts();
    if (!shown) {
        if (m_hintBar)
            m_hintBar->deleteLater();
        // Cleared at once although the deletion comes later, so the next focused line gets a new
        // bar and not the one about to go.
        m_hintBar = nullptr;
        return;
    }
    if (m_hintBar)
        return;
    // Outside a dialog host no bar is made, and the pointer stays empty so that the next focus
    // change tries again.
    if (DialogHost* host = DialogHost::of(this)) {
        m_hintBar = new RMAOrderItemsHintBar(host);
        m_hintBar->show();
    }
}

} // namespace tallyra
