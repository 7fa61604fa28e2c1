#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tallyra {

// A focus handle the caller keeps for a control that someone else builds: the control binds its
// focusable widget to the handle, and the caller moves the focus there or asks whether it is
// there. The handle does not own the control; a control that goes away leaves it unbound, and a
// control built again binds it anew.
class FocusNode : public QObject {
    Q_OBJECT
public:
    explicit FocusNode(QObject* parent = nullptr) : QObject(parent) {}

    // Binds the handle to widget (null unbinds); the previous widget is let go.
    void attach(QWidget* widget);
    QWidget* widget() const { return m_widget.data(); }
    bool isAttached() const { return !m_widget.isNull(); }

    // Gives the bound widget the keyboard focus; false when nothing is bound or it cannot take it.
    bool requestFocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    // Whether the bound widget, or a widget inside it, has the keyboard focus.
    bool hasFocus() const;

private:
    QPointer<QWidget> m_widget;
};

} // namespace tallyra
