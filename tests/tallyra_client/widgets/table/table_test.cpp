#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "support/accessible_tree.h"
#include "support/event_count.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/whole_amounts.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/info_views.h"
#include "widgets/lazy_rows_column.h"
#include "widgets/scrolling.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"

using namespace tallyra;

namespace {

QLabel* tableTitle(const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setTextFormat(Qt::PlainText);
    return label;
}

GlobalTableCell textCellOf(const char* text, std::optional<int> flex, std::optional<int> width = std::nullopt)
{
    auto* cell = new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)},
                                           new GlobalCellTextWidget(QString::fromUtf8(text), 1));
    return {flex, width, cell};
}

class TableViewTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        window.resize(640, 360);
        column = new QVBoxLayout(&window);
        before = test::focusButton("before");
        column->addWidget(before);
    }
    void show() { test::showActive(&window); }

    QWidget window;
    QVBoxLayout* column = nullptr;
    QPushButton* before = nullptr;
};

TEST_F(TableViewTest, RowsAreFortyEightHighAndSixtyTwoPointFourInTouchMode)
{
    struct HeightCase {
        bool touch;
        double height;
        int pixels;
    };
    const HeightCase cases[] = {{false, 48.0, 48}, {true, 62.4, 62}};
    for (const HeightCase& c : cases) {
        AppSizesScaler::instance().setTouchMode(c.touch);
        GlobalTableRowWidget row({.cells = {textCellOf("A", 1)}});
        EXPECT_DOUBLE_EQ(row.rowHeight(), c.height);
        EXPECT_EQ(row.height(), c.pixels);
        GlobalTableRowWidget fixed({.height = 30, .cells = {textCellOf("B", 1)}});
        EXPECT_EQ(fixed.height(), 30);
    }
    AppSizesScaler::instance().setTouchMode(false);
}

TEST_F(TableViewTest, AHeaderWithATapIsOneTargetAndOneWithoutKeepsTheArrow)
{
    int taps = 0;
    auto* tappable = new GlobalTableHeaderWidget(
        {GlobalTableCell::ofWidth(
             120, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name"))),
         GlobalTableCell::ofWidth(120, new GlobalTableHeaderCellWidget(Qt::AlignCenter, false, tableTitle("Amount")))},
        [&] { ++taps; });
    auto* plain = new GlobalTableHeaderWidget({GlobalTableCell::ofFlex(
        1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name")))});
    column->addWidget(tappable);
    column->addWidget(plain);
    show();

    EXPECT_EQ(tappable->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(plain->cursor().shape(), Qt::ArrowCursor);
    // On a title, on the line between the two cells, and in the free width behind them.
    const QPoint points[] = {QPoint(30, 18), QPoint(120, 18), QPoint(400, 18)};
    for (const QPoint& at : points) {
        const int was = taps;
        QTest::mouseClick(tappable, Qt::LeftButton, {}, at);
        EXPECT_EQ(taps, was + 1) << at.x();
    }
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(30, 18));
    EXPECT_EQ(taps, 3);
}

TEST_F(TableViewTest, AnEmptyHeaderCellWithTheOptionColourIsFilled)
{
    GlobalTableHeaderCellWidget* filled = GlobalTableHeaderCellWidget::empty(true);
    GlobalTableHeaderCellWidget* bare = GlobalTableHeaderCellWidget::empty();
    auto* header =
        new GlobalTableHeaderWidget({GlobalTableCell::ofWidth(60, filled), GlobalTableCell::ofFlex(1, bare)});
    column->addWidget(header);
    show();
    EXPECT_EQ(filled->height(), 36);
    ASSERT_TRUE(filled->fillColor().has_value());
    EXPECT_EQ(filled->fillColor()->rgba(), 0xFF686868u);
    EXPECT_FALSE(bare->fillColor().has_value());
    const QImage image = filled->grab().toImage();
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), 0xFF686868u);
}

TEST_F(TableViewTest, FocusMovingFromTheRowIntoItsCellKeepsTheRowFocusedAndBold)
{
    QList<bool> changes;
    auto* cell = new GlobalFocusableTableCellWidget({}, new GlobalCellTextWidget(QStringLiteral("12,00"), 1));
    auto* row = new GlobalTableRowWidget({.onTap = [] {},
                                          .cells = {textCellOf("Name", 1), GlobalTableCell::ofWidth(100, cell)},
                                          .onFocusChange = [&](bool f) { changes.append(f); }});
    column->addWidget(row);
    auto* after = test::focusButton("after");
    column->addWidget(after);
    show();

    EXPECT_EQ(row->defaultTextStyle().fontWeight, 400);
    row->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(changes, QList<bool>({true}));
    EXPECT_EQ(row->defaultTextStyle().fontWeight, 500);
    cell->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(row->hasFocusInside());
    EXPECT_EQ(changes, QList<bool>({true}));
    EXPECT_EQ(row->defaultTextStyle().fontWeight, 500);
    EXPECT_EQ(row->focusRebuildCount(), 1);
    after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(changes, QList<bool>({true, false}));
    EXPECT_EQ(row->defaultTextStyle().fontWeight, 400);
}

TEST_F(TableViewTest, AFocusChangeReachesOnlyTheRowsItConcerns)
{
    constexpr int kRows = 4;
    QList<GlobalTableRowWidget*> rows;
    QList<QList<bool>> heard(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto* cell = new GlobalFocusableTableCellWidget({}, new GlobalCellTextWidget(QStringLiteral("cell"), 1));
        rows.append(new GlobalTableRowWidget({.onTap = [] {},
                                              .cells = {textCellOf("Name", 1), GlobalTableCell::ofWidth(100, cell)},
                                              .onFocusChange = [&heard, i](bool f) { heard[i].append(f); }}));
        column->addWidget(rows.last());
    }
    auto* after = test::focusButton("after");
    column->addWidget(after);
    show();
    test::EventCount untouched(rows[3], QEvent::Paint);

    struct Step {
        QWidget* target;
        QList<int> focusedRows; // rows with the focus inside afterwards
    };
    auto* cellOfRow1 = rows[1]->findChild<GlobalFocusableTableCellWidget*>();
    const Step steps[] = {
        {rows[0], {0}}, {rows[1], {1}}, {cellOfRow1, {1}}, {rows[2], {2}}, {after, {}}, {rows[0], {0}},
    };
    for (const Step& step : steps) {
        step.target->setFocus(Qt::TabFocusReason);
        tallyra::test::settle();
        for (int i = 0; i < kRows; ++i)
            EXPECT_EQ(rows[i]->hasFocusInside(), step.focusedRows.contains(i)) << "row " << i;
    }
    EXPECT_EQ(heard[0], QList<bool>({true, false, true}));
    EXPECT_EQ(heard[1], QList<bool>({true, false}));
    EXPECT_EQ(heard[2], QList<bool>({true, false}));
    EXPECT_TRUE(heard[3].isEmpty());
    EXPECT_EQ(untouched.count, 0);

    // The focused row goes away: the next focus change still reaches the others.
    delete rows.takeFirst();
    rows[1]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(rows[1]->hasFocusInside());
    after->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(rows[1]->hasFocusInside());
    EXPECT_EQ(heard[2], QList<bool>({true, false, true, false}));
}

TEST_F(TableViewTest, TheTintShowsForKeyboardFocusOnlyAndEnterOrAClickActivates)
{
    int taps = 0;
    auto* row = new GlobalTableRowWidget({.onTap = [&] { ++taps; }, .cells = {textCellOf("Name", 1)}});
    column->addWidget(row);
    show();
    before->setFocus(Qt::OtherFocusReason);

    test::tap(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row);
    EXPECT_TRUE(row->isHighlighted());
    test::screenshot(&window, QStringLiteral("table_row_keyboard_focus"));
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(taps, 2);

    before->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 3);
    EXPECT_TRUE(row->hasFocusInside());
    EXPECT_FALSE(row->isHighlighted());
}

TEST_F(TableViewTest, KeyCallbacksHearTheRowAndItsCellsButNothingWithCtrlHeld)
{
    int downs = 0;
    int spaces = 0;
    KeypressArgs args;
    args.onArrowDown = [&] { ++downs; };
    args.onSpace = [&] {
        ++spaces;
        return KeyResult::handled;
    };
    auto* cell = new GlobalFocusableTableCellWidget({}, new GlobalCellTextWidget(QStringLiteral("cell"), 1));
    auto* row = new GlobalTableRowWidget(
        {.onTap = [] {}, .cells = {textCellOf("Name", 1), GlobalTableCell::ofWidth(100, cell)}, .keypressArgs = args});
    column->addWidget(row);
    show();

    row->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down, Qt::ControlModifier);
    test::tap(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(spaces, 0);
    cell->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Space);
    test::tap(Qt::Key_Down);
    EXPECT_EQ(spaces, 1);
    EXPECT_EQ(downs, 2);
}

