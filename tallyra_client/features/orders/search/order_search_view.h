#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/lists/sort_direction.h"
#include "data/models/order/order.h"
#include "features/orders/search/order_search_filter.h"
#include "widgets/list/list_item.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class InfinitePaginationListFrame;
class OrderInfinitePaginationSearchCubit;
class OrderRepository;
class ProductRepository;

// Which optional columns an order list shows, read from its current filter.
struct OrderSearchViewFlags {
    bool orderType = false;
    bool orderState = false;
    bool settledAt = false;
    bool deliveryState = false;
    bool validUntil = false;
    bool store = false;

    static OrderSearchViewFlags of(const OrderSearchFilter& filter);
    bool operator==(const OrderSearchViewFlags&) const = default;
};

struct OrderSearchViewOptions {
    OrderSearchFilter filter;
    QString sortBy;
    // None: descending.
    std::optional<SortDirectionENUM> sortDirection;
    // Put into the search field and searched at once.
    QString initialSearchText;
    // Asks for the stock per order; adds the stock status column.
    bool withProductStockInfo = false;
    bool showReservationInfo = false;
    // None: no filter button.
    std::function<void(QWidget* context)> onFilterPressed;
    // A tap or Enter on a row; none: rows do nothing.
    std::function<void(QWidget* context, const Order& order)> onItemPressed;
    // A row body of the caller's; none or a null view gives the standard order row.
    std::function<QWidget*(QWidget* context, const Order& order)> itemBodyBuilder;
    // The actions of a row; none gives no buttons.
    std::function<QList<GlobalListItemAction>(QWidget* context, const Order& order)> itemActionsBuilder;
    // Header columns of the caller's, made again each time the header is.
    std::function<QWidget*()> listHeaderColumns;
    int actionsBodySpacing = 20;
    int actionsHeaderSpacing = 20;
    // None: "Search by order number, name, telephone number".
    std::optional<QString> searchHint;
    bool searchAutofocus = false;
    int padding = 0;
    // The caller's handle for the search field; none: the list makes one.
    FocusNode* searchFocusNode = nullptr;
    // Arrow Left at the start of the search text; none: the focus moves left.
    std::function<void()> onSearchArrowLeft;
};

// The one searchable order list: the search field and filter button, the column header, the
// order rows page by page with their actions, and the sum of a day's loaded orders. A submitted
// text is first looked up as an order or service number.
class OrderSearchView : public QWidget {
    Q_OBJECT
public:
    OrderSearchView(const OrderRepository& orders, const ProductRepository& products, OrderSearchViewOptions options,
                    QWidget* parent = nullptr);
    ~OrderSearchView() override;

    const std::shared_ptr<OrderInfinitePaginationSearchCubit>& cubit() const { return m_cubit; }
    InfinitePaginationListFrame* list() const { return m_list; }
    const OrderSearchViewOptions& options() const { return m_options; }
    // The header's columns now, null without a header.
    QWidget* headerColumns() const { return m_headerColumns; }
    // The footer's amount, null while the footer is hidden.
    QLabel* footerAmount() const;
    // The loaded orders, in list order.
    QList<Order> loadedOrders() const;
    OrderSearchViewFlags flags() const;

    // The nearest order list at or above context, else null.
    static OrderSearchView* of(QWidget* context);
    // Searches again with the current text and filter.
    static void refreshResultsOf(QWidget* context);
    // Whether the footer shows for the filter and a count of loaded orders.
    static bool showsDayFooter(const OrderSearchFilter& filter, int loadedCount);

private:
    void onSubmitted(const QString& text);
    QCoro::Task<void> lookUp(QString text);
    QWidget* makeHeader();
    void rebuildHeader();
    QWidget* makeFooter();
    void updateFooter();
    QWidget* makeRow(QWidget* context, const Order& order);
    void onPublished();

    const OrderRepository& m_orders;
    OrderSearchViewOptions m_options;
    std::shared_ptr<OrderInfinitePaginationSearchCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
    QVBoxLayout* m_headerSlot = nullptr;
    QPointer<QWidget> m_headerColumns;
    QPointer<GlobalListHeaderWidget> m_header;
    QString m_headerKey;
    QString m_headerActionsKey;
    QWidget* m_footer = nullptr;
    QLabel* m_footerAmount = nullptr;
    bool m_hasHeader = false;
};

} // namespace tallyra
