#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

#include "data/models/order/order.h"

class QVBoxLayout;

namespace tallyra {

class GlobalFlexKeyValueWidget;
class OrderInfinitePaginationSearchCubit;

// The customer's orders, latest change first, for the general tab; its first page is fetched at
// once. None without the order lists' repositories.
std::shared_ptr<OrderInfinitePaginationSearchCubit> customerRecentOrdersSearch(const QString& customerUid);

// "Total orders": loading until the first page is in, then the total the search reports.
class CustomerRecentOrdersSummaryWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomerRecentOrdersSummaryWidget(std::shared_ptr<OrderInfinitePaginationSearchCubit> search,
                                               QWidget* parent = nullptr);
    ~CustomerRecentOrdersSummaryWidget() override;
    QString totalText() const { return m_shown; }

private:
    void follow();

    std::shared_ptr<OrderInfinitePaginationSearchCubit> m_search;
    QVBoxLayout* m_column = nullptr;
    GlobalFlexKeyValueWidget* m_row = nullptr;
    QString m_shown;
};

// "Last five orders": the first five of the search, each opening the order details; the search
// reads again when they report a change.
class CustomerRecentOrdersSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomerRecentOrdersSectionWidget(std::shared_ptr<OrderInfinitePaginationSearchCubit> search,
                                               QWidget* parent = nullptr);
    ~CustomerRecentOrdersSectionWidget() override;
    // The order numbers of the rows shown, in order.
    QList<QString> shownOrderNumbers() const;

private:
    void follow();

    std::shared_ptr<OrderInfinitePaginationSearchCubit> m_search;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QList<Order> m_shownOrders;
    int m_shownKind = -1;
};

} // namespace tallyra
