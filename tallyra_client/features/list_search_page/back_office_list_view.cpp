/*
 * Builds the cells, rows and headers of a back-office list, and the column titles that show its
 * sort. Header and body rows both get their body from listRowBody, so equal column configurations
 * and the same spacing keep titles above their cells. A sort title holds its controller and
 * renders again on each change signal.
 */
#include "features/list_search_page/back_office_list_view.h"

#include <QHBoxLayout>

#include "core/state/cubit.h"
#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"

namespace tallyra {

SortableColumnTitle::SortableColumnTitle(std::shared_ptr<CubitBase> list, QString title,
                                         std::function<HeaderSortStateENUM()> state, std::function<void()> onSort,
                                         QWidget* parent)
    : QWidget(parent), m_list(std::move(list)), m_state(std::move(state))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // One widget per arrow, made together so that all take the header's look; the one of the
    // list's sort shows.
    for (const HeaderSortStateENUM shown :
         {HeaderSortStateENUM::none, HeaderSortStateENUM::ascending, HeaderSortStateENUM::descending}) {
        auto* sort = new GlobalHeaderSortWidget(title, onSort, shown);
        row->addWidget(sort);
        m_sorts.append(sort);
    }
    // Rendered once by hand, since the signal reports only later changes.
    render();
    connect(m_list.get(), &CubitBase::changed, this, [this] { render(); });
}

// The enum's integer value is the index into m_sorts, so the order of the constructor's loop must
// match the enumerators' values; otherwise the wrong arrow shows.
void SortableColumnTitle::render()
{
    m_shown = m_state();
    for (int i = 0; i < m_sorts.size(); ++i)
        m_sorts[i]->setVisible(i == int(m_shown));
}

QWidget* listRowBody(const ListRowCells& cells)
{
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The flex becomes the layout's stretch factor; a column without one gets 0 and takes no share
    // of the spare width while others stretch.
    for (const auto& [column, cell] : cells)
        row->addWidget(column.toBodyColumnWidget(cell), column.flex.value_or(0));
    return body;
}

GlobalListItem* listHeaderRow(QWidget* body, const QString& objectName, GlobalListItemOptions item)
{
    // The columns left to right, and the widest one, which names a row.
    QList<QWidget*> columns;
    int key = 0;
    int widest = 0;
    for (int i = 0; body && body->layout() && i < body->layout()->count(); ++i) {
        auto* column = qobject_cast<GlobalListItemBodyColumnWidget*>(body->layout()->itemAt(i)->widget());
        if (!column)
            continue;
        // The index is taken before the append, so it counts columns and skips other widgets. Flex
        // values none, 2, 3, 3 give key 2: the comparison is strict, so the leftmost of equals
        // wins. With no flex at all, key stays 0.
        if (column->column().flex.value_or(0) > widest) {
            widest = column->column().flex.value_or(0);
            key = int(columns.size());
        }
        columns.append(column);
    }
    // These four settings replace whatever the caller's item brought for them; its other options
    // pass through.
    item.body = body;
    item.outlined = true;
    item.backgroundColor = QColor(Qt::transparent);
    item.textColor = ThemeManager::instance().palette().textMedium;
    auto* header = new GlobalListItem(std::move(item));
    header->setObjectName(objectName);
    header->setFocusPolicy(Qt::NoFocus);
    // A control in a row's cell that shows no text reads its column's title and its row.
    markTableHeader(header, columns, key);
    return header;
}

GlobalListItem* listHeaderRow(const ListRowCells& cells, const QString& objectName)
{
    return listHeaderRow(listRowBody(cells), objectName);
}

// Works on its own copy of the list. A hidden widget normally gives up its room in a layout, so
// the builder sets the retain flag before hiding the button. The key is dropped so that the header
// does not answer it beside the rows.
QList<GlobalListItemAction> hiddenHeaderActions(QList<GlobalListItemAction> actions)
{
    for (GlobalListItemAction& a : actions) {
        a.keyboardKey.reset();
        a.builder = [](QWidget* button) {
            QSizePolicy keep = button->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            button->setSizePolicy(keep);
            button->hide();
            return button;
        };
    }
    return actions;
}

GlobalListItem* listBodyRow(const ListRowCells& cells, const QString& objectName, std::function<void()> onTap,
                            GlobalListItemOptions item)
{
    // The body and the tap handler replace those in item.
    item.body = listRowBody(cells);
    item.onTap = std::move(onTap);
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(objectName);
    return row;
}

QLabel* listTextCell(const QString& text, const QString& objectName, Qt::Alignment align)
{
    QLabel* label = plainLabel(text);
    // QLabel's default format would render text that looks like HTML; this shows it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QWidget* listChipCell(QWidget* chip, bool centred)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides centre the chip; the trailing one alone keeps it at the start.
    if (centred)
        row->addStretch(1);
    row->addWidget(chip);
    row->addStretch(1);
    return cell;
}

} // namespace tallyra
