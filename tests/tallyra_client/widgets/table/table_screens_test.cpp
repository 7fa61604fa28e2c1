#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"
#include "widgets/transitions.h"

using namespace tallyra;

namespace {

struct ScreenLine {
    const char* sku;
    const char* name;
    qint64 quantity;
    qint64 price;
};

const ScreenLine kScreenLines[] = {
    {"100-201", "Running shoe Trail 42, blue", 100, 129900},
    {"100-377", "Sports sock, 3-pack, black, size 40-44 with reinforced heel and toe", 300, 14900},
    {"200-018", "Water bottle 0,75 l", 150, 24950},
    {"300-550", "Gift wrapping", 100, 0},
};

QLabel* screenTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

GlobalTableCell screenTextCell(const char* text, std::optional<int> flex, std::optional<int> width = std::nullopt)
{
    auto* cell = new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)},
                                           new GlobalCellTextWidget(QString::fromUtf8(text), 2));
    return {flex, width, cell};
}

class TableScreensTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        theme.emplace(RetailThemeSetting::tallyraDefault);
        window.resize(900, 380);
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        auto* header = new GlobalTableHeaderWidget({
            GlobalTableCell::ofWidth(110,
                                     new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false,
                                                                     screenTitle(QStringLiteral("SKU")))),
            GlobalTableCell::ofFlex(1,
                                    new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false,
                                                                    screenTitle(QStringLiteral("Product")))),
            GlobalTableCell::ofWidth(
                110, new GlobalTableHeaderCellWidget(Qt::AlignCenter, true, screenTitle(QStringLiteral("Quantity")))),
            GlobalTableCell::ofWidth(140,
                                     new GlobalTableHeaderCellWidget(Qt::AlignRight | Qt::AlignVCenter, true,
                                                                     screenTitle(QStringLiteral("Price")))),
            GlobalTableCell::ofWidth(48, GlobalTableHeaderCellWidget::empty(true)),
            GlobalTableCell::ofWidth(48, GlobalTableHeaderCellWidget::empty()),
        });
        QList<QWidget*> rows;
        int index = 0;
        for (const ScreenLine& line : kScreenLines) {
            auto* quantity =
                new GlobalEditableAmountTableCellWidget({.type = GlobalEditableAmountTableCellWidgetType::quantity,
                                                         .value = line.quantity,
                                                         .allowZero = false,
                                                         .alignment = Qt::AlignCenter,
                                                         .textAlign = Qt::AlignHCenter});
            auto* price = new GlobalEditableAmountTableCellWidget({.value = line.price, .allowPercentage = true});
            auto* row = new GlobalTableRowWidget(
                {.onTap = [] {},
                 .cells = {screenTextCell(line.sku, std::nullopt, 110), screenTextCell(line.name, 1),
                           GlobalTableCell::ofWidth(110, quantity), GlobalTableCell::ofWidth(140, price),
                           GlobalTableCell::ofWidth(48, new GlobalDeleteButtonCellWidget(index == 3, 1, [] {})),
                           GlobalTableCell::ofWidth(48, new GlobalPrintButtonCellWidget([] {}, index == 2))}});
            rows.append(row);
            rowViews.append(row);
            prices.append(price);
            ++index;
        }
        column->addWidget(new GlobalTableWidget(header, rows, screenTitle(QStringLiteral("4 lines"))), 1);
        test::showActive(&window);
    }
    void TearDown() override
    {
        theme.reset();
        KeyRouterTest::TearDown();
    }

    std::optional<test::ScopedTheme> theme;
    QWidget window;
    QList<GlobalTableRowWidget*> rowViews;
    QList<GlobalEditableAmountTableCellWidget*> prices;
};

TEST_F(TableScreensTest, ATableWithAKeyboardFocusedRowDeleteAndPrintCells)
{
    rowViews[1]->setFocus(Qt::TabFocusReason);
    tallyra::test::settle();
    EXPECT_TRUE(rowViews[1]->isHighlighted());
    test::screenshot(&window, QStringLiteral("table_focused_row"));
}

TEST_F(TableScreensTest, AnEditingCellWithItsErrorBubble)
{
    prices[0]->enableEditMode();
    auto* editor = prices[0]->cell()->editor()->lineEdit();
    editor->selectAll();
    test::typeText(QStringLiteral("150%"));
    for (int i = 0; i < 3; ++i)
        tallyra::test::settle();
    ASSERT_NE(prices[0]->cell()->errorOverlay(), nullptr);
    EXPECT_TRUE(prices[0]->cell()->errorOverlay()->isVisible());
    test::screenshot(&window, QStringLiteral("table_editing_cell_with_bubble"));
}

} // namespace
