/*
 * Tests the calendar widget in its two modes, and the stepper widget that shows how far a process
 * has come. A calendar test starts a task that opens the calendar in a dialog or a popover, sends
 * the input that closes it, and only then runs the task to read the chosen date, or nothing if it
 * was dismissed. The clock is fixed at 12 March 2024 for these tests, so what counts as today does
 * not depend on the day they run. The stepper tests mostly need no window: they ask the widget for
 * its states and label positions or compare its pixels with a circle drawn by hand. The last test
 * goes through each palette and takes pictures of both widgets.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "palette_screens.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/calendar.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/popover.h"
#include "widgets/stepper.h"
#include <QLabel>

using namespace tallyra;

namespace {

// Finds the table inside Qt's calendar by the object name that Qt gives it. The day cells have no
// public access in QCalendarWidget, so clicks and focus go to this table.
QTableView* monthCells(GlobalCalendarWidget* calendar)
{
    return calendar->calendarView()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}

// Clicks the cell of a day between the 14th and the 22nd (no other month's day shows that number).
void clickMidMonthDay(GlobalCalendarWidget* calendar, int day)
{
    QTableView* view = monthCells(calendar);
    QAbstractItemModel* model = view->model();
    // Starts at 1 in both directions: Qt keeps the weekday names in row 0 and the week numbers in
    // column 0, and a week number such as 20 would otherwise be taken for the day.
    for (int r = 1; r < model->rowCount(); ++r)
        for (int c = 1; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            if (index.data().toInt() == day) {
                // visualRect() is in the viewport's coordinates, so the click is sent to the
                // viewport and not to the table.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                return;
            }
        }
    // Marks the test as failed but lets it go on, so the message names the day that was not found.
    ADD_FAILURE() << "no cell for day " << day;
}

// The calendar in a dialog of the window, as the date field's button opens it.
class CalendarTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        test::KeyRouterTest::SetUp();
        window.resize(1000, 700);
        page = new QLineEdit(&window);
        test::showActive(&window);
        // Gives the page the focus first, so a test can tell that the calendar takes it over when
        // it opens.
        page->setFocus();
    }
    void TearDown() override
    {
        // The layers go first, while the window and the key handling of the base fixture are still
        // in place.
        DialogHost::of(&window)->closeAll();
        test::KeyRouterTest::TearDown();
    }
    // No coroutine itself: the calendar is built and stored before the task is returned, so a test
    // can use it at once. The stored pointer is for the dialog opened last, and each call replaces
    // it.
    QCoro::Task<std::optional<QVariant>> openSelect(GlobalCalendarOptions options)
    {
        calendar = new GlobalCalendarWidget(std::move(options));
        auto* dialog = new GlobalDialog({.dialogTitle = QStringLiteral("Choose date")}, calendar);
        return openLayer(&window, dialog->makeLayer());
    }
    // Keeps "closed without a date" as nullopt, instead of turning it into an invalid QDate.
    static std::optional<QDate> dateOf(const std::optional<QVariant>& v)
    {
        return v ? std::optional<QDate>(v->toDate()) : std::nullopt;
    }

    // Declared before the window and therefore destroyed after it, so the widgets have this clock
    // for their whole life.
    ScopedVirtualClock clock{QDateTime(QDate(2024, 3, 12), QTime(9, 0))};
    QWidget window;
    QLineEdit* page = nullptr;
    GlobalCalendarWidget* calendar = nullptr;
};

TEST_F(CalendarTest, OkWithoutATapReturnsTheInitialDateAndCancelNothing)
{
    auto task = openSelect({.initialDate = QDate(2024, 3, 8)});
    // The click comes before runTask(): it closes the dialog, so the task has a result to deliver
    // when it is run.
    QTest::mouseClick(calendar->okButton(), Qt::LeftButton);
    EXPECT_EQ(dateOf(test::runTask(std::move(task))), QDate(2024, 3, 8));

    // The first task was moved away when it was run, so the variable can take a second one; this
    // also builds a new calendar.
    task = openSelect({.initialDate = QDate(2024, 3, 8)});
    QTest::mouseClick(calendar->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dateOf(test::runTask(std::move(task))), std::nullopt);
}

TEST_F(CalendarTest, ATapOrEnterOnADaySelectsItInSelectMode)
{
    auto task = openSelect({.initialDate = QDate(2024, 3, 8)});
    EXPECT_EQ(QApplication::focusWidget(), monthCells(calendar)) << "the calendar takes focus when shown";
    clickMidMonthDay(calendar, 20);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 20));
    // Puts the focus back on the days after the mouse click, because the arrow keys below act on
    // the table.
    monthCells(calendar)->setFocus();
    // Down moves one week, from the 20th to the 27th, but only the marked day; the selection
    // follows with Return.
    test::tap(Qt::Key_Down);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 20)) << "moving the day selects nothing";
    test::tap(Qt::Key_Return);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 27));
    QTest::mouseClick(calendar->okButton(), Qt::LeftButton);
    EXPECT_EQ(dateOf(test::runTask(std::move(task))), QDate(2024, 3, 27));
}

TEST_F(CalendarTest, ArrowLeftAndRightPageTheMonthFromItsFirstDay)
{
    // The 31st is chosen because February has no such day. Paging goes to the first of the month,
    // so no date has to be cut short.
    auto task = openSelect({.initialDate = QDate(2025, 1, 31)});
    test::tap(Qt::Key_Right);
    EXPECT_EQ(calendar->calendarViewDate(), QDate(2025, 2, 1));
    EXPECT_EQ(calendar->calendarView()->monthShown(), 2);
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 1, 31)) << "paging keeps the selection";
    // From February the first press shows January and the second December, so the year falls from
    // 2025 to 2024 as well.
    test::tap(Qt::Key_Left);
    test::tap(Qt::Key_Left);
    EXPECT_EQ(calendar->calendarViewDate(), QDate(2024, 12, 1)) << "Arrow Left in January shows December before";
    EXPECT_EQ(calendar->calendarView()->yearShown(), 2024);
    // Escape returns nothing although a date is still selected: only OK hands over the selection.
    test::tap(Qt::Key_Escape);
    EXPECT_EQ(dateOf(test::runTask(std::move(task))), std::nullopt);
}

TEST_F(CalendarTest, TheHeaderShowsTheMonthAndYearOnATouchScreenAsOnAKeyboardOne)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "keyboard");
        // Set before the calendar is built, so that it is created for the mode under test.
        AppSizesScaler::instance().setTouchMode(touch);
        auto task = openSelect({.initialDate = QDate(2027, 1, 14)});
        test::pumpEvents(5);
        auto* title = calendar->findChild<QLabel*>(QStringLiteral("calendarMonthTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QStringLiteral("Januar 2027"));
        EXPECT_TRUE(title->isVisibleTo(&window));
        // The title must have room for its whole text, since a label that is too narrow would be
        // cut off.
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
        // A title in the colour of its background would pass the checks on text and visibility and
        // still not be readable.
        EXPECT_NE(title->palette().color(QPalette::WindowText),
                  title->parentWidget()->palette().color(QPalette::Window));
        if (touch)
            test::screenshot(calendar->window(), QStringLiteral("calendar_touch_month_title"));
        test::tap(Qt::Key_Right);
        EXPECT_EQ(title->text(), QStringLiteral("Februar 2027"));
        // Closes this round's dialog, so the next mode opens its own; running the task afterwards
        // lets it finish.
        test::tap(Qt::Key_Escape);
        test::runTask(std::move(task));
    }
    // Touch mode and language belong to shared instances that outlive the test, so both are put
    // back for the tests that run after it.
    AppSizesScaler::instance().setTouchMode(false);
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
}

TEST_F(CalendarTest, ViewModeKeepsItsSelectionAndCloseCalendarClosesThePopover)
{
    // The builder stores the calendar in the fixture, so the helpers can reach it as they do in a
    // dialog.
    auto task = GlobalPopover::show(page, [this](GlobalPopover*) {
        calendar = new GlobalCalendarWidget({.initialDate = QDate(2024, 3, 12), .mode = CalendarMode::view});
        return calendar;
    });
    EXPECT_EQ(calendar->width(), 300);
    // View mode has no OK button at all; it has a close button in its place.
    EXPECT_EQ(calendar->okButton(), nullptr);
    clickMidMonthDay(calendar, 18);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 12)) << "a tap in view mode changes nothing";
    QTest::mouseClick(calendar->closeButton(), Qt::LeftButton);
    // Closing the view gives no value, even though the calendar has a selected date.
    EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
}

TEST_F(CalendarTest, ClosedDaysAreMarkedAndTheSelectedOneInTheHeaderColour)
{
    // 10 March 2024 is a Sunday, so the selected day becomes a closed one as soon as the rule
    // below is set.
    auto task = openSelect({.initialDate = QDate(2024, 3, 10)});
    EXPECT_FALSE(calendar->legend()->isVisibleTo(calendar)) << "no closed days known: no legend";
    EXPECT_EQ(calendar->closedMarkColor(QDate(2024, 3, 17)), std::nullopt);
    // Set while the calendar is already open: the legend and the marks have to follow without
    // building it again.
    calendar->setClosedDayPredicate([](const QDate& d) { return d.dayOfWeek() == Qt::Sunday; });
    EXPECT_TRUE(calendar->legend()->isVisibleTo(calendar));
    const ColorTheme& c = ThemeManager::instance().palette();
    // The selected closed day has a mark in another colour than the 17th, a Sunday that is not
    // selected; the 18th, a Monday, has none.
    EXPECT_EQ(calendar->closedMarkColor(QDate(2024, 3, 10)), std::optional<QColor>(c.onHeader));
    EXPECT_EQ(calendar->closedMarkColor(QDate(2024, 3, 17)), std::optional<QColor>(c.warning));
    EXPECT_EQ(calendar->closedMarkColor(QDate(2024, 3, 18)), std::nullopt);
    EXPECT_DOUBLE_EQ(calendar->closedMarkTop(), 37.0);
    EXPECT_EQ(calendar->rowHeight(), 52);
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(task));
}

TEST_F(CalendarTest, PagingStopsAtTheFirstAndLastMonth)
{
    auto task =
        openSelect({.initialDate = QDate(2024, 3, 10), .firstDate = QDate(2024, 2, 15), .lastDate = QDate(2024, 4, 2)});
    // The first press goes from March to February and the second has no effect. The view then
    // stands on 1 February although the first date is the 15th, so the limit works by month and
    // not by day.
    test::tap(Qt::Key_Left);
    test::tap(Qt::Key_Left);
    EXPECT_EQ(calendar->calendarViewDate(), QDate(2024, 2, 1));
    // Two of the four presses reach March and April; the other two must leave the view on April.
    for (int i = 0; i < 4; ++i)
        test::tap(Qt::Key_Right);
    EXPECT_EQ(calendar->calendarViewDate(), QDate(2024, 4, 1));
    test::tap(Qt::Key_Escape);
    test::runTask(std::move(task));
}

TEST(StepperTest, StepsBeforeTheActiveOneAreFinishedAndOnlyItsLineTextShows)
{
    // Each step has a symbol, a label and a line text. The first argument is the index of the
    // active step, counted from 0.
    const GlobalStepperWidget stepper(
        2,
        {{{ViewGlyph::edit}, QStringLiteral("Draft"), QStringLiteral("created")},
         {{ViewGlyph::sms}, QStringLiteral("Sent"), QStringLiteral("sent")},
         {{ViewGlyph::swapHorizontal}, QStringLiteral("Shipped"), QStringLiteral("on the way")},
         {{ViewGlyph::check}, QStringLiteral("Received"), QString()}});
    using S = GlobalStepperWidget::StepState;
    // With step 2 active, steps 0 and 1 are finished and step 3 is still to come. The line texts
    // of the finished steps exist but stay hidden.
    const S expected[] = {S::finished, S::finished, S::active, S::upcoming};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stepper.stateOf(i), expected[i]) << i;
        EXPECT_EQ(stepper.isLineTextShown(i), i == 2) << i;
    }
    // With no active step nothing counts as finished, so even the first step is upcoming.
    const GlobalStepperWidget none(-1,
                                   {{{ViewGlyph::edit}, QStringLiteral("Draft"), QString()},
                                    {{ViewGlyph::check}, QStringLiteral("Done"), QString()}});
    EXPECT_EQ(none.stateOf(0), S::upcoming) << "-1: nothing reached";
    EXPECT_EQ(none.stateOf(1), S::upcoming);
}

TEST(StepperTest, ALabelWiderThanTheCircleAtEitherEndStaysInsideTheRow)
{
    // The return's four steps in German at the width a 1280 wide dialog gives them.
    GlobalStepperWidget stepper(1,
                                {{{ViewGlyph::edit}, QStringLiteral("Neu"), QString()},
                                 {{ViewGlyph::sms}, QStringLiteral("Wartet auf Genehmigung"), QString()},
                                 {{ViewGlyph::swapHorizontal}, QStringLiteral("An Lieferanten gesendet"), QString()},
                                 {{ViewGlyph::check}, QStringLiteral("Abgeschlossen"), QString()}});
    // The height is derived from the width, so the row gets the size it would ask for in a layout
    // of that width.
    stepper.resize(1192, stepper.heightForWidth(1192));
    const QFont font = ThemeManager::instance().theme().textTheme.bodyMedium.toFont();
    // Only the two ends can leave the row, because a label in the middle has neighbours on both
    // sides.
    for (int i : {0, 3}) {
        SCOPED_TRACE(i);
        const QRectF at = stepper.labelRect(i);
        EXPECT_GE(at.left(), 0);
        EXPECT_LE(at.right(), stepper.width());
        // The label's rectangle is in scaled pixels and the font is measured unscaled, so the
        // width is divided by the scale first. At a scale of 1.25 a rectangle 250 wide has room
        // for 200 px of text.
        EXPECT_GE(at.width() / stepper.scale(), QFontMetricsF(font).horizontalAdvance(stepper.steps().at(i).label));
    }
    // The last label ends at the row's end; one that fits stays centred under its circle.
    EXPECT_NEAR(stepper.labelRect(3).right(), stepper.width(), 2);
    // In unscaled units the second circle's centre lies after the first circle (60), the gap (220)
    // and half of its own width (30), so at 310.
    EXPECT_NEAR(stepper.labelRect(1).center().x(), (60 + 220 + 30) * stepper.scale(), 1);
}

TEST(StepperTest, AStepsCircleHoldsItsSymbolFromTheSymbolsFont)
{
    // The reference picture needs the real symbols font; with a fallback font the comparison would
    // say nothing.
    const std::optional<QFont> font = symbolIconFont(26);
    ASSERT_TRUE(font) << "the symbols font comes with the build";
    const ColorTheme& c = ThemeManager::instance().palette();
    for (const char32_t glyph : {ViewGlyph::check, ViewGlyph::swapHorizontal, ViewGlyph::print}) {
        SCOPED_TRACE(int(glyph));
        // One active step at its natural size: the circle is 60 across, the symbol in primary on the surface.
        GlobalStepperWidget stepper(0, {{{glyph}, QStringLiteral("Step"), QString()}});
        // At its own size hint the step is drawn unscaled, so its circle matches the 60 by 60
        // reference pixel for pixel.
        stepper.resize(stepper.sizeHint());
        // Both pictures use the same format without alpha, so their channels can be compared
        // directly.
        const QImage drawn = stepper.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(60, 60, QImage::Format_RGB32);
        expected.fill(c.surface);
        {
            // The braces around this block end the painter before the image is read.
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(*font);
            p.setPen(c.primary);
            p.drawText(QRectF(0, 0, 60, 60), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
        }
        // Inside the outline: the same pixels, and the symbol leaves real ink.
        int ink = 0;
        int differing = 0;
        for (int y = 8; y < 52; ++y)
            for (int x = 8; x < 52; ++x) {
                // Keeps to a disc of radius 22 around the centre (30, 30), inside the circle's
                // outline. The pixel (8, 30) lies exactly on the limit and counts; (8, 8) is
                // outside and is skipped.
                if ((x - 30) * (x - 30) + (y - 30) * (y - 30) > 22 * 22)
                    continue;
                const QColor want = expected.pixelColor(x, y);
                const QColor got = drawn.pixelColor(x, y);
                if (want != c.surface)
                    ++ink;
                // Adds the differences of the three channels and ignores sums up to 60, which
                // leaves room for slightly different smoothing at the glyph's edges.
                if (std::abs(want.red() - got.red()) + std::abs(want.green() - got.green())
                        + std::abs(want.blue() - got.blue())
                    > 60)
                    ++differing;
            }
        // If the font had no such glyph, two empty circles would match; the least amount of ink
        // rules that out.
        EXPECT_GT(ink, 40);
        // Fewer than a tenth of the inked pixels may differ: with 400 pixels of ink at most 39 are
        // allowed.
        EXPECT_LT(differing, ink / 10) << ink << " pixels of ink";
    }
}

TEST(StepperTest, AFinishedStepsIconReadsOnItsFillInEveryTheme)
{
    test::forEachPalette([](const QString& theme) {
        const QColor fill = ThemeManager::instance().palette().primary;
        // Lays the icon's colour over the fill first, because a translucent colour is seen only as
        // that mixture.
        const QColor icon = ColorUtils::applyOverlayColor(fill, GlobalStepperWidget::finishedIconColor());
        // Lightness runs from 0 to 255, so a difference of more than 90 is over a third of the
        // range.
        EXPECT_GT(std::abs(icon.lightness() - fill.lightness()), 90) << theme.toStdString();
    });
}

TEST_F(CalendarTest, Screenshots)
{
    // Sundays are closed, and so is Friday 29 March 2024, which shows that the rule can name
    // single dates as well.
    auto closed = [](const QDate& d) { return d.dayOfWeek() == Qt::Sunday || d == QDate(2024, 3, 29); };
    // An ASSERT in this function object returns from the current palette's round only; the rounds
    // after it still run.
    test::forEachPalette([&](const QString& theme) {
        // Select mode: the 17th, a Sunday, selected and marked closed, as Good Friday is; the legend,
        // OK and Cancel.
        auto task = openSelect({.initialDate = QDate(2024, 3, 17), .closedDayPredicate = closed});
        EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 17));
        EXPECT_EQ(calendar->calendarViewDate().month(), 3);
        for (const QDate& day : {QDate(2024, 3, 17), QDate(2024, 3, 29)})
            EXPECT_TRUE(calendar->closedMarkColor(day).has_value()) << day.toString(Qt::ISODate).toStdString();
        // The 28th, a Thursday beside the closed Friday, is the counterexample: the mark must not
        // spread to an open day.
        EXPECT_FALSE(calendar->closedMarkColor(QDate(2024, 3, 28)).has_value());
        EXPECT_TRUE(calendar->legend()->isVisible());
        ASSERT_NE(calendar->okButton(), nullptr);
        EXPECT_TRUE(calendar->okButton()->isVisible());
        EXPECT_TRUE(calendar->cancelButton()->isVisible());
        EXPECT_EQ(calendar->closeButton(), nullptr);
        test::expectShown(&window, QStringLiteral("calendar_select"),
                          {AppLocalizations::current().calendarClosedDay(), QStringLiteral("OK")});
        test::screenshot(&window, QStringLiteral("calendar_select_") + theme);
        // Closes the dialog without an answer, and the task is then run to its end, so nothing
        // from this palette is left open for the next picture.
        DialogHost::of(&window)->closeAll();
        test::runTask(std::move(task));

        // View mode: the selection kept, Close calendar in place of OK and Cancel.
        GlobalCalendarWidget* viewed = nullptr;
        // The builder runs while the popover is being opened, so the pointer is already set when
        // show() returns.
        auto popover = GlobalPopover::show(page, [&](GlobalPopover*) {
            return viewed = new GlobalCalendarWidget(
                       {.initialDate = QDate(2024, 3, 12), .mode = CalendarMode::view, .closedDayPredicate = closed});
        });
        ASSERT_NE(viewed, nullptr);
        EXPECT_EQ(viewed->selectedDate(), QDate(2024, 3, 12));
        // The 12th is a Tuesday, so the rule leaves it unmarked although it is the selected day.
        EXPECT_FALSE(viewed->closedMarkColor(QDate(2024, 3, 12)).has_value());
        EXPECT_EQ(viewed->okButton(), nullptr);
        ASSERT_NE(viewed->closeButton(), nullptr);
        EXPECT_TRUE(viewed->closeButton()->isVisible());
        test::screenshot(&window, QStringLiteral("calendar_view_") + theme);
        DialogHost::of(&window)->closeAll();
        test::runTask(std::move(popover));

        QWidget stepperPage;
        stepperPage.resize(900, 160);
        // Makes the page paint its own background, so the picture shows the steps on the palette's
        // window colour.
        stepperPage.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&stepperPage);
        column->addWidget(new GlobalStepperWidget(
            2,
            {{{ViewGlyph::edit}, QStringLiteral("Draft"), QStringLiteral("created")},
             {{ViewGlyph::sms}, QStringLiteral("Sent"), QStringLiteral("sent")},
             {{ViewGlyph::swapHorizontal}, QStringLiteral("Shipped"), QStringLiteral("on the way")},
             {{ViewGlyph::check}, QStringLiteral("Received"), QString()}}));
        column->addStretch();
        test::showActive(&stepperPage);
        // Two steps done, the third active with its line text, the last to come.
        auto* stepper = stepperPage.findChild<GlobalStepperWidget*>();
        ASSERT_NE(stepper, nullptr);
        EXPECT_EQ(stepper->stateOf(1), GlobalStepperWidget::StepState::finished);
        EXPECT_EQ(stepper->stateOf(2), GlobalStepperWidget::StepState::active);
        EXPECT_EQ(stepper->stateOf(3), GlobalStepperWidget::StepState::upcoming);
        EXPECT_TRUE(stepper->isLineTextShown(2));
        test::screenshot(&stepperPage, QStringLiteral("stepper_") + theme);
    });
}

} // namespace
