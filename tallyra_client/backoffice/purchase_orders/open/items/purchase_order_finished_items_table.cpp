#include "backoffice/purchase_orders/open/items/purchase_order_finished_items_table.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "backoffice/purchase_orders/open/items/purchase_order_item_cells.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/keyboard/focus_moves.h"
#include "core/money/price.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/lazy_rows_column.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

enum class PoFinishedColumn {
    leading,
    sku,
    name,
    price,
    discount,
    freight,
    cost,
    supplierSku,
    ordered,
    received,
    history
};

// The width an amount column needs for the widest amount of the order's lines on one line: the
// text, the cell's padding and lines, and a little air.
int poFinishedAmountRoom(const PurchaseOrderOpenState& s)
{
    if (!s.purchaseOrder.data)
        return 0;
    const QFontMetricsF metrics(DefaultTextStyleScope::of(nullptr).toFont());
    double widest = 0;
    for (const PurchaseOrderItem& line : s.purchaseOrder.data->items) {
        QStringList amounts{Price::fromInt(line.unitPrice).displayable()};
        if (s.showDetailedAmounts)
            amounts << Price::fromInt(line.freightAmount).displayable();
        if (const std::optional<ReceivementItemForm> form = s.getReceivementItemForm(line.purchaseOrderItemUid))
            amounts << Price::fromInt(form->unitCost).displayable();
        for (const QString& amount : std::as_const(amounts))
            widest = std::max(widest, metrics.horizontalAdvance(amount));
    }
    return widest > 0 ? int(std::ceil(widest)) + 2 + 12 + 2 + 2 : 0;
}

// The width a SKU column needs for the order's longest SKU on one line, up to a limit beyond which
// the SKU is cut.
int poFinishedSkuRoom(const PurchaseOrderOpenState& s)
{
    if (!s.purchaseOrder.data)
        return 0;
    const QFontMetricsF metrics(DefaultTextStyleScope::of(nullptr).toFont());
    double widest = 0;
    for (const PurchaseOrderItem& line : s.purchaseOrder.data->items)
        widest =
            std::max({widest, metrics.horizontalAdvance(line.productSku), metrics.horizontalAdvance(line.supplierSku)});
    if (widest <= 0)
        return 0;
    return std::min(int(std::ceil(widest)) + 2 + 12 + 2 + 2, int(150 * AppSizesScaler::instance().factor()));
}

QWidget* poFinishedText(const QString& text, Qt::Alignment alignment = Qt::AlignCenter,
                        std::optional<TextStyle> style = std::nullopt, int maxLines = 2)
{
    return new GlobalTableCellWidget({.alignment = alignment, .padding = QMargins(6, 0, 6, 0)},
                                     new GlobalCellTextWidget(text, maxLines, std::move(style)));
}

// An amount is never broken at its group spaces.
QWidget* poFinishedAmount(const QString& text) { return poFinishedText(text, Qt::AlignCenter, std::nullopt, 1); }

QString poCurrencyTitle(const QString& title, const PurchaseOrderOpenState& s)
{
    return s.isCurrencyDefault() ? title : title + QStringLiteral(" (") + s.currencyCode() + u')';
}

// What a row's cell is made of.
struct PoFinishedCellInputs {
    const PurchaseOrderItem& line;
    const PurchaseOrderOpenState& state;
    std::optional<qint64> unitCost;
    QWidget* row = nullptr;
};

// How a column takes its width: fixed, a share of what is left, or a share at least as wide as the
// order's widest amount or SKU. Every column is also as wide as its title needs.
enum class PoFinishedWidth { leading, fixed70, narrowTitle, flexName, flexAmount, flexSku };

// One column of the table: its title, how wide it is and what its cell shows, for the header and
// every row alike.
struct PoFinishedColumnEntry {
    PoFinishedColumn column;
    bool detailedOnly = false;
    QString (*title)(const PurchaseOrderOpenState&) = nullptr;
    // The title's and the cell's alignment; a left aligned title keeps its inset on one side only.
    Qt::Alignment alignment = Qt::AlignCenter;
    // The header's highlighted option style, else the plain one.
    bool highlighted = true;
    PoFinishedWidth width = PoFinishedWidth::flexAmount;
    QWidget* (*cell)(const PoFinishedCellInputs&) = nullptr;
};

