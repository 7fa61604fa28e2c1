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

QList<PoFinishedColumn> poFinishedColumns(bool detailed)
{
    QList<PoFinishedColumn> out{PoFinishedColumn::leading, PoFinishedColumn::sku, PoFinishedColumn::name,
                                PoFinishedColumn::price};
    if (detailed)
        out << PoFinishedColumn::discount << PoFinishedColumn::freight;
    out << PoFinishedColumn::cost << PoFinishedColumn::supplierSku << PoFinishedColumn::ordered
        << PoFinishedColumn::received << PoFinishedColumn::history;
    return out;
}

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

QString poFinishedTitle(PoFinishedColumn column, const PurchaseOrderOpenState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (column) {
    case PoFinishedColumn::leading:
        return {};
    case PoFinishedColumn::sku:
        return l.sku();
    case PoFinishedColumn::name:
        return l.name();
    case PoFinishedColumn::price:
        return l.purchasePrice();
    case PoFinishedColumn::discount:
        return l.discount();
    case PoFinishedColumn::freight:
        return l.freightCost();
    case PoFinishedColumn::cost:
        return s.isCurrencyDefault() ? l.costPrice() : l.costPrice() + QStringLiteral(" (") + s.currencyCode() + u')';
    case PoFinishedColumn::supplierSku:
        return l.suppliersSku();
    case PoFinishedColumn::ordered:
        return l.ordered();
    case PoFinishedColumn::received:
        return l.received();
    case PoFinishedColumn::history:
        return l.history();
    }
    return {};
}

// The titles left aligned keep their inset on one side only.
bool poFinishedTitleCentred(PoFinishedColumn column)
{
    return column != PoFinishedColumn::sku && column != PoFinishedColumn::name
        && column != PoFinishedColumn::supplierSku;
}

// An amount or SKU column is at least as wide as the order's widest amount or SKU, and every column
// as wide as its title needs; the name gives up the room.
GlobalTableCell poFinishedCell(PoFinishedColumn column, QWidget* child, int amountRoom, int skuRoom,
                               const PurchaseOrderOpenState& s)
{
    const double w = AppSizesScaler::instance().factor();
    const int title = purchaseOrderTitleRoom(poFinishedTitle(column, s), poFinishedTitleCentred(column));
    const bool amount =
        column == PoFinishedColumn::price || column == PoFinishedColumn::freight || column == PoFinishedColumn::cost;
    const bool sku = column == PoFinishedColumn::sku || column == PoFinishedColumn::supplierSku;
    switch (column) {
    case PoFinishedColumn::leading:
        return GlobalTableCell::ofWidth(int(AppSizes::tableLeading()), child);
    case PoFinishedColumn::name:
        return GlobalTableCell::ofFlex(5, child).atLeast(title);
    case PoFinishedColumn::discount:
        return GlobalTableCell::ofWidth(std::max(70, title), child);
    case PoFinishedColumn::ordered:
    case PoFinishedColumn::received:
    case PoFinishedColumn::history:
        // A narrow column takes what its title needs at full size; the flex columns give it up.
        return GlobalTableCell::ofWidth(
            std::max(int(70 * w), purchaseOrderTitleRoomAtFullSize(poFinishedTitle(column, s))), child);
    default:
        return GlobalTableCell::ofFlex(2, child).atLeast(std::max({amount ? amountRoom : 0, sku ? skuRoom : 0, title}));
    }
}

QWidget* poFinishedText(const QString& text, Qt::Alignment alignment = Qt::AlignCenter,
                        std::optional<TextStyle> style = std::nullopt, int maxLines = 2)
{
    return new GlobalTableCellWidget({.alignment = alignment, .padding = QMargins(6, 0, 6, 0)},
                                     new GlobalCellTextWidget(text, maxLines, std::move(style)));
}

// An amount is never broken at its group spaces.
QWidget* poFinishedAmount(const QString& text) { return poFinishedText(text, Qt::AlignCenter, std::nullopt, 1); }

} // namespace

