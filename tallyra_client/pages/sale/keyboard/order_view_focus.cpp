/*
 * Holds the focus nodes that the parts of the order view share, and the order line that has the
 * focus now. Widgets move the focus through the nodes without knowing each other, and listeners
 * hear of a new focused line by signal.
 */
#include "pages/sale/keyboard/order_view_focus.h"

#include "core/ui/focus_node.h"

namespace tallyra {

OrderViewFocus::OrderViewFocus(QObject* parent)
    : QObject(parent), m_customerSearch(new FocusNode(this)), m_activeCustomer(new FocusNode(this)),
      m_productSearch(new FocusNode(this)), m_selectedActions(new FocusNode(this))
{
    m_customerSearch->setObjectName(QStringLiteral("CustomerSearch"));
    m_activeCustomer->setObjectName(QStringLiteral("ActiveCustomer"));
    m_productSearch->setObjectName(QStringLiteral("ProductSearch"));
    m_selectedActions->setObjectName(QStringLiteral("SelectedOrderItemsActions"));
}

void OrderViewFocus::setFocusedOrderLine(std::optional<OrderLine> line)
{
    // Comparing has_value first makes the dereferences safe. A line with the same id but changed
    // content still counts as new and is signalled.
    const bool same = m_focusedLine.has_value() == line.has_value()
        && (!line || (m_focusedLine->uniqueId() == line->uniqueId() && *m_focusedLine == *line));
    if (same)
        return;
    m_focusedLine = std::move(line);
    Q_EMIT focusedOrderLineChanged();
}

void OrderViewFocus::focusProducts() { m_productSearch->requestFocus(Qt::ShortcutFocusReason); }

void OrderViewFocus::focusSelectedOrderItemsActions() { m_selectedActions->requestFocus(Qt::ShortcutFocusReason); }

} // namespace tallyra
