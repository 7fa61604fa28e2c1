#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>

#include "features/sale/sale_cubit/order_line.h"

namespace tallyra {

class FocusNode;

// The focus targets of one open sale view, through which its parts hand the focus to one
// another: the customer search, the attached customer, the product search, the selected-lines
// actions, the lines' scroll area and the line whose row holds the focus.
class OrderViewFocus : public QObject {
    Q_OBJECT
public:
    explicit OrderViewFocus(QObject* parent = nullptr);

    FocusNode* customerSearch() const { return m_customerSearch; }
    FocusNode* activeCustomer() const { return m_activeCustomer; }
    FocusNode* productSearch() const { return m_productSearch; }
    FocusNode* selectedOrderItemsActions() const { return m_selectedActions; }

    // The scroll area of the order lines, while they are shown.
    QScrollArea* orderItemsScrollArea() const { return m_scroll; }
    void setOrderItemsScrollArea(QScrollArea* scroll) { m_scroll = scroll; }

    const std::optional<OrderLine>& focusedOrderLine() const { return m_focusedLine; }
    void setFocusedOrderLine(std::optional<OrderLine> line);

    // Registered by the order lines while they exist; false when nothing is registered.
    std::function<bool()> focusLastVisibleOrderLine;
    // Registered by the order lines: the first line's first cell.
    std::function<bool()> focusFirstOrderLine;
    // Registered by the order lines: the product search with the lines back at their top.
    std::function<void()> refocusProductSearch;

    void focusProducts();
    void focusSelectedOrderItemsActions();

Q_SIGNALS:
    void focusedOrderLineChanged();

private:
    FocusNode* m_customerSearch;
    FocusNode* m_activeCustomer;
    FocusNode* m_productSearch;
    FocusNode* m_selectedActions;
    QPointer<QScrollArea> m_scroll;
    std::optional<OrderLine> m_focusedLine;
};

} // namespace tallyra
