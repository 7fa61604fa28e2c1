#include "core/ui/focus_scope.h"

#include <QApplication>

#include "core/keyboard/focus_moves.h"
#include "core/layout/single_child.h"

namespace tallyra {

GlobalFocusScope::GlobalFocusScope(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSingleChild(this, nullptr);
    connect(qApp, &QApplication::focusChanged, this, &GlobalFocusScope::onFocusChanged);
}

GlobalFocusScope::~GlobalFocusScope() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

void GlobalFocusScope::setChild(QWidget* child)
{
    if (m_child == child)
        return;
    delete m_child.data();
    m_child = child;
    setSingleChild(this, child);
}

bool GlobalFocusScope::requestFocus()
{
    if (m_last && isAncestorOf(m_last) && canTakeKeyboardFocus(m_last)) {
        m_last->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const auto controls = focusableControls(this);
    if (controls.isEmpty())
        return false;
    controls.first()->setFocus(Qt::OtherFocusReason);
    return true;
}

void GlobalFocusScope::onFocusChanged(QWidget*, QWidget* now)
{
    const bool inside = now && isAncestorOf(now);
    if (inside)
        m_last = now;
    if (inside != m_hasFocus) {
        m_hasFocus = inside;
        Q_EMIT focusChanged(inside);
    }
}

} // namespace tallyra
