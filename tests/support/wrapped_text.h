#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace tallyra::test {

// A wrapped text of a view spans the width inside the view's margins, is as high as all its lines,
// and is one line or more as told.
inline void expectWholeWidthAndEveryLine(QWidget* view, QLabel* text, bool oneLine)
{
    ASSERT_TRUE(view && text);
    const QMargins margins = view->layout()->contentsMargins();
    EXPECT_EQ(text->width(), view->width() - margins.left() - margins.right());
    const int needed = text->heightForWidth(text->width());
    EXPECT_GE(text->height(), needed) << "no line is cut";
    EXPECT_EQ(needed < 2 * text->fontMetrics().lineSpacing(), oneLine) << text->text().toStdString();
}

} // namespace tallyra::test
