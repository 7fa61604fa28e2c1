#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/focus_moves.h"

namespace tallyra {

class GlobalSegmentedRadioButtonsBase;

// The arrow and area rules of the intake form. The form is cut into five areas (header, lookup,
// fixed fields, placements, footer); arrows move by visual lines inside an area, cross into the
// next area at its edges, keep the column between option rows of a question and keep the boxes of
// one device account together. Tab and Shift+Tab keep reading order. Every move the policy makes
// ends with the scroll rule: a control on the first or last line of its scrolling column shows
// the column fully to its start or end.
//
// The policy hears the arrows of the controls inside its areas after the focused control has
// claimed its own (a text field keeps Left and Right); an arrow it finds no target for goes on to
// the standard directional move.
class ServiceOrderIntakeTraversalPolicy : public QObject {
    Q_OBJECT
public:
    // The key of the device account a control belongs to, or none.
    using AccountOf = std::function<std::optional<QString>(const QWidget* node)>;

    ServiceOrderIntakeTraversalPolicy(AccountOf accountOf, QWidget* fixedFieldsArea, QWidget* footerArea,
                                      QWidget* headerArea, QWidget* lookupArea, QWidget* placementsArea,
                                      QWidget* registerNode, QObject* parent = nullptr);
    ~ServiceOrderIntakeTraversalPolicy() override;

    // The policy that rules the area holding widget, if any.
    static ServiceOrderIntakeTraversalPolicy* of(const QWidget* widget);

    // From the control with the focus: to the policy's target, else by the standard directional
    // move. False when nothing lies that way.
    bool inDirection(QWidget* current, FocusDirection direction);

    // Focuses the leftmost control on the top line of the area's controls, as a move upwards;
    // false when the area has none (the focus stays).
    static bool focusFirstIn(QWidget* area);

    // Where a focus request keeps the control in its scroll view when it is out of sight: at the
    // start (moves up or left, Shift+Tab) or at the end (moves down or right, Tab).
    enum class ScrollAlignment { keepVisibleAtStart, keepVisibleAtEnd };
    // Focuses node and scrolls it into view; when it lies on the first or last line of its scroll
    // view, the view jumps fully to its start or end.
    static void requestFocusShowingScrollEnds(QWidget* node, ScrollAlignment alignment,
                                              Qt::FocusReason reason = Qt::OtherFocusReason);

    // The controls of the area that can take focus and belong to its own focus area (those of an
    // inner popup or dialog are left out), in traversal order.
    static QList<QWidget*> focusableNodesIn(QWidget* area);
    // The control with the smallest top.
    static QWidget* topLineNode(const QList<QWidget*>& nodes);
    // Of the controls on the line of lineNode (their rectangles overlap it vertically), the one
    // with the smallest left; none without a line node.
    static QWidget* leftmostOnLineOf(const QList<QWidget*>& nodes, QWidget* lineNode);
    static QWidget* firstOnTopLine(const QList<QWidget*>& nodes);

private:
    class AreaKeys;
    class AreaTabKeys;
    enum class Area { header, lookup, fixedFields, placements, footer };

    // The policy's target from current, or none (the standard move decides).
    QWidget* target(QWidget* current, FocusDirection direction) const;
    QWidget* targetFrom(QWidget* current, const QList<QWidget*>& others, FocusDirection direction, QWidget* pastBottom,
                        QWidget* pastTop, QWidget* pastLeft, QWidget* pastRight) const;
    QWidget* targetInFooter(QWidget* current, const QList<QWidget*>& footer, FocusDirection direction) const;
    QWidget* straightInBlock(QWidget* current, const QList<QWidget*>& beyond, QWidget* lineNode) const;
    std::optional<Area> areaOf(const QWidget* node) const;
    QList<QWidget*> nodesOf(QWidget* area) const;
    QWidget* registerTarget() const;
    QWidget* lastBeforeRegister() const;
    bool areColumnsStacked(const QList<QWidget*>& fixedNodes, const QList<QWidget*>& placementNodes) const;
    // Moves by the rules; false when they give no target.
    bool moveByRules(QWidget* current, FocusDirection direction);
    static void moveFocusTo(QWidget* node, FocusDirection direction);

    AccountOf m_accountOf;
    QPointer<QWidget> m_fixedFields;
    QPointer<QWidget> m_footer;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_lookup;
    QPointer<QWidget> m_placements;
    QPointer<QWidget> m_register;
};

} // namespace tallyra
