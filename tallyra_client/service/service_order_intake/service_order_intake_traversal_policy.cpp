#include "service/service_order_intake/service_order_intake_traversal_policy.h"

#include <QScrollArea>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_moves.h"

namespace tallyra {

namespace {

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

bool onLineOf(const QWidget* node, const QWidget* lineNode)
{
    const QRect a = globalRect(node);
    const QRect b = globalRect(lineNode);
    return a.top() < b.top() + b.height() && a.top() + a.height() > b.top();
}

// The area itself when it is a focus area, else the one around it.
QWidget* scopeOf(QWidget* area)
{
    if (dynamic_cast<FocusArea*>(area))
        return area;
    return enclosingFocusArea(area);
}

} // namespace

QList<QWidget*> ServiceOrderIntakeTraversalPolicy::focusableNodesIn(QWidget* area)
{
    QList<QWidget*> out;
    QWidget* scope = area ? scopeOf(area) : nullptr;
    if (!scope)
        return out;
    for (QWidget* w : focusableControls(scope)) {
        if ((w == area || area->isAncestorOf(w)) && enclosingFocusArea(w) == scope)
            out.append(w);
    }
    return out;
}

QWidget* ServiceOrderIntakeTraversalPolicy::topLineNode(const QList<QWidget*>& nodes)
{
    QWidget* best = nullptr;
    for (QWidget* n : nodes) {
        if (!best || globalRect(n).top() < globalRect(best).top())
            best = n;
    }
    return best;
}

QWidget* ServiceOrderIntakeTraversalPolicy::leftmostOnLineOf(const QList<QWidget*>& nodes, QWidget* lineNode)
{
    if (!lineNode)
        return nullptr;
    QWidget* best = nullptr;
    for (QWidget* n : nodes) {
        if (onLineOf(n, lineNode) && (!best || globalRect(n).left() < globalRect(best).left()))
            best = n;
    }
    return best;
}

QWidget* ServiceOrderIntakeTraversalPolicy::firstOnTopLine(const QList<QWidget*>& nodes)
{
    return leftmostOnLineOf(nodes, topLineNode(nodes));
}

bool ServiceOrderIntakeTraversalPolicy::focusFirstIn(QWidget* area)
{
    QWidget* first = firstOnTopLine(focusableNodesIn(area));
    if (!first)
        return false;
    first->setFocus(Qt::BacktabFocusReason);
    // A move upwards: the field shows at the start of its scroll area.
    for (QWidget* p = first->parentWidget(); p; p = p->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
            scroll->ensureWidgetVisible(first, 0, 0);
            break;
        }
    }
    return true;
}

} // namespace tallyra
