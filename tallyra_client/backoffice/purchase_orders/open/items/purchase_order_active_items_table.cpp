/*
 * Shows the lines of an active purchase order as a table whose cells edit the order through the
 * shared cubit, and lets lines be moved by mouse or keyboard. One list of column entries gives the
 * title, width and cell of each column, and the header and the rows are laid out from it with the
 * same measured widths. The table makes rows only where they are needed and hands each its inputs;
 * a row makes its cells again only when the snapshot of what it shows has changed. Cubit changes
 * lead to a render, while edits and moves go to the cubit as spawned tasks. A line's uid, not its
 * index, ties its row, focus node and focus together, since indexes shift when lines are added,
 * removed or moved.
 */
#include "backoffice/purchase_orders/open/items/purchase_order_active_items_table.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "backoffice/purchase_orders/open/items/purchase_order_item_cells.h"
#include "backoffice/purchase_orders/open/items/purchase_order_item_sort_button.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "backoffice/purchase_orders/open/purchase_order_sub_dialogs.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/tab_stops.h"
#include "core/lists/sort_order_calculator.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "widgets/confirm_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/lazy_rows_column.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"

namespace tallyra {

namespace {

const QString kPoActiveLog = QStringLiteral("purchase order lines");
constexpr char32_t kPoDragHandleGlyph = 0xE945; // drag_indicator
constexpr char32_t kPoSubItemGlyph = 0xE5DA;    // subdirectory_arrow_right

// The value is used as an index into the column entries and is stored on the cells as a number. A
// column put in here at another place than in the entries would give the columns after it the
// title, width and cell of a neighbour.
enum class PoActiveColumn {
    handle,
    remove,
    ordered,
    name,
    ourSku,
    supplierSku,
    price,
    beforeFreight,
    discount,
    freight,
    total,
    note,
    date,
    received,
    history
};

// The width of a text on one line in the table's font. A new answer changes a line or two, so the
// widths of the others are kept (for one font, up to a bound).
double poTextWidth(const QFontMetricsF& metrics, const QFont& font, const QString& text)
{
    // Shared by all columns, so a text that stands in several of them is measured once.
    static QString fontKey;
    static QHash<QString, double> widths;
    // A width holds for one font only, so another font empties the store. Past 4096 texts it is
    // emptied whole as well, which bounds its size without having to track which texts are still
    // in use.
    if (fontKey != font.key() || widths.size() > 4096) {
        fontKey = font.key();
        widths.clear();
    }
    const auto known = widths.constFind(text);
    if (known != widths.constEnd())
        return *known;
    const double width = metrics.horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

// The widest of a column's texts on the order's lines, on one line in the default text; 0 with no
// order or no text.
template <class TextOf>
double poWidestText(const PurchaseOrderOpenState& s, TextOf textOf)
{
    if (!s.purchaseOrder.data)
        return 0;
    // The default style of no particular widget. poColumnRooms puts the same font in its key, so
    // the two must keep asking for it in the same way, or widths of an old font would stay in use.
    const QFont font = DefaultTextStyleScope::of(nullptr).toFont();
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const PurchaseOrderItem& line : s.purchaseOrder.data->items)
        widest = std::max(widest, poTextWidth(metrics, font, textOf(line)));
    return widest;
}

// The room a column takes around its widest text: the text's own 2, the cell's padding and lines,
// and a little air; 0 when it shows nothing.
int poRoomAround(double widest) { return widest > 0 ? int(std::ceil(widest)) + 2 + 12 + 2 + 2 : 0; }

// The width an amount column needs for the widest of its amounts on the order's lines on one line.
int poAmountRoom(const PurchaseOrderOpenState& s, Price (*amountOf)(const PurchaseOrderItem&))
{
    // Measures the amounts as they are displayed, group spaces and decimals included. A widest
    // text of 49.3 is rounded up to 50 and gets 2 + 12 + 2 + 2 around it, which makes 68.
    return poRoomAround(poWidestText(s, [amountOf](const PurchaseOrderItem& l) { return amountOf(l).displayable(); }));
}

// The width a quantity column needs for the widest of its quantities on the order's lines on one
// line, as poAmountRoom measures an amount.
int poQuantityRoom(const PurchaseOrderOpenState& s, qint64 PurchaseOrderItem::*quantity)
{
    // Takes a pointer to the field, so the ordered and the received column share one measure.
    return poRoomAround(
        poWidestText(s, [quantity](const PurchaseOrderItem& l) { return displayableQuantity(l.*quantity); }));
}

// The width a SKU column needs for the order's longest SKU of that column on one line, up to a limit
// beyond which the SKU is cut and read whole in its tooltip.
int poSkuRoom(const PurchaseOrderOpenState& s, QString PurchaseOrderItem::*sku)
{
    const int room = poRoomAround(poWidestText(s, [sku](const PurchaseOrderItem& l) { return l.*sku; }));
    // With a scale factor of 1 the limit is 150: a measured 210 becomes 150, and 90 stays 90. A
    // column without a SKU stays at 0 and is then as wide as its title asks.
    return room == 0 ? 0 : std::min(room, int(150 * AppSizesScaler::instance().factor()));
}

// The room the name column keeps for a package's chip under its name.
int poNameRoom(const PurchaseOrderOpenState& s)
{
    if (!s.purchaseOrder.data)
        return 0;
    // An order without a package product needs no room for the chip, so no widget is made for
    // measuring.
    const auto& items = s.purchaseOrder.data->items;
    if (std::none_of(items.begin(), items.end(), [](const PurchaseOrderItem& i) { return i.isPackageProduct(); }))
        return 0;
    // Made only to ask for its size, with the text and density of the real chip, and gone when the
    // function returns.
    const GlobalChipWidget chip({.dense = true, .backgroundColor = {}}, AppLocalizations::current().packageProduct());
    return chip.sizeHint().width() + 12 + 4;
}

// The currency is named only if it is not the default one. The title is part of the key in
// poColumnRooms, so a change of currency measures and lays out the columns again.
QString poPriceTitle(const PurchaseOrderOpenState& s)
{
    const QString title = AppLocalizations::current().purchasePrice();
    return s.isCurrencyDefault() ? title : title + QStringLiteral(" (") + s.currencyCode() + u')';
}

// always stands in every state, detailedAmounts only while the order shows detailed amounts, and
// notNew only when poActiveIsNotNew is true.
enum class PoActiveShown { always, detailedAmounts, notNew };

// How a column takes its width: fixed, or a share of what is left at least as wide as its values
// need on one line. Every column is also as wide as its title needs.
enum class PoActiveWidth { leading, narrowTitle, flexName, fixed70, fixed120, flexValues };

// One column of the table: its title, when it shows, how wide it is, what its width is measured of
// and its cell, for the header and every row alike.
struct PoActiveColumnEntry {
    PoActiveColumn column = PoActiveColumn::handle;
    PoActiveShown shown = PoActiveShown::always;
    QString (*title)(const PurchaseOrderOpenState&) = nullptr;
    Qt::Alignment alignment = Qt::AlignCenter;
    // The header's highlighted option style, else the plain one.
    bool highlighted = true;
    PoActiveWidth width = PoActiveWidth::flexValues;
    // The room its values need on one line over the order's lines (null: none) and what on a line
    // that room is measured of, which keys the measure.
    int (*valuesRoom)(const PurchaseOrderOpenState&) = nullptr;
    // Has to take in each field that valuesRoom reads. If one is left out, a change to it gives
    // the same key, and poColumnRooms hands out the old widths. The price column, for example,
    // measures unitPrice and therefore hashes unitPrice.
    size_t (*valuesKey)(const PurchaseOrderItem&, size_t seed) = nullptr;
    // Its cell on a row.
    QWidget* (*cell)(PurchaseOrderActiveItemTableRowWidget::CellMaker& row) = nullptr;
};

// An empty title makes renderHeader use an empty header cell, except over the handle, where the
// sort button stands.
QString poNoTitle(const PurchaseOrderOpenState&) { return {}; }

// In the order the columns stand, which is the order of PoActiveColumn (the row's cell makers
// hold the table, below).
const QList<PoActiveColumnEntry>& poActiveColumnEntries();

// Also true when no order is loaded. A row reaches the same answer from statusNew in its snapshot;
// if the two differed, the header and the rows would have different columns.
bool poActiveIsNotNew(const PurchaseOrderOpenState& s)
{
    return !(s.purchaseOrder.data && s.purchaseOrder.data->status == PurchaseOrderStatusENUM::new_);
}

// The columns the order shows, in their order.
QList<const PoActiveColumnEntry*> poActiveShownEntries(bool detailed, bool notNew)
{
    // The pointers lead into a static list, so they stay usable after the call.
    QList<const PoActiveColumnEntry*> out;
    for (const PoActiveColumnEntry& entry : poActiveColumnEntries())
        if (entry.shown == PoActiveShown::always || (entry.shown == PoActiveShown::detailedAmounts && detailed)
            || (entry.shown == PoActiveShown::notNew && notNew))
            out << &entry;
    return out;
}

// The same selection as for the header, by value, for a row that makes its cells one by one.
QList<PoActiveColumn> poActiveColumns(bool detailed, bool notNew)
{
    QList<PoActiveColumn> out;
    for (const PoActiveColumnEntry* entry : poActiveShownEntries(detailed, notNew))
        out << entry->column;
    return out;
}

// What the columns are laid out by, column by column: their titles, the room each title needs to
// read whole and at its full size, and the room of the order's values on one line. The header and
// the rows are laid out again only when it changes.
struct PoColumnRooms {
    QMap<PoActiveColumn, QString> titleTexts;
    // The room below which a title no longer reads whole; the minimum of the flex and fixed
    // columns.
    QMap<PoActiveColumn, int> titles;
    // Used by the narrow columns, which are given the room for the title at its full size.
    QMap<PoActiveColumn, int> fullTitles;
    // 0 for a column that has no values to measure, so that its title alone sets the minimum.
    QMap<PoActiveColumn, int> values;
    bool operator==(const PoColumnRooms&) const = default;
    // The same as one text, for the header to tell a new layout by.
    QString key() const
    {
        // Each column adds its number, title and three rooms, so the note column could read
        // 11:Note:40:44:0. The map is sorted by column, which gives equal rooms equal texts.
        QStringList parts;
        for (auto it = titleTexts.begin(); it != titleTexts.end(); ++it)
            parts << QString::number(int(it.key())) + u':' + it.value() + u':' + QString::number(titles.value(it.key()))
                    + u':' + QString::number(fullTitles.value(it.key())) + u':'
                    + QString::number(values.value(it.key()));
        return parts.join(u'|');
    }
};

PoColumnRooms poColumnRoomsMeasured(const PurchaseOrderOpenState& s)
{
    PoColumnRooms rooms;
    // Only the columns shown are measured. The lookups elsewhere fall back to a default for a
    // column that is not in the maps.
    for (const PoActiveColumnEntry* entry : poActiveShownEntries(s.showDetailedAmounts, poActiveIsNotNew(s))) {
        const QString title = entry->title(s);
        rooms.titleTexts.insert(entry->column, title);
        rooms.titles.insert(entry->column, purchaseOrderTitleRoom(title, entry->alignment == Qt::AlignCenter));
        rooms.fullTitles.insert(entry->column, purchaseOrderTitleRoomAtFullSize(title));
        rooms.values.insert(entry->column, entry->valuesRoom ? entry->valuesRoom(s) : 0);
    }
    return rooms;
}

// Every row asks for the rooms of the same lines: they are measured again only when what they are
// measured of changed (the columns' titles and values, the font).
PoColumnRooms poColumnRooms(const PurchaseOrderOpenState& s)
{
    const QList<const PoActiveColumnEntry*> shown = poActiveShownEntries(s.showDetailedAmounts, poActiveIsNotNew(s));
    // The key starts with what holds for the whole table: which columns show, whether there is an
    // order, the font and the scale. A new influence on any width has to be added here or in a
    // column's valuesKey.
    size_t key = qHashMulti(0, s.showDetailedAmounts, poActiveIsNotNew(s), s.purchaseOrder.data.has_value(),
                            DefaultTextStyleScope::of(nullptr).toFont().key(), AppSizesScaler::instance().factor());
    // The titles carry the language and the currency, so a change of either leads to new measures.
    for (const PoActiveColumnEntry* entry : shown)
        key = qHashMulti(key, int(entry->column), entry->title(s));
    // Each hash seeds the next, so the key depends on the values of all lines in their order. Only
    // the columns shown take part: while the detailed amounts are hidden, a change of freight
    // alone does not cause new measures.
    if (s.purchaseOrder.data)
        for (const PurchaseOrderItem& line : s.purchaseOrder.data->items)
            for (const PoActiveColumnEntry* entry : shown)
                if (entry->valuesKey)
                    key = entry->valuesKey(line, key);
    // One result is kept, the latest. The header and all rows of a table ask with the same state
    // one after another, so the first of them measures and the others get a copy.
    static std::optional<std::pair<size_t, PoColumnRooms>> last;
    if (!last || last->first != key)
        last = std::pair{key, poColumnRoomsMeasured(s)};
    return last->second;
}

const PoActiveColumnEntry& poActiveEntry(PoActiveColumn column) { return poActiveColumnEntries()[int(column)]; }

// A column with values is at least as wide as the order's widest of them, and every column as wide
// as its title needs; the other flex columns, the name first, share what is left.
GlobalTableCell poActiveCell(PoActiveColumn column, QWidget* child, const PoColumnRooms& rooms)
{
    // The header and the rows both come through here with the same rooms, which is what keeps
    // their columns in line. A width set anywhere else would move a title away from its values.
    const PoActiveColumnEntry& entry = poActiveEntry(column);
    const double w = AppSizesScaler::instance().factor();
    const int title = rooms.titles.value(column, 0);
    switch (entry.width) {
    case PoActiveWidth::leading:
        return GlobalTableCell::ofWidth(int(AppSizes::tableLeadingSmall()), child);
    // The widest need wins. At scale 1, with a full-size title of 84 and quantities that need 61,
    // the column is max(70, 84, 61) = 84 wide.
    case PoActiveWidth::narrowTitle:
        // A narrow column takes what its title needs at full size and, for quantities, what the
        // widest of them needs; the flex columns give it up.
        return GlobalTableCell::ofWidth(
            std::max({int(70 * w), rooms.fullTitles.value(column, title), rooms.values.value(column, 0)}), child);
    case PoActiveWidth::flexName:
        // Takes 7 shares of the spare room where a column of values takes 2, so long names gain
        // most from a wide window. The lower limit keeps a package's chip whole.
        return GlobalTableCell::ofFlex(7, child).atLeast(std::max(rooms.values.value(column, 0), title));
    case PoActiveWidth::fixed70:
        return GlobalTableCell::ofWidth(std::max(70, title), child);
    case PoActiveWidth::fixed120:
        return GlobalTableCell::ofWidth(std::max(120, title), child);
    // Handled after the switch, so the function also ends in a return for this last kind.
    case PoActiveWidth::flexValues:
        break;
    }
    return GlobalTableCell::ofFlex(2, child).atLeast(std::max(rooms.values.value(column, 0), title));
}

QString poQuantityText(qint64 hundredths) { return displayableQuantity(hundredths); }

// a percent: never above 100
QString poDiscountText(qint64 rate) { return api::intFromApiDecimalValueToString(rate) + u'%'; }

// A line without a date gives an empty text, so its cell stays blank.
QString poDateText(const std::optional<api::DateTime>& date)
{
    return date ? formatDate(date->toQDateTime()) : QString();
}

GlobalCellTextWidget* poCellText(const QString& text, int maxLines = 2, std::optional<TextStyle> style = std::nullopt)
{
    return new GlobalCellTextWidget(text, maxLines, std::move(style));
}

// A cell whose text is cut shows it whole in its tooltip.
class PoCutTextTip : public QObject {
public:
    // The filter is a child of the cell it watches, so it goes with the cell and nobody has to
    // keep or delete it.
    explicit PoCutTextTip(QWidget* cell) : QObject(cell) { cell->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the request for a tooltip is of interest; all other events go on to the cell
        // untouched.
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* cell = static_cast<QWidget*>(watched);
        // Asked when the tooltip is due, since whether a text is cut depends on the width the cell
        // has at that moment. The first cut text is shown; if none is cut, the event goes on as
        // usual.
        for (const GlobalCellTextWidget* text : cell->findChildren<GlobalCellTextWidget*>())
            if (text->isVisible() && text->isCut()) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text->text(), cell);
                return true;
            }
        return false;
    }
};

