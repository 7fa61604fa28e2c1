#include "backoffice/purchase_orders/open/items/purchase_order_finished_items_table.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "backoffice/purchase_orders/open/items/purchase_order_item_cells.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/money/price.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_moves.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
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

// An amount column is at least as wide as the order's widest amount; the name gives up the room.
GlobalTableCell poFinishedCell(PoFinishedColumn column, QWidget* child, int amountRoom)
{
    const double w = AppSizesScaler::instance().factor();
    const bool amount =
        column == PoFinishedColumn::price || column == PoFinishedColumn::freight || column == PoFinishedColumn::cost;
    if (amount && amountRoom > 0)
        return GlobalTableCell::ofFlex(2, child).atLeast(amountRoom);
    switch (column) {
    case PoFinishedColumn::leading:
        return GlobalTableCell::ofWidth(int(AppSizes::tableLeading()), child);
    case PoFinishedColumn::name:
        return GlobalTableCell::ofFlex(5, child);
    case PoFinishedColumn::discount:
        return GlobalTableCell::ofWidth(70, child);
    case PoFinishedColumn::ordered:
    case PoFinishedColumn::received:
    case PoFinishedColumn::history:
        return GlobalTableCell::ofWidth(int(70 * w), child);
    default:
        return GlobalTableCell::ofFlex(2, child);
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
    QWidget* parent)
    : QWidget(parent), m_line(std::move(line)), m_onArrow(std::move(onArrow))
{
    setObjectName(QStringLiteral("purchaseOrderFinishedRow"));
    setProperty("purchaseOrderItemUid", m_line.purchaseOrderItemUid);
    setFixedHeight(int(AppSizes::tableItemHeight()));
    const PurchaseOrderOpenState& s = cubit->state();
    const ColorTheme& palette = ThemeManager::instance().palette();
    const qint64 rate = s.purchaseOrder.data ? s.purchaseOrder.data->discountRate : 0;
    const int amountRoom = poFinishedAmountRoom(s);
    const std::optional<ReceivementItemForm> form = s.getReceivementItemForm(m_line.purchaseOrderItemUid);
    QList<GlobalTableCell> cells;
    for (PoFinishedColumn column : poFinishedColumns(s.showDetailedAmounts)) {
        QWidget* cell = nullptr;
        switch (column) {
        case PoFinishedColumn::leading:
            cell = new GlobalTableCellWidget({}, new QWidget);
            break;
        case PoFinishedColumn::sku:
            cell = poFinishedText(m_line.productSku, Qt::AlignLeft | Qt::AlignVCenter);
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
            cell = poFinishedText(m_line.supplierSku, Qt::AlignLeft | Qt::AlignVCenter);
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
        cells << poFinishedCell(column, cell, amountRoom);
    }
    layoutTableCells(this, cells);
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool inside = now && isAncestorOf(now);
        if (inside != m_hasFocus) {
            m_hasFocus = inside;
            update();
        }
    });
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
    std::shared_ptr<PurchaseOrderOpenCubit> cubit, QList<PurchaseOrderItem> items, QScrollArea*, FocusNode* mainAction,
    FocusNode*, QWidget* parent)
    : PurchaseOrderItemsTableBase(parent), m_cubit(std::move(cubit)), m_items(std::move(items)),
      m_mainAction(mainAction)
{
    setObjectName(QStringLiteral("purchaseOrderFinishedItemsTable"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_cubitConnection = connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

PurchaseOrderFinishedItemsTableWidget::~PurchaseOrderFinishedItemsTableWidget() { disconnect(m_cubitConnection); }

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
    QString costTitle = l.costPrice();
    if (!s.isCurrencyDefault())
        costTitle += QStringLiteral(" (") + s.currencyCode() + u')';
    const int amountRoom = poFinishedAmountRoom(s);
    QString key = QStringLiteral("%1|%2|%3|%4")
                      .arg(s.showDetailedAmounts)
                      .arg(costTitle)
                      .arg(s.purchaseOrder.data ? s.purchaseOrder.data->discountRate : 0)
                      .arg(amountRoom);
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
    const auto title = [](const QString& text, Qt::Alignment alignment = Qt::AlignCenter, bool option = true) {
        return new GlobalTableHeaderCellWidget(alignment, option, new GlobalCellTextWidget(text, 2));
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
        cells << poFinishedCell(column, cell, amountRoom);
    }
    m_header = new GlobalTableHeaderWidget(cells);
    m_header->setObjectName(QStringLiteral("purchaseOrderFinishedItemsHeader"));
    m_column->insertWidget(0, m_header);
    m_rowsBox = new QWidget;
    m_rowsBox->setObjectName(QStringLiteral("purchaseOrderFinishedItemsScope"));
    auto* rows = new QVBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < m_items.size(); ++i) {
        auto* row =
            new PurchaseOrderFinishedItemTableRowWidget(m_cubit, m_items[i], [this, i](bool up) { onArrow(i, up); });
        m_rows << row;
        rows->addWidget(row);
    }
    m_column->insertWidget(1, m_rowsBox);
    if (m_column->count() == 2)
        m_column->addStretch(1);
}

void PurchaseOrderFinishedItemsTableWidget::onArrow(int index, bool up)
{
    if ((up && index == 0) || (!up && index == m_items.size() - 1)) {
        if (m_mainAction)
            m_mainAction->requestFocus();
        return;
    }
    if (QWidget* from = QApplication::focusWidget())
        moveFocusInDirection(from, up ? FocusDirection::up : FocusDirection::down);
}

} // namespace tallyra
