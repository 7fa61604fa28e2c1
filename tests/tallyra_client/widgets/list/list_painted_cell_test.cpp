#include <gtest/gtest.h>

#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/lists/list_column_config.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

TextStyle paintedBody() { return ThemeManager::instance().theme().textTheme.bodyMedium; }

ListCellPart paintedText(const char* name, const QString& text, int maxLines = 1)
{
    return ListCellPart::textPart(QLatin1String(name), text, paintedBody(), maxLines);
}

ListCellPart paintedChip(const char* name, const QString& text)
{
    return ListCellPart::chipPart(QLatin1String(name), text, paintedBody().withColor(Qt::white),
                                  QColor::fromRgba(0xFF1565C0), QColor(), false);
}

class ListPaintedCellTest : public test::KeyRouterTest {
protected:
    // A row of the cells in a window of its own of the width, shown and laid out.
    QWidget* showRow(QList<GlobalListItemBodyColumnWidget*> cells, int width, QWidget* header = nullptr)
    {
        windows.push_back(std::make_unique<QWidget>());
        QWidget& window = *windows.back();
        window.resize(width, 300);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (header)
            column->addWidget(header);
        auto* row = new GlobalTouchListItemBodyColumnsWidget(std::move(cells));
        column->addWidget(row);
        column->addStretch(1);
        test::showActive(&window);
        return row;
    }
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(ListPaintedCellTest, PaintedColumnsLineUpWithTheHeadersWidgetColumns)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const QList<ListColumnConfig> configs{columnWidth(100), columnFlex(3), columnWidth(160).centered(), columnFlex(2),
                                          columnWidth(180).centeredRight()};
    QList<GlobalListItemBodyColumnWidget*> titles;
    QList<GlobalListItemBodyColumnWidget*> cells;
    for (const ListColumnConfig& c : configs) {
        titles.append(new GlobalListItemBodyColumnWidget(c, new QLabel(QStringLiteral("Title"))));
        cells.append(new ListPaintedCell(c,
                                         {{{paintedText("t",
                                                        QStringLiteral("A text much longer than any column "
                                                                       "here, so it never fits"))}}}));
    }
    auto* header = new GlobalTouchListItemBodyColumnsWidget(titles);
    showRow(cells, 760, header);
    for (int width : {760, 1004, 1400}) {
        header->window()->resize(width, 300);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (qsizetype i = 0; i < configs.size(); ++i) {
            EXPECT_EQ(cells.at(i)->x(), titles.at(i)->x()) << width << " column " << i;
            EXPECT_EQ(cells.at(i)->width(), titles.at(i)->width()) << width << " column " << i;
            // The text is cut inside its column.
            EXPECT_LE(static_cast<ListPaintedCell*>(cells.at(i))->partRect(QStringLiteral("t")).right(),
                      cells.at(i)->width())
                << width << " column " << i;
        }
    }
}

TEST_F(ListPaintedCellTest, LinesArePlacedByTheColumnsAlignmentInTheMiddleOfTheRow)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    struct Case {
        ListColumnConfig column;
        bool fill;
        const char* expected; // where the chip's line starts: left, middle, right
    } cases[] = {{columnWidth(200), false, "left"},
                 {columnWidth(200).centered(), false, "middle"},
                 {columnWidth(200).centeredRight(), false, "right"},
                 {columnWidth(200).centeredRight(), true, "left"}};
    for (const Case& c : cases) {
        auto* cell = new ListPaintedCell(c.column,
                                         {{{paintedChip("chip", QStringLiteral("Parked"))}},
                                          {{paintedText("date", QStringLiteral("02.03.2026"))}, 0, 4}},
                                         c.fill);
        // A tall row: the two lines stand in its middle.
        auto* tall = new ListPaintedCell(columnWidth(40),
                                         {{{ListCellPart::glyphPart(QStringLiteral("g"), 0xF0D3, 96, Qt::black)}}});
        showRow({cell, tall}, 600);
        const QRect chip = cell->partRect(QStringLiteral("chip"));
        const QRect date = cell->partRect(QStringLiteral("date"));
        ASSERT_FALSE(chip.isEmpty()) << c.expected;
        EXPECT_EQ(date.top(), chip.bottom() + 1 + 4) << c.expected;
        EXPECT_NEAR(chip.top(), cell->height() - 1 - date.bottom(), 1) << c.expected;
        const QString at = chip.left() == 0                        ? QStringLiteral("left")
            : chip.right() == cell->width() - 1                    ? QStringLiteral("right")
            : std::abs(chip.center().x() - cell->width() / 2) <= 1 ? QStringLiteral("middle")
                                                                   : QStringLiteral("elsewhere");
        EXPECT_EQ(at, QLatin1String(c.expected));
        // The chip is drawn where the cell says it is.
        const QImage image = cell->grab().toImage();
        EXPECT_EQ(image.pixelColor(chip.center().x(), chip.top() + 2).rgb(), QColor::fromRgba(0xFF1565C0).rgb())
            << c.expected;
    }
}

