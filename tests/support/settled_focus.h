#pragma once
// Focus given to a control of a view the program is still building, for the end-to-end tests.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

#include "support/pump.h"

namespace tallyra::test {

// Gives the control that find names the focus once what the program has queued has run: a list
// queues the focus of its first row as it builds its rows (again, after a new read), and that
// would take the focus back from a row given it before. find is asked again after each settling,
// so a row built again is the new one. The control, or null when it is not found or does not keep
// the focus.
inline QWidget* focusOn(const std::function<QWidget*()>& find, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        settle();
        QWidget* widget = find();
        if (!widget)
            return nullptr;
        if (QApplication::focusWidget() != widget)
            widget->setFocus(reason);
        settle();
        if (QWidget* now = find(); now && QApplication::focusWidget() == now)
            return now;
    }
    return nullptr;
}

// focusOn for the button of the row (a GlobalListItem) of that name under scope.
template <class Row>
QWidget* focusOnRow(QObject* scope, const QString& name, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    return focusOn(
        [&]() -> QWidget* {
            Row* row = scope ? scope->findChild<Row*>(name) : nullptr;
            return row ? row->rowButton() : nullptr;
        },
        reason);
}

} // namespace tallyra::test