TEST_F(TableViewTest, ARowWithoutATapIsSkippedByTabButItsFocusableCellIsNot)
{
    auto* cell = new GlobalFocusableTableCellWidget({}, new GlobalCellTextWidget(QStringLiteral("cell"), 1));
    auto* row = new GlobalTableRowWidget(
        {.canRequestFocus = true, .cells = {textCellOf("Name", 1), GlobalTableCell::ofWidth(100, cell)}});
    column->addWidget(row);
    show();
    before->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cell);
    EXPECT_EQ(row->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(row->hasFocusInside());
    EXPECT_FALSE(row->isHighlighted());
}

TEST_F(TableViewTest, ColumnsLineUpWithTheHeaderAndANaturalCellTakesItsContentWidth)
{
    auto* natural = new GlobalCellTextWidget(QStringLiteral("natural width"), 1);
    auto* header = new GlobalTableHeaderWidget(
        {GlobalTableCell::ofWidth(
             100, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("No."))),
         GlobalTableCell::ofFlex(
             2, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name"))),
         GlobalTableCell::ofFlex(
             1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Store"))),
         GlobalTableCell::natural(GlobalTableHeaderCellWidget::empty())});
    QList<QWidget*> rows;
    auto* row = new GlobalTableRowWidget({.cells = {textCellOf("1", std::nullopt, 100), textCellOf("Kari", 2),
                                                    textCellOf("Storgata", 1), GlobalTableCell::natural(natural)}});
    rows.append(row);
    auto* table = new GlobalTableWidget(header, rows);
    column->addWidget(table, 1);
    show();

    const auto headerCells = header->container()->findChildren<GlobalTableHeaderCellWidget*>();
    ASSERT_EQ(headerCells.size(), 4);
    const auto rowCells = row->findChildren<GlobalTableCellWidget*>();
    ASSERT_EQ(rowCells.size(), 3);
    EXPECT_EQ(headerCells[0]->width(), 100);
    EXPECT_EQ(rowCells[0]->width(), 100);
    // The flex columns share the rest 2 : 1.
    EXPECT_NEAR(double(rowCells[1]->width()) / rowCells[2]->width(), 2.0, 0.05);
    EXPECT_EQ(natural->width(), natural->sizeHint().width());
}

// The left and right edges of each cell, in the coordinates of to.
QList<std::pair<int, int>> cellEdges(const QList<QWidget*>& cells, QWidget* to)
{
    QList<std::pair<int, int>> edges;
    for (QWidget* cell : cells) {
        const int left = cell->mapTo(to, QPoint(0, 0)).x();
        edges.append({left, left + cell->width()});
    }
    return edges;
}

// The header's column edges are the rows' edges whether the rows fit the height or run past it
// and the scroll bar shows, for fixed, shared and natural columns alike.
TEST_F(TableViewTest, TheHeaderColumnsKeepToTheRowColumnsWithAndWithoutTheScrollBar)
{
    struct ColumnsCase {
        const char* name;
        QList<std::pair<std::optional<int>, std::optional<int>>> columns; // flex, width
    };
    const ColumnsCase columnCases[] = {
        {"shares", {{1, {}}, {2, {}}, {1, {}}}},
        {"fixed and shares", {{{}, 100}, {2, {}}, {1, {}}}},
        {"fixed last", {{1, {}}, {{}, 120}}},
        {"natural last", {{1, {}}, {{}, {}}}},
    };
    struct RowsCase {
        int rows;
        bool barShown;
    };
    const RowsCase rowCases[] = {{2, false}, {30, true}};
    // The shared table (a fixed header and totals line around the rows' view), and a header
    // scrolled with a lazy rows column, as the purchase order lines and the order's sections
    // hold theirs.
    enum class Holder { table, lazyColumn };
    bool saved = false;
    for (const Holder holder : {Holder::table, Holder::lazyColumn})
        for (const ColumnsCase& c : columnCases)
            for (const RowsCase& r : rowCases) {
                SCOPED_TRACE(testing::Message() << (holder == Holder::table ? "table" : "lazy column") << ", " << c.name
                                                << ", " << r.rows << " rows");
                QList<GlobalTableCell> headerCells;
                // A natural column is as wide as its content: the same box in the header and the rows.
                const auto naturalBox = [] {
                    auto* box = new QWidget;
                    box->setFixedSize(60, 20);
                    return box;
                };
                const auto isNatural = [](const auto& col) { return !col.first && !col.second; };
                for (const auto& col : c.columns) {
                    QWidget* cell = isNatural(col)
                        ? naturalBox()
                        : new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Title"));
                    headerCells.append({col.first, col.second, cell});
                }
                auto* header = new GlobalTableHeaderWidget(headerCells);
                QList<QWidget*> rows;
                QList<QWidget*> firstCells;
                for (int i = 0; i < r.rows; ++i) {
                    QList<GlobalTableCell> cells;
                    for (const auto& col : c.columns)
                        cells.append(isNatural(col) ? GlobalTableCell::natural(naturalBox())
                                                    : textCellOf("Cell", col.first, col.second));
                    if (i == 0)
                        for (const GlobalTableCell& cell : cells)
                            firstCells.append(cell.child);
                    rows.append(new GlobalTableRowWidget({.cells = cells}));
                }
                // A totals line under the rows, in the same columns.
                auto* footer = new QWidget;
                QList<GlobalTableCell> footerCells;
                for (const auto& col : c.columns)
                    footerCells.append(isNatural(col) ? GlobalTableCell::natural(naturalBox())
                                                      : textCellOf("Sum", col.first, col.second));
                layoutTableCells(footer, footerCells);
                QList<QWidget*> sums;
                for (const GlobalTableCell& cell : footerCells)
                    sums.append(cell.child);
                auto* frame = new QWidget;
                auto* box = new QVBoxLayout(frame);
                box->setContentsMargins(0, 0, 0, 0);
                QWidget* table = nullptr;
                GlobalSingleChildScrollViewWidget* view = nullptr;
                if (holder == Holder::table) {
                    auto* shared = new GlobalTableWidget(header, rows, footer);
                    table = shared;
                    view = static_cast<GlobalSingleChildScrollViewWidget*>(shared->rowsView());
                } else {
                    auto* content = new QWidget;
                    auto* lines = new QVBoxLayout(content);
                    lines->setContentsMargins(0, 0, 0, 0);
                    lines->setSpacing(0);
                    lines->addWidget(header);
                    auto* lazy = new GlobalLazyRowsColumn(0);
                    lazy->setRows(rows);
                    lines->addWidget(lazy);
                    lines->addWidget(footer);
                    lines->addStretch(1);
                    view = new GlobalSingleChildScrollViewWidget(content, Qt::Vertical);
                    table = view;
                }
                box->addWidget(table, 1);
                column->addWidget(frame, 1);
                show();
                test::settleLayouts();
                QCoreApplication::processEvents();

                ASSERT_EQ(view->scrollArea()->verticalScrollBar()->isVisible(), r.barShown);
                QList<QWidget*> titles;
                for (const GlobalTableCell& cell : headerCells)
                    titles.append(cell.child);
                ASSERT_EQ(titles.size(), qsizetype(c.columns.size()));
                ASSERT_EQ(firstCells.size(), qsizetype(c.columns.size()));
                EXPECT_EQ(cellEdges(titles, table), cellEdges(firstCells, table));
                EXPECT_EQ(cellEdges(sums, table), cellEdges(firstCells, table));
                // The header ends where the rows' view does, clear of the bar.
                EXPECT_EQ(header->container()->mapTo(table, QPoint(header->container()->width(), 0)).x(),
                          view->scrollArea()
                              ->viewport()
                              ->mapTo(table, QPoint(view->scrollArea()->viewport()->width(), 0))
                              .x());
                if (r.barShown && !saved) {
                    test::screenshot(&window, QStringLiteral("table_header_with_scroll_bar"));
                    saved = true;
                }
                if (r.barShown && holder == Holder::lazyColumn && c.columns.size() == 3)
                    test::screenshot(&window, QStringLiteral("lazy_rows_header_with_scroll_bar"));
                delete frame;
            }
}

// A header kept clear of the bar of a rows' view built again (a list's next page) keeps its own
// margins and one keeper: the new view's bar alone counts.
TEST_F(TableViewTest, AHeaderOverARowsViewBuiltAgainKeepsItsOwnMarginsOnce)
{
    auto* header = new QWidget;
    header->setContentsMargins(1, 2, 3, 4);
    column->addWidget(header);
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder, 1);
    show();
    for (const int round : {1, 2, 3}) {
        SCOPED_TRACE(round);
        auto* rows = new QWidget;
        auto* lines = new QVBoxLayout(rows);
        for (int i = 0; i < 30; ++i)
            lines->addWidget(tableTitle("Line"));
        auto* view = new GlobalSingleChildScrollViewWidget(rows);
        new GlobalScrollBarMargin(view->scrollArea()->verticalScrollBar(), header);
        box->addWidget(view, 1);
        test::settleLayouts();
        QCoreApplication::processEvents();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        ASSERT_TRUE(bar->isVisibleTo(view->scrollArea()));
        EXPECT_EQ(header->contentsMargins(), QMargins(1, 2, 3 + bar->width(), 4));
        int keepers = 0;
        for (QObject* child : header->children())
            keepers += dynamic_cast<GlobalScrollBarMargin*>(child) ? 1 : 0;
        EXPECT_EQ(keepers, 1);
        delete view;
    }
}

