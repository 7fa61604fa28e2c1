#pragma once

// A dialog of a set height in its window: as tall as it asks where the window has room, else as
// tall as the window less its inset, and the row a user walks to by keys shown inside it.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QRect>
#include <QWidget>
#include <algorithm>

#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/global_dialog.h"

namespace tallyra::test {

// The height the dialog asks for: its header, the set height and the padding around it.
inline int askedDialogHeight(const GlobalDialog* dialog)
{
    const GlobalDialogOptions& o = dialog->options();
    return dialog->header()->height() + o.height.value_or(0) + o.contentPadding.top() + o.contentPadding.bottom();
}

// Fails unless the dialog is as tall as it asks where its window has room, else as tall as the
// window less the inset, and inside the window.
inline void expectDialogFitsItsWindow(const GlobalDialog* dialog)
{
    const QWidget* window = dialog->window();
    const QMargins inset = dialog->effectiveInsetPadding();
    const int room = window->height() - inset.top() - inset.bottom();
    EXPECT_EQ(dialog->height(), std::min(askedDialogHeight(dialog), room))
        << "in a window " << window->height() << " high";
    const QRect placed(dialog->mapTo(window, QPoint(0, 0)), dialog->size());
    EXPECT_TRUE(window->rect().contains(placed)) << "the dialog inside its window";
}

// Taps key until target holds the keys, at most times; fails unless it then does and stands whole
// inside the dialog and inside the viewport of the scroll area around it.
inline void expectKeysReach(const GlobalDialog* dialog, QWidget* target, Qt::Key key, int times)
{
    const auto holds = [target] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == target || target->isAncestorOf(focus));
    };
    for (int i = 0; i < times && !holds(); ++i) {
        tap(key);
        pumpEvents(5);
    }
    ASSERT_TRUE(holds()) << "the keys did not reach the last row";
    settleLayouts();
    const QRect inDialog(target->mapTo(dialog, QPoint(0, 0)), target->size());
    EXPECT_TRUE(dialog->rect().contains(inDialog)) << "the last row inside the dialog";
    for (QWidget* up = target->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up->parentWidget()); area && area->viewport() == up) {
            const QRect inView(target->mapTo(up, QPoint(0, 0)), target->size());
            EXPECT_TRUE(up->rect().contains(inView)) << "the last row scrolled into view";
            break;
        }
}

} // namespace tallyra::test