// A plain cell: no focus, no reaction.
QWidget* poPlainCell(QWidget* child, Qt::Alignment alignment = Qt::AlignCenter)
{
    return new GlobalTableCellWidget({.alignment = alignment, .padding = QMargins(6, 0, 6, 0)}, child);
}

// Of the cells made here only the name cell passes a node: it is the row's focus node, through
// which the table puts the focus on a line. An empty onTap makes a cell that can be focused but
// has no action of its own.
QWidget* poFocusableCell(QWidget* child, Qt::Alignment alignment = Qt::AlignCenter, std::function<void()> onTap = {},
                         FocusNode* node = nullptr, QString debugLabel = {})
{
    return new GlobalFocusableTableCellWidget({.alignment = alignment,
                                               .padding = QMargins(6, 0, 6, 0),
                                               .focusNode = node,
                                               .debugLabel = std::move(debugLabel),
                                               .onTap = std::move(onTap)},
                                              child);
}

// The drag handle: grab cursors, and the mouse drag of the row from a press and a move.
class PoActiveDragHandle : public QWidget {
public:
    // The handle only reports global positions for press, move and release. When a press becomes a
    // drag, and where the line lands, is decided by the table.
    PoActiveDragHandle(bool enabled, std::function<void(QPoint)> pressed, std::function<void(QPoint)> moved,
                       std::function<void(QPoint)> released)
        : m_pressed(std::move(pressed)), m_moved(std::move(moved)), m_released(std::move(released))
    {
        setObjectName(QStringLiteral("purchaseOrderDragHandle"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_icon = new SymbolIconView(kPoDragHandleGlyph, 20);
        column->addWidget(m_icon, 0, Qt::AlignCenter);
        setEnabledHandle(enabled);
    }
    bool isEnabledHandle() const { return m_enabled; }
    // Whether the row can be dragged (a sorting other than manual turns it off).
    void setEnabledHandle(bool enabled)
    {
        m_enabled = enabled;
        QColor color = ThemeManager::instance().palette().textMedium;
        if (!enabled)
            color.setAlphaF(0.3);
        m_icon->setColor(color);
        if (enabled)
            setCursor(Qt::OpenHandCursor);
        else
            unsetCursor();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepted in each case, also when the handle is disabled or another button was used, so
        // that the press is not passed on to the row behind it.
        event->accept();
        if (!m_enabled || event->button() != Qt::LeftButton)
            return;
        m_down = true;
        setCursor(Qt::ClosedHandCursor);
        if (m_pressed)
            m_pressed(event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        event->accept();
        // Qt sends the moves to the widget that took the press until the button is released, so
        // they also arrive when the pointer has left the small handle. m_down keeps out moves that
        // follow a press the handle did not take.
        if (m_down && m_moved)
            m_moved(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (!m_down)
            return;
        // The handle's own state and cursor are put back before the callback, because the drop can
        // lead to a render in which this row's cells are replaced.
        m_down = false;
        setCursor(Qt::OpenHandCursor);
        if (m_released)
            m_released(event->globalPosition().toPoint());
    }

private:
    bool m_enabled = false;
    bool m_down = false;
    SymbolIconView* m_icon = nullptr;
    std::function<void(QPoint)> m_pressed, m_moved, m_released;
};

// The row's shortcuts, heard while the focus is inside the row; silent under the loading overlay.
// The destructive one acts on the key press only: held down, its repeats would delete line after
// line as the focus moves on.
class PoActiveRowShortcuts : public KeyChainAttachment {
public:
    explicit PoActiveRowShortcuts(PurchaseOrderActiveItemTableRowWidget* row) : KeyChainAttachment(row), m_row(row) {}
    Stage keyStage() const override { return Stage::binding; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        const ShortcutBindings& bindings = m_row->boundShortcuts();
        // The repeat is reported as handled although nothing is done. Ignoring it would pass it on
        // to the next handler of the key. Repeats of the other shortcuts go through the normal
        // dispatch.
        if (event.isAutoRepeat()) {
            for (const ShortcutBinding& b : bindings)
                if (b.activator == CommonShortcuts{}.destructive && b.activator.matches(event))
                    return KeyResult::handled;
        }
        return GlobalCallbackShortcuts::dispatch(bindings, m_row, event) ? KeyResult::handled : KeyResult::ignored;
    }

private:
    PurchaseOrderActiveItemTableRowWidget* m_row;
};

// The key handler around the rows: it holds the focus during a keyboard move.
class PoActiveDragKeyHolder : public QWidget, public KeyChainNode {
public:
    explicit PoActiveDragKeyHolder(std::function<KeyResult(const QKeyEvent&)> handler) : m_handler(std::move(handler))
    {
        setObjectName(QStringLiteral("purchaseOrderKeyboardDragHolder"));
        // Keeps Tab and clicks from landing on the holder. The focus reaches it through the
        // keyboard drag's focus node, which the table attaches to it.
        setFocusPolicy(Qt::NoFocus);
    }
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override { return m_handler ? m_handler(event) : KeyResult::ignored; }

private:
    std::function<KeyResult(const QKeyEvent&)> m_handler;
};

// The insertion mark of a move: a line 2 high, green where a drop is allowed, red where not.
class PoActiveInsertionMark : public QWidget {
public:
    // Only the height is fixed; placeMark sets the place and the width, since the mark stands in
    // no layout.
    PoActiveInsertionMark() { setFixedHeight(2); }
    void setRefused(bool refused)
    {
        m_refused = refused;
        update();
    }
    bool isRefused() const { return m_refused; }
    QColor color() const { return m_refused ? destructiveRed() : changeGoodColor(); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color()); }

private:
    bool m_refused = false;
};

// The bar of the focused line's shortcuts along the bottom of the window.
class PoActiveHintBar : public QFrame {
public:
    explicit PoActiveHintBar(QWidget* window) : QFrame(window)
    {
        setObjectName(QStringLiteral("purchaseOrderShortcutsHintBar"));
        setAttribute(Qt::WA_StyledBackground, false);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(16, 0, 16, 0);
        m_row->setSpacing(16);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(scrollShadow());
        setGraphicsEffect(shadow);
        const int width = window->width() - 40;
        // Worked out from the window's size when the bar is made: in a window of 1200 by 800 it
        // starts at 20, 732 and is 1160 wide and 48 high.
        setGeometry(20, window->height() - 20 - 48, width, 48);
    }
    void setHints(const QList<QWidget*>& hints)
    {
        // takeAt takes an item out of the layout but leaves both the item and its widget to the
        // caller, so each is deleted here.
        while (QLayoutItem* item = m_row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Adding a hint to the layout makes it a child of the bar, so the hints go when the bar
        // goes.
        for (QWidget* hint : hints)
            m_row->addWidget(hint);
        m_row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(orderAmberFill());
        p.drawRoundedRect(rect(), 4, 4);
    }

private:
    QHBoxLayout* m_row;
};

} // namespace

// ---- Row ------------------------------------------------------------------------------------------

struct PurchaseOrderActiveItemTableRowWidget::Look {
    // The snapshot holds what the cells show and what they are laid out by. A cell that starts to
    // read something else needs it here too; otherwise setInputs finds the snapshot equal and
    // leaves the old cells standing.
    PurchaseOrderItem line;
    bool editable = false;
    bool detailed = false;
    bool statusNew = false;
    qint64 discountRate = 0;
    bool dragging = false;
    bool isPackageComponent = false;
    bool isMoved = false;
    // Belongs to the comparison because a longer value on one line widens the column for all
    // lines, so the rows whose own line did not change have to be laid out again as well.
    PoColumnRooms rooms;
    bool operator==(const Look&) const = default;
};

// A row that waits for sight is an empty widget of the full height. Its cells are made by a later
// setInputs or ensureBuilt, which spares that work for rows nobody has looked at.
PurchaseOrderActiveItemTableRowWidget::PurchaseOrderActiveItemTableRowWidget(
    std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrderActiveItemRowInputs inputs, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("purchaseOrderActiveRow"));
    setProperty("purchaseOrderItemUid", m_inputs.line.purchaseOrderItemUid);
    // The height has to be the same with and without cells and for each line, since placeMark and
    // dropPositionAt turn an index into a position by multiplying with it.
    setFixedHeight(int(AppSizes::tableItemHeight()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    new PoActiveRowShortcuts(this);
    // The row needs to know when the focus enters or leaves any of its cells. A widget gets no
    // focus event for its children, so the application's signal is used.
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChange(now); });
    if (!m_inputs.waitsForSight)
        build();
}

// Cut before the members go. The child cells are deleted later, by the base class, and if one of
// them has the focus then, the signal would call into a row whose members no longer exist.
PurchaseOrderActiveItemTableRowWidget::~PurchaseOrderActiveItemTableRowWidget() { disconnect(m_focusConnection); }

// Has three outcomes: a row without cells gets them only if it need not wait for sight, a row that
// would look the same keeps its cells, and any other row is built again.
void PurchaseOrderActiveItemTableRowWidget::setInputs(PurchaseOrderActiveItemRowInputs inputs)
{
    // Replaced before the comparison, because lookOf reads the inputs. The callbacks that reach
    // m_inputs through the row also see the new values, even when the cells stay.
    m_inputs = std::move(inputs);
    if (!m_look) {
        if (!m_inputs.waitsForSight)
            build();
        return;
    }
    if (*m_look == lookOf()) {
        // Only whether the line may move: the handle and the shortcuts follow in place.
        if (auto* handle = static_cast<PoActiveDragHandle*>(m_handle.data());
            handle && handle->isEnabledHandle() != m_inputs.canBeDragged) {
            handle->setEnabledHandle(m_inputs.canBeDragged);
            // The move shortcut exists only while the line may be moved, so the bindings have to
            // change together with the handle.
            m_bindings = shortcutBindings();
        }
        return;
    }
    // Reached when any part of the snapshot differs; the cells are then replaced as a whole and
    // not changed one by one.
    build();
}

void PurchaseOrderActiveItemTableRowWidget::ensureBuilt()
{
    if (!m_look)
        build();
}

void PurchaseOrderActiveItemTableRowWidget::releaseCells()
{
    // A row in use keeps its cells: the focus is in it, or the pointer is held down on it. Without
    // this the user would lose an editor with half-typed text or a drag that has just begun.
    if (!m_look || m_hasFocus || m_pointerDown || (m_cells && m_cells->isAncestorOf(QApplication::focusWidget())))
        return;
    // An empty snapshot is the mark of a row without cells. It makes ensureBuilt and setInputs
    // build the row again later.
    m_look.reset();
    m_skuCell = nullptr;
    m_priceCell = nullptr;
    m_quantityCell = nullptr;
    m_handle = nullptr;
    m_bindings = {};
    // The member is null before the deletion starts, so code that runs because of the deletion,
    // such as a focus change, does not find a widget that is being destroyed.
    delete std::exchange(m_cells, nullptr);
    update();
}

// Null when the row has no cells or the SKU is read-only, since the maker stores only the editable
// cell. The shortcut relies on that and then does nothing.
GlobalEditableTableCellWidget* PurchaseOrderActiveItemTableRowWidget::supplierSkuCell() const
{
    return static_cast<GlobalEditableTableCellWidget*>(m_skuCell.data());
}

GlobalEditableTableCellWidget* PurchaseOrderActiveItemTableRowWidget::unitPriceCell() const
{
    return static_cast<GlobalEditableTableCellWidget*>(m_priceCell.data());
}

GlobalEditableTableCellWidget* PurchaseOrderActiveItemTableRowWidget::quantityCell() const
{
    return static_cast<GlobalEditableTableCellWidget*>(m_quantityCell.data());
}

// Asked of the cubit's current state each time. The cells use the answer kept in the snapshot, so
// a change of it builds the row again.
bool PurchaseOrderActiveItemTableRowWidget::isEditable() const { return m_cubit->state().canEditItem(m_inputs.line); }

// Gathers the snapshot without changing the row, so setInputs can compare it with the one the
// cells were made from, and build can keep it as the new one.
PurchaseOrderActiveItemTableRowWidget::Look PurchaseOrderActiveItemTableRowWidget::lookOf() const
{
    const PurchaseOrderOpenState& s = m_cubit->state();
    Look look;
    look.line = m_inputs.line;
    look.editable = isEditable();
    look.detailed = s.showDetailedAmounts;
    look.statusNew = s.purchaseOrder.data && s.purchaseOrder.data->status == PurchaseOrderStatusENUM::new_;
    look.discountRate = s.purchaseOrder.data ? s.purchaseOrder.data->discountRate : 0;
    look.dragging = m_inputs.isKeyboardDragging;
    look.isPackageComponent = m_inputs.isPackageComponent;
    // The table names a moved line only during a keyboard move, so outside one this is false for
    // each row.
    look.isMoved = m_inputs.movedItemUid && *m_inputs.movedItemUid == m_inputs.line.purchaseOrderItemUid;
    look.rooms = poColumnRooms(s);
    return look;
}

// The first match wins: the line being carried by the keyboard, then the row with the focus, then
// a component of a package. With no match the colour stays invalid, and paintEvent draws nothing.
QColor PurchaseOrderActiveItemTableRowWidget::backgroundColor() const
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    QColor color;
    if (m_look && m_look->dragging && m_look->isMoved) {
        color = changeGoodColor();
        color.setAlphaF(0.2);
    } else if (m_hasFocus) {
        color = palette.primary;
        color.setAlphaF(0.2);
    } else if (m_inputs.isPackageComponent) {
        color = palette.tableRowBackground;
    }
    return color;
}

void PurchaseOrderActiveItemTableRowWidget::paintEvent(QPaintEvent*)
{
    const QColor color = backgroundColor();
    if (color.isValid())
        QPainter(this).fillRect(rect(), color);
}

void PurchaseOrderActiveItemTableRowWidget::onFocusChange(QWidget* now)
{
    // Only a crossing of the row's border counts. When the focus goes from the price to the note
    // of the same line, inside equals m_hasFocus and nobody is told.
    const bool inside = now && isAncestorOf(now);
    if (inside == m_hasFocus)
        return;
    if (m_inputs.onRowFocusChange)
        m_inputs.onRowFocusChange(inside);
    m_hasFocus = inside;
    update();
}

KeyResult PurchaseOrderActiveItemTableRowWidget::onChainKey(const QKeyEvent& event)
{
    // During a keyboard move the arrows carry the line and belong to the table's key holder, so
    // the row lets them pass. Key releases are ignored, or one stroke would count twice.
    if (event.type() == QEvent::KeyRelease || m_inputs.isKeyboardDragging || !m_inputs.onArrow)
        return KeyResult::ignored;
    // An arrow with a modifier may mean something to another handler, so only the bare key moves
    // between rows.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return KeyResult::ignored;
    if (event.key() != Qt::Key_Up && event.key() != Qt::Key_Down)
        return KeyResult::ignored;
    // Copied before the call. Moving the focus can lead to a render, and setInputs would then
    // replace the function while it is still running.
    auto arrow = m_inputs.onArrow;
    arrow(event.key() == Qt::Key_Up);
    return KeyResult::handled;
}

// The cells set the one value they changed and leave the others empty. The line is named by its
// uid, so the change finds it even if the line has moved in the meantime.
void PurchaseOrderActiveItemTableRowWidget::updateItem(std::optional<qint64> quantityOrdered,
                                                       std::optional<QString> supplierSku,
                                                       std::optional<qint64> unitPrice, std::optional<QString> note)
{
    PurchaseOrderOpenCubit::ItemChange change;
    change.quantityOrdered = quantityOrdered;
    change.supplierSku = std::move(supplierSku);
    change.unitPrice = unitPrice;
    change.note = std::move(note);
    spawn(m_cubit->updateItem(m_inputs.line.purchaseOrderItemUid, std::move(change)), kPoActiveLog);
}

void PurchaseOrderActiveItemTableRowWidget::moveFocusToNext()
{
    // Starts from the widget that has the focus now, which is the editor inside a cell and not the
    // cell itself. With no focus there is nowhere to start from.
    if (QWidget* from = QApplication::focusWidget())
        moveFocusInOrder(from, true);
}

// Works the shortcuts out from the snapshot and the kind of line. On an editable line a package
// product has no price and date shortcuts, and a component no date and delete shortcuts.
// shortcutsHintWidgets lists its hints by the same rules for packages and components, so a change
// here needs one there.
ShortcutBindings PurchaseOrderActiveItemTableRowWidget::shortcutBindings()
{
    ShortcutBindings out;
    // A row without cells has nothing to act on, and during a move the keys belong to the move.
    if (!m_look || m_look->dragging)
        return out;
    const PurchaseOrderItem& line = m_inputs.line;
    const bool editable = m_look->editable;
    const bool packageProduct = line.isPackageProduct();
    const bool component = m_inputs.isPackageComponent;
    if (editable)
        out << ShortcutConfig{Qt::Key_L, true}.bind([this] { onChangeSupplierSkuShortcutActivated(); });
    if (editable && !packageProduct)
        out << ShortcutConfig{Qt::Key_P, true}.bind([this] { onChangeUnitPriceShortcutActivated(); });
    if (editable && !packageProduct && !component)
        out << ShortcutConfig{Qt::Key_E, true}.bind([this] { onOpenExpectedDeliveryDateDialog(); });
    if (editable && !component)
        out << CommonShortcuts{}.destructive.bind([this] { onDeleteItemShortcutActivated(); });
    if (m_inputs.canBeDragged)
        out << ShortcutConfig{Qt::Key_M, true}.bind([this] {
            // Copied for the same reason as the arrow callback: starting a move renders the rows
            // again, which can replace the stored function during its own call.
            if (auto move = m_inputs.onMoveShortcut)
                move();
        });
    return out;
}

void PurchaseOrderActiveItemTableRowWidget::onChangeSupplierSkuShortcutActivated()
{
    // With a read-only cell there is no pointer, and the shortcut does nothing.
    if (GlobalEditableTableCellWidget* cell = supplierSkuCell())
        cell->enableEditMode();
}

void PurchaseOrderActiveItemTableRowWidget::onChangeUnitPriceShortcutActivated()
{
    if (GlobalEditableTableCellWidget* cell = unitPriceCell())
        cell->enableEditMode();
}

void PurchaseOrderActiveItemTableRowWidget::onDeleteItemShortcutActivated()
{
    // Goes to the cubit directly, whereas the delete button in the column entries opens a confirm
    // dialog first.
    spawn(m_cubit->onDeleteItem(m_inputs.line.purchaseOrderItemUid), kPoActiveLog);
}

void PurchaseOrderActiveItemTableRowWidget::onOpenExpectedDeliveryDateDialog()
{
    spawn(onOpenPurchaseOrderLineExpectedDeliveryDate(this, m_cubit, m_inputs.line), kPoActiveLog);
}

// What a row's cells are made with: the row, its line and look, and whether a move runs.
struct PurchaseOrderActiveItemTableRowWidget::CellMaker {
    // Holds references into the row's inputs and snapshot, so a maker lives for one makeCell call
    // and must not be captured. The snapshot has to exist already, since it is dereferenced here.
    explicit CellMaker(PurchaseOrderActiveItemTableRowWidget& r)
        : row(r), l(AppLocalizations::current()), palette(ThemeManager::instance().palette()), line(r.m_inputs.line),
          look(*r.m_look), dragging(look.dragging), packageProduct(line.isPackageProduct()),
          uid(line.purchaseOrderItemUid), self(&r)
    {}

