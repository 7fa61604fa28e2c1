#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/readable_colors.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/table/painted_table_row.h"
#include "widgets/table/table.h"

using namespace tallyra;

namespace painted_table_row_tests {

TextStyle paintedRowText()
{
    return ThemeManager::instance().theme().textTheme.tableCell(ThemeManager::instance().palette());
}

GlobalPaintedTableCell paintedText(ListColumnConfig column, const char* name, const char* text, int maxLines = 1)
{
    return {ListCellBlock(
                column,
                {{{ListCellPart::textPart(QLatin1String(name), QString::fromUtf8(text), paintedRowText(), maxLines)}}}),
            QMargins(8, 4, 8, 4),
            {},
            {},
            std::nullopt,
            {}};
}

// A number, a name and a store with a marked glyph, as a list row shows a case.
std::vector<GlobalPaintedTableCell> paintedCaseCells()
{
    std::vector<GlobalPaintedTableCell> cells;
    cells.push_back(paintedText(columnWidth(90), "number", "S-4101"));
    cells.push_back(paintedText(columnFlex(2), "name", "Front wheel buckled after a fall on the ice", 2));
    ListCellPart pin = ListCellPart::glyphPart(QStringLiteral("pin"), 0xE0C8, 14, Qt::blue, false);
    pin.gapBefore = 4;
    GlobalPaintedTableCell store{
        ListCellBlock(
            columnFlex(1),
            {{{ListCellPart::textPart(QStringLiteral("store"), QStringLiteral("Storgata"), paintedRowText()), pin}}}),
        QMargins(8, 4, 8, 4),
        {},
        {{QStringLiteral("pin"), QStringLiteral("The case is at Storgata now")}},
        QStringLiteral("Storgata, the case is here"),
        {}};
    cells.push_back(std::move(store));
    return cells;
}

GlobalTableHeaderWidget* paintedCaseHeader()
{
    const auto title = [](const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text));
        label->setTextFormat(Qt::PlainText);
        return new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, label);
    };
    return new GlobalTableHeaderWidget({GlobalTableCell::ofWidth(90, title("No.")),
                                        GlobalTableCell::ofFlex(2, title("Title")),
                                        GlobalTableCell::ofFlex(1, title("Store"))});
}

class PaintedTableRowTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        window.resize(720, 240);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        before = test::focusButton("before");
        column->addWidget(before);
    }
    GlobalPaintedTableRowWidget* addRow(std::vector<GlobalPaintedTableCell> cells, int* taps = nullptr)
    {
        GlobalTableRowOptions o;
        o.onTap = [taps] {
            if (taps)
                ++*taps;
        };
        o.height = 60;
        auto* row = new GlobalPaintedTableRowWidget(std::move(o), std::move(cells));
        column->addWidget(row);
        return row;
    }
    void show()
    {
        column->addStretch(1);
        test::showActive(&window);
        test::settleLayouts();
    }

    QWidget window;
    QVBoxLayout* column = nullptr;
    QPushButton* before = nullptr;
};

TEST_F(PaintedTableRowTest, CellsSitUnderTheHeadersCellsAtEveryWidth)
{
    auto* header = paintedCaseHeader();
    column->addWidget(header);
    auto* row = addRow(paintedCaseCells());
    show();
    const auto headerCells = header->container()->findChildren<GlobalTableHeaderCellWidget*>();
    ASSERT_EQ(headerCells.size(), 3);
    for (const int width : {720, 1280, 480}) {
        window.resize(width, 240);
        test::settleLayouts();
        for (int i = 0; i < 3; ++i) {
            const QRect h(headerCells[i]->mapTo(&window, QPoint()), headerCells[i]->size());
            const QRect r = row->cellRect(i).translated(row->mapTo(&window, QPoint()));
            EXPECT_EQ(r.left(), h.left()) << width << " cell " << i;
            EXPECT_EQ(r.width(), h.width()) << width << " cell " << i;
            EXPECT_EQ(r.height(), 60);
        }
    }
    EXPECT_EQ(row->cellRect(0).width(), 90);
    // The parts stand inside the padding and the lines, in the middle of the row's height.
    const QRect number = row->partRect(QStringLiteral("number"));
    EXPECT_EQ(number.left(), 9);
    EXPECT_NEAR(number.center().y(), 30, 1);
    // A long name wraps to its two lines inside its cell.
    const QRect name = row->partRect(QStringLiteral("name"));
    EXPECT_TRUE(row->contentRect(1).contains(name));
    EXPECT_GT(name.height(), number.height() * 3 / 2);
    test::screenshot(&window, QStringLiteral("painted_table_row"));
}

