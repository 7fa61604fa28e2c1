#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/purchase_order.h"
#include "data/repository/purchase_repository.h"
#include "features/purchase_orders/search/purchase_order_search_filter.h"

class QVBoxLayout;

namespace tallyra {

class InfinitePaginationListFrame;
class ListCellBlock;
struct ListCellPart;
class PurchaseOrderInfinitePaginationSearchCubit;
template <class T, class F>
struct PaginatedSearchState;

struct PurchaseOrderSearchViewOptions {
    PurchaseOrderSearchFilter filter;
    // None: no filter button.
    std::function<void(QWidget* context)> onFilterPressed{};
    // A chosen row, or the one order an Enter in the search field identifies.
    std::function<void(QWidget* context, const PurchaseOrder& order)> onPurchaseOrderSelected{};
    // None, or no answer: every row can be chosen.
    std::function<std::optional<bool>(const PurchaseOrder& order)> isPurchaseOrderSelectable{};
    // Controls at the right of the search row.
    std::function<QList<QWidget*>(QWidget* context,
                                  const PaginatedSearchState<PurchaseOrder, PurchaseOrderSearchFilter>&)>
        actionsBuilder{};
    // Bound to Ctrl+N.
    std::function<void(QWidget* context)> onCreateNew{};
    // None: 20 on every side.
    std::optional<int> padding{};
};

// The columns of a search row, each drawn in its room of the row's layout: one widget for all the
// row's cells. The creator and the time of the created column stand side by side when the column
// is wide enough for both, one under the other when it is not.
class PurchaseOrderRowBody : public QWidget {
    Q_OBJECT
public:
    // The blocks in column order; narrowCreated is the created column's block one under the other.
    PurchaseOrderRowBody(std::vector<ListCellBlock> blocks, int createdIndex,
                         std::unique_ptr<ListCellBlock> narrowCreated, QWidget* parent = nullptr);
    ~PurchaseOrderRowBody() override;

    // The part of that name, none when the row has none.
    const ListCellPart* part(const QString& name) const;
    // Where the part is drawn now, in the body's coordinates; empty when there is none.
    QRect partRect(const QString& name) const;
    // Whether the part's text shows cut short in its column now.
    bool partCut(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cells;
    // The block drawn for a column at its room's width.
    const ListCellBlock& shownBlock(qsizetype column) const;
    std::unique_ptr<Cells> m_cells;
};

// The tenant's purchase orders page by page, searched by number or supplier and filtered; a press
// or Enter on a row chooses it, unless the caller refuses the order (then the row is greyed).
class PurchaseOrderSearchView : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderSearchView(PurchaseRepository purchases, PurchaseOrderSearchViewOptions options,
                            QWidget* parent = nullptr);
    ~PurchaseOrderSearchView() override;

    const std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit>& cubit() const { return m_cubit; }
    InfinitePaginationListFrame* list() const { return m_list; }
    // Whether header and rows show the store column for the current filter.
    bool showsStoreColumn() const;
    bool isSelectable(const PurchaseOrder& order) const;

    // The nearest purchase order search at or above context, else null.
    static PurchaseOrderSearchView* of(QWidget* context);

private:
    void onSubmitted(const QString& text);
    QCoro::Task<void> lookUp(QString text);
    QWidget* makeHeader();
    void rebuildHeader();
    QWidget* makeRow(const PurchaseOrder& order);

    PurchaseRepository m_purchases;
    PurchaseOrderSearchViewOptions m_options;
    std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
    QVBoxLayout* m_headerSlot = nullptr;
    int m_headerStore = -1;
};

// Shows the search in a dialog; completes with the purchase order it is closed with, or none.
// onPurchaseOrderSelected closes it with the order through closePurchaseOrderSearchDialog.
QCoro::Task<std::optional<PurchaseOrder>> openPurchaseOrderSearchDialog(
    QWidget* context, PurchaseRepository purchases, QString title, PurchaseOrderSearchFilter filter,
    std::function<void(QWidget* context, const PurchaseOrder& order)> onPurchaseOrderSelected,
    std::function<std::optional<bool>(const PurchaseOrder& order)> isPurchaseOrderSelectable = {},
    std::function<void(QWidget* context)> onFilterPressed = {});

// Closes the search dialog around context with the order; false when context lies in none.
bool closePurchaseOrderSearchDialog(QWidget* context, const PurchaseOrder& order);

// The one order the text names, with the loading overlay up meanwhile; a failure shows the
// error banner and gives none.
QCoro::Task<std::optional<PurchaseOrder>>
onSearchForPurchaseOrderExactMatch(QWidget* context, PurchaseRepository purchases, QString text);

} // namespace tallyra