    // A read-only value: plain while a move runs, else focusable.
    QWidget* shown(const QString& text, Qt::Alignment alignment = Qt::AlignCenter,
                   std::optional<TextStyle> style = std::nullopt, int maxLines = 2) const
    {
        // During a move the focus belongs to the key holder, so the values are shown in cells that
        // cannot take it.
        if (dragging)
            return poPlainCell(poCellText(text, maxLines, style), alignment);
        return poFocusableCell(poCellText(text, maxLines, style), alignment);
    }
    // An amount is never broken at its group spaces.
    QWidget* amount(const QString& text) const { return shown(text, Qt::AlignCenter, std::nullopt, 1); }

    // The table's columns in the order they stand, which is the order of PoActiveColumn.
    static const QList<PoActiveColumnEntry>& entries();

    PurchaseOrderActiveItemTableRowWidget& row;
    const AppLocalizations& l;
    const ColorTheme& palette;
    const PurchaseOrderItem& line;
    const Look& look;
    const bool dragging;
    const bool packageProduct;
    const QString uid;
    // For the callbacks, which can run when the row has been deleted; they test this pointer
    // before they use the row.
    const QPointer<PurchaseOrderActiveItemTableRowWidget> self;
};

const QList<PoActiveColumnEntry>& PurchaseOrderActiveItemTableRowWidget::CellMaker::entries()
{
    using S = const PurchaseOrderOpenState&;
    using I = const PurchaseOrderItem&;
    using Cells = CellMaker;
    // Built once for the whole program. The entries are functions without captures, so titles,
    // rooms and cells are still worked out at each call from the state or the row passed in, and a
    // change of language or currency gets through.
    static const QList<PoActiveColumnEntry> entries{
        {PoActiveColumn::handle, PoActiveShown::always, poNoTitle, Qt::AlignCenter, true, PoActiveWidth::leading,
         nullptr, nullptr,
         [](Cells& c) -> QWidget* {
             // The handle keeps the functions it was made with, also when a later setInputs leaves
             // the cells standing. That holds because the table's functions find the line by uid
             // or use the table's own state, not an index.
             const auto pressed = c.row.m_inputs.onHandlePressed;
             const auto moved = c.row.m_inputs.onHandleMoved;
             const auto released = c.row.m_inputs.onHandleReleased;
             auto* handle = new PoActiveDragHandle(c.row.m_inputs.canBeDragged, pressed, moved, released);
             // Kept so that setInputs can switch dragging on or off without making the cells
             // again.
             c.row.m_handle = handle;
             return poPlainCell(handle);
         }},
        {PoActiveColumn::remove, PoActiveShown::always, poNoTitle, Qt::AlignCenter, true, PoActiveWidth::narrowTitle,
         nullptr, nullptr,
         [](Cells& c) -> QWidget* {
             if (c.dragging) {
                 QColor muted = c.palette.textMedium;
                 muted.setAlphaF(0.5);
                 return poPlainCell(new SymbolIconView(ViewGlyph::deleteOutline, 20, muted));
             }
             // The first argument disables the button: on a line that cannot be edited, and on a
             // component, which has no delete of its own.
             auto* cell = new GlobalDeleteButtonCellWidget(
                 !(c.look.editable && !c.row.m_inputs.isPackageComponent), 1, [self = c.self] {
                     if (!self)
                         return;
                     // The coroutine gets its values as parameters and captures nothing.
                     // Parameters are copied into its frame, while captures would belong to the
                     // lambda object, which is gone once the call has returned and the dialog is
                     // still open.
                     spawn(
                         [](QPointer<PurchaseOrderActiveItemTableRowWidget> row,
                            std::shared_ptr<PurchaseOrderOpenCubit> cubit, QString uid) -> QCoro::Task<void> {
                             GlobalConfirmDialogOptions options;
                             options.bodyText = AppLocalizations::current().purchaseOrderItemDeleteConfirmDialogText();
                             auto asking = GlobalConfirmDialog::open(row, GlobalConfirmDialogType::delete_, options);
                             const std::optional<bool> answer = co_await std::move(asking);
                             // The shared pointer keeps the cubit through the wait, so a confirmed
                             // deletion goes on even if the row has been replaced in the meantime.
                             // Only a closed cubit stops it.
                             if (answer.value_or(false) && !cubit->isClosed())
                                 co_await cubit->onDeleteItem(uid);
                         }(self, self->m_cubit, self->m_inputs.line.purchaseOrderItemUid),
                         kPoActiveLog);
                 });
             cell->setObjectName(QStringLiteral("purchaseOrderItemDelete"));
             nameRowButton(cell, &AppLocalizations::delete_, [row = c.line.productName] { return row; });
             return cell;
         }},
        {PoActiveColumn::ordered, PoActiveShown::always, [](S) { return AppLocalizations::current().ordered(); },
         Qt::AlignCenter, true, PoActiveWidth::narrowTitle,
         [](S s) { return poQuantityRoom(s, &PurchaseOrderItem::quantityOrdered); },
         [](I l, size_t seed) { return qHashMulti(seed, l.quantityOrdered); },
         [](Cells& c) -> QWidget* {
             const QString text = poQuantityText(c.line.quantityOrdered);
             // The quantity of a component is read-only here, also when the line can otherwise be
             // edited.
             if (c.dragging || !c.look.editable || c.row.m_inputs.isPackageComponent)
                 return c.shown(text);
             // The ordered quantity may not fall below what has been received. The validator
             // counts in pieces: 300 hundredths received give a minimum of 3.
             const qint64 minimum = c.line.quantityReceived / 100;
             // The value at the time the cell is made. The line is part of the snapshot, so a
             // changed quantity makes a new cell with a new value to compare with.
             const qint64 current = c.line.quantityOrdered;
             auto* cell = new GlobalEditableTableCellWidget(
                 {.value = text,
                  .isRequired = true,
                  .validator =
                      [minimum](const QString& t) {
                          QuantityValidationOptions o;
                          o.allowNegative = false;
                          o.minQuantity = minimum;
                          return FormValidator::ensureQuantity(t, false, o);
                      },
                  .alignment = Qt::AlignCenter,
                  .textAlign = Qt::AlignHCenter,
                  .onSubmitted =
                      [self = c.self, current](const QString& t) {
                          std::optional<qint64> value;
                          // Parsing can throw on a text that is not a number. The value then stays
                          // empty and no change is sent.
                          try {
                              value = api::parseStringToApiDecimalValue(t);
                          } catch (const std::exception&) {}
                          // Confirming an unchanged quantity sends nothing to the cubit.
                          if (self && value && *value != current)
                              self->updateItem(*value, std::nullopt, std::nullopt, std::nullopt);
                      },
                  .onEditingComplete =
                      [self = c.self] {
                          if (self && self->m_inputs.onQuantityConfirmed) {
                              // Copied, because it moves the focus to another row or to the main
                              // action, and a render that follows may replace the stored function.
                              auto confirmed = self->m_inputs.onQuantityConfirmed;
                              confirmed();
                          }
                      }});
             cell->setObjectName(QStringLiteral("purchaseOrderItemQuantity"));
             c.row.m_quantityCell = cell;
             return cell;
         }},
        {PoActiveColumn::name, PoActiveShown::always, [](S) { return AppLocalizations::current().name(); },
         Qt::AlignLeft | Qt::AlignVCenter, true, PoActiveWidth::flexName, poNameRoom,
         [](I l, size_t seed) { return qHashMulti(seed, l.isPackageProduct()); },
         [](Cells& c) -> QWidget* {
             auto* content = new QWidget;
             auto* row = new QHBoxLayout(content);
             row->setContentsMargins(0, 0, 0, 0);
             row->setSpacing(4);
             if (c.row.m_inputs.isPackageComponent)
                 row->addWidget(new SymbolIconView(kPoSubItemGlyph, 20, c.palette.textMedium), 0, Qt::AlignVCenter);
             auto* texts = new QVBoxLayout;
             texts->setContentsMargins(0, 0, 0, 0);
             texts->setSpacing(2);
             // The name gives up its room first: it is cut, whole in the tooltip, and the chips under it keep
             // theirs.
             texts->addWidget(poCellText(c.line.productName, c.packageProduct ? 1 : 2));
             const GlobalChipOptions chipLook{
                 .dense = true, .backgroundColor = noticeInfoBackground(), .textColor = noticeInfoText()};
             if (c.line.hasInterStoreReservationDetails() && c.line.interStoreSalesOrder)
                 texts->addWidget(new GlobalChipWidget(chipLook, c.line.interStoreSalesOrder->reservationDetailsText()),
                                  0, Qt::AlignLeft);
             if (c.packageProduct) {
                 auto* chip = new GlobalChipWidget(chipLook, c.l.packageProduct());
                 chip->setObjectName(QStringLiteral("purchaseOrderPackageChip"));
                 // The chip keeps its size, so in a tight cell it is the name that is shortened.
                 chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                 texts->addWidget(chip, 0, Qt::AlignLeft);
             }
             row->addLayout(texts, 1);
             if (c.dragging)
                 return poPlainCell(content, Qt::AlignLeft | Qt::AlignVCenter);
             // This cell carries the row's focus node, so focusRowByUid lands on the name. During
             // a move the plain cell above is used and the node is not passed to any cell.
             auto* cell = poFocusableCell(content, Qt::AlignLeft | Qt::AlignVCenter, {}, c.row.m_inputs.rowFocusNode,
                                          QStringLiteral("PurchaseOrderRow-") + c.uid);
             cell->setObjectName(QStringLiteral("purchaseOrderItemName"));
             new PoCutTextTip(cell);
             return cell;
         }},
        {PoActiveColumn::ourSku, PoActiveShown::always, [](S) { return AppLocalizations::current().ourSku(); },
         Qt::AlignCenter, true, PoActiveWidth::flexValues,
         [](S s) { return poSkuRoom(s, &PurchaseOrderItem::productSku); },
         [](I l, size_t seed) { return qHashMulti(seed, l.productSku); },
         [](Cells& c) -> QWidget* {
             // A SKU is never broken inside: one c.line, cut only past its column's limit.
             if (c.dragging)
                 return c.shown(c.line.productSku, Qt::AlignCenter, std::nullopt, 1);
             auto* cell = new GlobalFocusableCopyableTableCellWidget(Qt::AlignCenter, c.line.productSku,
                                                                     poCellText(c.line.productSku, 1));
             cell->setObjectName(QStringLiteral("purchaseOrderItemSku"));
             new PoCutTextTip(cell);
             return cell;
         }},
        {PoActiveColumn::supplierSku, PoActiveShown::always,
         [](S) { return AppLocalizations::current().suppliersSku(); }, Qt::AlignCenter, true, PoActiveWidth::flexValues,
         [](S s) { return poSkuRoom(s, &PurchaseOrderItem::supplierSku); },
         [](I l, size_t seed) { return qHashMulti(seed, l.supplierSku); },
         [](Cells& c) -> QWidget* {
             // Unlike the quantity, the supplier's SKU can also be changed on a component, as long
             // as the line is editable.
             if (c.dragging || !c.look.editable)
                 return c.shown(c.line.supplierSku, Qt::AlignCenter, std::nullopt, 1);
             const QString was = c.line.supplierSku;
             auto* cell = new GlobalEditableTableCellWidget(
                 {.value = was,
                  .alignment = Qt::AlignCenter,
                  .textAlign = Qt::AlignHCenter,
                  .onSubmitted =
                      [self = c.self, was](const QString& t) {
                          // For an unchanged text nothing is sent and the focus is left to the
                          // function for the end of editing, below.
                          if (!self || t == was)
                              return;
                          // The focus moves on before the update is sent. The update can make the
                          // row's cells again, and build puts the focus back in the column it
                          // finds it in, which is then already the next one.
                          self->moveFocusToNext();
                          self->updateItem(std::nullopt, t, std::nullopt, std::nullopt);
                      },
                  .onEditingComplete =
                      [self = c.self] {
                          // Moves on only if the focus is still inside this cell. After a
                          // submitted change it has left already, and a second step would skip a
                          // cell.
                          if (self && self->m_skuCell && self->m_skuCell->isAncestorOf(QApplication::focusWidget()))
                              self->moveFocusToNext();
                      }});
             cell->setObjectName(QStringLiteral("purchaseOrderItemSupplierSku"));
             // By its column and line also while the lines move, when no header stands above it.
             cell->setAccessibleName(AppLocalizations::current().suppliersSku() + QStringLiteral(", ")
                                     + c.line.productName);
             new PoCutTextTip(cell);
             c.row.m_skuCell = cell;
             return cell;
         }},
        {PoActiveColumn::price, PoActiveShown::always, poPriceTitle, Qt::AlignCenter, true, PoActiveWidth::flexValues,
         [](S s) { return poAmountRoom(s, [](I l) { return Price::fromInt(l.unitPrice); }); },
         [](I l, size_t seed) { return qHashMulti(seed, l.unitPrice); },
         [](Cells& c) -> QWidget* {
             // A package product shows no price of its own. Its price, amount, discount, freight,
             // total and date cells stay empty but are still made, so the columns remain in line.
             if (c.packageProduct)
                 return poPlainCell(new QWidget);
             if (c.dragging || !c.look.editable)
                 return c.amount(Price::fromInt(c.line.unitPrice).displayable());
             const qint64 was = c.line.unitPrice;
             // The price is required and has to be above zero, so the editor turns down an empty,
             // zero or negative entry.
             auto* cell = new GlobalEditableAmountTableCellWidget(
                 {.type = GlobalEditableAmountTableCellWidgetType::amount,
                  .value = was,
                  .isRequired = true,
                  .allowNegative = false,
                  .allowZero = false,
                  .allowPercentage = true,
                  .alignment = Qt::AlignCenter,
                  .textAlign = Qt::AlignHCenter,
                  .onSubmitted =
                      [self = c.self, was](qint64 v) {
                          // Works like the supplier's SKU: an unchanged price sends nothing, and
                          // after a change the focus goes on before the update.
                          if (!self || v == was)
                              return;
                          self->moveFocusToNext();
                          self->updateItem(std::nullopt, std::nullopt, v, std::nullopt);
                      },
                  .onEditingComplete =
                      [self = c.self] {
                          if (self && self->m_priceCell && self->m_priceCell->isAncestorOf(QApplication::focusWidget()))
                              self->moveFocusToNext();
                      }});
             cell->setObjectName(QStringLiteral("purchaseOrderItemUnitPrice"));
             c.row.m_priceCell = cell;
             return cell;
         }},
        {PoActiveColumn::beforeFreight, PoActiveShown::detailedAmounts,
         [](S) { return AppLocalizations::current().total(); }, Qt::AlignCenter, false, PoActiveWidth::flexValues,
         [](S s) { return poAmountRoom(s, [](I l) { return l.totalCostBeforeFreightAndDiscount(); }); },
         [](I l, size_t seed) { return qHashMulti(seed, l.unitPrice, l.quantityOrdered); },
         [](Cells& c) -> QWidget* {
             return c.packageProduct ? poPlainCell(new QWidget)
                                     : c.amount(c.line.totalCostBeforeFreightAndDiscount().displayable());
         }},
        {PoActiveColumn::discount, PoActiveShown::detailedAmounts,
         [](S) { return AppLocalizations::current().discount(); }, Qt::AlignCenter, false, PoActiveWidth::fixed70,
         nullptr, nullptr,
         [](Cells& c) -> QWidget* {
             // The rate belongs to the order, not to the line, so it is the same in each row. It
             // is read from the snapshot, which makes the rows follow a new rate.
             return c.packageProduct ? poPlainCell(new QWidget)
                                     : c.shown(poDiscountText(c.look.discountRate), Qt::AlignCenter,
                                               DefaultTextStyleScope::of(&c.row).withColor(c.palette.success));
         }},
        {PoActiveColumn::freight, PoActiveShown::detailedAmounts,
         [](S) { return AppLocalizations::current().freightCost(); }, Qt::AlignCenter, false, PoActiveWidth::flexValues,
         [](S s) { return poAmountRoom(s, [](I l) { return l.totalFreightAmount(); }); },
         [](I l, size_t seed) { return qHashMulti(seed, l.freightAmount, l.quantityOrdered); },
         [](Cells& c) -> QWidget* {
             return c.packageProduct ? poPlainCell(new QWidget) : c.amount(c.line.totalFreightAmount().displayable());
         }},
        {PoActiveColumn::total, PoActiveShown::always, [](S) { return AppLocalizations::current().total(); },
         Qt::AlignCenter, true, PoActiveWidth::flexValues,
         [](S s) { return poAmountRoom(s, [](I l) { return Price::fromInt(l.totalLinePrice); }); },
         [](I l, size_t seed) { return qHashMulti(seed, l.totalLinePrice); },
         [](Cells& c) -> QWidget* {
             return c.packageProduct ? poPlainCell(new QWidget)
                                     : c.amount(Price::fromInt(c.line.totalLinePrice).displayable());
         }},
        {PoActiveColumn::note, PoActiveShown::always, [](S) { return AppLocalizations::current().note(); },
         Qt::AlignCenter, true, PoActiveWidth::narrowTitle, nullptr, nullptr,
         [](Cells& c) -> QWidget* {
             // Only a running move closes the note; whether the rest of the line can be edited is
             // not asked here.
             const bool editable = !c.dragging;
             // The badge marks a line that has a note, since the text itself is only seen in the
             // dialog.
             auto* icon = new PurchaseOrderIconBadgeView(
                 ViewGlyph::edit, c.line.note.isEmpty() ? QString() : QStringLiteral("!"), editable, true);
             if (!editable)
                 return poPlainCell(icon);
             auto* cell = poFocusableCell(icon, Qt::AlignCenter, [self = c.self] {
                 if (!self)
                     return;
                 // Again parameters and no captures, so that the values live through the wait. The
                 // line is a copy, and the answer is compared with the note the dialog was opened
                 // with.
                 spawn(
                     [](QPointer<PurchaseOrderActiveItemTableRowWidget> row,
                        PurchaseOrderItem line) -> QCoro::Task<void> {
                         GlobalTextareaDialogOptions options;
                         options.initialValue = line.note;
                         auto asking = GlobalTextareaDialog::open(row, AppLocalizations::current().note(), options);
                         const std::optional<TextareaDialogResult> answer = co_await std::move(asking);
                         // The update goes through the row, so the row must still exist. A dialog
                         // closed without an answer and an unchanged text both send nothing.
                         if (row && answer && answer->text != line.note)
                             row->updateItem(std::nullopt, std::nullopt, std::nullopt, answer->text);
                     }(self, self->m_inputs.line),
                     kPoActiveLog);
             });
             cell->setObjectName(QStringLiteral("purchaseOrderItemNote"));
             // "Notat, Garmin Edge 540" also while the lines move, when no header stands above it.
             nameRowButton(cell, &AppLocalizations::note, [name = c.line.productName] { return name; });
             return cell;
         }},
        {PoActiveColumn::date, PoActiveShown::always,
         [](S) { return AppLocalizations::current().estimatedDeliveryDate(); }, Qt::AlignCenter, true,
         PoActiveWidth::fixed120, nullptr, nullptr,
         [](Cells& c) -> QWidget* {
             if (c.packageProduct)
                 return poPlainCell(new QWidget);
             if (c.dragging)
                 return c.shown(poDateText(c.line.expectedDeliveryDate));
             const bool editable = c.look.editable;
             // The cell can take the focus even when the line is read-only, so the keyboard can
             // walk over it; its action then does nothing.
             auto* cell = poFocusableCell(poCellText(poDateText(c.line.expectedDeliveryDate), 1), Qt::AlignCenter,
                                          [self = c.self, editable] {
                                              if (self && editable)
                                                  self->onOpenExpectedDeliveryDateDialog();
                                          });
             cell->setObjectName(QStringLiteral("purchaseOrderItemDate"));
             return cell;
         }},
        {PoActiveColumn::received, PoActiveShown::notNew, [](S) { return AppLocalizations::current().received(); },
         Qt::AlignCenter, true, PoActiveWidth::narrowTitle,
         [](S s) { return poQuantityRoom(s, &PurchaseOrderItem::quantityReceived); },
         [](I l, size_t seed) { return qHashMulti(seed, l.quantityReceived); },
         [](Cells& c) -> QWidget* {
             // Only whole pieces are shown as received: 250 hundredths become 200, which is two
             // pieces.
             return poPlainCell(poCellText(displayableQuantity(c.line.quantityReceived / 100 * 100), 1));
         }},
        {PoActiveColumn::history, PoActiveShown::notNew, [](S) { return AppLocalizations::current().history(); },
         Qt::AlignCenter, true, PoActiveWidth::narrowTitle, nullptr, nullptr,
         [](Cells& c) -> QWidget* { return purchaseOrderHistoryCell(&c.row, c.line, !c.dragging); }},
    };
    return entries;
}

namespace {

// Defined this far down because the list belongs to the row's cell maker, whose type must be
// complete first. The measuring code above uses the declaration.
const QList<PoActiveColumnEntry>& poActiveColumnEntries()
{
    return PurchaseOrderActiveItemTableRowWidget::CellMaker::entries();
}

} // namespace

// Takes the column as a number because the enum is known only inside this source file.
QWidget* PurchaseOrderActiveItemTableRowWidget::makeCell(int column)
{
    CellMaker maker(*this);
    return poActiveEntry(PoActiveColumn(column)).cell(maker);
}

// Replaces all cells of the row: it notes the focused column, takes a new snapshot, makes and
// places the cells, and then gives the focus back. It runs for the first cells as well as for
// later changes.
void PurchaseOrderActiveItemTableRowWidget::build()
{
    ++m_builds;
    // The focus stays in the same column when the cells are made again.
    QWidget* focused = QApplication::focusWidget();
    // Found before the old cells are let go. The focus is often in an editor inside a cell, so the
    // cell around it is searched, and its column number is kept since the widget itself will not
    // survive.
    int focusedColumn = -1;
    if (m_cells && focused && m_cells->isAncestorOf(focused))
        for (QWidget* cell : m_cells->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (cell == focused || cell->isAncestorOf(focused))
                focusedColumn = cell->property("purchaseOrderColumn").toInt();
    // Stored before any cell is made, because the cell maker reads the snapshot.
    m_look = std::make_unique<Look>(lookOf());
    // The maker sets these again only for the columns that are editable now. Without the reset a
    // shortcut could open an editor in a cell that is about to be deleted.
    m_skuCell = nullptr;
    m_priceCell = nullptr;
    m_quantityCell = nullptr;
    if (m_cells) {
        m_cells->hide();
        // Deleted later and not at once, because this may be running inside a callback of one of
        // these very cells, such as a submitted price. Hiding them takes them out of sight until
        // then.
        m_cells->deleteLater();
    }
    m_cells = new QWidget(this);
    QList<GlobalTableCell> cells;
    for (PoActiveColumn column : poActiveColumns(m_look->detailed, !m_look->statusNew)) {
        QWidget* cell = makeCell(int(column));
        // The mark by which the next build finds the column that has the focus.
        cell->setProperty("purchaseOrderColumn", int(column));
        cells << poActiveCell(column, cell, m_look->rooms);
    }
    layoutTableCells(m_cells, cells);
    layout()->addWidget(m_cells);
    // A row already shown has its cells at once, placed and able to take the focus (the layout would
    // show them only once the event loop runs again, after an arrow key that may want them).
    if (isVisible()) {
        m_cells->show();
        layout()->activate();
        m_cells->layout()->activate();
    }
    // After the snapshot and the cells, since the bindings are worked out from the first and act
    // on the second.
    m_bindings = shortcutBindings();
    update();
    if (focusedColumn < 0)
        return;
    for (QWidget* cell : m_cells->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (cell->property("purchaseOrderColumn").toInt() != focusedColumn)
            continue;
        // The cell itself is preferred; otherwise the first widget inside it that can take the
        // focus, such as a button.
        QWidget* target = cell->focusPolicy() != Qt::NoFocus ? cell : nullptr;
        if (!target)
            for (QWidget* w : cell->findChildren<QWidget*>())
                if (w->focusPolicy() != Qt::NoFocus) {
                    target = w;
                    break;
                }
        // A column that can no longer be focused, for example because its cell turned into a plain
        // one, hands the focus to the row's own node, so the keyboard stays on the line.
        if (target)
            FocusNodeX::requestFocus(target);
        else if (m_inputs.rowFocusNode)
            m_inputs.rowFocusNode->requestFocus();
    }
}

// ---- Table ----------------------------------------------------------------------------------------

PurchaseOrderActiveItemsTableWidget::PurchaseOrderActiveItemsTableWidget(std::shared_ptr<PurchaseOrderOpenCubit> cubit,
                                                                         QList<PurchaseOrderItem> items,
                                                                         QScrollArea* scroll, FocusNode* mainAction,
                                                                         QWidget* parent)
    : PurchaseOrderItemsTableBase(parent), m_cubit(std::move(cubit)), m_items(std::move(items)), m_scroll(scroll),
      m_mainAction(mainAction)
{
    setObjectName(QStringLiteral("purchaseOrderActiveItemsTable"));
    // Remembered so that onCubitChanged can tell a switch of the sorting from any other change.
    m_wasDragAndDropEnabled = m_cubit->state().isDragAndDropEnabled();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_headerSlot);
    // Holds the rows but not the header. Whether the focus is inside this area decides if the bar
    // of shortcuts is shown.
    m_listArea = new QWidget;
    m_listArea->setObjectName(QStringLiteral("purchaseOrderItemsFocusScope"));
    auto* area = new QVBoxLayout(m_listArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_dragHolder = new PoActiveDragKeyHolder([this](const QKeyEvent& e) { return handleKeyEvent(e); });
    area->addWidget(m_dragHolder);
    auto* rowsColumn = new QVBoxLayout(m_dragHolder);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    m_lazyRows = new GlobalLazyRowsColumn(0);
    m_lazyRows->setObjectName(QStringLiteral("purchaseOrderActiveRows"));
    rowsColumn->addWidget(m_lazyRows);
    // The mark lies over the rows, on the line between two of them.
    m_mark = new PoActiveInsertionMark;
    m_mark->setObjectName(QStringLiteral("purchaseOrderDragLine"));
    // A child of the rows' widget but in no layout, so it can lie across the rows without taking
    // up room between them.
    m_mark->setParent(m_lazyRows);
    m_mark->hide();
    column->addWidget(m_listArea);
    // The room of the hint bar under the last line.
    column->addSpacing(48);
    column->addStretch(1);

    // The base class gets the address of the map, not a copy, so it also finds rows made later.
    // This has to come before the next line, which uses the focus node of the keyboard move.
    initKeyboardDrag(&m_rowKeys, scroll, [this] { onDragStateChanged(); });
    keyboardDragFocusNode()->attach(m_dragHolder);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    m_cubitConnection = connect(m_cubit.get(), &CubitBase::changed, this, [this] { onCubitChanged(); });
    // The mark does not follow the width by itself; the filter places it again on a resize.
    m_lazyRows->installEventFilter(this);
    render();
}

PurchaseOrderActiveItemsTableWidget::~PurchaseOrderActiveItemsTableWidget()
{
    // Set first. The steps below can move the focus or reach callbacks of the table, and those
    // return early on this flag.
    m_closing = true;
    disconnect(m_focusConnection);
    disconnect(m_cubitConnection);
    removeShortcutsHintOverlay();
    // The picture is a child of the window, not of the table, so it would stay on screen if it
    // were not deleted here. The same goes for the bar of shortcuts above.
    delete m_dragPicture;
    // Rows of lines that went wait for their deletion; all go now, while the table is whole.
    m_rows.clear();
    // The column has to let go of the rows before they are deleted, or it would hold pointers to
    // widgets that are gone.
    m_lazyRows->setRows({});
    qDeleteAll(m_lazyRows->findChildren<PurchaseOrderActiveItemTableRowWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // After the rows, because their name cells were given these nodes.
    qDeleteAll(m_rowFocusNodes);
    m_rowFocusNodes.clear();
    disposeKeyboardDrag();
}

void PurchaseOrderActiveItemsTableWidget::setItems(const QList<PurchaseOrderItem>& items)
{
    if (items == m_items)
        return;
    m_items = items;
    // m_focusedItem is a copy of a line. It is renewed here so that the hints and a move work with
    // the new values; if its line is gone, removeStaleRowCaches clears it during the render.
    if (m_focusedItem)
        for (const PurchaseOrderItem& l : m_items)
            if (l.purchaseOrderItemUid == m_focusedItem->purchaseOrderItemUid)
                m_focusedItem = l;
    render();
}

PurchaseOrderActiveItemTableRowWidget* PurchaseOrderActiveItemsTableWidget::rowFor(const QString& uid) const
{
    // Null for a line whose row is not made at the moment, so callers have to test the result.
    return m_rows.value(uid);
}

QWidget* PurchaseOrderActiveItemsTableWidget::dragPicture() const { return m_dragPicture.data(); }

QWidget* PurchaseOrderActiveItemsTableWidget::insertionMark() const { return m_mark->isVisible() ? m_mark : nullptr; }

qint64 PurchaseOrderActiveItemsTableWidget::newSortOrderFor(const QList<PurchaseOrderItem>& lines, int position)
{
    // The position counts in the list as it stands, with the moved line still in it: 0 is above
    // the first line and the number of lines is below the last. The insertion mark uses the same
    // count.
    return SortOrderCalculator::calculate(position, lines, [](const PurchaseOrderItem& l) { return l.sortOrder; });
}

bool PurchaseOrderActiveItemsTableWidget::keyboardDragIsShown() const { return !m_closing && isVisible(); }

// Whether a move runs and which line is moved are part of the rows' inputs, so new inputs are
// enough to show a change in it.
void PurchaseOrderActiveItemsTableWidget::keyboardDragRebuild() { renderRows(); }

bool PurchaseOrderActiveItemsTableWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The stored position and colour are used again, only to give the mark the new width.
    if (watched == m_lazyRows && event->type() == QEvent::Resize && m_mark->isVisible())
        placeMark(m_markAt, m_markRefused);
    return PurchaseOrderItemsTableBase::eventFilter(watched, event);
}

int PurchaseOrderActiveItemsTableWidget::indexOfUid(const QString& uid) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].purchaseOrderItemUid == uid)
            return i;
    return -1;
}