// A long table styles and lays out only the rows near its view; the others keep their places
// hidden, and Tab, the wheel and a click reach every row all the same.
TEST_F(TableViewTest, ALongTableShowsOnlyTheRowsNearItsViewAndEveryRowCanBeReached)
{
    constexpr int kRows = 120;
    auto* header = new GlobalTableHeaderWidget({GlobalTableCell::ofFlex(
        1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name")))});
    QList<QWidget*> rows;
    QList<GlobalTableRowWidget*> tableRows;
    QList<int> tapped;
    for (int i = 0; i < kRows; ++i) {
        auto* row =
            new GlobalTableRowWidget({.onTap = [&tapped, i] { tapped.append(i); },
                                      .cells = {GlobalTableCell::ofFlex(
                                          1,
                                          new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)},
                                                                    new QLabel(QStringLiteral("Line %1").arg(i))))}});
        rows.append(row);
        tableRows.append(row);
    }
    // One the caller hid itself stays hidden and takes no place.
    auto* hidden = new GlobalTableRowWidget({.onTap = [] {}, .cells = {textCellOf("hidden", 1)}});
    rows.insert(1, hidden);
    hidden->setParent(&window);
    hidden->hide();
    auto* table = new GlobalTableWidget(header, rows);
    column->addWidget(table, 1);
    show();

    auto* area = static_cast<GlobalSingleChildScrollViewWidget*>(table->rowsView())->scrollArea();
    QWidget* viewport = area->viewport();
    const int height = qRound(GlobalTableRowWidget::defaultHeight());
    ASSERT_GT(viewport->height(), 3 * height);
    EXPECT_EQ(table->rowsContainer()->height(), kRows * height) << "every row holds its place";
    const auto inSight = [&](QWidget* row) {
        const int y = row->mapTo(viewport, QPoint(0, 0)).y();
        return y >= 0 && y + row->height() <= viewport->height();
    };
    const auto shownRows = [&] {
        int shown = 0;
        for (GlobalTableRowWidget* row : std::as_const(tableRows))
            shown += row->isVisible() ? 1 : 0;
        return shown;
    };
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_LE(shownRows(), viewport->height() / height + 6);
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tableRows[i]->y(), i * height);
        if (tableRows[i]->y() + height <= viewport->height()) {
            EXPECT_TRUE(tableRows[i]->isVisible());
        } else if (tableRows[i]->y() > viewport->height() + 2 * height) {
            EXPECT_FALSE(tableRows[i]->isVisible());
            EXPECT_TRUE(tableRows[i]->isWaitingForSight());
            EXPECT_FALSE(tableRows[i]->testAttribute(Qt::WA_WState_Polished)) << "not styled before it is seen";
        }
    }

    // Tab walks every row in order, each in sight as it takes the focus.
    before->setFocus();
    for (int i = 0; i < kRows; ++i) {
        test::tap(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tableRows[i]) << i;
        EXPECT_TRUE(inSight(tableRows[i])) << i;
        EXPECT_TRUE(tableRows[i]->isHighlighted()) << i;
    }
    EXPECT_FALSE(hidden->isVisible());
    test::screenshot(&window, "table-long-end");

    // Back to the top by the wheel, then down a few notches to a row that has not been shown
    // since it was made; a click on it taps it.
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(0);
    auto* fresh = new GlobalTableRowWidget(
        {.onTap = [&tapped] { tapped.append(-1); },
         .cells = {GlobalTableCell::ofFlex(
             1,
             new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)}, new QLabel(QStringLiteral("Added last"))))}});
    table->appendRow(fresh);
    test::settleLayouts();
    EXPECT_TRUE(fresh->isWaitingForSight());
    EXPECT_EQ(fresh->y(), kRows * height);
    const QPoint at = viewport->rect().center();
    for (int notch = 0; notch < 200 && bar->value() < bar->maximum(); ++notch) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    ASSERT_EQ(bar->value(), bar->maximum());
    ASSERT_TRUE(fresh->isVisible());
    ASSERT_TRUE(inSight(fresh));
    tapped.clear();
    QTest::mouseClick(fresh, Qt::LeftButton, {}, QPoint(20, height / 2));
    EXPECT_EQ(tapped, QList<int>({-1}));
    test::screenshot(&window, "table-long-wheel-end");
}