TEST_F(PaintedTableRowTest, EnterAndAClickActivateTheTintShowsForKeyboardFocusAndReplacedCellsKeepTheFocus)
{
    int taps = 0;
    auto* row = addRow(paintedCaseCells(), &taps);
    show();
    EXPECT_TRUE(row->findChildren<QWidget*>().isEmpty()) << "the row draws its cells itself";
    before->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row);
    EXPECT_TRUE(row->isHighlighted());
    test::screenshot(&window, QStringLiteral("painted_table_row_keyboard_focus"));
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(taps, 2);
    row->setPaintedCells(paintedCaseCells());
    EXPECT_EQ(QApplication::focusWidget(), row);
    EXPECT_EQ(row->paintedCellCount(), 3);

    before->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->partRect(QStringLiteral("name")).center());
    EXPECT_EQ(taps, 3);
    EXPECT_TRUE(row->hasFocusInside());
    EXPECT_FALSE(row->isHighlighted());
    // A press that leaves the row before its release activates nothing.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(20, 200));
    EXPECT_EQ(taps, 3);
}

// The tint of a row focused by the keyboard is as strong as the row's texts, the muted ones too,
// still read on it at 4.5:1: the default theme's grey second lines on the tinted row.
TEST_F(PaintedTableRowTest, TheFocusTintLeavesTheRowsTextsAndMutedTextsReadable)
{
    for (const RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        SCOPED_TRACE(int(setting));
        test::ScopedTheme theme(setting);
        auto* row = addRow(paintedCaseCells());
        show();
        before->setFocus(Qt::OtherFocusReason);
        test::tap(Qt::Key_Tab);
        ASSERT_TRUE(row->isHighlighted());
        const ColorTheme& palette = ThemeManager::instance().palette();
        // The row as it stands, then focused.
        EXPECT_GE(contrastRatio(palette.textHigh, palette.tableRowBackground), kReadableContrast);
        EXPECT_GE(contrastRatio(palette.textMedium, palette.tableRowBackground), kReadableContrast);
        const QImage image = row->grab().toImage();
        // A pixel of the row's own fill: the corner inside its lines.
        const QColor fill = image.pixelColor(QPoint(3, 3) * image.devicePixelRatio());
        EXPECT_NE(fill, palette.tableRowBackground) << "the focus shows";
        EXPECT_GE(contrastRatio(palette.textMedium, fill), kReadableContrast) << fill.name().toStdString();
        EXPECT_GE(contrastRatio(palette.textHigh, fill), kReadableContrast) << fill.name().toStdString();
        delete row;
    }
}

TEST_F(PaintedTableRowTest, ScreenReadersReadTheCellsAndAMarkedPartShowsItsToolTip)
{
    auto* row = addRow(paintedCaseCells());
    show();
    EXPECT_EQ(row->accessibleName(),
              QStringLiteral("S-4101, Front wheel buckled after a fall on the ice, Storgata, the case is here"));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), row->accessibleName());

    const QPoint pin = row->partRect(QStringLiteral("pin")).center();
    EXPECT_EQ(row->toolTipAt(pin), QStringLiteral("The case is at Storgata now"));
    QHelpEvent hover(QEvent::ToolTip, pin, row->mapToGlobal(pin));
    QApplication::sendEvent(row, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("The case is at Storgata now"));
    QToolTip::hideText();
    // Nothing over the store's name.
    EXPECT_EQ(row->toolTipAt(row->partRect(QStringLiteral("store")).center()), QString());
    EXPECT_EQ(row->toolTipAt(row->partRect(QStringLiteral("number")).center()), QString());

    // New cells are read anew.
    std::vector<GlobalPaintedTableCell> cells;
    cells.push_back(paintedText(columnFlex(1), "name", "Annual service"));
    row->setPaintedCells(std::move(cells));
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Annual service"));
    EXPECT_EQ(row->toolTipAt(pin), QString());
}

} // namespace painted_table_row_tests
