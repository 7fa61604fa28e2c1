#pragma once

// Up and Down in a case's details form move row by row in reading order: the parts of the ready
// date field count as one row (its day part), the last row leads to Save, and Save back to the
// last row. Every move reveals the whole row of the new control. Left and Right, and keys inside
// an open pop-up, keep their ordinary behaviour.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "core/keyboard/focus_moves.h"

namespace tallyra {

class FocusNode;

class ServiceOrderCaseDetailsTraversalPolicy : public QObject {
    Q_OBJECT
public:
    ServiceOrderCaseDetailsTraversalPolicy(QWidget* fieldsNode, QWidget* footerNode, FocusNode* saveNode,
                                           FocusNode* readyDayNode, FocusNode* readyTimeNode,
                                           QObject* parent = nullptr);
    ~ServiceOrderCaseDetailsTraversalPolicy() override;

    // From the focused control: true when the policy took the key (it may leave the focus where
    // it is); false lets the ordinary directional move decide.
    bool inDirection(QWidget* current, FocusDirection direction);

    // The rows: the fields' focusable controls in reading order, the day parts but the day dropped.
    QList<QWidget*> rows() const;

    // Scrolls the nearest details row around node fully into view (its top when it is taller than
    // the view), then node itself.
    static void revealRowOf(QWidget* node);

private:
    class Keys;
    QWidget* target(QWidget* current, bool down) const;
    QList<QWidget*> focusableNodesIn(QWidget* area) const;
    QList<QWidget*> withoutDayParts(const QList<QWidget*>& nodes) const;
    bool isDayPart(QWidget* node, const QList<QWidget*>& readingOrder) const;
    void moveFocusTo(QWidget* node);

    QPointer<QWidget> m_fields;
    QPointer<QWidget> m_footer;
    QPointer<FocusNode> m_save;
    QPointer<FocusNode> m_readyDay;
    QPointer<FocusNode> m_readyTime;
};

} // namespace tallyra