// Rows as data: only the rows near the view are made; Tab, the wheel and a click reach the others
// as they come, in their order and places.
TEST_F(TableViewTest, RowsAsDataAreMadeOnlyNearTheViewAndEveryRowCanBeReached)
{
    constexpr int kRows = 200;
    auto* header = new GlobalTableHeaderWidget({GlobalTableCell::ofFlex(
        1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name")))});
    auto* table = new GlobalTableWidget(header, {});
    column->addWidget(table, 1);
    QList<int> made;
    QList<int> tapped;
    table->setRowSource(kRows, [&](int i) -> QWidget* {
        made.append(i);
        return new GlobalTableRowWidget(
            {.onTap = [&tapped, i] { tapped.append(i); },
             .cells = {
                 GlobalTableCell::ofFlex(1,
                                         new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)},
                                                                   new QLabel(QStringLiteral("Line %1").arg(i))))}});
    });
    show();

    auto* area = static_cast<GlobalSingleChildScrollViewWidget*>(table->rowsView())->scrollArea();
    QWidget* viewport = area->viewport();
    const int height = qRound(GlobalTableRowWidget::defaultHeight());
    EXPECT_EQ(table->rowsContainer()->height(), kRows * height) << "every row holds its place";
    EXPECT_EQ(table->sourceRowCount(), kRows);
    const int band = viewport->height() / height + 6;
    EXPECT_GT(made.size(), 0);
    EXPECT_LE(made.size(), band) << "only the rows near the view are made";
    EXPECT_FALSE(table->sourceRow(kRows - 1));
    const auto inSight = [&](QWidget* row) {
        const int y = row->mapTo(viewport, QPoint(0, 0)).y();
        return y >= 0 && y + row->height() <= viewport->height();
    };

    // Tab walks the rows in order, each made in time and in its place.
    before->setFocus();
    for (int i = 0; i < 60; ++i) {
        test::tap(Qt::Key_Tab);
        QWidget* row = table->sourceRow(i);
        ASSERT_TRUE(row) << i;
        ASSERT_EQ(QApplication::focusWidget(), row) << i;
        EXPECT_EQ(row->y(), i * height) << i;
        EXPECT_TRUE(inSight(row)) << i;
    }
    EXPECT_LE(table->madeSourceRowCount(), 60 + band);

    // The wheel down to the end; the last row is made there and a click on it taps it.
    const QPoint at = viewport->rect().center();
    QScrollBar* bar = area->verticalScrollBar();
    for (int notch = 0; notch < 400 && bar->value() < bar->maximum(); ++notch) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    ASSERT_EQ(bar->value(), bar->maximum());
    test::settleLayouts();
    QWidget* last = table->sourceRow(kRows - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->y(), (kRows - 1) * height);
    EXPECT_TRUE(inSight(last));
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(20, height / 2));
    EXPECT_EQ(tapped, QList<int>({kRows - 1}));
    test::screenshot(&window, "table-as-data-end");

    // A row far above that was never made is made when asked for, in its place; Tab from the row
    // before it goes to it, not to the rows made earlier further down.
    bar->setValue(0);
    test::settleLayouts();
    QWidget* far = table->ensureSourceRow(150);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->y(), 150 * height);
    QWidget* next = table->ensureSourceRow(101);
    QWidget* middle = table->ensureSourceRow(100);
    ASSERT_TRUE(middle);
    middle->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(made.count(150), 1) << "a row is made once";
}