bool PurchaseOrderActiveItemsTableWidget::keepsRowMade(int index) const
{
    // With ten lines the rows 0, 1, 8 and 9 stay made. A focus on 5 adds 3 to 7, and a keyboard
    // move standing at 5 adds 4 to 6. With four lines or fewer no row is ever given back.
    const int n = int(m_items.size());
    // The first and last rows stay made, so Tab and Shift+Tab into the table reach them.
    if (index < 2 || index >= n - 2)
        return true;
    // The rows around the focus too: the arrows may run ahead of the scrolling that follows them.
    const int focused = m_focusedItem ? indexOfUid(m_focusedItem->purchaseOrderItemUid) : -1;
    if (focused >= 0 && std::abs(index - focused) <= 2)
        return true;
    // The line a keyboard move carries to: the view scrolls to it.
    if (isKeyboardDragging && draggedIndex && std::abs(index - *draggedIndex) <= 1)
        return true;
    // The line last pinned by ensureRowMade stays made until another one is pinned.
    return index >= 0 && index < n && m_items[index].purchaseOrderItemUid == m_pinnedUid;
}

PurchaseOrderActiveItemTableRowWidget* PurchaseOrderActiveItemsTableWidget::makeRow(int index)
{
    const PurchaseOrderItem& line = m_items[index];
    auto* row = new PurchaseOrderActiveItemTableRowWidget(m_cubit, inputsFor(index, line));
    // Entered in both maps under the uid: m_rows for the table itself, m_rowKeys for the keyboard
    // move in the base class. The places that drop a row have to take it out of both.
    m_rows.insert(line.purchaseOrderItemUid, row);
    m_rowKeys.insert(line.purchaseOrderItemUid, row);
    return row;
}