constexpr Qt::Alignment kPoFinishedLeft = Qt::AlignLeft | Qt::AlignVCenter;

// In the order the columns stand, which is the order of PoFinishedColumn.
const QList<PoFinishedColumnEntry>& poFinishedColumnEntries()
{
    static const QList<PoFinishedColumnEntry> entries{
        {PoFinishedColumn::leading, false, [](const PurchaseOrderOpenState&) { return QString(); }, Qt::AlignCenter,
         true, PoFinishedWidth::leading,
         [](const PoFinishedCellInputs&) -> QWidget* { return new GlobalTableCellWidget({}, new QWidget); }},
        {PoFinishedColumn::sku, false, [](const PurchaseOrderOpenState&) { return AppLocalizations::current().sku(); },
         kPoFinishedLeft, true, PoFinishedWidth::flexSku,
         [](const PoFinishedCellInputs& in) {
             return poFinishedText(in.line.productSku, kPoFinishedLeft, std::nullopt, 1);
         }},
        {PoFinishedColumn::name, false,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().name(); }, kPoFinishedLeft, true,
         PoFinishedWidth::flexName,
         [](const PoFinishedCellInputs& in) { return poFinishedText(in.line.productName, kPoFinishedLeft); }},
        {PoFinishedColumn::price, false,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().purchasePrice(); }, Qt::AlignCenter,
         true, PoFinishedWidth::flexAmount,
         [](const PoFinishedCellInputs& in) {
             return poFinishedAmount(Price::fromInt(in.line.unitPrice).displayable());
         }},
        {PoFinishedColumn::discount, true,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().discount(); }, Qt::AlignCenter, false,
         PoFinishedWidth::fixed70,
         [](const PoFinishedCellInputs& in) {
             const qint64 rate = in.state.purchaseOrder.data ? in.state.purchaseOrder.data->discountRate : 0;
             return poFinishedText(
                 // a percent: never above 100
                 api::intFromApiDecimalValueToString(rate) + u'%', Qt::AlignCenter,
                 DefaultTextStyleScope::of(in.row).withColor(ThemeManager::instance().palette().success));
         }},
        {PoFinishedColumn::freight, true,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().freightCost(); }, Qt::AlignCenter,
         false, PoFinishedWidth::flexAmount,
         [](const PoFinishedCellInputs& in) {
             return poFinishedAmount(Price::fromInt(in.line.freightAmount).displayable());
         }},
        {PoFinishedColumn::cost, false,
         [](const PurchaseOrderOpenState& s) { return poCurrencyTitle(AppLocalizations::current().costPrice(), s); },
         Qt::AlignCenter, true, PoFinishedWidth::flexAmount,
         [](const PoFinishedCellInputs& in) {
             QWidget* cell = poFinishedAmount(in.unitCost ? Price::fromInt(*in.unitCost).displayable() : QString());
             cell->setObjectName(QStringLiteral("purchaseOrderFinishedCost"));
             return cell;
         }},
        {PoFinishedColumn::supplierSku, false,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().suppliersSku(); }, kPoFinishedLeft,
         true, PoFinishedWidth::flexSku,
         [](const PoFinishedCellInputs& in) {
             return poFinishedText(in.line.supplierSku, kPoFinishedLeft, std::nullopt, 1);
         }},
        {PoFinishedColumn::ordered, false,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().ordered(); }, Qt::AlignCenter, true,
         PoFinishedWidth::narrowTitle,
         [](const PoFinishedCellInputs& in) {
             return poFinishedText(displayableQuantity(in.line.quantityOrdered / 100 * 100));
         }},
        {PoFinishedColumn::received, false,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().received(); }, Qt::AlignCenter, true,
         PoFinishedWidth::narrowTitle,
         [](const PoFinishedCellInputs& in) {
             return poFinishedText(displayableQuantity(in.line.quantityReceived / 100 * 100));
         }},
        {PoFinishedColumn::history, false,
         [](const PurchaseOrderOpenState&) { return AppLocalizations::current().history(); }, Qt::AlignCenter, true,
         PoFinishedWidth::narrowTitle,
         [](const PoFinishedCellInputs& in) { return purchaseOrderHistoryCell(in.row, in.line, true); }},
    };
    return entries;
}

} // namespace

