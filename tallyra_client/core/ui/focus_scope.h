#pragma once

#include <QPointer>
#include <QWidget>

#include "core/keyboard/key_router.h"

namespace tallyra {

// A part of a view whose owner decides when the keyboard focus goes into it: Tab and the arrows
// stay inside, and the scope remembers the control inside that had the focus last.
class GlobalFocusScope : public QWidget, public FocusArea {
    Q_OBJECT
public:
    explicit GlobalFocusScope(QWidget* parent = nullptr);
    // Stops hearing focus changes before the children go, so the focus leaving a child that is
    // being destroyed reports nothing to the owner.
    ~GlobalFocusScope() override;

    // The content of the scope (one child that fills it); a former child is deleted.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    // Gives the focus to the control inside that had it last, else the first control inside.
    bool requestFocus();
    bool hasFocusInside() const { return m_hasFocus; }

Q_SIGNALS:
    void focusChanged(bool hasFocus);

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_last;
    bool m_hasFocus = false;
};

} // namespace tallyra