TEST_F(ListPaintedCellTest, ATextWrapsToItsLinesAndTheRestIsCut)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const QString longName = QStringLiteral("Sykkelverkstedet Nordre Aker og Omegn AS - Ola Nordmann Hansen");
    ListCellLine line;
    line.spacing = 8;
    line.parts << ListCellPart::glyphPart(QStringLiteral("icon"), 0xF0D3, 28, Qt::gray)
               << paintedText("name", longName, 2) << paintedChip("guest", QStringLiteral("Guest"));
    line.parts[1].fill = true;
    auto* cell = new ListPaintedCell(columnFlex(1), {line}, true);
    EXPECT_TRUE(cell->hasHeightForWidth());
    const int oneLine = cell->heightForWidth(2000);
    const int narrow = cell->heightForWidth(260);
    EXPECT_GT(narrow, oneLine) << "two lines at a narrow width";
    EXPECT_EQ(cell->heightForWidth(120), narrow) << "never more than two lines";
    showRow({cell}, 300);
    const QRect icon = cell->partRect(QStringLiteral("icon"));
    const QRect name = cell->partRect(QStringLiteral("name"));
    const QRect guest = cell->partRect(QStringLiteral("guest"));
    EXPECT_EQ(icon.left(), 0);
    EXPECT_EQ(name.left(), icon.right() + 1 + 8);
    EXPECT_EQ(guest.left(), name.right() + 1 + 8);
    EXPECT_EQ(guest.right(), cell->width() - 1) << "the name takes what the others leave";
    EXPECT_GE(cell->height(), narrow);
    // Asked for its natural size, a filling line asks what its parts need, not the room it may fill.
    auto* natural = new ListPaintedCell(ListColumnConfig{}, {line}, true);
    EXPECT_EQ(natural->sizeHint().width(), cell->sizeHint().width());
    EXPECT_LT(natural->sizeHint().width(), 2000);
    delete natural;
    // A line that cannot fit cuts its last text: nothing is drawn outside the cell.
    auto* tight = new ListPaintedCell(columnWidth(90), {{{paintedChip("chip", longName)}}});
    showRow({tight}, 300);
    EXPECT_LE(tight->partRect(QStringLiteral("chip")).right(), 89);
}

// A block keeps its last placements: asked again at sizes in any order, past what it keeps, it
// answers what a block placed once at that size answers.
TEST_F(ListPaintedCellTest, APlacementAskedAgainAtAnySizeIsTheOneOfThatSize)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const auto lines = [] {
        ListCellLine line;
        line.spacing = 8;
        line.parts << paintedText("name", QStringLiteral("Sykkelverkstedet Nordre Aker og Omegn AS"), 2)
                   << paintedChip("guest", QStringLiteral("Guest"));
        return QList<ListCellLine>{line, {{paintedText("city", QStringLiteral("Oslo"))}}};
    };
    const ListCellBlock asked(columnFlex(1), lines());
    const QList<QSize> sizes{{400, 60}, {120, 60}, {400, 90}, {60, 60}, {120, 60}, {400, 60}, {250, 40}, {60, 60}};
    for (const QSize size : sizes) {
        const ListCellBlock once(columnFlex(1), lines());
        for (const char* name : {"name", "guest", "city"}) {
            const QString part = QLatin1String(name);
            EXPECT_EQ(asked.partRect(part, size), once.partRect(part, size))
                << name << " at " << size.width() << "x" << size.height();
            EXPECT_EQ(asked.partCut(part, size), once.partCut(part, size)) << name << " at " << size.width();
        }
    }
    EXPECT_NE(asked.partRect(QStringLiteral("guest"), {400, 60}), asked.partRect(QStringLiteral("guest"), {120, 60}))
        << "the sizes place the parts apart";
}