// What the header and the rows are laid out by: the columns shown with their titles, and the rooms
// of the order's amounts and SKUs. The header and the rows are made again only when it changes.
struct PurchaseOrderFinishedLook {
    QList<PoFinishedColumn> columns;
    QStringList titles;
    int amountRoom = 0;
    int skuRoom = 0;
    qint64 discountRate = 0;
    bool operator==(const PurchaseOrderFinishedLook&) const = default;
};

namespace {

using PoFinishedLook = PurchaseOrderFinishedLook;

PoFinishedLook poFinishedLook(const PurchaseOrderOpenState& s)
{
    PoFinishedLook look;
    for (const PoFinishedColumnEntry& entry : poFinishedColumnEntries())
        if (!entry.detailedOnly || s.showDetailedAmounts) {
            look.columns << entry.column;
            look.titles << entry.title(s);
        }
    look.amountRoom = poFinishedAmountRoom(s);
    look.skuRoom = poFinishedSkuRoom(s);
    look.discountRate = s.purchaseOrder.data ? s.purchaseOrder.data->discountRate : 0;
    return look;
}

const PoFinishedColumnEntry& poFinishedEntry(PoFinishedColumn column) { return poFinishedColumnEntries()[int(column)]; }

// An amount or SKU column is at least as wide as the order's widest amount or SKU, and every column
// as wide as its title needs; the name gives up the room.
GlobalTableCell poFinishedCell(const PoFinishedColumnEntry& entry, const QString& titleText, QWidget* child,
                               const PoFinishedLook& look)
{
    const double w = AppSizesScaler::instance().factor();
    const int title = purchaseOrderTitleRoom(titleText, entry.alignment == Qt::AlignCenter);
    switch (entry.width) {
    case PoFinishedWidth::leading:
        return GlobalTableCell::ofWidth(int(AppSizes::tableLeading()), child);
    case PoFinishedWidth::flexName:
        return GlobalTableCell::ofFlex(5, child).atLeast(title);
    case PoFinishedWidth::fixed70:
        return GlobalTableCell::ofWidth(std::max(70, title), child);
    case PoFinishedWidth::narrowTitle:
        // A narrow column takes what its title needs at full size; the flex columns give it up.
        return GlobalTableCell::ofWidth(std::max(int(70 * w), purchaseOrderTitleRoomAtFullSize(titleText)), child);
    case PoFinishedWidth::flexAmount:
        // not an amount column of the bounds: as wide as the order's widest amount (poFinishedAmountRoom)
        return GlobalTableCell::ofFlex(2, child).atLeast(std::max(look.amountRoom, title));
    case PoFinishedWidth::flexSku:
        return GlobalTableCell::ofFlex(2, child).atLeast(std::max(look.skuRoom, title));
    }
    return GlobalTableCell::ofFlex(2, child).atLeast(title);
}

std::optional<qint64> poFinishedUnitCost(const PurchaseOrderOpenState& s, const PurchaseOrderItem& line)
{
    const std::optional<ReceivementItemForm> form = s.getReceivementItemForm(line.purchaseOrderItemUid);
    return form ? std::optional<qint64>(form->unitCost) : std::nullopt;
}

} // namespace

PurchaseOrderFinishedItemTableRowWidget::PurchaseOrderFinishedItemTableRowWidget(
    std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrderItem line,
    std::shared_ptr<const PurchaseOrderFinishedLook> look, std::function<void(bool)> onArrow, QWidget* parent,
    bool waitsForSight)
    : QWidget(parent), m_cubit(std::move(cubit)), m_line(std::move(line)),
      m_unitCost(poFinishedUnitCost(m_cubit->state(), m_line)), m_look(std::move(look)), m_onArrow(std::move(onArrow))
{
    setObjectName(QStringLiteral("purchaseOrderFinishedRow"));
    setProperty("purchaseOrderItemUid", m_line.purchaseOrderItemUid);
    setFixedHeight(int(AppSizes::tableItemHeight()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool inside = now && isAncestorOf(now);
        if (inside != m_hasFocus) {
            m_hasFocus = inside;
            update();
        }
    });
    if (!waitsForSight)
        build();
}

void PurchaseOrderFinishedItemTableRowWidget::ensureBuilt()
{
    if (!m_cells)
        build();
}

