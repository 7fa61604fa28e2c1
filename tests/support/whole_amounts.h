#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/drawn_text.h"
#include "support/screenshot.h"
#include "widgets/table/table.h"

namespace tallyra::test {

// The largest amount the bounds allow of either sign as a table shows it ("9 999 999 999 999,99"),
// and the largest quantity the quantity fields take in whole pieces.
inline const QStringList& largestAmountsShown()
{
    static const QStringList texts{QStringLiteral("9 999 999 999 999,99"), QStringLiteral("-9 999 999 999 999,99")};
    return texts;
}

// Each expected text is drawn under root by a label or a cell's text whole, at its full size and
// inside root (nothing around it cuts it, no text drawn smaller): the test fails naming each that
// is not, or that nothing draws.
inline void expectDrawnWholeAtFullSize(QWidget* root, const QString& name, const QStringList& expected)
{
    for (const QString& text : expected) {
        int drawn = 0;
        QList<QWidget*> candidates = root->findChildren<QWidget*>();
        candidates.prepend(root);
        for (QWidget* w : candidates) {
            QString shown;
            bool cut = false;
            int needed = 0;
            int room = 0;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                shown = label->text();
                needed = label->fontMetrics().horizontalAdvance(label->text());
                room = label->contentsRect().width() - 2 * label->margin();
                if (const QVariant scale = label->property("shownScale"); scale.isValid() && scale.toReal() < 1.0)
                    cut = true;
            } else if (auto* cell = qobject_cast<GlobalCellTextWidget*>(w)) {
                shown = cell->text();
                cut = cell->isCut() || cell->lineCountFor(cell->width()) > 1;
            } else {
                continue;
            }
            if (plainSpaces(shown) != text || (w != root && !w->isVisibleTo(root)))
                continue;
            ++drawn;
            const QRect whole(w->mapTo(root, QPoint(0, 0)), w->size());
            EXPECT_FALSE(cut || needed > room + 1)
                << name.toStdString() << ": \"" << text.toStdString() << "\" (" << w->objectName().toStdString()
                << ") is not drawn whole at its size: " << needed << " of " << room << " pixels";
            if (w != root) {
                EXPECT_EQ(shownRect(w, root), whole)
                    << name.toStdString() << ": \"" << text.toStdString() << "\" (" << w->objectName().toStdString()
                    << ") is cut by the views around it";
            }
        }
        EXPECT_GT(drawn, 0) << name.toStdString() << ": \"" << text.toStdString() << "\" is not shown";
    }
}

// A wrapped label under root that shows the expected text (grouped amounts whose groups do not
// break): each of its unbreakable parts fits on a line, it is as high as all its lines, and nothing
// around it cuts it. Fails naming the text when it is not, or that nothing shows it.
inline void expectWrappedWholeAtFullSize(QWidget* root, const QString& name, const QString& expected)
{
    int drawn = 0;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (plainSpaces(label->text()) != expected || !label->isVisibleTo(root))
            continue;
        ++drawn;
        const int room = label->contentsRect().width() - 2 * label->margin();
        for (const QString& part : label->text().split(u' ', Qt::SkipEmptyParts)) {
            const int needed = label->fontMetrics().horizontalAdvance(part);
            EXPECT_LE(needed, room + 1) << name.toStdString() << ": \"" << plainSpaces(part).toStdString() << "\" of \""
                                        << expected.toStdString() << "\" needs " << needed << " of " << room
                                        << " pixels";
        }
        EXPECT_TRUE(label->wordWrap() || label->fontMetrics().horizontalAdvance(label->text()) <= room + 1)
            << name.toStdString() << ": \"" << expected.toStdString() << "\" is one line wider than its room";
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << name.toStdString() << ": a line of \"" << expected.toStdString() << "\" is cut";
        EXPECT_EQ(shownRect(label, root), QRect(label->mapTo(root, QPoint(0, 0)), label->size()))
            << name.toStdString() << ": \"" << expected.toStdString() << "\" is cut by the views around it";
    }
    EXPECT_GT(drawn, 0) << name.toStdString() << ": \"" << expected.toStdString() << "\" is not shown";
}

} // namespace tallyra::test
