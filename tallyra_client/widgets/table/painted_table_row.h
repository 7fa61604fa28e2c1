#pragma once

#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "widgets/list/list_painted_cell.h"
#include "widgets/table/table.h"

class QLayoutItem;

namespace tallyra {

// One cell of a painted table row: the block's column gives its width or share (as the header's
// cell of that column takes them), the padding sits inside the cell's four lines.
struct GlobalPaintedTableCell {
    ListCellBlock block;
    QMargins padding;
    // Drawn over the parts in the padded box, for what a part only keeps room for.
    std::function<void(QPainter& painter, const QRect& box, const ListCellBlock& block)> paintOver;
    // The tool tips of parts, by part name.
    QList<std::pair<QString, QString>> toolTips;
    // What a screen reader reads of the cell; without it, the texts of its parts.
    std::optional<QString> accessibleText;
    // Parts whose text, when it shows cut short, reads whole in the tool tip.
    QStringList wholeWhenCut;
};

// A table row that draws its cells itself: one widget for the whole row instead of a widget
// (polished, laid out) per cell and per text, with the row's focus, keys and activation. The
// cells sit as the header's cells do, each with the lines of a table cell; the row's accessible
// name reads the cells' texts.
class GlobalPaintedTableRowWidget : public GlobalTableRowWidget {
    Q_OBJECT
public:
    // options.cells is not used.
    GlobalPaintedTableRowWidget(GlobalTableRowOptions options, std::vector<GlobalPaintedTableCell> cells,
                                QWidget* parent = nullptr);
    ~GlobalPaintedTableRowWidget() override;

    // The cells are replaced (the row keeps its focus and state).
    void setPaintedCells(std::vector<GlobalPaintedTableCell> cells);
    qsizetype paintedCellCount() const { return qsizetype(m_cells.size()); }
    const GlobalPaintedTableCell& paintedCell(qsizetype index) const { return m_cells.at(size_t(index)); }
    // A cell's box with its lines, in the row's coordinates.
    QRect cellRect(qsizetype index) const;
    // Where a cell's parts are drawn, in the row's coordinates.
    QRect contentRect(qsizetype index) const;
    // The part of that name in any cell, none when there is none.
    const ListCellPart* part(const QString& name) const;
    // Where the part is drawn now, in the row's coordinates; empty when there is no such part.
    QRect partRect(const QString& name) const;
    // The tool tip of the part under a point of the row, empty for none.
    QString toolTipAt(const QPoint& at) const;
    // The texts a screen reader reads of the row.
    static QString accessibleTextOf(const std::vector<GlobalPaintedTableCell>& cells);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeCells();
    std::vector<GlobalPaintedTableCell> m_cells;
    QList<QLayoutItem*> m_rooms;
};

} // namespace tallyra
