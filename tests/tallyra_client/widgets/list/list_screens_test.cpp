#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/lists/list_column_config.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/list/list_item.h"

using namespace tallyra;

namespace {

QLabel* screenCellText(const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setTextFormat(Qt::PlainText);
    return label;
}

GlobalTouchListItemBodyColumnsWidget* orderColumns(const char* number, const char* customer, const char* total)
{
    return new GlobalTouchListItemBodyColumnsWidget({
        new GlobalListItemBodyColumnWidget(columnWidth(100), screenCellText(number)),
        new GlobalListItemBodyColumnWidget(columnFlex(3), screenCellText(customer)),
        new GlobalListItemBodyColumnWidget(columnWidth(140).centeredRight(), screenCellText(total)),
    });
}

class ListScreensTest : public test::KeyRouterTest {};

TEST_F(ListScreensTest, RowsWithActionsSelectionAndArrows)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget window;
    window.resize(1000, 470);
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    const QList<GlobalListItemAction> actions{GlobalListItemAction::open([] {}), GlobalListItemAction::show([] {}),
                                              GlobalListItemAction::delete_([] {})};
    auto* header = new GlobalListHeaderWidget(
        {.selectable = true, .columns = orderColumns("Order", "Customer", "Total"), .actions = actions});
    column->addWidget(header);
    auto* focused = new GlobalListItem({.body = orderColumns("10042", "Kari Nordmann", "1 299,00"),
                                        .onTap = [] {},
                                        .actions = actions,
                                        .selected = true,
                                        .selectable = true,
                                        .selectedColor = QColor::fromRgba(0xFFE5E9FC),
                                        .marked = std::nullopt});
    column->addWidget(focused);
    auto* plain = new GlobalListItem({.body = orderColumns("10043", "Ola Hansen", "149,00"),
                                      .onTap = [] {},
                                      .actions = actions,
                                      .selected = false,
                                      .selectable = true});
    column->addWidget(plain);
    auto* locked = new GlobalListItem({.body = orderColumns("10044", "Emma Svensson (selection locked)", "249,50"),
                                       .onTap = [] {},
                                       .actions = QList<GlobalListItemAction>{GlobalListItemAction::open([] {}, true),
                                                                              GlobalListItemAction::show([] {}),
                                                                              GlobalListItemAction::delete_([] {})},
                                       .selected = true,
                                       .selectable = true,
                                       .selectionDisabled = true});
    column->addWidget(locked);
    auto* arrowed = new GlobalListItem({.body = orderColumns("10045", "Outlined row with a forward arrow", "0,00"),
                                        .onTap = [] {},
                                        .outlined = true,
                                        .showArrow = true});
    column->addWidget(arrowed);
    auto* copyOnly = new GlobalListItem({.body = orderColumns("10046", "Copy only: long press copies", "12,00"),
                                         .copyText = QStringLiteral("10046"),
                                         .greyBackground = true});
    column->addWidget(copyOnly);
    column->addStretch(1);
    test::showActive(&window);
    focused->rowButton()->setFocus(Qt::TabFocusReason);
    tallyra::test::settle();
    // What the picture shows: the focused row, the check boxes (none where the selection is
    // locked), the three actions, the arrow and the grey copy-only row.
    EXPECT_EQ(QApplication::focusWidget(), focused->rowButton());
    EXPECT_TRUE(focused->isCheckboxShown());
    EXPECT_TRUE(plain->isCheckboxShown());
    EXPECT_FALSE(locked->isCheckboxShown());
    EXPECT_FALSE(locked->checkboxRect().isEmpty());
    EXPECT_FALSE(arrowed->isCheckboxShown());
    EXPECT_EQ(header->actionPlaceholders().size(), actions.size());
    for (GlobalListItem* row : {focused, plain, locked}) {
        EXPECT_EQ(row->actionWidgets().size(), actions.size());
        EXPECT_NE(row->backgroundColor(), copyOnly->backgroundColor());
    }
    ASSERT_NE(arrowed->forwardArrow(), nullptr);
    EXPECT_TRUE(arrowed->forwardArrow()->isVisibleTo(&window));
    EXPECT_EQ(focused->forwardArrow(), nullptr);
    EXPECT_TRUE(copyOnly->actionWidgets().isEmpty());
    test::screenshot(&window, QStringLiteral("list_rows_actions_selection"));
}

} // namespace
