/*
 * Builds table cells with the ServiceOrderPaintedCells functions and checks them in two ways: as
 * data, by reading their named parts, and as drawn, by reading rectangles, pixels and tooltips
 * from painted rows. The tests loop over tables of cases; a cell is usually inspected first and
 * then moved through cellsOf into a PaintedCellRows sheet, after which the local cell must not be
 * read. cellsOf puts a caption in front, so the cell under test has index 1 in its row. Rectangles
 * and pixels are read after shoot, which shows the sheet and lets its layout settle.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "service/service_orders/service_order_cells.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/table/painted_table_row.h"

using namespace tallyra;

namespace service_order_painted_cells_tests {

namespace P = ServiceOrderPaintedCells;

// The zone the expected days and times are written in. Oslo is one hour ahead of UTC on this date,
// before summer time starts, so the 9:00 UTC below is 10:00 there.
const QTimeZone kPaintedOslo("Europe/Oslo");
// 10:00 on Wednesday 11 March 2026 in Oslo.
const QDateTime kPaintedNow(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
// The late and the soon tones as a row shows them: shades of the warning red and the caution brown
// that read on the row and on the row focused.
const QColor kRed = rowToneColors(StateTone::red, ColorTheme::of(RetailThemeSetting::tallyraDefault)).text;
// Both tones come from the named default theme, while mutedText and rowStyle read whatever theme
// is current when they are called. The expectations that mix them count on the default theme being
// the current one.
const QColor kAmber = rowToneColors(StateTone::amber, ColorTheme::of(RetailThemeSetting::tallyraDefault)).text;

// Asks the theme manager on each call instead of keeping a copy, so the colour follows the current
// theme.
QColor mutedText() { return ThemeManager::instance().palette().textMedium; }
// The style of ordinary cell text in a row. The focused variant differs in the last argument
// alone, and the first test expects weight 500 from it.
TextStyle rowStyle(bool focused = false)
{
    return ThemeManager::instance().theme().textTheme.tableCell(ThemeManager::instance().palette(), std::nullopt, false,
                                                                focused);
}
// A flexible column with 8 px of padding left and right and 4 px above and below, the same margins
// as the caption cell has.
P::Place place(int flex = 2) { return {columnFlex(flex), QMargins(8, 4, 8, 4)}; }

// The names of a cell's parts, line by line.
QList<QStringList> partNames(const GlobalPaintedTableCell& cell)
{
    // The outer list keeps an entry for each line, even one without parts, so an index in the
    // result is the line's index in the cell.
    QList<QStringList> out;
    for (const ListCellLine& line : cell.block.lines()) {
        QStringList names;
        for (const ListCellPart& part : line.parts)
            names << part.name;
        out << names;
    }
    return out;
}

// Painted rows of cells, one a row, on a white sheet for the screenshots.
class PaintedCellRows : public QWidget {
public:
    // The 16 px margins and the zero spacing are part of the height sum in shoot; change them
    // together.
    PaintedCellRows()
    {
        setAutoFillBackground(true);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(16, 16, 16, 16);
        m_column->setSpacing(0);
    }
    // Takes the cells over and returns the row so that a test can ask it for rectangles and
    // tooltips later. The layout makes the sheet the row's parent, so the pointer is valid as long
    // as the sheet lives and must not be deleted by the caller.
    GlobalPaintedTableRowWidget* add(std::vector<GlobalPaintedTableCell> cells)
    {
        GlobalTableRowOptions o;
        // The same 60 px that shoot counts for each row.
        o.height = 60;
        auto* row = new GlobalPaintedTableRowWidget(std::move(o), std::move(cells));
        m_column->addWidget(row);
        return row;
    }
    // Call it once, after the last row is added: it appends a stretch, and the height counts on
    // exactly one. The first test has seven rows, so the layout holds eight items and the sheet
    // becomes 32 + 60 * 7 = 452 px high.
    void shoot(const QString& name)
    {
        // The stretch takes up any spare height at the bottom, so the rows are not spread apart.
        m_column->addStretch(1);
        resize(720, 32 + 60 * (m_column->count() - 1));
        show();
        // The rows get their final places only when the layout has run, so this has to come before
        // the picture and before any partRect, contentRect or grab in the tests.
        test::settleLayouts();
        test::pumpEvents(20);
        test::screenshot(this, name);
    }

private:
    QVBoxLayout* m_column;
};

// Pairs a caption at index 0 with the cell under test at index 1. The caption's part is named
// "caption", which keeps it apart from the part names that the tests look up on a row. The
// caption's bytes are copied into a QString, so a temporary buffer will do.
std::vector<GlobalPaintedTableCell> cellsOf(GlobalPaintedTableCell cell, const char* caption)
{
    std::vector<GlobalPaintedTableCell> cells;
    cells.push_back({ListCellBlock(columnWidth(200),
                                   {{{ListCellPart::textPart(QStringLiteral("caption"), QString::fromUtf8(caption),
                                                             rowStyle().withColor(mutedText()))}}}),
                     QMargins(8, 4, 8, 4),
                     {},
                     {},
                     std::nullopt,
                     {}});
    // Moved in after the caption; contentRect(1) and paintedCell(1) in the tests depend on this
    // order.
    cells.push_back(std::move(cell));
    return cells;
}

// How many pixels of the row's image inside rect are within distance of the colour.
int pixelsNear(const QImage& image, const QRect& rect, const QColor& color, int distance = 60)
{
    // The distance is the sum of the differences in red, green and blue, from 0 to 765, and must
    // be below the limit: with 60, a pixel off by 20, 20 and 19 counts and one off by 20 in each
    // does not. The rectangle is used directly as image pixels, which matches widget coordinates
    // at a device pixel ratio of 1. An empty rectangle gives 0.
    int near = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            near += qAbs(p.red() - color.red()) + qAbs(p.green() - color.green()) + qAbs(p.blue() - color.blue())
                < distance;
        }
    return near;
}

// Covers the number cell with its priority line, and the plain text cell both with a long text and
// with none.
TEST(ServiceOrderPaintedCellsTest, NumbersShowThePriorityAndTextsTheEmptyValueAsTheCellWidgetsDo)
{
    struct Case {
        PriorityENUM priority;
        const char* label;
        QColor color;
    };
    // A null label means that the cell must have no priority part at all, as for low and none; the
    // colour of such a case is not read. Unknown is still shown, in the muted colour.
    const Case cases[] = {
        {PriorityENUM::highest, "Highest", kRed},        {PriorityENUM::high, "High", kAmber},
        {PriorityENUM::low, nullptr, QColor()},          {PriorityENUM::none, nullptr, QColor()},
        {PriorityENUM::unknown, "Unknown", mutedText()},
    };
    PaintedCellRows sheet;
    for (const Case& c : cases) {
        GlobalPaintedTableCell cell =
            P::number({columnWidth(90), QMargins(8, 4, 8, 4)}, QStringLiteral("S-10042"), c.priority);
        // The ASSERT ends the test on a missing part, so the next line can follow the pointer.
        ASSERT_NE(cell.block.part(QStringLiteral("serviceNumber")), nullptr);
        EXPECT_EQ(cell.block.part(QStringLiteral("serviceNumber"))->text, QStringLiteral("S-10042"));
        const ListCellPart* priority = cell.block.part(QStringLiteral("priority"));
        if (!c.label) {
            EXPECT_EQ(priority, nullptr) << qPrintable(toString(c.priority));
        } else {
            ASSERT_NE(priority, nullptr) << qPrintable(toString(c.priority));
            EXPECT_EQ(priority->text, QString::fromLatin1(c.label));
            EXPECT_EQ(priority->style.color, c.color);
            EXPECT_EQ(priority->style.fontSize, 12.0) << "the small text";
            // The priority is a second line under the number, 2 px below it.
            EXPECT_EQ(cell.block.lines().size(), 2);
            EXPECT_EQ(cell.block.lines().last().gapAbove, 2);
        }
        // The priority pointer above points into this cell's block, so the checks have to be
        // finished before the cell is moved away.
        sheet.add(cellsOf(std::move(cell), qPrintable(toString(c.priority))));
    }
    // A backend text that looks like mark-up is a text as it is, in two lines at most; none is "—".
    const QString markup = QStringLiteral("<b>Broken</b> spokes on the rear wheel after a fall in the forest, and the "
                                          "gears skip on the two smallest cogs of the cassette");
    GlobalPaintedTableCell text = P::text(place(), QStringLiteral("title"), markup, rowStyle(true));
    ASSERT_NE(text.block.part(QStringLiteral("title")), nullptr);
    EXPECT_EQ(text.block.part(QStringLiteral("title"))->text, markup);
    EXPECT_EQ(text.block.part(QStringLiteral("title"))->maxLines, 2);
    EXPECT_EQ(text.block.part(QStringLiteral("title"))->style.fontWeight, 500) << "the focused row's weight";
    // The row is kept because the long text is measured once the sheet has been laid out.
    auto* textRow = sheet.add(cellsOf(std::move(text), "text, focused weight"));
    // A null text must give the dash under another part name, emptyValue, and no title part.
    GlobalPaintedTableCell empty = P::text(place(), QStringLiteral("title"), QString(), rowStyle());
    EXPECT_EQ(empty.block.part(QStringLiteral("title")), nullptr);
    ASSERT_NE(empty.block.part(QStringLiteral("emptyValue")), nullptr);
    EXPECT_EQ(empty.block.part(QStringLiteral("emptyValue"))->text, QStringLiteral("\u2014"));
    EXPECT_EQ(empty.block.part(QStringLiteral("emptyValue"))->style.color, mutedText());
    sheet.add(cellsOf(std::move(empty), "empty text"));
    sheet.shoot(QStringLiteral("service_painted_cells_numbers_and_texts"));
    // The long text takes its two lines and no more, inside its cell.
    const QRect drawn = textRow->partRect(QStringLiteral("title"));
    EXPECT_TRUE(textRow->contentRect(1).contains(drawn));
    const int line = QFontMetrics(rowStyle(true).toFont()).height();
    EXPECT_GE(drawn.height(), 2 * line - 1);
    EXPECT_LT(drawn.height(), 3 * line);
}

// Checks the status chip's fill, border and text colour, and the payment chip's label and colours
// when there is a payment.
TEST(ServiceOrderPaintedCellsTest, StatusChipsInTheStatusColourWithThePaymentChipUnderThem)
{
    using Pay = ServiceOrderPaymentStateENUM;
    const ColorTheme& palette = ThemeManager::instance().palette();
    const QColor green(QStringLiteral("#2E7D32"));
    struct Case {
        const char* caption;
        std::optional<QColor> color;
        bool disabled;
        std::optional<Pay> payment;
        bool prepaid;
        QColor fill;
        QColor border;
        QColor text;
        const char* paymentLabel;
    };
    // Without a colour the chip takes the tile background for both fill and border. Disabled wins
    // over a given colour: the third case passes green and still expects the hint colour. A null
    // payment label goes with a missing payment, so the cell must have no payment part.
    const Case cases[] = {
        {"coloured, prepaid", green, false, Pay::unpaid, true, ColorUtils::withLightOverlay(green, Emphasis::high),
         green, QColor::fromRgba(0xFF212121), "Prepaid"},
        {"no colour", std::nullopt, false, std::nullopt, false, palette.tileBackground, palette.tileBackground,
         palette.textHigh, nullptr},
        {"disabled, paid", green, true, Pay::paid, false, palette.textHint, palette.textHint,
         QColor::fromRgba(0xFF212121), "Paid"},
        {"payment in progress", green, false, Pay::paymentInProgress, false,
         ColorUtils::withLightOverlay(green, Emphasis::high), green, QColor::fromRgba(0xFF212121),
         "Payment in progress"},
    };
    PaintedCellRows sheet;
    for (const Case& c : cases) {
        GlobalPaintedTableCell cell =
            P::status(place(), QStringLiteral("Klar til henting"), c.color, c.disabled, 1, c.payment, c.prepaid);
        const ListCellPart* chip = cell.block.part(QStringLiteral("statusName"));
        ASSERT_NE(chip, nullptr) << c.caption;
        EXPECT_EQ(chip->kind, ListCellPart::Kind::chip);
        EXPECT_TRUE(chip->dense);
        EXPECT_EQ(chip->text, QStringLiteral("Klar til henting"));
        EXPECT_EQ(chip->background, c.fill) << c.caption;
        EXPECT_EQ(chip->border, c.border) << c.caption;
        EXPECT_EQ(chip->style.color, c.text) << c.caption;
        const ListCellPart* payment = cell.block.part(QStringLiteral("paymentLabel"));
        if (!c.paymentLabel) {
            EXPECT_EQ(payment, nullptr) << c.caption;
        } else {
            ASSERT_NE(payment, nullptr) << c.caption;
            // The look is taken from the payment state alone. In the prepaid case the state is
            // unpaid, so the chip keeps the unpaid colours while its label reads "Prepaid". The
            // state has a value here, because the cases with a label are those with a payment.
            const auto look = ServiceOrderPaymentChipWidget::lookOf(*c.payment);
            EXPECT_EQ(payment->text, QString::fromUtf8(c.paymentLabel)) << c.caption;
            EXPECT_EQ(payment->background, look.background);
            EXPECT_EQ(payment->border, look.foreground);
            EXPECT_EQ(payment->style.color, look.foreground);
            EXPECT_EQ(payment->glyph, char32_t(0)) << "no icon in the status cell";
        }
        sheet.add(cellsOf(std::move(cell), c.caption));
    }
    // This status may use two lines, where the cases above allow one.
    auto* two = sheet.add(cellsOf(P::status(place(), QStringLiteral("Venter på svar fra kunden om pristilbudet"),
                                            QColor(QStringLiteral("#EF6C00")), false, 2, std::nullopt, false),
                                  "two lines"));
    // The cell now belongs to the row, so it is read back from there.
    EXPECT_EQ(two->paintedCell(1).block.part(QStringLiteral("statusName"))->maxLines, 2);
    sheet.shoot(QStringLiteral("service_painted_cells_status"));
    // The chip is drawn in its fill.
    const QImage image = two->grab().toImage();
    // Looks for the overlaid fill, not the plain orange. More than 40 matching pixels call for a
    // painted area rather than a few blended edges.
    EXPECT_GT(pixelsNear(image, two->partRect(QStringLiteral("statusName")),
                         ColorUtils::withLightOverlay(QColor(QStringLiteral("#EF6C00")), Emphasis::high)),
              40);
}

// The fields are filled by position: uid, name, organisation, active.
ServiceStore paintedStore(const char* uid, const char* name, bool active = true)
{
    return {QString::fromLatin1(uid), QString::fromUtf8(name), QStringLiteral("organization-demo"), active};
}

// Checks which line of the store cell carries a mark for the unit's place, and which tooltip goes
// with the mark.
TEST(ServiceOrderPaintedCellsTest, StoreLinesCarryTheMarksOfWhereTheUnitIsWithTheirToolTips)
{
    const QList<ServiceStore> stores{paintedStore("s1", "Demo Sport Storgata"), paintedStore("s2", "Bryggen"),
                                     paintedStore("s9", "Hamar Outlet", false)};
    // Captures the stores by reference, so the list has to outlive the lookup. An unknown uid
    // gives no value, which the last case uses with its workshop "s-gone".
    const ServiceStoreLookup lookup = [&](const QString& uid) -> std::optional<ServiceStore> {
        for (const ServiceStore& s : stores)
            if (s.storeUid == uid)
                return s;
        return std::nullopt;
    };
    // Used as a filter: other part names, such as storeName, are dropped, so what remains compares
    // the marks alone.
    const QStringList marks{"caseIsHere", "inTransit", "atExternalWorkshop"};
    struct Case {
        const char* caption;
        const char* store;
        const char* workshop;
        const char* location;
        const char* external;
        QList<QStringList> marks;
        QStringList tips;
    };
    // An empty workshop, or one equal to the store, gives one line; a different one gives two,
    // with the store first. An external workshop's name gives atExternalWorkshop, and no location
    // at all gives inTransit, both on the last line. With two lines, caseIsHere stands on the line
    // whose store is the location; with one line, a unit at its own store needs no mark. {{}}
    // means one line without marks, not a cell without lines.
    const Case cases[] = {
        {"own workshop, here", "s1", "", "s1", "", {{}}, {}},
        {"own workshop, on its way", "s1", "s1", "", "", {{"inTransit"}}, {}},
        {"own workshop, external",
         "s1",
         "",
         "",
         "Fiks Sykkelverksted AS",
         {{"atExternalWorkshop"}},
         {"At Fiks Sykkelverksted AS"}},
        {"workshop Bryggen, at the store", "s1", "s2", "s1", "", {{"caseIsHere"}, {}}, {"The case is at Storgata now"}},
        {"workshop Bryggen, arrived", "s1", "s2", "s2", "", {{}, {"caseIsHere"}}, {"The case is at Bryggen now"}},
        {"workshop Bryggen, on its way", "s1", "s2", "", "", {{}, {"inTransit"}}, {}},
        {"workshop Bryggen, external",
         "s1",
         "s2",
         "",
         "Fiks Sykkelverksted AS",
         {{}, {"atExternalWorkshop"}},
         {"At Fiks Sykkelverksted AS"}},
        {"inactive store, unknown workshop",
         "s9",
         "s-gone",
         "s9",
         "",
         {{"caseIsHere"}, {}},
         {"The case is at Hamar Outlet now"}},
    };
    PaintedCellRows sheet;
    QList<GlobalPaintedTableRowWidget*> rows;
    for (const Case& c : cases) {
        ServiceOrder o;
        o.storeUid = QString::fromLatin1(c.store);
        o.workshopStoreUid = QString::fromLatin1(c.workshop);
        o.locationStoreUid = QString::fromLatin1(c.location);
        o.locationExternalWorkshopName = QString::fromUtf8(c.external);
        GlobalPaintedTableCell cell = P::stores(place(3), o, lookup, QStringLiteral("Demo Sport"));
        QList<QStringList> shown;
        for (const QStringList& names : partNames(cell)) {
            QStringList line;
            for (const QString& name : names)
                if (marks.contains(name))
                    line << name;
            // Added even when empty, so that a mark on the wrong line fails the comparison.
            shown << line;
        }
        EXPECT_EQ(shown, c.marks) << c.caption;
        // The tips are compared in the cell's own order. inTransit is expected to have none, as
        // its cases list no tips.
        QStringList tips;
        for (const auto& [part, tip] : cell.toolTips)
            tips << tip;
        EXPECT_EQ(tips, c.tips) << c.caption;
        // Each tip must also be in the accessible text, which screen readers use. The optional is
        // only followed for cells that have a tip.
        for (const QString& tip : tips)
            EXPECT_TRUE(cell.accessibleText->contains(tip)) << c.caption;
        rows << sheet.add(cellsOf(std::move(cell), c.caption));
    }
    sheet.shoot(QStringLiteral("service_painted_cells_stores"));
    // The tenant's name is left out of a store named after it; an inactive one says so in the muted colour.
    const ListCellPart* first = rows[0]->part(QStringLiteral("storeName"));
    // Row 0 is the store "Demo Sport Storgata" with the tenant name "Demo Sport", so "Storgata" is
    // left.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, QStringLiteral("Storgata"));
    const ListCellPart* inactive = rows.last()->part(QStringLiteral("storeName"));
    ASSERT_NE(inactive, nullptr);
    EXPECT_EQ(inactive->text, QStringLiteral("Hamar Outlet Inactive"));
    // The part's text joins its runs: the name first, then the word for inactive with a style of
    // its own.
    ASSERT_EQ(inactive->runs.size(), 2);
    EXPECT_EQ(inactive->runs[1].style.color, mutedText());
    // The pin under the pointer tells where the case is.
    const QPoint pin = rows[3]->partRect(QStringLiteral("caseIsHere")).center();
    // The rows are in the order of the cases, so index 3 is "workshop Bryggen, at the store". The
    // tip belongs to the pin alone: the store's name beside it must give an empty one. Adding a
    // case before this one shifts the indexes used here.
    EXPECT_EQ(rows[3]->toolTipAt(pin), QStringLiteral("The case is at Storgata now"));
    EXPECT_EQ(rows[3]->toolTipAt(rows[3]->partRect(QStringLiteral("storeName")).center()), QString());
    // "On its way" in the accent colour at weight 500.
    const ListCellPart* onItsWay = rows[1]->part(QStringLiteral("inTransit"));
    ASSERT_NE(onItsWay, nullptr);
    EXPECT_EQ(onItsWay->style.color, ThemeManager::instance().palette().accent);
    EXPECT_EQ(onItsWay->style.fontWeight, 500);
}

// Checks the day, the time and the clock glyph, whose colours are decided separately for the day
// and the time.
TEST(ServiceOrderPaintedCellsTest, ReadyDatesSayTheDayAndTimeInTheUrgencysColour)
{
    // An order with just the two fields these cases vary. It counts as in progress unless told
    // otherwise.
    const auto readyAt = [](std::optional<api::DateTime> estimate,
                            ServiceStateENUM state = ServiceStateENUM::inProgress) {
        ServiceOrder o;
        o.serviceState = state;
        o.readyAtEstimate = estimate;
        return o;
    };
    const QColor muted = mutedText();
    struct Case {
        const char* caption;
        ServiceOrder serviceOrder;
        QString day;
        QColor dayColor;
        QString time;
        QColor timeColor;
        char32_t clock;
    };
    // Estimates are in UTC and the expected texts in Oslo time, with now at 10:00. 14:30 UTC reads
    // 15:30 and colours only the day; 9:40 UTC is 40 minutes ahead and colours the time too; 7:00
    // UTC has passed, so both are red and the glyph changes. 22:59:59 UTC on the 12th is 23:59:59
    // in Oslo, shown as "End of day". An order ready for pickup stays muted even when its time has
    // passed.
    const Case cases[] = {
        {"today, later", readyAt(api::DateTime::utc(2026, 3, 11, 14, 30)), "Today", kAmber, "15:30", muted, 0xE8B5},
        {"soon", readyAt(api::DateTime::utc(2026, 3, 11, 9, 40)), "Today", kAmber, "10:40", kAmber, 0xE8B5},
        {"overdue", readyAt(api::DateTime::utc(2026, 3, 11, 7, 0)), "Today", kRed, "08:00", kRed, 0xE002},
        {"tomorrow, end of day", readyAt(api::DateTime::utc(2026, 3, 12, 22, 59, 59)), "Tomorrow", kAmber, "End of day",
         muted, 0xE8B5},
        {"ready for pickup, past", readyAt(api::DateTime::utc(2026, 3, 10, 15, 0), ServiceStateENUM::readyForPickup),
         "", muted, "16:00", muted, 0xE8B5},
    };
    PaintedCellRows sheet;
    for (const Case& c : cases) {
        // Now and the zone are passed in, so the result does not depend on the clock or zone of
        // the machine running the test.
        GlobalPaintedTableCell cell = P::readyDate(place(3), c.serviceOrder, kPaintedNow, kPaintedOslo);
        const ListCellPart* day = cell.block.part(QStringLiteral("readyDay"));
        const ListCellPart* time = cell.block.part(QStringLiteral("readyTime"));
        const ListCellPart* clock = cell.block.part(QStringLiteral("readyClock"));
        ASSERT_TRUE(day && time && clock) << c.caption;
        // An empty day in a case means that its text is not compared; the part must still be there
        // and have the right colour.
        if (!c.day.isEmpty()) {
            EXPECT_EQ(day->text, c.day) << c.caption;
        }
        EXPECT_EQ(day->style.color, c.dayColor) << c.caption;
        EXPECT_EQ(time->text, c.time) << c.caption;
        EXPECT_EQ(time->style.color, c.timeColor) << c.caption;
        EXPECT_EQ(clock->glyph, c.clock) << c.caption;
        // The clock follows the time's colour, not the day's.
        EXPECT_EQ(clock->glyphColor, c.timeColor) << c.caption;
        sheet.add(cellsOf(std::move(cell), c.caption));
    }
    // Without an estimate the cell holds one line with the empty value, and no day, time or clock.
    GlobalPaintedTableCell none = P::readyDate(place(3), readyAt(std::nullopt), kPaintedNow, kPaintedOslo);
    EXPECT_EQ(partNames(none), QList<QStringList>{{QStringLiteral("emptyValue")}});
    sheet.add(cellsOf(std::move(none), "no estimate"));
    sheet.shoot(QStringLiteral("service_painted_cells_ready"));
}

// Checks when a service type gets an icon, whether it is a glyph or a picture, and that either is
// drawn in the text's colour.
TEST(ServiceOrderPaintedCellsTest, TheServiceTypesIconIsDrawnInTheTextColourBeforeTheName)
{
    const QColor text = rowStyle().color;
    struct Case {
        const char* caption;
        std::optional<QString> iconName;
        QString name;
        bool icon;
        bool picture;
    };
    // A key without an icon of its own still gets one, while an empty key and a missing one get
    // none. The icon does not depend on the name: the last case keeps it in front of the empty
    // value.
    const Case cases[] = {
        {"symbol", QStringLiteral("bike"), QStringLiteral("Bicycle repair"), true, false},
        {"picture", QStringLiteral("guitar"), QStringLiteral("Guitar setup"), true, true},
        {"key without its own icon", QStringLiteral("anvil"), QStringLiteral("Engraving"), true, false},
        {"no icon name", QString(), QStringLiteral("Warranty claim"), false, false},
        {"unknown type", std::nullopt, QStringLiteral("Old type, since removed"), false, false},
        {"no name", QStringLiteral("bike"), QString(), true, false},
    };
    PaintedCellRows sheet;
    QList<GlobalPaintedTableRowWidget*> rows;
    for (const Case& c : cases) {
        GlobalPaintedTableCell cell = P::serviceType(place(), c.iconName, c.name, rowStyle());
        const ListCellPart* icon = cell.block.part(QStringLiteral("serviceTypeIcon"));
        EXPECT_EQ(icon != nullptr, c.icon) << c.caption;
        // Only a picture is drawn over its part's room; a symbol is the part's own glyph.
        EXPECT_EQ(bool(cell.paintOver), c.picture) << c.caption;
        if (icon) {
            // A picture's part is hidden but still takes up its room, which paintOver then draws
            // in. That is why the size and gap checks below hold for both kinds.
            EXPECT_EQ(icon->hidden, c.picture) << c.caption;
        }
        if (c.name.isEmpty()) {
            EXPECT_NE(cell.block.part(QStringLiteral("emptyValue")), nullptr) << c.caption;
        } else {
            ASSERT_NE(cell.block.part(QStringLiteral("serviceTypeName")), nullptr) << c.caption;
            EXPECT_EQ(cell.block.part(QStringLiteral("serviceTypeName"))->text, c.name) << c.caption;
        }
        rows << sheet.add(cellsOf(std::move(cell), c.caption));
    }
    sheet.shoot(QStringLiteral("service_painted_cells_service_types"));
    // The rows were added in the order of the cases, so one index serves both lists.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        if (!cases[i].icon)
            continue;
        GlobalPaintedTableRowWidget* row = rows[i];
        const QRect icon = row->partRect(QStringLiteral("serviceTypeIcon"));
        EXPECT_EQ(icon.size(), QSize(16, 16)) << cases[i].caption;
        const QString nameOf =
            cases[i].name.isEmpty() ? QStringLiteral("emptyValue") : QStringLiteral("serviceTypeName");
        // QRect's right() is the last pixel inside, hence the extra 1: an icon from 208 to 223 and
        // a name starting at 232 leave 232 - 223 - 1 = 8 px.
        EXPECT_EQ(row->partRect(nameOf).left() - icon.right() - 1, 8) << cases[i].caption;
        // Drawn in the name's colour, nothing of another hue.
        const QImage image = row->grab().toImage();
        // Thin antialiased strokes: near the colour, not all of it.
        EXPECT_GE(pixelsNear(image, icon, text, 3 * 110), 6) << cases[i].caption;
        // A tighter limit than the line before, 48 a channel on average instead of 110, so that at
        // least one pixel comes close to the full colour.
        EXPECT_GE(pixelsNear(image, icon, text, 3 * 48), 1) << cases[i].caption;
        int other = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // Counts clearly coloured pixels on Qt's 0 to 255 scales. A grey has saturation 0
                // and passes; a green such as (46, 125, 50) has about 161 and would be counted.
                // Very dark pixels are left out, as a tiny difference between their channels
                // already gives a high saturation.
                other += p.saturation() > 60 && p.value() > 40;
            }
        EXPECT_EQ(other, 0) << cases[i].caption;
    }
}

// Checks three things that must agree for a text in a given width: how many lines it takes,
// whether it counts as cut, and whether a tooltip shows it whole.
TEST(ServiceOrderPaintedCellsTest, TextsBreakOnlyBetweenWordsAndOneCutShortReadsWholeInItsTip)
{
    // The workspace's columns at 1280 px: about 110 px for the type and the status.
    const P::Place narrow{columnWidth(110), QMargins(8, 4, 8, 4)};
    // The margins leave 284 px here and 94 px in the narrow place. The type's icon and gap take
    // another 24 px, so its name has about 70 px in the narrow one.
    const P::Place wide{columnWidth(300), QMargins(8, 4, 8, 4)};
    const QColor orange(QStringLiteral("#EF6C00"));
    using Pay = ServiceOrderPaymentStateENUM;
    struct Case {
        const char* caption;
        GlobalPaintedTableCell cell;
        const char* part;
        QString text;
        int lines;
        bool cut;
    };
    const QString bike = QStringLiteral("Sykkelservice");
    const QString external = QStringLiteral("Hos eksternt verksted");
    std::vector<Case> cases;
    // A word is not broken inside, so a single word too wide for the room stays on one line and is
    // cut, even where two lines are allowed.
    cases.push_back({"a type's one word wider than its room",
                     P::serviceType(narrow, QStringLiteral("bike"), bike, rowStyle()), "serviceTypeName", bike, 1,
                     true});
    cases.push_back({"a type that fits", P::serviceType(wide, QStringLiteral("bike"), bike, rowStyle()),
                     "serviceTypeName", bike, 1, false});
    cases.push_back({"a status over two lines", P::status(narrow, external, orange, false, 2, std::nullopt, false),
                     "statusName", external, 2, false});
    // The same text and width as the case before, but with one line allowed because the payment
    // chip comes under it, so it is cut instead of wrapped.
    cases.push_back({"a status on one line over its payment",
                     P::status(narrow, external, orange, false, 1, Pay::unpaid, false), "statusName", external, 1,
                     true});
    cases.push_back({"a customer's one long word",
                     P::text(narrow, QStringLiteral("customer"), QStringLiteral("Fjordkantenkafeen"), rowStyle()),
                     "customer", QStringLiteral("Fjordkantenkafeen"), 1, true});
    cases.push_back({"a title over two lines",
                     P::text(narrow, QStringLiteral("title"), QStringLiteral("Bremsene hviner"), rowStyle()), "title",
                     QStringLiteral("Bremsene hviner"), 2, false});
    PaintedCellRows sheet;
    QList<GlobalPaintedTableRowWidget*> rows;
    // Moves only the cell out of each case; the caption, part name, text and expected values are
    // still read in the loop below.
    for (Case& c : cases)
        rows << sheet.add(cellsOf(std::move(c.cell), c.caption));
    sheet.shoot(QStringLiteral("service_painted_cells_word_breaks"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Case& c = cases.at(size_t(i));
        GlobalPaintedTableRowWidget* row = rows.at(i);
        const QString name = QString::fromLatin1(c.part);
        const QRect at = row->partRect(name);
        // The font comes from the part itself, since a chip's text differs from a row's. The check
        // below adds half a line before dividing, which rounds to whole lines: with lines of 16
        // px, a chip 22 px high gives (22 + 8) / 16 = 1 and a text of 32 px gives 40 / 16 = 2.
        const QFontMetrics fm(row->paintedCell(1).block.part(name)->style.toFont());
        // Lines of the text itself: a chip's padding is less than one more line.
        EXPECT_EQ((at.height() + fm.height() / 2) / fm.lineSpacing(), c.lines) << c.caption;
        // The cut is judged against the room inside the cell's margins as laid out, and the
        // tooltip below has to agree: the whole text when cut, an empty one when it fits.
        const QRect box = row->contentRect(1);
        EXPECT_EQ(row->paintedCell(1).block.partCut(name, box.size()), c.cut) << c.caption;
        EXPECT_EQ(row->toolTipAt(at.center()), c.cut ? c.text : QString()) << c.caption;
    }
}

} // namespace service_order_painted_cells_tests