bool PurchaseOrderActiveItemsTableWidget::giveBackRow(int index, QWidget* widget)
{
    // While a line is being moved, or its handle is held down, no row is given back: the move
    // relies on the rows it started with. Rows that have to stay made are refused as well.
    if (m_closing || index < 0 || index >= m_items.size() || isKeyboardDragging || m_mouseDragFrom || m_pressedUid
        || keepsRowMade(index))
        return false;
    auto* row = static_cast<PurchaseOrderActiveItemTableRowWidget*>(widget);
    const QString uid = m_items[index].purchaseOrderItemUid;
    // The index may by now stand for another line than the widget does, so the widget must be the
    // one on record for that uid. A row with the focus stays, or the focus would be lost by
    // scrolling.
    if (row->hasRowFocus() || m_rows.value(uid) != row)
        return false;
    m_rows.remove(uid);
    m_rowKeys.remove(uid);
    // Detached before it is deleted, because the row still exists until its delayed deletion. A
    // row made later for this line gets a new node.
    if (FocusNode* node = m_rowFocusNodes.take(uid)) {
        node->attach(nullptr);
        delete node;
    }
    row->hide();
    row->deleteLater();
    return true;
}

void PurchaseOrderActiveItemsTableWidget::ensureRowMade(const QString& uid)
{
    const int index = indexOfUid(uid);
    if (index < 0 || m_rows.value(uid))
        return;
    // Pinned before the row is made. The row may lie far outside the view, and without the pin the
    // column could give it back before the focus has reached it.
    m_pinnedUid = uid;
    m_lazyRows->adoptRow(index, makeRow(index));
}