PurchaseOrderFinishedItemTableRowWidget::PurchaseOrderFinishedItemTableRowWidget(
    std::shared_ptr<PurchaseOrderOpenCubit> cubit, PurchaseOrderItem line, std::function<void(bool)> onArrow,
    QWidget* parent, bool waitsForSight)
    : QWidget(parent), m_cubit(std::move(cubit)), m_line(std::move(line)), m_onArrow(std::move(onArrow))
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
    const ColorTheme& palette = ThemeManager::instance().palette();
    const qint64 rate = s.purchaseOrder.data ? s.purchaseOrder.data->discountRate : 0;
    const int amountRoom = poFinishedAmountRoom(s);
    const int skuRoom = poFinishedSkuRoom(s);
    const std::optional<ReceivementItemForm> form = s.getReceivementItemForm(m_line.purchaseOrderItemUid);
    QList<GlobalTableCell> cells;
    for (PoFinishedColumn column : poFinishedColumns(s.showDetailedAmounts)) {
        QWidget* cell = nullptr;
        switch (column) {
        case PoFinishedColumn::leading:
            cell = new GlobalTableCellWidget({}, new QWidget);
            break;
        case PoFinishedColumn::sku:
            cell = poFinishedText(m_line.productSku, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 1);
            break;
        case PoFinishedColumn::name:
            cell = poFinishedText(m_line.productName, Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case PoFinishedColumn::price:
            cell = poFinishedAmount(Price::fromInt(m_line.unitPrice).displayable());
            break;
        case PoFinishedColumn::discount:
            cell = poFinishedText(api::intFromApiDecimalValueToString(rate) + u'%', Qt::AlignCenter,
                                  DefaultTextStyleScope::of(this).withColor(palette.success));
            break;
        case PoFinishedColumn::freight:
            cell = poFinishedAmount(Price::fromInt(m_line.freightAmount).displayable());
            break;
        case PoFinishedColumn::cost:
            cell = poFinishedAmount(form ? Price::fromInt(form->unitCost).displayable() : QString());
            cell->setObjectName(QStringLiteral("purchaseOrderFinishedCost"));
            break;
        case PoFinishedColumn::supplierSku:
            cell = poFinishedText(m_line.supplierSku, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 1);
            break;
        case PoFinishedColumn::ordered:
            cell = poFinishedText(QString::number(m_line.quantityOrdered / 100));
            break;
        case PoFinishedColumn::received:
            cell = poFinishedText(QString::number(m_line.quantityReceived / 100));
            break;
        case PoFinishedColumn::history:
            cell = purchaseOrderHistoryCell(this, m_line, true);
            break;
        }
        cell->setProperty("purchaseOrderColumn", int(column));
        cells << poFinishedCell(column, cell, amountRoom, skuRoom, s);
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
    auto* row = new PurchaseOrderFinishedItemTableRowWidget(m_cubit, m_items[index],
                                                            [this, index](bool up) { onArrow(index, up); });
    m_rows[index] = row;
    return row;
}

bool PurchaseOrderFinishedItemsTableWidget::giveBackRow(int index, QWidget* row)
{
    const int n = int(m_rows.size());
    // The first and last rows stay made, so Tab and Shift+Tab into the table reach them.
    if (index < 2 || index >= n - 2 || index == m_pinned || m_rows[index] != row)
        return false;
    m_rows[index] = nullptr;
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
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderOpenState& s = m_cubit->state();
    const QString costTitle = poFinishedTitle(PoFinishedColumn::cost, s);
    const int amountRoom = poFinishedAmountRoom(s);
    const int skuRoom = poFinishedSkuRoom(s);
    QString key = QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(s.showDetailedAmounts)
                      .arg(costTitle)
                      .arg(s.purchaseOrder.data ? s.purchaseOrder.data->discountRate : 0)
                      .arg(amountRoom)
                      .arg(skuRoom);
    for (const PurchaseOrderItem& item : std::as_const(m_items)) {
        const auto form = s.getReceivementItemForm(item.purchaseOrderItemUid);
        key += u'|' + item.purchaseOrderItemUid + u':' + QString::number(form ? form->unitCost : -1);
    }
    if (m_header && key == m_shownKey && m_rows.size() == m_items.size()) {
        bool same = true;
        for (int i = 0; i < m_rows.size() && same; ++i)
            same = m_rows[i]->line() == m_items[i];
        if (same)
            return;
    }
    m_shownKey = key;
    delete m_header;
    delete m_rowsBox;
    m_rows.clear();
    m_pinned = -1;
    const auto title = [](const QString& text, Qt::Alignment alignment = Qt::AlignCenter, bool option = true) {
        return new GlobalTableHeaderCellWidget(alignment, option, new PurchaseOrderColumnTitle(text));
    };
    QList<GlobalTableCell> cells;
    for (PoFinishedColumn column : poFinishedColumns(s.showDetailedAmounts)) {
        QWidget* cell = nullptr;
        switch (column) {
        case PoFinishedColumn::leading:
            cell = GlobalTableHeaderCellWidget::empty(true);
            break;
        case PoFinishedColumn::sku:
            cell = title(l.sku(), Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case PoFinishedColumn::name:
            cell = title(l.name(), Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case PoFinishedColumn::price:
            cell = title(l.purchasePrice());
            break;
        case PoFinishedColumn::discount:
            cell = title(l.discount(), Qt::AlignCenter, false);
            break;
        case PoFinishedColumn::freight:
            cell = title(l.freightCost(), Qt::AlignCenter, false);
            break;
        case PoFinishedColumn::cost:
            cell = title(costTitle);
            break;
        case PoFinishedColumn::supplierSku:
            cell = title(l.suppliersSku(), Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case PoFinishedColumn::ordered:
            cell = title(l.ordered());
            break;
        case PoFinishedColumn::received:
            cell = title(l.received());
            break;
        case PoFinishedColumn::history:
            cell = title(l.history());
            break;
        }
        cells << poFinishedCell(column, cell, amountRoom, skuRoom, s);
    }
    m_header = new GlobalTableHeaderWidget(cells);
    m_header->setObjectName(QStringLiteral("purchaseOrderFinishedItemsHeader"));
    m_column->insertWidget(0, m_header);
    // A row is made as it comes near the view, and the first and last two at once.
    m_rowsBox = new GlobalLazyRowsColumn(0);
    m_rowsBox->setObjectName(QStringLiteral("purchaseOrderFinishedItemsScope"));
    const int n = int(m_items.size());
    m_rows = QList<PurchaseOrderFinishedItemTableRowWidget*>(n, nullptr);
    QList<QWidget*> rows(n, nullptr);
    for (int i = 0; i < n; ++i)
        if (i < 2 || i >= n - 2)
            rows[i] = makeRow(i);
    m_column->insertWidget(1, m_rowsBox);
    if (m_column->count() == 2)
        m_column->addStretch(1);
    m_rowsBox->setRows(
        rows, [this](int index) -> QWidget* { return makeRow(index); },
        [this](int index, QWidget* row) { return giveBackRow(index, row); });
}

void PurchaseOrderFinishedItemsTableWidget::onArrow(int index, bool up)
{
    if ((up && index == 0) || (!up && index == m_items.size() - 1)) {
        if (m_mainAction)
            m_mainAction->requestFocus();
        return;
    }
    // The next row that takes the focus (its history cell, once goods were received) is made
    // first, however far it lies out of sight.
    for (int i = index + (up ? -1 : 1); i >= 0 && i < m_rows.size() && i < m_items.size(); i += up ? -1 : 1)
        if (!m_items[i].receivedReceivementUids().isEmpty()) {
            m_pinned = i;
            if (!m_rows[i])
                m_rowsBox->adoptRow(i, makeRow(i));
            break;
        }
    if (QWidget* from = QApplication::focusWidget())
        moveFocusInDirection(from, up ? FocusDirection::up : FocusDirection::down);
}

} // namespace tallyra