TEST_F(ListPaintedCellTest, AWordWiderThanItsRoomBreaksInsideUnlessThePartBreaksOnlyBetweenWords)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const QFontMetrics fm(paintedBody().toFont());
    const QString word = QStringLiteral("Sykkelservice");
    // Room for most of the word, not all of it.
    const int room = fm.horizontalAdvance(word) * 3 / 4;
    struct Case {
        const char* caption;
        QString text;
        bool breakInsideWords;
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {"as other tables have it: broken inside the word", word, true, 2, true},
        {"only between words: the word ends with an ellipsis", word, false, 1, true},
        {"only between words, two words on two lines", QStringLiteral("Sykkel service"), false, 2, false},
        {"as other tables have it, two words on two lines", QStringLiteral("Sykkel service"), true, 2, false},
    };
    for (const Case& c : cases) {
        ListCellPart part = paintedText("name", c.text, 2);
        part.breakInsideWords = c.breakInsideWords;
        const ListCellBlock block(columnWidth(room), {{{part}}});
        const int height = block.heightForWidth(room);
        EXPECT_EQ((height + fm.height() / 2) / fm.lineSpacing(), c.lines) << c.caption;
        EXPECT_EQ(block.partCut(QStringLiteral("name"), QSize(room, height)), c.cut) << c.caption;
        EXPECT_FALSE(block.partCut(QStringLiteral("name"), QSize(room * 2, height))) << c.caption << ": room enough";
    }
}

TEST_F(ListPaintedCellTest, PartsAreFoundByNameAndAHiddenOneKeepsItsRoom)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    ListCellPart ghost = paintedText("ghost", QStringLiteral("Missing 2"));
    ghost.hidden = true;
    auto* cell = new ListPaintedCell(columnWidth(160).centered(),
                                     {{{ghost}},
                                      {{paintedChip("chip", QStringLiteral("Partly"))}, 0, 4},
                                      {{paintedText("missing", QStringLiteral("Missing 2"))}, 0, 4}});
    QWidget* row = showRow({cell}, 400);
    ASSERT_NE(ListPaintedCell::findPart(row, QStringLiteral("missing")), nullptr);
    EXPECT_EQ(ListPaintedCell::findPart(row, QStringLiteral("missing"))->text, QStringLiteral("Missing 2"));
    EXPECT_EQ(ListPaintedCell::findPart(row, QStringLiteral("none")), nullptr);
    EXPECT_EQ(ListPaintedCell::findPart(cell, QStringLiteral("chip")), cell->part(QStringLiteral("chip")));
    // The chip stands in the middle of the cell's height.
    const QRect chip = cell->partRect(QStringLiteral("chip"));
    EXPECT_NEAR(chip.center().y(), cell->height() / 2, 1);
    // Nothing drawn where the ghost is.
    const QRect where = cell->partRect(QStringLiteral("ghost"));
    const QImage image = cell->grab().toImage();
    const QRgb blank = image.pixel(0, 0);
    for (int x = where.left(); x <= where.right(); ++x)
        for (int y = where.top(); y <= where.bottom(); ++y)
            ASSERT_EQ(image.pixel(x, y), blank) << x << "," << y;
}

