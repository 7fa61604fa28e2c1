/*
 * Swaps a label inside a nested layout and checks the new widget's place, the deletion of the old
 * layout item and the lifetime of the old widget. The layout item dies during the call, while the
 * widget is only hidden and waits for a deferred delete. The test sends that event itself, because
 * no event loop runs here.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidgetItem>

#include "core/ui/layout_swap.h"

using namespace tallyra;

namespace {

// A layout item that counts its own deletion.
struct CountedSwapItem final : QWidgetItem {
    CountedSwapItem(QWidget* w, int* deleted) : QWidgetItem(w), deleted(deleted) {}
    ~CountedSwapItem() override { ++*deleted; }
    int* deleted;
};

} // namespace

TEST(LayoutSwap, TheOldItemIsDeletedAndTheOldWidgetGoesLater)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* row = new QHBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("top"), &host));
    column->addLayout(row);
    int deleted = 0;
    auto* left = new QLabel(QStringLiteral("left"), &host);
    auto* old = new QLabel(QStringLiteral("old"), &host);
    row->addWidget(left);
    // The row owns the item from here on, so a count of 1 after the swap means the swap deleted
    // it.
    row->addItem(new CountedSwapItem(old, &deleted));
    host.show();
    // A QPointer turns null when its widget is destroyed, which tells hidden apart from deleted.
    QPointer<QLabel> oldGuard(old);

    // Found in the nested row.
    auto* next = new QLabel(QStringLiteral("next"));
    EXPECT_TRUE(swapLayoutWidget(column, old, next));
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemAt(0)->widget(), left);
    EXPECT_EQ(row->itemAt(1)->widget(), next);
    EXPECT_EQ(next->parentWidget(), &host);
    EXPECT_TRUE(oldGuard);
    EXPECT_TRUE(oldGuard->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(oldGuard);

    // A widget the layout does not hold: the new one stays out, the old one still goes.
    auto* stray = new QLabel(QStringLiteral("stray"), &host);
    QPointer<QLabel> strayGuard(stray);
    auto* unused = new QLabel(QStringLiteral("unused"), &host);
    EXPECT_FALSE(swapLayoutWidget(column, stray, unused));
    EXPECT_EQ(row->indexOf(unused), -1);
    EXPECT_EQ(column->indexOf(unused), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(strayGuard);

    // Nothing to swap.
    EXPECT_FALSE(swapLayoutWidget(column, nullptr, unused));
    // Swapping a widget for itself must not remove it, or the row would lose its label.
    EXPECT_FALSE(swapLayoutWidget(column, next, next));
    EXPECT_EQ(row->itemAt(1)->widget(), next);
}