// Rows as data made after the widgets below the table stand between their neighbours in the Tab
// order: Tab from above reaches the first row, from the last row the control below, and a row
// made out of turn comes between the rows around it.
TEST_F(TableViewTest, RowsAsDataMadeLateTakeTheirPlaceInTheTabOrder)
{
    constexpr int kRows = 40;
    auto* header = new GlobalTableHeaderWidget({GlobalTableCell::ofFlex(
        1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name")))});
    auto* table = new GlobalTableWidget(header, {});
    column->addWidget(table, 1);
    QPushButton* after = test::focusButton("after");
    column->addWidget(after);
    table->setRowSource(kRows, [](int i) -> QWidget* {
        return new GlobalTableRowWidget(
            {.onTap = [] {},
             .cells = {
                 GlobalTableCell::ofFlex(1,
                                         new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)},
                                                                   new QLabel(QStringLiteral("Line %1").arg(i))))}});
    });
    show();
    ASSERT_TRUE(table->sourceRow(0));
    ASSERT_FALSE(table->sourceRow(kRows - 1));

    before->setFocus();
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table->sourceRow(0)) << "the first row, not the control below";

    // Far out of turn: the last row and then one in the middle.
    QWidget* last = table->ensureSourceRow(kRows - 1);
    QWidget* middle = table->ensureSourceRow(25);
    QWidget* next = table->ensureSourceRow(26);
    ASSERT_TRUE(last && middle && next);
    last->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "the control below, not back to the top";
    test::tap(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    middle->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    // The view came to the rows there, so the row before the middle one is made by now.
    test::settleLayouts();
    test::tap(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), middle);
    test::tap(Qt::Key_Backtab);
    ASSERT_TRUE(table->sourceRow(24));
    EXPECT_EQ(QApplication::focusWidget(), table->sourceRow(24)) << "back from the middle row to the row above it";
}

