#pragma once

#include <QList>
#include <QWidget>

namespace tallyra {

// The arrow and area rules of the intake form. Here: sending the focus into an area (a
// placement, a column) onto its first field.
class ServiceOrderIntakeTraversalPolicy {
public:
    // Focuses the leftmost control on the top line of the area's controls; false when the area
    // has none (the focus stays).
    static bool focusFirstIn(QWidget* area);

    // The controls of the area that can take focus and belong to its own focus area (those of an
    // inner popup or dialog are left out), in traversal order.
    static QList<QWidget*> focusableNodesIn(QWidget* area);
    // The control with the smallest top.
    static QWidget* topLineNode(const QList<QWidget*>& nodes);
    // Of the controls on the line of lineNode (their rectangles overlap it vertically), the one
    // with the smallest left; none without a line node.
    static QWidget* leftmostOnLineOf(const QList<QWidget*>& nodes, QWidget* lineNode);
    static QWidget* firstOnTopLine(const QList<QWidget*>& nodes);
};

} // namespace tallyra