TEST_F(ListPaintedCellTest, ARunsTextWrapsAsOneTextAndAYieldingPartGivesWayFirst)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const TextStyle body = paintedBody();
    const QList<ListCellRun> runs{{QStringLiteral("Sykkelverkstedet Nordre Aker"), body},
                                  {QStringLiteral(" "), body},
                                  {QStringLiteral("-"), body.withWeight(300)},
                                  {QStringLiteral(" "), body},
                                  {QStringLiteral("Ola Nordmann Hansen"), body.withColor(Qt::red)}};
    ListCellPart name = ListCellPart::runsPart(QStringLiteral("name"), runs, body, 2);
    EXPECT_EQ(name.text, QStringLiteral("Sykkelverkstedet Nordre Aker - Ola Nordmann Hansen"));
    name.fill = true;
    auto* cell = new ListPaintedCell(columnFlex(1), {{{name}}}, true);
    EXPECT_TRUE(cell->hasHeightForWidth());
    const int one = cell->heightForWidth(2000);
    EXPECT_GT(cell->heightForWidth(150), one) << "two lines at a narrow width";
    EXPECT_EQ(cell->heightForWidth(60), cell->heightForWidth(150)) << "never more than two lines";
    EXPECT_NEAR(cell->sizeHint().width(), QFontMetricsF(body.toFont()).horizontalAdvance(name.text), 2)
        << "its natural width is the runs' on one line";
    showRow({cell}, 150);
    EXPECT_EQ(cell->partRect(QStringLiteral("name")).width(), cell->width());
    // The second line ends in an ellipsis in the last run's colour: some red is drawn.
    const QImage image = cell->grab().toImage();
    bool red = false;
    for (int x = 0; x < image.width() && !red; ++x)
        for (int y = 0; y < image.height() && !red; ++y) {
            const QColor c = image.pixelColor(x, y);
            red = c.alpha() > 0 && c.red() > 150 && c.green() < 80;
        }
    EXPECT_TRUE(red);

    // A chip that yields is cut before the text after it; the gap before a part is kept.
    ListCellPart chip = paintedChip("chip", QStringLiteral("2x Klatretau dynamisk 9,8 mm med ekstra lang lengde"));
    chip.yields = true;
    ListCellPart after = paintedText("after", QStringLiteral("Main"));
    after.gapBefore = 4;
    ListCellPart fits = paintedChip("fits", QStringLiteral("1x Pumpe"));
    ListCellPart rest = paintedText("rest", QStringLiteral("Main | 3 pcs in stock"));
    rest.gapBefore = 4;
    rest.fill = true;
    auto* products =
        new ListPaintedCell(columnFlex(1), {ListCellLine{{chip, after}}, ListCellLine{{fits, rest}, 0, 2}}, true);
    showRow({products}, 220);
    const QRect c = products->partRect(QStringLiteral("chip"));
    const QRect a = products->partRect(QStringLiteral("after"));
    EXPECT_EQ(c.left(), 0);
    EXPECT_EQ(a.left(), c.right() + 1 + 4);
    EXPECT_EQ(a.right(), products->width() - 1) << "the text keeps its whole width";
    EXPECT_NEAR(a.width(), QFontMetricsF(paintedBody().toFont()).horizontalAdvance(QStringLiteral("Main")), 1);
    const QRect f = products->partRect(QStringLiteral("fits"));
    const QRect r = products->partRect(QStringLiteral("rest"));
    EXPECT_EQ(r.left(), f.right() + 1 + 4);
    EXPECT_EQ(r.right(), products->width() - 1) << "a filling text takes what is left";
    EXPECT_EQ(f.top(), std::max(c.bottom(), a.bottom()) + 1 + 2);
}

TEST_F(ListPaintedCellTest, ARunIsFoundUnderAPointAndATextIconTakesTheSizeOfItsWidget)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const TextStyle body = paintedBody();
    const QList<ListCellRun> runs{{QStringLiteral("7070000000011"), body},
                                  {QStringLiteral(", "), body},
                                  {QStringLiteral("7070000000028"), body.withWeight(600)}};
    ListCellPart codes = ListCellPart::runsPart(QStringLiteral("codes"), runs, body, 3);
    const ListCellPart icon = ListCellPart::textIconPart(QStringLiteral("icon"), QStringLiteral("sku"), 16);
    const ListCellBlock block(ListColumnConfig{}, {ListCellLine{{icon, codes}, 4, 0}});
    const GlobalTextIconWidget widget(QStringLiteral("sku"), 16);
    const QSize box(400, block.heightForWidth(400));
    const QRect iconRect = block.partRect(QStringLiteral("icon"), box);
    EXPECT_EQ(iconRect.size(), widget.sizeHint());
    const QRect text = block.partRect(QStringLiteral("codes"), box);
    EXPECT_EQ(text.left(), iconRect.right() + 1 + 4);
    const QFontMetricsF fm(body.toFont());
    const int y = text.center().y();
    struct Case {
        const char* what;
        QPoint at;
        qsizetype run;
    };
    const Case cases[] = {
        {"the first code", QPoint(text.left() + 2, y), 0},
        {"the comma", QPoint(text.left() + int(fm.horizontalAdvance(QStringLiteral("7070000000011"))) + 1, y), 1},
        {"the second code", QPoint(text.left() + int(fm.horizontalAdvance(runs[0].text + runs[1].text)) + 4, y), 2},
        {"right of the text", QPoint(box.width() - 2, y), -1},
        {"the icon", iconRect.center(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block.runAt(QStringLiteral("codes"), c.at, box), c.run) << c.what;
    // Wrapped at a narrow width, the second code is on the second line.
    const int narrow = iconRect.width() + 4 + int(fm.horizontalAdvance(QStringLiteral("7070000000011, "))) + 2;
    const QSize tall(narrow, block.heightForWidth(narrow));
    EXPECT_GT(tall.height(), box.height());
    const QRect wrapped = block.partRect(QStringLiteral("codes"), tall);
    EXPECT_EQ(block.runAt(QStringLiteral("codes"), QPoint(wrapped.left() + 2, wrapped.bottom() - 2), tall), 2);
}

TEST_F(ListPaintedCellTest, APulsingChipFadesToHalfAndBackAndOnlyWhileShown)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    ScopedVirtualClock clock;
    struct Case {
        qint64 ms;
        double factor;
    } cases[] = {{0, 1.0},     {125, 1.0 - 0.5 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(0.25)},
                 {250, 0.75},  {500, 0.5},
                 {750, 0.75},  {1000, 1.0},
                 {1250, 0.75}, {-250, 0.75}};
    for (const Case& c : cases)
        EXPECT_NEAR(ListPaintedCell::pulseFactorAt(c.ms, 500), c.factor, 1e-9) << c.ms;
    EXPECT_EQ(ListPaintedCell::pulseFactorAt(300, 0), 1.0);
    ListCellPart chip = paintedChip("chip", QStringLiteral("In stock"));
    chip.pulseMs = 500;
    ListCellLine line;
    line.parts = {chip, paintedChip("still", QStringLiteral("Gone"))};
    line.spacing = 8;
    auto* cell = new ListPaintedCell(columnWidth(160), {line});
    const int before = clock->pendingTimers();
    showRow({cell}, 300);
    EXPECT_EQ(clock->pendingTimers(), before + 1);
    clock->advance(500);
    EXPECT_NEAR(cell->partFill(QStringLiteral("chip")).alphaF(), 0.5, 0.01);
    EXPECT_EQ(cell->partFill(QStringLiteral("still")).alpha(), 255);
    EXPECT_FALSE(cell->partFill(QStringLiteral("none")).isValid());
    cell->window()->hide();
    EXPECT_EQ(clock->pendingTimers(), before);
}