void PurchaseOrderActiveItemsTableWidget::placeRowsInColumn()
{
    QList<QWidget*> rows;
    rows.reserve(m_items.size());
    // Lines without a row put a null in the list; the column calls the first function below for
    // them when they come into sight.
    for (const PurchaseOrderItem& line : std::as_const(m_items))
        rows << m_rows.value(line.purchaseOrderItemUid);
    // The column keeps these functions, so the first one tests m_closing and makes no new row
    // while the table is being destroyed.
    m_lazyRows->setRows(
        rows, [this](int index) -> QWidget* { return m_closing ? nullptr : makeRow(index); },
        [this](int index, QWidget* row) { return giveBackRow(index, row); });
    // Rows added later would lie above the mark and hide it.
    if (m_mark->isVisible())
        m_mark->raise();
}

void PurchaseOrderActiveItemsTableWidget::hideEvent(QHideEvent* event)
{
    // The bar is a child of the window and would stay visible when the table is hidden.
    removeShortcutsHintOverlay();
    PurchaseOrderItemsTableBase::hideEvent(event);
}

void PurchaseOrderActiveItemsTableWidget::render()
{
    renderHeader();
    renderRows();
}

void PurchaseOrderActiveItemsTableWidget::renderHeader()
{
    const PurchaseOrderOpenState& s = m_cubit->state();
    const PoColumnRooms rooms = poColumnRooms(s);
    const QString key = rooms.key();
    // The header is kept as long as titles and widths are the same. Most changes of an order do
    // not touch them, and the sort button in the header is then left alone.
    if (m_header && key == m_headerKey)
        return;
    m_headerKey = key;
    delete m_header;
    QList<GlobalTableCell> cells;
    for (const PoActiveColumnEntry* entry : poActiveShownEntries(s.showDetailedAmounts, poActiveIsNotNew(s))) {
        const QString title = rooms.titleTexts.value(entry->column);
        QWidget* cell = nullptr;
        if (entry->column == PoActiveColumn::handle)
            cell = new PurchaseOrderItemSortButtonWidget(m_cubit);
        else if (title.isEmpty())
            cell = GlobalTableHeaderCellWidget::empty(true);
        else
            cell = new GlobalTableHeaderCellWidget(entry->alignment, entry->highlighted,
                                                   new PurchaseOrderColumnTitle(title));
        // The same cell function and rooms as in the rows, which keeps titles and values in line.
        cells << poActiveCell(entry->column, cell, rooms);
    }
    m_header = new GlobalTableHeaderWidget(cells);
    m_header->setObjectName(QStringLiteral("purchaseOrderActiveItemsHeader"));
    m_headerSlot->addWidget(m_header);
}