// A row its caller hides while it waits out of sight stays hidden when the view comes to it, and
// the rows after it close up.
TEST_F(TableViewTest, ARowHiddenWhileItWaitsStaysHiddenAndGivesUpItsPlace)
{
    auto* header = new GlobalTableHeaderWidget({GlobalTableCell::ofFlex(
        1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name")))});
    QList<QWidget*> rows;
    for (int i = 0; i < 40; ++i)
        rows.append(new GlobalTableRowWidget({.onTap = [] {}, .cells = {textCellOf("Line", 1)}}));
    auto* table = new GlobalTableWidget(header, rows);
    column->addWidget(table, 1);
    show();
    auto* far = static_cast<GlobalTableRowWidget*>(rows[30]);
    ASSERT_TRUE(far->isWaitingForSight());
    far->hide();
    EXPECT_FALSE(far->isWaitingForSight());
    QScrollBar* bar =
        static_cast<GlobalSingleChildScrollViewWidget*>(table->rowsView())->scrollArea()->verticalScrollBar();
    test::settleLayouts();
    bar->setValue(bar->maximum());
    test::settleLayouts();
    const int height = qRound(GlobalTableRowWidget::defaultHeight());
    EXPECT_FALSE(far->isVisible());
    EXPECT_TRUE(rows[39]->isVisible());
    EXPECT_EQ(rows[39]->y(), 38 * height);
    EXPECT_EQ(table->rowsContainer()->height(), 39 * height);
}

TEST_F(TableViewTest, ATableWithoutRowsShowsItsHeaderAndFooterAroundAnEmptyArea)
{
    auto* header = new GlobalTableHeaderWidget({GlobalTableCell::ofFlex(
        1, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, tableTitle("Name")))});
    auto* footer = tableTitle("Total 0,00");
    auto* table = new GlobalTableWidget(header, {}, footer);
    column->addWidget(table, 1);
    show();
    EXPECT_TRUE(header->isVisible());
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GT(table->rowsView()->height(), 100);
    EXPECT_EQ(table->rowsContainer()->findChildren<GlobalTableRowWidget*>().size(), 0);
    EXPECT_LT(header->geometry().bottom(), table->rowsView()->geometry().top());
    EXPECT_GT(footer->geometry().top(), table->rowsView()->geometry().bottom() - 1);
}

TEST_F(TableViewTest, CellTextsWrapAtMostToTheirLinesWithAnEllipsis)
{
    GlobalCellTextWidget two(QStringLiteral("A rather long product name that will not fit on one line of the cell"), 2);
    GlobalCellTextWidget one(two.text(), 1);
    EXPECT_EQ(two.lineCountFor(120), 2);
    EXPECT_EQ(one.lineCountFor(120), 1);
    EXPECT_EQ(two.lineCountFor(4000), 1);
}

TEST_F(TableViewTest, HeaderTitlesBreakOnlyBetweenWordsAndACutTitleIsReadInItsTooltip)
{
    struct Case {
        const char* title;
        const char* widthOf; // the cell is as wide as this text
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {"Fraktkostnad", "Frakt", 1, true},
        {"Innkjøpspris", "Innkjøp", 1, true},
        {"Innkjøpspris eks. mva", "Innkjøpspris", 2, false},
        {"Antall", "Antall bestilt", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto* text = new GlobalCellTextWidget(QString::fromUtf8(c.title), 2);
        GlobalTableHeaderCellWidget cell(Qt::AlignLeft | Qt::AlignVCenter, false, text);
        const int width =
            QFontMetrics(text->effectiveStyle().toFont()).horizontalAdvance(QString::fromUtf8(c.widthOf)) + 4;
        EXPECT_EQ(text->lineCountFor(width), c.lines);
        text->resize(width, text->heightForWidth(width));
        EXPECT_EQ(text->isCut(), c.cut);
        QHelpEvent tip(QEvent::ToolTip, QPoint(4, 4), cell.mapToGlobal(QPoint(4, 4)));
        QToolTip::hideText();
        QApplication::sendEvent(&cell, &tip);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.cut ? text->text() : QString());
    }
    // A row's cell text still breaks inside a word that does not fit.
    GlobalCellTextWidget body(QStringLiteral("Fraktkostnad"), 2);
    const int half = QFontMetrics(body.effectiveStyle().toFont()).horizontalAdvance(QStringLiteral("Frakt")) + 4;
    EXPECT_EQ(body.lineCountFor(half), 2);
}

TEST_F(TableViewTest, TheSubsidyHeaderHasItsFourTitles)
{
    SOATableHeaderWidget header;
    QStringList titles;
    for (QLabel* label : header.findChildren<QLabel*>())
        titles.append(label->text());
    EXPECT_EQ(titles,
              QStringList({QStringLiteral("Subsidy name"), QStringLiteral("Amount"), QStringLiteral("From date"),
                           QStringLiteral("To date")}));
    EXPECT_FALSE(header.isTappable());
}

TEST_F(TableViewTest, ACopyCellCopiesItsTextOnAClickAndOnEnter)
{
    GlobalBanner::init(&window);
    auto* copy = new GlobalFocusableCopyableTableCellWidget(Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SN-4411"),
                                                            new GlobalCellTextWidget(QStringLiteral("SN-4411"), 1));
    column->addWidget(
        new GlobalTableRowWidget({.canRequestFocus = false, .cells = {GlobalTableCell::ofWidth(160, copy)}}));
    show();
    QApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SN-4411"));
    EXPECT_EQ(QApplication::focusWidget(), copy);
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Copied"));
    QApplication::clipboard()->clear();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SN-4411"));
    GlobalBanner::reset();
}

} // namespace

// A row's texts, plain and muted, read on the row and on the row the keyboard focused, in both
// themes; so does the header's text on the header.
TEST(TableContrast, RowsAndHeadersReadInBothThemes)
{
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        SCOPED_TRACE(toString(setting).toStdString());
        test::ScopedTheme theme(setting);
        const ColorTheme& palette = ThemeManager::instance().palette();
        const TextTheme& texts = ThemeManager::instance().theme().textTheme;
        const QColor row = palette.tableRowBackground;
        for (bool focused : {false, true}) {
            const QColor text = texts.tableCell(palette, std::nullopt, false, focused).color;
            const QColor tint = GlobalTableRowWidget::highlightTint(row, text);
            const QColor highlighted = ColorUtils::applyOverlayColor(row, tint);
            for (const QColor& fill : {row, highlighted}) {
                EXPECT_GE(contrastRatio(text, fill), kReadableContrast)
                    << text.name().toStdString() << " on " << fill.name().toStdString();
                EXPECT_GE(contrastRatio(palette.textMedium, fill), kReadableContrast)
                    << "muted " << palette.textMedium.name(QColor::HexArgb).toStdString() << " on "
                    << fill.name().toStdString();
            }
        }
        const QColor header = texts.tableHeader(palette).color;
        EXPECT_GE(contrastRatio(header, ColorUtils::applyOverlayColor(row, palette.tableHeaderBackgroundColor())),
                  kReadableContrast)
            << header.name().toStdString();
    }
}

