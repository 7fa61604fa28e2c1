#pragma once

#include <QLabel>
#include <QList>
#include <QMargins>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/lists/sort_direction.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "widgets/list/list_item.h"

class QHBoxLayout;

namespace tallyra {

class CubitBase;
class GlobalHeaderSortWidget;

// A column title whose arrow follows a list's sort (state, read again whenever the list changes);
// a click runs onSort.
class SortableColumnTitle : public QWidget {
public:
    SortableColumnTitle(std::shared_ptr<CubitBase> list, QString title, std::function<HeaderSortStateENUM()> state,
                        std::function<void()> onSort, QWidget* parent = nullptr);

    HeaderSortStateENUM shownState() const { return m_shown; }

private:
    void render();

    std::shared_ptr<CubitBase> m_list;
    std::function<HeaderSortStateENUM()> m_state;
    QList<GlobalHeaderSortWidget*> m_sorts;
    HeaderSortStateENUM m_shown = HeaderSortStateENUM::none;
};

// The types a paged list is made of.
template <class List>
struct PagedListTypes;
template <class T, class R, class F, class C>
struct PagedListTypes<InfinitePaginationListView<T, R, F, C>> {
    using Item = T;
    using Response = R;
    using Filter = F;
    using Cubit = C;
};

// The cells of one list row, each in its column.
using ListRowCells = QList<std::pair<ListColumnConfig, QWidget*>>;

// The cells side by side, 12 apart: the body of a header or a row.
QWidget* listRowBody(const ListRowCells& cells);

// The header row of a list: outlined, no fill, the medium text colour, never focused. item may
// bring more (a hidden check box, actions that keep the columns in line).
GlobalListItem* listHeaderRow(QWidget* body, const QString& objectName, GlobalListItemOptions item = {});
GlobalListItem* listHeaderRow(const ListRowCells& cells, const QString& objectName);

// The actions of a sample row made invisible, without keys, keeping their room: in a header they
// keep its columns above the rows' columns.
QList<GlobalListItemAction> hiddenHeaderActions(QList<GlobalListItemAction> actions);

// A row of a list: a click or Enter runs onTap.
GlobalListItem* listBodyRow(const ListRowCells& cells, const QString& objectName, std::function<void()> onTap,
                            GlobalListItemOptions item = {});

// A cell of plain text.
QLabel* listTextCell(const QString& text, const QString& objectName = {}, Qt::Alignment align = Qt::AlignLeft);

// A cell holding one widget at its left, or at its centre.
QWidget* listChipCell(QWidget* chip, bool centred = false);

// The cells of a row, or the titles of the header, of a list built from columns.
template <class T>
ListRowCells columnCells(const QList<InfinitePaginationSearchColumn<T>>& columns, QWidget* context,
                         const InfinitePaginationItemBuilderData<T>& data)
{
    ListRowCells cells;
    for (const auto& c : columns)
        cells.append({c.columnConfig, c.cellBuilder(context, data)});
    return cells;
}

template <class T>
ListRowCells columnTitles(const QList<InfinitePaginationSearchColumn<T>>& columns)
{
    ListRowCells cells;
    for (const auto& c : columns)
        cells.append({c.columnConfig, infinitePaginationHeaderTitle(c.title.value_or(QString()))});
    return cells;
}

// What a back-office list is built from beside its controller and its search field.
template <class List>
struct BackOfficeListParts {
    using Item = typename PagedListTypes<List>::Item;

    QString objectName;
    // Controls at the right of the list's top row; none for none.
    std::function<QList<QWidget*>(QWidget* context)> actions;
    std::function<ShortcutBindings(QWidget* context)> shortcuts;
    std::function<QWidget*()> header;
    std::function<QWidget*(QWidget* context, const InfinitePaginationItemBuilderData<Item>& data)> row;
    // Where the list is placed in a column of its own, in these margins; none leaves it unplaced.
    QWidget* host = nullptr;
    QMargins margins{20, 20, 20, 20};
};

// The paged list of a back-office page or dialog on cubit, searched when shown. options brings
// what the caller sets beyond the parts (the search field, the filter button).
template <class List>
List* makeBackOfficeList(std::shared_ptr<typename PagedListTypes<List>::Cubit> cubit, BackOfficeListParts<List> parts,
                         typename List::Options options = {})
{
    using Cubit = typename PagedListTypes<List>::Cubit;
    options.createCubit = [cubit](QWidget*) { return cubit; };
    options.searchOnInit = true;
    if (parts.shortcuts)
        options.shortcuts = parts.shortcuts;
    if (parts.actions)
        options.actions = InfinitePaginationListViewActions<Cubit, typename List::State>{
            [actions = parts.actions](QWidget* context, const typename List::State&) { return actions(context); }};
    options.listHeaderBuilder = [header = parts.header](QWidget*, auto&) { return header(); };
    options.itemData.itemBuilder = parts.row;
    auto* list = new List(std::move(options));
    list->setObjectName(parts.objectName);
    if (parts.host) {
        auto* column = new QVBoxLayout(parts.host);
        column->setContentsMargins(parts.margins);
        column->addWidget(list);
    }
    return list;
}

// The end of a view that holds a list on cubit: the list calls back into the view, so the view's
// widgets go first, then the controller is closed.
template <class C>
void closeBackOfficeList(QWidget* view, C& cubit)
{
    qDeleteAll(view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    cubit.close();
}

} // namespace tallyra