PurchaseOrderActiveItemRowInputs PurchaseOrderActiveItemsTableWidget::inputsFor(int index,
                                                                                const PurchaseOrderItem& line)
{
    const QString uid = line.purchaseOrderItemUid;
    // A reference into the map: a line seen for the first time has a null here and gets its node,
    // which later renders find again. The node stays the same for a line while its cells come and
    // go.
    FocusNode*& node = m_rowFocusNodes[uid];
    if (!node) {
        node = new FocusNode;
        node->setObjectName(QStringLiteral("PurchaseOrderRow-") + uid);
    }
    const bool manual = m_cubit->state().isDragAndDropEnabled();
    const bool component = line.hasPackageParentLink();
    PurchaseOrderActiveItemRowInputs in;
    in.index = index;
    in.line = line;
    in.rowFocusNode = node;
    in.isKeyboardDragging = isKeyboardDragging;
    // Lines can be moved only while drag and drop is enabled, and a component cannot be moved on
    // its own at all.
    in.canBeDragged = manual && !component;
    in.isPackageComponent = component;
    if (isKeyboardDragging && m_focusedItem)
        in.movedItemUid = m_focusedItem->purchaseOrderItemUid;
    in.onMoveShortcut = [this] { onOrderItemMoveShortcutActivated(); };
    in.onRowFocusChange = [this, uid](bool has) {
        // Only gaining the focus counts here. When the focus leaves the list, onFocusChanged
        // clears the focused line; while it passes from row to row, the next row overwrites it.
        if (m_closing || !has)
            return;
        for (const PurchaseOrderItem& l : std::as_const(m_items))
            if (l.purchaseOrderItemUid == uid)
                m_focusedItem = l;
        refreshShortcutsHintOverlay();
        // Scrolls only if the focus came from focusAdjacentRow. A click on a row that is partly in
        // view must not make it jump away under the pointer.
        if (m_isFocusingAdjacentRow) {
            m_isFocusingAdjacentRow = false;
            if (QWidget* row = m_rowKeys.value(uid))
                purchaseOrderScrollIntoView(m_scroll, row);
        }
    };
    // Looks the index up when the callback runs, because lines may have been added, removed or
    // moved since the inputs were made.
    const auto indexOf = [this](const QString& u) {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].purchaseOrderItemUid == u)
                return i;
        return -1;
    };
    in.onQuantityConfirmed = [this, uid, indexOf] {
        // Confirming a quantity leads down the list: with three lines it goes from index 1 to 2,
        // and from index 2, the last, to the main action.
        if (indexOf(uid) == m_items.size() - 1) {
            if (m_mainAction)
                m_mainAction->requestFocus();
        } else {
            focusAdjacentRow(false);
        }
    };
    in.onArrow = [this, uid, indexOf](bool up) {
        const int i = indexOf(uid);
        // Both ends lead to the main action, up from the first line and down from the last.
        if ((up && i == 0) || (!up && i == m_items.size() - 1)) {
            if (m_mainAction)
                m_mainAction->requestFocus();
            return;
        }
        focusAdjacentRow(up);
    };
    in.onHandlePressed = [this, uid](QPoint at) { mouseDragPressed(uid, at); };
    in.onHandleMoved = [this](QPoint at) { mouseDragMoved(at); };
    in.onHandleReleased = [this](QPoint at) { mouseDragReleased(at); };
    return in;
}

