#include "widgets/table/painted_table_row.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLayoutItem>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "core/theme/app_theme.h"

namespace tallyra {

namespace {

// A cell's place in the row's layout, sized as the header's cell of its column: a fixed width, or
// no width of its own and a share of the rest (a column of neither takes the block's width).
class PaintedCellRoom final : public QLayoutItem {
public:
    explicit PaintedCellRoom(std::optional<int> width) : m_width(width) {}

    QSize sizeHint() const override { return {m_width.value_or(0), 0}; }
    QSize minimumSize() const override { return {m_width.value_or(0), 0}; }
    QSize maximumSize() const override { return {m_width.value_or(QWIDGETSIZE_MAX), QWIDGETSIZE_MAX}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect& rect) override { m_rect = rect; }
    QRect geometry() const override { return m_rect; }

private:
    std::optional<int> m_width;
    QRect m_rect;
};

constexpr int kPaintedCellLine = 1;

GlobalTableRowOptions withoutCells(GlobalTableRowOptions options)
{
    options.cells.clear();
    return options;
}

QString partsText(const ListCellBlock& block)
{
    QStringList lines;
    for (const ListCellLine& line : block.lines()) {
        QStringList texts;
        for (const ListCellPart& part : line.parts)
            if (!part.hidden && !part.text.isEmpty()
                && (part.kind == ListCellPart::Kind::text || part.kind == ListCellPart::Kind::chip))
                texts << part.text;
        if (!texts.isEmpty())
            lines << texts.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char(' '));
}

} // namespace

GlobalPaintedTableRowWidget::GlobalPaintedTableRowWidget(GlobalTableRowOptions options,
                                                         std::vector<GlobalPaintedTableCell> cells, QWidget* parent)
    : GlobalTableRowWidget(withoutCells(std::move(options)), parent)
{
    setPaintedCells(std::move(cells));
}

GlobalPaintedTableRowWidget::~GlobalPaintedTableRowWidget() = default;

QString GlobalPaintedTableRowWidget::accessibleTextOf(const std::vector<GlobalPaintedTableCell>& cells)
{
    QStringList texts;
    for (const GlobalPaintedTableCell& cell : cells) {
        const QString text = cell.accessibleText ? *cell.accessibleText : partsText(cell.block);
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

void GlobalPaintedTableRowWidget::setPaintedCells(std::vector<GlobalPaintedTableCell> cells)
{
    const bool samePlaces = cells.size() == m_cells.size()
        && std::equal(cells.cbegin(), cells.cend(), m_cells.cbegin(),
                      [](const auto& a, const auto& b) { return a.block.column() == b.block.column(); });
    m_cells = std::move(cells);
    if (!samePlaces)
        placeCells();
    const QString name = accessibleTextOf(m_cells);
    if (name != accessibleName())
        setAccessibleName(name);
    update();
}

void GlobalPaintedTableRowWidget::placeCells()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    m_rooms.clear();
    bool anyFlex = false;
    for (const GlobalPaintedTableCell& cell : m_cells) {
        const ListColumnConfig& column = cell.block.column();
        std::optional<int> width = column.fixedWidth();
        if (!width && !column.flex)
            width = cell.block.sizeHint().width() + cell.padding.left() + cell.padding.right() + 2 * kPaintedCellLine;
        auto* room = new PaintedCellRoom(width);
        row->addItem(room);
        const int stretch = width ? 0 : std::max(1, *column.flex);
        row->setStretch(row->count() - 1, stretch);
        anyFlex = anyFlex || stretch > 0;
        m_rooms.append(room);
    }
    if (!anyFlex)
        row->addStretch(1);
    row->invalidate();
}

QRect GlobalPaintedTableRowWidget::cellRect(qsizetype index) const
{
    if (index < 0 || index >= m_rooms.size())
        return {};
    // Laid out now, also for a row that was not shown yet.
    if (QLayout* l = layout(); l && !l->geometry().isValid())
        l->activate();
    return m_rooms.at(index)->geometry();
}

QRect GlobalPaintedTableRowWidget::contentRect(qsizetype index) const
{
    const QRect cell = cellRect(index);
    if (cell.isNull())
        return {};
    constexpr int b = kPaintedCellLine;
    return cell.marginsRemoved(m_cells.at(size_t(index)).padding + QMargins(b, b, b, b));
}

const ListCellPart* GlobalPaintedTableRowWidget::part(const QString& name) const
{
    for (const GlobalPaintedTableCell& cell : m_cells)
        if (const ListCellPart* p = cell.block.part(name))
            return p;
    return nullptr;
}

QRect GlobalPaintedTableRowWidget::partRect(const QString& name) const
{
    for (qsizetype i = 0; i < paintedCellCount(); ++i) {
        const ListCellBlock& block = m_cells.at(size_t(i)).block;
        if (!block.part(name))
            continue;
        const QRect box = contentRect(i);
        return block.partRect(name, box.size()).translated(box.topLeft());
    }
    return {};
}

QString GlobalPaintedTableRowWidget::toolTipAt(const QPoint& at) const
{
    for (qsizetype i = 0; i < paintedCellCount(); ++i) {
        const GlobalPaintedTableCell& cell = m_cells.at(size_t(i));
        if ((cell.toolTips.isEmpty() && cell.wholeWhenCut.isEmpty()) || !cellRect(i).contains(at))
            continue;
        const QRect box = contentRect(i);
        for (const auto& [name, tip] : cell.toolTips)
            if (cell.block.partRect(name, box.size()).translated(box.topLeft()).contains(at))
                return tip;
        for (const QString& name : cell.wholeWhenCut)
            if (cell.block.partRect(name, box.size()).translated(box.topLeft()).contains(at)
                && cell.block.partCut(name, box.size()))
                return cell.block.part(name)->text;
    }
    return {};
}

bool GlobalPaintedTableRowWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return GlobalTableRowWidget::event(event);
}

void GlobalPaintedTableRowWidget::paintEvent(QPaintEvent* event)
{
    GlobalTableRowWidget::paintEvent(event);
    QPainter p(this);
    const ColorTheme& palette = ThemeManager::instance().palette();
    const QColor rowText = defaultTextStyle().color;
    const QRect exposed = event->rect();
    constexpr int b = kPaintedCellLine;
    // The lines of each cell, above and below and fainter beside, drawn as they meet: one line
    // above and one below neighbouring cells, one where two cells touch (a line beside costs a
    // fill for each pixel of its height).
    QList<QRect> across;
    QList<QRect> beside;
    for (qsizetype i = 0; i < paintedCellCount(); ++i) {
        const QRect r = m_rooms.at(i)->geometry();
        const QRect top(r.left(), r.top(), r.width(), b);
        const QRect bottom(r.left(), r.bottom() - b + 1, r.width(), b);
        const QRect left(r.left(), r.top() + b, b, r.height() - 2 * b);
        const QRect right(r.right() - b + 1, r.top() + b, b, r.height() - 2 * b);
        if (!across.isEmpty() && across.at(across.size() - 2).right() + 1 == top.left()
            && across.at(across.size() - 2).top() == top.top() && across.last().top() == bottom.top()) {
            across[across.size() - 2].setRight(top.right());
            across.last().setRight(bottom.right());
        } else {
            across << top << bottom;
        }
        if (!beside.isEmpty() && beside.last().right() + 1 == left.left() && beside.last().top() == left.top()
            && beside.last().height() == left.height())
            beside.last().setRight(left.right());
        else
            beside << left;
        beside << right;
        if (!exposed.intersects(r))
            continue;
        const GlobalPaintedTableCell& cell = m_cells.at(size_t(i));
        const QRect box = r.marginsRemoved(cell.padding + QMargins(b, b, b, b));
        cell.block.paint(p, box, exposed, rowText);
        if (cell.paintOver) {
            p.save();
            cell.paintOver(p, box, cell.block);
            p.restore();
        }
    }
    for (const QRect& line : std::as_const(across))
        p.fillRect(line, palette.divider);
    for (const QRect& line : std::as_const(beside))
        p.fillRect(line, palette.inputFill);
}

} // namespace tallyra