void PurchaseOrderFinishedItemTableRowWidget::releaseCells()
{
    if (!m_cells || m_hasFocus || m_cells->isAncestorOf(QApplication::focusWidget()))
        return;
    delete std::exchange(m_cells, nullptr);
}

void PurchaseOrderFinishedItemTableRowWidget::build()
{
    m_cells = new QWidget(this);
    const PurchaseOrderOpenState& s = m_cubit->state();
    if (!m_look)
        m_look = std::make_shared<const PoFinishedLook>(poFinishedLook(s));
    const PoFinishedLook& look = *m_look;
    const PoFinishedCellInputs inputs{m_line, s, m_unitCost, this};
    QList<GlobalTableCell> cells;
    for (qsizetype i = 0; i < look.columns.size(); ++i) {
        const PoFinishedColumnEntry& entry = poFinishedEntry(look.columns[i]);
        QWidget* cell = entry.cell(inputs);
        cell->setProperty("purchaseOrderColumn", int(entry.column));
        cells << poFinishedCell(entry, look.titles[i], cell, look);
    }
    layoutTableCells(m_cells, cells);
    layout()->addWidget(m_cells);
    // A row already shown has its cells at once, placed and able to take the focus.
    if (isVisible()) {
        m_cells->show();
        layout()->activate();
        m_cells->layout()->activate();
    }
}

PurchaseOrderFinishedItemTableRowWidget::~PurchaseOrderFinishedItemTableRowWidget() { disconnect(m_focusConnection); }

void PurchaseOrderFinishedItemTableRowWidget::paintEvent(QPaintEvent*)
{
    if (!m_hasFocus)
        return;
    QColor color = ThemeManager::instance().palette().primary;
    color.setAlphaF(0.2);
    QPainter(this).fillRect(rect(), color);
}

KeyResult PurchaseOrderFinishedItemTableRowWidget::onChainKey(const QKeyEvent& event)
{
    if (event.type() == QEvent::KeyRelease || !m_onArrow
        || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)))
        return KeyResult::ignored;
    if (event.key() != Qt::Key_Up && event.key() != Qt::Key_Down)
        return KeyResult::ignored;
    auto arrow = m_onArrow;
    arrow(event.key() == Qt::Key_Up);
    return KeyResult::handled;
}

