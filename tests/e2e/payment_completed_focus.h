#pragma once

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/pump.h"

namespace tallyra::test {

// A payment's completed view takes the focus a moment after it shows; a key before then reaches
// nothing. Succeeds once the focus is inside a completed view (within five seconds); a failure
// names where the focus is.
inline ::testing::AssertionResult paymentCompletedViewHasFocus()
{
    const bool inside = pumpUntil(
        [] {
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (w->objectName().endsWith(QLatin1String("CompletedView")))
                    return true;
            return false;
        },
        5000);
    if (inside)
        return ::testing::AssertionSuccess();
    QStringList chain;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        chain << QStringLiteral("%1(%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    return ::testing::AssertionFailure() << "focus: "
                                         << (chain.isEmpty() ? std::string("none")
                                                             : chain.join(QStringLiteral(" < ")).toStdString());
}

} // namespace tallyra::test