TEST_F(ListPaintedCellTest, APaintedGlyphLooksAsTheGlyphsOwnViewDrawsIt)
{
    struct Case {
        char32_t glyph;
        int size;
        bool rounded;
    } cases[] = {
        {0xE8B5, 16, false}, {0xE002, 16, false}, {0xE0C8, 14, false}, {0xF0D3, 28, true}, {0xE869, 24, false}};
    for (const Case& c : cases) {
        // The same colour on the same ground, in boxes of the glyph's size.
        auto* painted = new ListPaintedCell(
            columnWidth(c.size),
            {{{ListCellPart::glyphPart(QStringLiteral("g"), c.glyph, c.size, Qt::black, c.rounded)}}});
        auto* view = new SymbolIconView(c.glyph, c.size, Qt::black);
        view->setRounded(c.rounded);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        painted->setFixedSize(c.size, c.size);
        view->setFixedSize(c.size, c.size);
        row->addWidget(painted);
        row->addWidget(view);
        row->addStretch(1);
        window.resize(200, c.size);
        test::showActive(&window);
        QImage a(c.size, c.size, QImage::Format_ARGB32_Premultiplied);
        QImage b(c.size, c.size, QImage::Format_ARGB32_Premultiplied);
        a.fill(Qt::white);
        b.fill(Qt::white);
        painted->render(&a, QPoint(), QRegion(), QWidget::DrawChildren);
        view->render(&b, QPoint(), QRegion(), QWidget::DrawChildren);
        int inked = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                inked += b.pixelColor(x, y).value() < 128;
        EXPECT_GT(inked, 4) << std::hex << unsigned(c.glyph);
        EXPECT_EQ(a, b) << std::hex << unsigned(c.glyph) << " at " << std::dec << c.size;
    }
}