// A table's cells that show no text of their own are read by their column's title and their row.
TEST_F(TableViewTest, ACellThatShowsAnInputAMarkAnImageOrASymbolIsReadByItsColumnAndRow)
{
    const auto header = [] {
        return new GlobalTableHeaderWidget({
            GlobalTableCell::ofWidth(100, tableTitle("Antall")),
            GlobalTableCell::ofFlex(3, tableTitle("Produkt")),
            GlobalTableCell::ofWidth(60, tableTitle("Valgt")),
            GlobalTableCell::ofWidth(60, tableTitle("Bilde")),
            GlobalTableCell::ofWidth(60, tableTitle("Skriv ut")),
            GlobalTableCell::ofWidth(60, tableTitle("")),
        });
    };
    struct Row {
        QLineEdit* input = nullptr;
        ChoiceMarkWidget* mark = nullptr;
        GlobalFocusableTableCellWidget* image = nullptr;
        QToolButton* print = nullptr;
        QToolButton* named = nullptr;
    };
    const auto cellsOf = [](const char* product, Row& row) -> QList<GlobalTableCell> {
        row.input = new QLineEdit;
        row.mark = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::checkbox);
        row.mark->setFocusPolicy(Qt::StrongFocus);
        row.image = new GlobalFocusableTableCellWidget({}, new GlobalImageWidget(QString(), 40));
        row.print = new QToolButton;
        setButtonGlyph(row.print, ViewGlyph::print, 20);
        row.named = new QToolButton;
        setButtonGlyph(row.named, ViewGlyph::close, 20);
        row.named->setAccessibleName(QStringLiteral("Fjern"));
        return {GlobalTableCell::ofWidth(100, row.input),
                textCellOf(product, 3),
                GlobalTableCell::ofWidth(60, new GlobalTableCellWidget({}, row.mark)),
                GlobalTableCell::ofWidth(60, row.image),
                GlobalTableCell::ofWidth(60, row.print),
                GlobalTableCell::ofWidth(60, row.named)};
    };
    Row handed;
    auto* table = new GlobalTableWidget(
        header(), {new GlobalTableRowWidget({.canRequestFocus = false, .cells = cellsOf("Sykkelhjelm Pro", handed)})});
    column->addWidget(table, 1);
    Row made;
    auto* source = new GlobalTableWidget(header(), {});
    source->setRowSource(1, [&](int) -> QWidget* {
        return new GlobalTableRowWidget({.canRequestFocus = false, .cells = cellsOf("Sykkellås", made)});
    });
    column->addWidget(source, 1);
    window.resize(640, 480);
    show();
    ASSERT_TRUE(source->ensureSourceRow(0));

    const auto nameOf = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    const struct {
        const char* kind;
        QWidget* control;
        const char* name;
    } cases[] = {
        {"an input", handed.input, "Antall, Sykkelhjelm Pro"},
        {"a mark", handed.mark, "Valgt, Sykkelhjelm Pro"},
        {"an image", handed.image, "Bilde, Sykkelhjelm Pro"},
        {"a symbol", handed.print, "Skriv ut, Sykkelhjelm Pro"},
        {"a symbol with a name of its own", handed.named, "Fjern"},
        {"an input of a row made late", made.input, "Antall, Sykkellås"},
        {"a mark of a row made late", made.mark, "Valgt, Sykkellås"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(nameOf(c.control), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(test::namelessControls(&window), QStringList());

    // Cells set again are named by the row they now show.
    Row again;
    table->rowsContainer()->findChild<GlobalTableRowWidget*>()->setCells(cellsOf("Sykkelpumpe", again));
    EXPECT_EQ(nameOf(again.input), u"Antall, Sykkelpumpe");
    EXPECT_EQ(nameOf(again.print), u"Skriv ut, Sykkelpumpe");
    test::screenshot(&window, QStringLiteral("table_cells_named_by_column"));
}

namespace {

// A cell's content that shows one amount as text, as the tables make theirs.
struct AmountCellKind {
    const char* name;
    std::function<QWidget*(const QString& text, qint64 hundredths)> make;
};

const QList<AmountCellKind>& amountCellKinds()
{
    static const QList<AmountCellKind> kinds{
        {"text",
         [](const QString& text, qint64) {
             return new GlobalTableCellWidget(
                 {.alignment = Qt::AlignRight | Qt::AlignVCenter, .padding = QMargins(8, 0, 8, 0)},
                 new GlobalCellTextWidget(text, 1));
         }},
        {"textOfTwoLines",
         [](const QString& text, qint64) {
             return new GlobalTableCellWidget({.alignment = Qt::AlignCenter, .padding = QMargins(8, 0, 8, 0)},
                                              new GlobalCellTextWidget(text, 2));
         }},
        {"focusable",
         [](const QString& text, qint64) {
             return new GlobalFocusableTableCellWidget(
                 {.alignment = Qt::AlignRight | Qt::AlignVCenter, .padding = QMargins(8, 0, 8, 0)},
                 new GlobalCellTextWidget(text, 1));
         }},
        {"editable",
         [](const QString& text, qint64) {
             return new GlobalEditableTableCellWidget(
                 {.value = text, .alignment = Qt::AlignRight | Qt::AlignVCenter, .textAlign = Qt::AlignRight});
         }},
        {"editableAmount",
         [](const QString&, qint64 hundredths) {
             return new GlobalEditableAmountTableCellWidget({.value = hundredths, .allowNegative = true});
         }},
        {"labelWithMargins",
         [](const QString& text, qint64) {
             auto* label = new QLabel(text);
             label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
             label->setContentsMargins(9, 5, 9, 5);
             return label;
         }},
    };
    return kinds;
}

} // namespace

// A cell of amounts, fixed or a share, in a row whose text columns would take its room: the largest
// amount of either sign is drawn whole at its size whatever the cell holds, in both themes and at
// 1280 and 1600 wide. The same cell made without the kind is cut, so the row squeezes it.
TEST_F(TableViewTest, ACellOfAmountsShowsTheLargestAmountWholeWhateverItHolds)
{
    const qint64 largest[] = {999'999'999'999'999, -999'999'999'999'999};
    for (const RetailThemeSetting look : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        const test::ScopedTheme theme(look);
        for (const AmountCellKind& kind : amountCellKinds()) {
            for (const bool fixed : {true, false})
                for (const int width : {1280, 1600})
                    for (int sign = 0; sign < 2; ++sign) {
                        SCOPED_TRACE(toString(look).toStdString() + " " + kind.name + (fixed ? " fixed " : " share ")
                                     + std::to_string(width) + (sign ? " negative" : " positive"));
                        const QString text = test::largestAmountsShown().at(sign);
                        QWidget shown;
                        shown.resize(width, 200);
                        auto* rows = new QVBoxLayout(&shown);
                        for (const bool amounts : {true, false}) {
                            QWidget* amount = kind.make(text, largest[sign]);
                            amount->setObjectName(amounts ? QStringLiteral("whole") : QStringLiteral("plain"));
                            GlobalTableCell cell =
                                fixed ? GlobalTableCell::ofWidth(70, amount) : GlobalTableCell::ofFlex(1, amount);
                            if (amounts)
                                cell = cell.ofAmounts();
                            rows->addWidget(new GlobalTableRowWidget(
                                {.canRequestFocus = false,
                                 .cells = {textCellOf("Sykkelhjelm MIPS med lys og visir, matt sort", 6),
                                           textCellOf("Levert til lager Storgata", 3), cell}}));
                        }
                        test::showActive(&shown);
                        test::settleLayouts();
                        QWidget* whole = shown.findChild<QWidget*>(QStringLiteral("whole"));
                        QWidget* plain = shown.findChild<QWidget*>(QStringLiteral("plain"));
                        ASSERT_TRUE(whole && plain);
                        // The kind's cell: whole; the plain one: narrower than the amount needs.
                        test::expectDrawnWholeAtFullSize(whole, QStringLiteral("amount cell"), {text});
                        EXPECT_LT(plain->width(), amountCellWidth(plain)) << "the row does not squeeze the plain cell";
                        if (width == 1280 && sign == 1 && !fixed) {
                            plain->parentWidget()->hide();
                            test::screenshot(&shown,
                                             QStringLiteral("table_amount_cell_%1_%2").arg(toString(look), kind.name));
                        }
                    }
        }
    }
}