// Drops what belongs to lines that are no longer on the order: rows, focus nodes and the focused
// line. It has to run before new inputs are given out, so that the maps hold only current lines.
void PurchaseOrderActiveItemsTableWidget::removeStaleRowCaches()
{
    QSet<QString> uids;
    for (const PurchaseOrderItem& l : std::as_const(m_items))
        uids.insert(l.purchaseOrderItemUid);
    for (auto it = m_rowKeys.begin(); it != m_rowKeys.end();)
        it = uids.contains(it.key()) ? std::next(it) : m_rowKeys.erase(it);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (uids.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        // Deleted later, since the removal can have been started from a callback of this very row,
        // such as its delete button.
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    for (auto it = m_rowFocusNodes.begin(); it != m_rowFocusNodes.end();) {
        if (uids.contains(it.key())) {
            ++it;
            continue;
        }
        // The row is still waiting for its deletion, so the node is taken off its widget before it
        // goes.
        it.value()->attach(nullptr);
        delete it.value();
        it = m_rowFocusNodes.erase(it);
    }
    if (m_focusedItem && !uids.contains(m_focusedItem->purchaseOrderItemUid))
        m_focusedItem.reset();
}

void PurchaseOrderActiveItemsTableWidget::renderRows()
{
    if (m_closing)
        return;
    removeStaleRowCaches();
    // Only the rows made (those near the view, the ends and those around the focus) take the new
    // lines; the column makes the others as they come into sight.
    for (int i = 0; i < m_items.size(); ++i) {
        // A row that exists takes the new inputs and decides itself whether to build. A missing
        // row is made only if keepsRowMade asks for it; the others wait for the column.
        const PurchaseOrderItem& line = m_items[i];
        if (auto* row = m_rows.value(line.purchaseOrderItemUid))
            row->setInputs(inputsFor(i, line));
        else if (keepsRowMade(i))
            makeRow(i);
    }
    // The mark follows the render: a keyboard move comes first, then a mouse drag, and without
    // either it is hidden. The drop rule is asked again because the lines may have changed.
    if (isKeyboardDragging && draggedIndex)
        placeMark(draggedIndex, !isDropAllowed(*draggedIndex));
    else if (m_mouseDragFrom && m_mouseDropAt)
        placeMark(m_mouseDropAt, !isDropAllowed(*m_mouseDropAt));
    else
        placeMark(std::nullopt, false);
    // Last, when the map holds the rows made above, because the column takes its order and its
    // gaps from it.
    placeRowsInColumn();
}

void PurchaseOrderActiveItemsTableWidget::placeMark(std::optional<int> position, bool refused)
{
    auto* mark = static_cast<PoActiveInsertionMark*>(m_mark);
    // Kept for the event filter, which places the mark again when the rows change their width.
    m_markAt = position;
    m_markRefused = refused;
    if (!position) {
        mark->hide();
        return;
    }
    const int n = int(m_items.size());
    const int at = std::clamp(*position, 0, n);
    // Below the last line a drop is allowed in any case, so the mark is never red there.
    mark->setRefused(refused && at < n);
    mark->setObjectName(at == n ? QStringLiteral("last-item-drag-line") : QStringLiteral("purchaseOrderDragLine"));
    // The mark lies on the line above the row at the position, or under the last row.
    const int rowHeight = int(AppSizes::tableItemHeight());
    // With rows 48 high and five lines, position 0 gives 0, position 2 gives 95, and position 5 is
    // limited from 239 to 238, so that both pixels of the mark stay inside the rows.
    const int y = std::clamp(at * rowHeight - 1, 0, std::max(0, n * rowHeight - 2));
    mark->setGeometry(0, y, m_lazyRows->width(), 2);
    mark->show();
    mark->raise();
}

bool PurchaseOrderActiveItemsTableWidget::isDropAllowed(int position) const
{
    // The line at the position is the one that would stand right below the drop. If it is a
    // component, the moved line would come between a package and its parts, so this is refused.
    // The end of the list has no such line.
    return position >= m_items.size() || position < 0 || !m_items[position].hasPackageParentLink();
}

void PurchaseOrderActiveItemsTableWidget::onFocusChanged(QWidget* now)
{
    if (m_closing)
        return;
    const bool inside = now && (now == m_dragHolder || m_listArea->isAncestorOf(now));
    // Moves of the focus within the list are of no interest here; the rows report those
    // themselves.
    if (inside == m_focusInside)
        return;
    m_focusInside = inside;
    if (inside) {
        // The bar may be made before the focused row has reported its line and is then empty. The
        // row's report refreshes it.
        insertShortcutsOverlay();
    } else {
        m_focusedItem.reset();
        removeShortcutsHintOverlay();
    }
}

void PurchaseOrderActiveItemsTableWidget::onCubitChanged()
{
    if (m_closing)
        return;
    const bool enabled = m_cubit->state().isDragAndDropEnabled();
    // Only a switch counts. A move that was running when the sorting stopped being manual is
    // cancelled, since its result would have no effect on the order shown.
    if (enabled != m_wasDragAndDropEnabled) {
        m_wasDragAndDropEnabled = enabled;
        refreshShortcutsHintOverlay();
        if (!enabled)
            cancelKeyboardDragIfDisabled();
    }
    render();
}

void PurchaseOrderActiveItemsTableWidget::focusAdjacentRow(bool up)
{
    // Set before the focus moves, because the row's focus callback uses it up during the move. It
    // is cleared in the next frame for the case that no row took the focus; otherwise a later
    // click would scroll the view.
    m_isFocusingAdjacentRow = true;
    focusInDirectionWithFallback(up ? FocusDirection::up : FocusDirection::down);
    afterNextFrame([this] { m_isFocusingAdjacentRow = false; });
}

void PurchaseOrderActiveItemsTableWidget::focusRowByUid(const QString& uid)
{
    // The line may be far outside the view and have no row. Its node then leads to no widget, so
    // the row is made first, then focused and scrolled to.
    ensureRowMade(uid);
    if (FocusNode* node = m_rowFocusNodes.value(uid))
        node->requestFocus();
    if (QWidget* row = m_rowKeys.value(uid))
        purchaseOrderScrollIntoView(m_scroll, row);
}

void PurchaseOrderActiveItemsTableWidget::onOrderItemMoveShortcutActivated()
{
    // Nothing starts without a focused line, for a component, or while the lines are sorted other
    // than by hand.
    if (!m_cubit->state().isDragAndDropEnabled() || !m_focusedItem || m_focusedItem->hasPackageParentLink())
        return;
    // A copy, because starting the move renders the rows and shifts the focus, and both can change
    // m_focusedItem.
    const PurchaseOrderItem line = *m_focusedItem;
    onItemMoveShortcutActivated<PurchaseOrderItem>(line, &PurchaseOrderActiveItemsTableWidget::uidOf, m_items);
}

KeyResult PurchaseOrderActiveItemsTableWidget::handleKeyEvent(const QKeyEvent& event)
{
    if (!m_focusedItem)
        return KeyResult::ignored;
    // The base class handles the keys of the move. It gets the drop rule and the number of lines
    // from here, and calls back when the move is confirmed or cancelled.
    return handleKeyboardDragKeyEvent<PurchaseOrderItem>(
        event, &PurchaseOrderActiveItemsTableWidget::uidOf, [this](int i) { return isDropAllowed(i); },
        int(m_items.size()), m_items, [this] { onKeyboardDragCancelled(); }, [this] { onKeyboardDragComplete(); });
}

void PurchaseOrderActiveItemsTableWidget::onKeyboardDragComplete()
{
    const int n = int(m_items.size());
    // The order can change during a move, so both indexes are checked against the lines of now.
    // The start must be a line, while the target may equal the number of lines, which means the
    // end.
    if (!dragStartIndex || !draggedIndex || *dragStartIndex >= n || *draggedIndex > n)
        return;
    // Copied before the cubit is called, since the update can replace m_items.
    const PurchaseOrderItem moved = m_items[*dragStartIndex];
    const qint64 sortOrder = newSortOrderFor(m_items, *draggedIndex);
    spawn(m_cubit->onUpdateItemSortOrder(moved, sortOrder), kPoActiveLog);
    const QString uid = moved.purchaseOrderItemUid;
    // Waits a frame so that the lines can be rendered in their new order first, and finds the line
    // by uid because its index has changed.
    afterNextFrame([this, uid] { focusRowByUid(uid); });
}

void PurchaseOrderActiveItemsTableWidget::onKeyboardDragCancelled()
{
    if (!m_focusedItem)
        return;
    const QString uid = m_focusedItem->purchaseOrderItemUid;
    // The cells are plain during a move, so the focus can return to the line only after the render
    // that ends it.
    afterNextFrame([this, uid] { focusRowByUid(uid); });
}

void PurchaseOrderActiveItemsTableWidget::cancelKeyboardDragIfDisabled()
{
    if (!isKeyboardDragging)
        return;
    // The reset comes before the render, so the rows get inputs without a move and make focusable
    // cells again. Only then can the focus be given back to the line.
    resetKeyboardDrag();
    keyboardDragRebuild();
    refreshShortcutsHintOverlay();
    onKeyboardDragCancelled();
}

void PurchaseOrderActiveItemsTableWidget::handleReorder(int oldIndex, int newIndex)
{
    const int n = int(m_items.size());
    // All conditions are tested again at the drop, because the sorting or the lines may have
    // changed since the drag began. An index equal to the number of lines means the end and has no
    // line to test.
    if (!m_cubit->state().isDragAndDropEnabled() || oldIndex < 0 || oldIndex >= n
        || m_items[oldIndex].hasPackageParentLink() || (newIndex < n && m_items[newIndex].hasPackageParentLink()))
        return;
    const qint64 sortOrder = newSortOrderFor(m_items, newIndex);
    spawn(m_cubit->onUpdateItemSortOrder(m_items[oldIndex], sortOrder), kPoActiveLog);
}

// ---- Mouse drag

void PurchaseOrderActiveItemsTableWidget::mouseDragPressed(const QString& uid, QPoint at)
{
    // Only remembered: a press becomes a drag when the pointer has moved far enough. Until the
    // release it also keeps rows from being given back.
    m_pressedUid = uid;
    m_pressedAt = at;
}

int PurchaseOrderActiveItemsTableWidget::dropPositionAt(QPoint global) const
{
    // The first row whose middle lies below the point; the rows stand one under the other at one
    // height, made or not.
    const int rowHeight = std::max(1, int(AppSizes::tableItemHeight()));
    // In the coordinates of the rows' widget, so how far the view is scrolled is already taken
    // into account.
    const int y = m_lazyRows->mapFromGlobal(global).y();
    // With rows 48 high, y = 20 lies above the middle of the first row and gives 0, y = 30 gives 6
    // / 48 + 1 = 1, and y = 72 gives 48 / 48 + 1 = 2. Points below the last row are limited to the
    // number of lines.
    const int position = y < rowHeight / 2 ? 0 : (y - rowHeight / 2) / rowHeight + 1;
    return std::min(position, int(m_items.size()));
}

void PurchaseOrderActiveItemsTableWidget::mouseDragMoved(QPoint at)
{
    if (!m_pressedUid)
        return;
    if (!m_mouseDragFrom) {
        // Qt's own distance for starting a drag, so a shaky click on the handle does not pick the
        // row up.
        if ((at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        int from = -1;
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].purchaseOrderItemUid == *m_pressedUid)
                from = i;
        // If the line is gone or may not be moved, no drag starts. The press stays remembered, and
        // the next move asks again.
        if (from < 0 || isKeyboardDragging || !m_cubit->state().isDragAndDropEnabled()
            || m_items[from].hasPackageParentLink())
            return;
        m_mouseDragFrom = from;
        // The row still exists, because giveBackRow refuses while a press is remembered and the
        // line was just found in the list.
        QWidget* row = m_rows.value(*m_pressedUid);
        QWidget* top = window();
        // A child of the window, so the scroll area does not cut it off at its edges.
        auto* picture = new QLabel(top);
        picture->setObjectName(QStringLiteral("purchaseOrderDragPicture"));
        picture->setPixmap(row->grab());
        // Lets the mouse events through, so the picture under the pointer does not get in their
        // way.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->resize(row->size());
        // The distance from the row's corner to the pointer, taken off at each move so that the
        // picture stays under the same point.
        m_dragOffset = at - row->mapToGlobal(QPoint(0, 0));
        m_dragPicture = picture;
        picture->show();
        picture->raise();
    }
    if (m_dragPicture)
        m_dragPicture->move(m_dragPicture->parentWidget()->mapFromGlobal(at - m_dragOffset));
    m_mouseDropAt = dropPositionAt(at);
    placeMark(m_mouseDropAt, !isDropAllowed(*m_mouseDropAt));
}

void PurchaseOrderActiveItemsTableWidget::mouseDragReleased(QPoint at)
{
    // Copied out before the state is cleared. Clearing comes first because the reorder can lead to
    // a render, and renderRows would show the mark again if the drag still seemed to run.
    const std::optional<int> from = m_mouseDragFrom;
    m_pressedUid.reset();
    m_mouseDragFrom.reset();
    m_mouseDropAt.reset();
    delete m_dragPicture;
    placeMark(std::nullopt, false);
    // Without a start index the press never became a drag, so a plain click on the handle changes
    // nothing.
    if (from)
        handleReorder(*from, dropPositionAt(at));
}

// ---- Hint bar

QList<QWidget*> PurchaseOrderActiveItemsTableWidget::shortcutsHintWidgets() const
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<QWidget*> out;
    if (!m_focusedItem)
        return out;
    // During a move only its own keys work, so they replace the hints of the line.
    if (isKeyboardDragging) {
        out << GlobalShortcutHintTextWidget::custom(ShortcutConfig{Qt::Key_Up, false},
                                                    l.reorderOrderLineHelperTextArrowUp());
        out << GlobalShortcutHintTextWidget::custom(ShortcutConfig{Qt::Key_Down, false},
                                                    l.reorderOrderLineHelperTextArrowDown());
        out << GlobalShortcutHintTextWidget::custom(ShortcutConfig{Qt::Key_Return, false}, l.confirm());
        return out;
    }
    const PurchaseOrderItem& line = *m_focusedItem;
    const bool component = line.hasPackageParentLink();
    const bool packageProduct = line.isPackageProduct();
    // From here on the hints follow the rules of shortcutBindings for packages and components.
    if (!component)
        out << GlobalShortcutHintTextWidget::custom(CommonShortcuts{}.destructive, l.removeProduct());
    out << GlobalShortcutHintTextWidget::custom(ShortcutConfig{Qt::Key_L, true}, l.changeSupplierSku());
    if (!packageProduct)
        out << GlobalShortcutHintTextWidget::custom(ShortcutConfig{Qt::Key_P, true}, l.changeCostprice());
    if (!packageProduct && !component)
        out << GlobalShortcutHintTextWidget::custom(ShortcutConfig{Qt::Key_E, true}, l.changeEstimatedDeliveryDate());
    if (m_cubit->state().isDragAndDropEnabled() && !component)
        out << GlobalShortcutHintTextWidget::custom(ShortcutConfig{Qt::Key_M, true}, l.toggleChangeOrderOfOrderLines());
    return out;
}

void PurchaseOrderActiveItemsTableWidget::insertShortcutsOverlay()
{
    // At most one bar exists at a time.
    if (m_hintBar || m_closing || !window())
        return;
    // Laid over the bottom of the window as its child. The table keeps 48 free below the last
    // line, so that line can be scrolled clear of it.
    auto* bar = new PoActiveHintBar(window());
    bar->setHints(shortcutsHintWidgets());
    m_hintBar = bar;
    bar->show();
    bar->raise();
}

void PurchaseOrderActiveItemsTableWidget::refreshShortcutsHintOverlay()
{
    // Refreshing never brings up a bar where none was shown; whether there is one is decided by
    // the focus.
    if (!m_hintBar)
        return;
    removeShortcutsHintOverlay();
    insertShortcutsOverlay();
}

void PurchaseOrderActiveItemsTableWidget::removeShortcutsHintOverlay()
{
    if (!m_hintBar)
        return;
    m_hintBar->hide();
    m_hintBar->deleteLater();
    // Set to null at once although the deletion comes later, so a refresh can make the new bar
    // right away.
    m_hintBar = nullptr;
}

} // namespace tallyra
