#include "core/ui/focus_node.h"

#include <QApplication>

namespace tallyra {

void FocusNode::attach(QWidget* widget) { m_widget = widget; }

bool FocusNode::requestFocus(Qt::FocusReason reason)
{
    QWidget* w = m_widget.data();
    if (!w || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
        return false;
    w->setFocus(reason);
    return true;
}

bool FocusNode::hasFocus() const
{
    const QWidget* w = m_widget.data();
    if (!w)
        return false;
    for (const QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
        if (f == w)
            return true;
    return false;
}

} // namespace tallyra