// Every way a list's cell shows a column (a widget cell around a label, a painted cell, a drawn
// block's room in a row's own layout) in every alignment and theme, the column made for amounts far
// narrower than the largest amount the bounds allow: the amount is drawn whole, in the bold body
// texts lists draw totals in, the header's cell as wide as the row's, and the flexible text beside
// it gives up the room.
TEST_F(ListPaintedCellTest, AnAmountColumnShowsTheLargestAmountWhole)
{
    const QString amount = largestShownAmount();
    ASSERT_EQ(test::plainSpaces(amount), QStringLiteral("-9 999 999 999 999,99"));
    for (const RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        test::ScopedTheme theme(setting);
        const TextTheme& text = ThemeManager::instance().theme().textTheme;
        for (const TextStyle& style : {text.bodyMedium.withWeight(600), text.bodyLarge.withWeight(700)})
            for (const ListColumnConfig& column :
                 {columnAmount(60), columnAmount(110).centeredRight(), columnAmount(110).centered()}) {
                SCOPED_TRACE(testing::Message() << toString(setting).toStdString() << " " << style.fontSize << " px, "
                                                << *column.width << " wide, alignment " << int(column.alignment));
                // The widget cell of a header or a row around a label.
                auto* title = new GlobalListItemBodyColumnWidget(column, new QLabel(QStringLiteral("Total")));
                auto* label = new QLabel(amount);
                label->setFont(style.toFont());
                auto* widgetCell = new GlobalListItemBodyColumnWidget(column, label);
                auto* header = new GlobalTouchListItemBodyColumnsWidget(
                    {new GlobalListItemBodyColumnWidget(columnFlex(1), new QLabel(QStringLiteral("Leverandør"))),
                     title});
                QWidget* widgetRow = showRow(
                    {new GlobalListItemBodyColumnWidget(columnFlex(1), new QLabel(QStringLiteral("Alpin Sport"))),
                     widgetCell},
                    600, header);
                EXPECT_GE(label->width(), label->sizeHint().width()) << "the label is cut";
                EXPECT_EQ(title->width(), widgetCell->width());
                EXPECT_EQ(title->x(), widgetCell->x());
                test::expectTextsFit(widgetRow->window(), QStringLiteral("widget cell"));

                // The painted cell.
                auto* painted =
                    new ListPaintedCell(column, {{{ListCellPart::textPart(QStringLiteral("amount"), amount, style)}}});
                auto* name = new ListPaintedCell(columnFlex(1), {{{paintedText("name", QString(120, u'N'))}}});
                showRow({name, painted}, 600);
                EXPECT_FALSE(painted->block().partCut(QStringLiteral("amount"), painted->size()))
                    << "the painted amount is cut in " << painted->width() << " px";
                EXPECT_TRUE(painted->rect().contains(painted->partRect(QStringLiteral("amount"))));
                EXPECT_TRUE(name->block().partCut(QStringLiteral("name"), name->size()))
                    << "the text beside it gives up the room";

                // A drawn block's room in a row body's own layout.
                const ListCellBlock block(column,
                                          {{{ListCellPart::textPart(QStringLiteral("amount"), amount, style)}}});
                const ListCellBlock beside(columnFlex(1), {{{paintedText("name", QString(120, u'N'))}}});
                QWidget host;
                auto* layout = new QHBoxLayout(&host);
                layout->setContentsMargins(0, 0, 0, 0);
                auto* nameRoom = new ListCellRoom(beside);
                auto* amountRoom = new ListCellRoom(block);
                layout->addItem(nameRoom);
                layout->setStretch(0, 1);
                layout->addItem(amountRoom);
                host.resize(600, 60);
                layout->activate();
                layout->setGeometry(host.rect());
                EXPECT_FALSE(block.partCut(QStringLiteral("amount"), amountRoom->geometry().size()))
                    << "the drawn amount is cut in " << amountRoom->geometry().width() << " px";
                windows.clear();
            }
    }
}

// What the lists show at the largest bound, seen: a header and a row of the painted cells.
TEST_F(ListPaintedCellTest, AListOfTheLargestAmountsAsSeen)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const TextStyle bold = paintedBody().withWeight(600);
    const QList<std::pair<ListColumnConfig, QString>> columns{
        {columnWidth(100), QStringLiteral("40001")},
        {columnFlex(2), QStringLiteral("Alpin Sport AS")},
        {columnAmount(60).centered(), QStringLiteral("9 999 999 999 999")},
        {columnAmount(110).centeredRight(), largestShownAmount()}};
    QList<GlobalListItemBodyColumnWidget*> titles;
    QList<GlobalListItemBodyColumnWidget*> cells;
    for (const auto& [column, shown] : columns) {
        titles.append(new GlobalListItemBodyColumnWidget(column, new QLabel(QStringLiteral("Kolonne"))));
        cells.append(new ListPaintedCell(column, {{{ListCellPart::textPart(QStringLiteral("t"), shown, bold)}}}));
    }
    QWidget* row = showRow(cells, 700, new GlobalTouchListItemBodyColumnsWidget(titles));
    for (GlobalListItemBodyColumnWidget* cell : cells)
        EXPECT_FALSE(static_cast<ListPaintedCell*>(cell)->block().partCut(QStringLiteral("t"), cell->size()));
    test::screenshot(row->window(), QStringLiteral("list_largest_amounts"));
}

} // namespace