PurchaseOrderFinishedItemsTableWidget::PurchaseOrderFinishedItemsTableWidget(
    std::shared_ptr<PurchaseOrderOpenCubit> cubit, QList<PurchaseOrderItem> items, QScrollArea* scroll,
    FocusNode* mainAction, FocusNode*, QWidget* parent)
    : PurchaseOrderItemsTableBase(parent), m_cubit(std::move(cubit)), m_items(std::move(items)),
      m_mainAction(mainAction), m_scroll(scroll)
{
    setObjectName(QStringLiteral("purchaseOrderFinishedItemsTable"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_cubitConnection = connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

PurchaseOrderFinishedItemsTableWidget::~PurchaseOrderFinishedItemsTableWidget() { disconnect(m_cubitConnection); }

PurchaseOrderFinishedItemTableRowWidget* PurchaseOrderFinishedItemsTableWidget::makeRow(int index)
{
    const QString uid = m_items[index].purchaseOrderItemUid;
    auto* row = new PurchaseOrderFinishedItemTableRowWidget(m_cubit, m_items[index], m_look,
                                                            [this, uid](bool up) { onArrow(uid, up); });
    m_rows[index] = row;
    m_rowsByUid.insert(uid, row);
    return row;
}

bool PurchaseOrderFinishedItemsTableWidget::giveBackRow(int index, QWidget* row)
{
    const int n = int(m_rows.size());
    // The first and last rows stay made, so Tab and Shift+Tab into the table reach them.
    if (index < 0 || index >= n || index < 2 || index >= n - 2 || m_rows[index] != row
        || m_items[index].purchaseOrderItemUid == m_pinnedUid)
        return false;
    m_rows[index] = nullptr;
    m_rowsByUid.remove(m_items[index].purchaseOrderItemUid);
    row->hide();
    row->deleteLater();
    return true;
}

void PurchaseOrderFinishedItemsTableWidget::setItems(const QList<PurchaseOrderItem>& items)
{
    if (items == m_items)
        return;
    m_items = items;
    render();
}

void PurchaseOrderFinishedItemsTableWidget::render()
{
    const PurchaseOrderOpenState& s = m_cubit->state();
    const PoFinishedLook look = poFinishedLook(s);
    if (!m_look || *m_look != look) {
        // Other columns or widths: the header and every row are made again.
        m_look = std::make_shared<const PoFinishedLook>(look);
        delete m_header;
        QList<GlobalTableCell> cells;
        for (qsizetype i = 0; i < look.columns.size(); ++i) {
            const PoFinishedColumnEntry& entry = poFinishedEntry(look.columns[i]);
            QWidget* cell = look.titles[i].isEmpty()
                ? GlobalTableHeaderCellWidget::empty(true)
                : new GlobalTableHeaderCellWidget(entry.alignment, entry.highlighted,
                                                  new PurchaseOrderColumnTitle(look.titles[i]));
            cells << poFinishedCell(entry, look.titles[i], cell, look);
        }
        m_header = new GlobalTableHeaderWidget(cells);
        m_header->setObjectName(QStringLiteral("purchaseOrderFinishedItemsHeader"));
        m_column->insertWidget(0, m_header);
        for (PurchaseOrderFinishedItemTableRowWidget* row : std::as_const(m_rowsByUid)) {
            row->hide();
            row->deleteLater();
        }
        m_rowsByUid.clear();
    }
    if (!m_rowsBox) {
        m_rowsBox = new GlobalLazyRowsColumn(0);
        m_rowsBox->setObjectName(QStringLiteral("purchaseOrderFinishedItemsScope"));
        m_column->insertWidget(1, m_rowsBox);
        m_column->addStretch(1);
    }
    // The rows of lines that stay as they were move to their lines' new places; the others go.
    QHash<QString, PurchaseOrderFinishedItemTableRowWidget*> kept;
    for (const PurchaseOrderItem& line : std::as_const(m_items))
        if (auto* row = m_rowsByUid.take(line.purchaseOrderItemUid)) {
            if (row->line() == line && row->unitCost() == poFinishedUnitCost(s, line))
                kept.insert(line.purchaseOrderItemUid, row);
            else
                m_rowsByUid.insert(line.purchaseOrderItemUid, row);
        }
    for (PurchaseOrderFinishedItemTableRowWidget* row : std::as_const(m_rowsByUid)) {
        row->hide();
        row->deleteLater();
    }
    m_rowsByUid = kept;
    if (!m_pinnedUid.isEmpty() && !m_rowsByUid.contains(m_pinnedUid))
        m_pinnedUid.clear();
    // A row is made as it comes near the view, and the first and last two at once.
    const int n = int(m_items.size());
    m_rows = QList<PurchaseOrderFinishedItemTableRowWidget*>(n, nullptr);
    QList<QWidget*> rows(n, nullptr);
    for (int i = 0; i < n; ++i) {
        m_rows[i] = m_rowsByUid.value(m_items[i].purchaseOrderItemUid);
        if (!m_rows[i] && (i < 2 || i >= n - 2))
            makeRow(i);
        rows[i] = m_rows[i];
    }
    m_rowsBox->setRows(
        rows, [this](int index) -> QWidget* { return makeRow(index); },
        [this](int index, QWidget* row) { return giveBackRow(index, row); });
}

void PurchaseOrderFinishedItemsTableWidget::onArrow(const QString& uid, bool up)
{
    int index = -1;
    for (int i = 0; i < m_items.size() && index < 0; ++i)
        if (m_items[i].purchaseOrderItemUid == uid)
            index = i;
    if (index < 0)
        return;
    if ((up && index == 0) || (!up && index == m_items.size() - 1)) {
        if (m_mainAction)
            m_mainAction->requestFocus();
        return;
    }
    // The next row that takes the focus (its history cell, once goods were received) is made
    // first, however far it lies out of sight.
    for (int i = index + (up ? -1 : 1); i >= 0 && i < m_rows.size() && i < m_items.size(); i += up ? -1 : 1)
        if (!m_items[i].receivedReceivementUids().isEmpty()) {
            m_pinnedUid = m_items[i].purchaseOrderItemUid;
            if (!m_rows[i])
                m_rowsBox->adoptRow(i, makeRow(i));
            break;
        }
    if (QWidget* from = QApplication::focusWidget())
        moveFocusInDirection(from, up ? FocusDirection::up : FocusDirection::down);
}

} // namespace tallyra
