#pragma once
// Focus given to a control of a view the program is still building, for the end-to-end tests.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include <gtest/gtest.h>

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

// Whether widget, or a control inside it, has the keys once the moves the program queued have run:
// what a test asserts where a dialog opens, instead of giving them by hand.
inline ::testing::AssertionResult holdsTheKeys(const QWidget* widget)
{
    const auto holds = [widget] {
        const QWidget* focus = QApplication::focusWidget();
        return widget && focus && (focus == widget || widget->isAncestorOf(focus));
    };
    if (pumpUntil(holds))
        return ::testing::AssertionSuccess();
    const QWidget* focus = QApplication::focusWidget();
    return ::testing::AssertionFailure() << "the keys are on " << (focus ? focus->metaObject()->className() : "nothing")
                                         << " " << (focus ? focus->objectName().toStdString() : std::string());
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
