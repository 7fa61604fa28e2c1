/*
 * Tests a date field made of day, month and year parts by typing key by key, clicking and choosing
 * from its calendar. Each keystroke rebuilds one value text from the three parts, and that text
 * decides whether the field reports a date, no date or an invalid entry. The fixture records those
 * reports in lists, and the tests compare them with the focus, the value text and the shown error.
 * A virtual clock fixes today, which short years and the calendar's default bounds depend on. Two
 * tables first check the text and range rules without a field.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "palette_screens.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/calendar.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Types digits and letters key by key into the focused control.
void typeDateKeys(const QString& keys)
{
    // Maps a digit or an ASCII letter to its Qt key by its distance from 0 or A: "7" gives Key_0 +
    // 7, and "c" gives Key_A + 2. Other characters, such as the dots of a date, would come out as
    // unrelated keys. Each tap goes to whatever has the focus at that moment, so one string can
    // run on through several parts.
    for (const QChar ch : keys) {
        const Qt::Key key =
            ch.isDigit() ? Qt::Key(Qt::Key_0 + ch.digitValue()) : Qt::Key(Qt::Key_A + (ch.toLower().unicode() - u'a'));
        test::tap(key);
    }
}

// One row: what is typed into a part of this kind, and the piece it adds to the value text. The
// typed text also labels a failure.
struct DatePartCase {
    DateTextInputComponent::Kind kind;
    const char* typed;
    const char* expected;
};

TEST(DateTextInputComponentTest, PartsBecomeTheirPieceOfTheValueText)
{
    // Short years are filled up from the current year, so the expected values hold for 2025: "24"
    // takes its "20", and "2" takes its "202" to give 2022.
    ScopedVirtualClock clock(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    using K = DateTextInputComponent::Kind;
    const DatePartCase cases[] = {
        {K::dayOrMonth, "15", "15"},
        {K::dayOrMonth, "7", "07"},
        {K::dayOrMonth, "", "00"},
        {K::year, "2024", "2024"},
        {K::year, "24", "2024"},
        {K::year, "2", "2022"},
        {K::year, "", "0000"},
        // Three digits are no year yet; completing them from the current year would give 2202.
        {K::year, "202", "202 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTextInputComponent({c.kind, QString::fromLatin1(c.typed)}).dateString(),
                  QString::fromLatin1(c.expected))
            << c.typed;
    // Empty means blanks, zeros or no text at all. A single digit other than zero, as in
    // 01.00.0000, already makes the text an entry, though not yet a date.
    EXPECT_TRUE(isDateStringEmpty(QStringLiteral("  .  .    ")));
    EXPECT_TRUE(isDateStringEmpty(QStringLiteral("00.00.0000")));
    EXPECT_TRUE(isDateStringEmpty(std::nullopt));
    EXPECT_FALSE(isDateStringEmpty(QStringLiteral("01.00.0000")));
}

// One row: the field's text and optional bounds, then the day the calendar should open on and the
// bounds it should offer.
struct PickerRangeCase {
    const char* what;
    const char* text;
    std::optional<QDate> first, last;
    QDate initial, expectedFirst, expectedLast;
};

TEST(DatePickerButtonTest, TheCalendarOpensOnTheTypedDateWithinBoundsThatTakeItIn)
{
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    // With today at 5 January 2026 and no bounds given, the range runs from 1 January 2025 to 1
    // January 2028. A typed date outside the range widens only the bound it passes: 2 February
    // 2020 becomes the first day, while the last stays at 1 January 2028.
    const PickerRangeCase cases[] = {
        {"no date typed: today", "  .  .    ", std::nullopt, std::nullopt, {2026, 1, 5}, {2025, 1, 1}, {2028, 1, 1}},
        {"the given bounds",
         "15.03.2026",
         QDate(2026, 3, 1),
         QDate(2026, 4, 30),
         {2026, 3, 15},
         {2026, 3, 1},
         {2026, 4, 30}},
        {"an earlier typed date moves the first back",
         "02.02.2020",
         std::nullopt,
         std::nullopt,
         {2020, 2, 2},
         {2020, 2, 2},
         {2028, 1, 1}},
        {"a later typed date moves the last on",
         "31.12.2030",
         QDate(2026, 1, 1),
         QDate(2026, 6, 30),
         {2030, 12, 31},
         {2026, 1, 1},
         {2030, 12, 31}},
    };
    for (const auto& c : cases) {
        const auto r = DatePickerButton::rangeFor(QString::fromLatin1(c.text), c.first, c.last);
        EXPECT_EQ(r.initial, c.initial) << c.what;
        EXPECT_EQ(r.first, c.expectedFirst) << c.what;
        EXPECT_EQ(r.last, c.expectedLast) << c.what;
    }
}

// A date field between two buttons, reporting into lists.
class DateFieldTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        test::KeyRouterTest::SetUp();
        window.resize(700, 300);
    }
    void TearDown() override
    {
        // Closes a calendar or other dialog a test left open, while the window and its controls
        // still exist and before the base fixture is taken down.
        DialogHost::of(&window)->closeAll();
        test::KeyRouterTest::TearDown();
    }
    // Builds the row, shows the window and returns the field. The three callbacks are replaced by
    // the recording ones, so setting them in the options has no effect. It installs a new layout
    // on the window, which can hold only one, so a test that calls it twice must first delete the
    // old layout and the old widgets.
    GlobalDateFieldWidget* place(GlobalDateFieldOptions options, bool inForm = false)
    {
        options.onChanged = [this](std::optional<QDate> d) { changes.append(d); };
        options.onInvalid = [this] { ++invalids; };
        options.onSubmitted = [this](std::optional<QDate> d) { submitted.append(d); };
        auto* row = new QHBoxLayout;
        before = test::focusButton("before");
        after = test::focusButton("after");
        field = new GlobalDateFieldWidget(std::move(options));
        row->addWidget(before);
        // With a form, the scope wraps the field and takes its place in the row. Without one, form
        // stays null and must not be used.
        form = inForm ? new GlobalFormScope(field) : nullptr;
        row->addWidget(form ? static_cast<QWidget*>(form) : field, 1);
        row->addWidget(after);
        auto* column = new QVBoxLayout(&window);
        column->addLayout(row);
        column->addStretch();
        test::showActive(&window);
        return field;
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Today is a Monday, 5 January 2026. Declared before the window, the clock outlives the
    // widgets that read it.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0))};
    QWidget window;
    QPushButton* before = nullptr;
    QPushButton* after = nullptr;
    GlobalDateFieldWidget* field = nullptr;
    GlobalFormScope* form = nullptr;
    // Each entry is one report, in order. An empty optional means the field reported no date,
    // which is different from the invalid reports counted below.
    QList<std::optional<QDate>> changes;
    QList<std::optional<QDate>> submitted;
    int invalids = 0;
};

TEST_F(DateFieldTest, TypingAWholeDateRunsThroughThePartsAndOutOfTheField)
{
    place({.label = QStringLiteral("Delivery date")});
    field->dayPart()->editor()->setFocus();
    typeDateKeys(QStringLiteral("15"));
    // The second digit fills the day and carries the focus on by itself, so the next digits land
    // in the month with no Tab between.
    EXPECT_EQ(focused(), field->monthPart()->editor());
    EXPECT_EQ(field->dayPart()->text(), QStringLiteral("15"));
    typeDateKeys(QStringLiteral("03"));
    EXPECT_EQ(focused(), field->yearPart()->editor());
    typeDateKeys(QStringLiteral("24"));
    EXPECT_EQ(focused(), field->yearPart()->editor()) << "two year digits keep the focus in the year";
    EXPECT_EQ(field->valueText(), QStringLiteral("15.03.2024"));
    // The year part still holds the typed 24, not the completed 2024, so one more 2 makes 242. The
    // value text pads that with a space and it no longer reads as a date.
    typeDateKeys(QStringLiteral("2"));
    EXPECT_EQ(field->valueText(), QStringLiteral("15.03.242 "));
    EXPECT_EQ(field->shownError(), QStringLiteral("Invalid date.")) << "three year digits are no date yet";
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_Backspace);
    // Typing and erasing above has already reported, so the records are emptied to count just the
    // four keys of 2024. They read as 2022, 2020, no date and 2024: three changes and one invalid
    // report.
    changes.clear();
    invalids = 0;
    typeDateKeys(QStringLiteral("2024"));
    EXPECT_EQ(focused(), after) << "the fourth year digit moves on out of the field";
    EXPECT_EQ(changes, (QList<std::optional<QDate>>{QDate(2022, 3, 15), QDate(2020, 3, 15), QDate(2024, 3, 15)}));
    EXPECT_EQ(invalids, 1) << "only 202 was no date";
    EXPECT_EQ(field->shownError(), QString());
}

TEST_F(DateFieldTest, OneDayDigitStaysAndShortYearsTakeTheCurrentCentury)
{
    place({});
    field->dayPart()->editor()->setFocus();
    typeDateKeys(QStringLiteral("7"));
    EXPECT_EQ(focused(), field->dayPart()->editor());
    EXPECT_TRUE(field->valueText().startsWith(QStringLiteral("07.")));
    test::tap(Qt::Key_Tab);
    typeDateKeys(QStringLiteral("11"));
    typeDateKeys(QStringLiteral("24"));
    // Until Enter the year part holds 24. Enter submits the completed date and writes 2024 into
    // the part.
    test::tap(Qt::Key_Return);
    EXPECT_EQ(submitted, (QList<std::optional<QDate>>{QDate(2024, 11, 7)}));
    EXPECT_EQ(field->yearPart()->text(), QStringLiteral("2024"));
    EXPECT_EQ(changes.last(), std::optional<QDate>(QDate(2024, 11, 7))) << "the completion reports nothing more";
    EXPECT_EQ(focused(), after) << "Enter in the year submits and moves on";
    // The focus is put inside the field first, because a click into a field without focus lands on
    // the day instead of the part clicked.
    field->dayPart()->editor()->setFocus();
    QTest::mouseClick(field->yearPart()->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(focused(), field->yearPart()->editor());
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submitted.size(), 2) << "the numpad Enter submits as well";
}

// The day and the month move on with Enter, also before they are full.
TEST_F(DateFieldTest, EnterInAPartMovesOnToTheNextPart)
{
    place({});
    field->dayPart()->editor()->setFocus();
    typeDateKeys(QStringLiteral("7"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(focused(), field->monthPart()->editor()) << "from the day";
    typeDateKeys(QStringLiteral("3"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(focused(), field->yearPart()->editor()) << "from the month";
    EXPECT_EQ(field->valueText(), QStringLiteral("07.03.    "));
    EXPECT_TRUE(submitted.isEmpty()) << "only the year submits";
}

TEST_F(DateFieldTest, ADateThatDoesNotExistIsInvalidAndNoDate)
{
    place({});
    field->dayPart()->editor()->setFocus();
    typeDateKeys(QStringLiteral("31022024"));
    EXPECT_EQ(field->valueText(), QStringLiteral("31.02.2024"));
    EXPECT_FALSE(changes.contains(std::optional<QDate>(QDate(2024, 3, 2)))) << "no rolling over into March";
    for (const auto& d : changes)
        EXPECT_FALSE(d.has_value());
    // One invalid report for each of the eight keys: the date is incomplete at first, and once the
    // year begins, 31 February exists in none of the years 2022, 2020 and 2024.
    EXPECT_EQ(invalids, 8);
    EXPECT_EQ(field->shownError(), QStringLiteral("Invalid date."));
}

TEST_F(DateFieldTest, PartsRefuseLettersAndAThirdDigit)
{
    place({.initialDate = QDate(2024, 3, 15)});
    field->dayPart()->editor()->setFocus();
    auto* day = field->dayPart()->lineEdit();
    // Focus selects the part's text, and a digit typed then would replace it. Setting the cursor
    // to the end drops the selection, so the 4 really is a third digit and is refused.
    day->setCursorPosition(2);
    typeDateKeys(QStringLiteral("a"));
    typeDateKeys(QStringLiteral("4"));
    EXPECT_EQ(day->text(), QStringLiteral("15"));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(invalids, 0);
}

TEST_F(DateFieldTest, ClearingReportsNoneAndOnlyARequiredFieldCallsThatInvalid)
{
    for (const bool required : {false, true}) {
        SCOPED_TRACE(required);
        // Clears away the previous round before place() builds again. Deleting a layout does not
        // delete its widgets, so they go separately. In the first round there is nothing to delete
        // and both lines do nothing.
        delete window.layout();
        qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        changes.clear();
        place({.initialDate = QDate(2024, 3, 15), .isRequired = required}, true);
        // The parts are emptied one at a time, and each empty part counts as zeros. Only after the
        // last one is the value 00.00.0000, which reads as no date rather than an invalid one.
        for (GlobalTextFieldWidget* part : {field->dayPart(), field->monthPart(), field->yearPart()}) {
            part->editor()->setFocus();
            part->lineEdit()->selectAll();
            test::tap(Qt::Key_Backspace);
        }
        EXPECT_EQ(field->valueText(), QStringLiteral("00.00.0000"));
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last(), std::nullopt);
        // Having no date is an error only when the field is required, and the form around it must
        // come to the same answer.
        EXPECT_EQ(field->validate(), required ? std::optional<QString>(QStringLiteral("Invalid date.")) : std::nullopt);
        EXPECT_EQ(form->validate(), !required) << "the form hears the field's rule";
    }
}

TEST_F(DateFieldTest, FocusEnteringFromAnywhereLandsOnTheDay)
{
    place({.initialDate = QDate(2024, 3, 15)});
    after->setFocus();
    test::tap(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), field->dayPart()->editor()) << "Shift+Tab from the control after the field";
    EXPECT_EQ(field->dayPart()->lineEdit()->selectedText(), QStringLiteral("15"));
    // The same click is made twice. The first enters the field from outside and is sent to the
    // day; the second finds the focus already inside and reaches the month.
    after->setFocus();
    QTest::mouseClick(field->monthPart()->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(focused(), field->dayPart()->editor()) << "a click on the month of an unfocused field";
    QTest::mouseClick(field->monthPart()->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(focused(), field->monthPart()->editor()) << "moving between the parts is no entering";
    EXPECT_TRUE(field->hasFocusInside());
}

// A full part clicked into with the mouse takes what is typed next in place of its digits, as it does
// when the keys bring the focus: a click on any part of a field holding a date, then a new date typed.
TEST_F(DateFieldTest, AClickedPartTakesTheTypedDigitsInPlaceOfItsOwn)
{
    for (const char* part : {"day", "month", "year"}) {
        SCOPED_TRACE(part);
        delete window.layout();
        qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        changes.clear();
        place({.initialDate = QDate(2026, 12, 31)});
        GlobalTextFieldWidget* clicked = QLatin1String(part) == QLatin1String("day") ? field->dayPart()
            : QLatin1String(part) == QLatin1String("month")                          ? field->monthPart()
                                                                                     : field->yearPart();
        // Into the field first, by a click on its day; then on the part, at its end.
        QTest::mouseClick(field->dayPart()->lineEdit(), Qt::LeftButton, {},
                          field->dayPart()->lineEdit()->rect().center() + QPoint(6, 0));
        ASSERT_EQ(focused(), field->dayPart()->editor());
        if (clicked != field->dayPart()) {
            QTest::mouseClick(clicked->lineEdit(), Qt::LeftButton, {},
                              clicked->lineEdit()->rect().center() + QPoint(8, 0));
            ASSERT_EQ(focused(), clicked->editor());
        }
        // The year needs four digits and the other parts two. Digits added to the old ones would
        // be refused by a full part, so the expected value appears only if the click selected the
        // text. All three results are real dates: 31 December turned to January still has its
        // 31st.
        typeDateKeys(QLatin1String(part) == QLatin1String("year") ? QStringLiteral("2025") : QStringLiteral("01"));
        const QString expected = QLatin1String(part) == QLatin1String("day") ? QStringLiteral("01.12.2026")
            : QLatin1String(part) == QLatin1String("month")                  ? QStringLiteral("31.01.2026")
                                                                             : QStringLiteral("31.12.2025");
        EXPECT_EQ(field->valueText(), expected);
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last(), std::optional<QDate>(QDate::fromString(expected, QStringLiteral("dd.MM.yyyy"))));
    }
}

TEST_F(DateFieldTest, AnOwnersNewDateWaitsWhileTheUserTypes)
{
    place({.initialDate = QDate(2024, 3, 15)});
    field->dayPart()->editor()->setFocus();
    // The focus selected 15, so the 1 replaces it and the value becomes 01.03.2024. The owner's
    // date arrives in the middle of this entry and must not overwrite it.
    typeDateKeys(QStringLiteral("1"));
    field->setInitialDate(QDate(2024, 5, 20));
    EXPECT_EQ(field->dayPart()->text(), QStringLiteral("1"));
    EXPECT_EQ(field->valueText(), QStringLiteral("01.03.2024"));
    after->setFocus();
    EXPECT_EQ(field->valueText(), QStringLiteral("20.05.2024")) << "shown once focus has left";
    EXPECT_EQ(field->monthPart()->text(), QStringLiteral("05"));
    field->setInitialDate(std::nullopt);
    EXPECT_EQ(field->valueText(), QStringLiteral("20.05.2024")) << "a change to no date leaves the field";
    field->setInitialDate(QDate(2024, 6, 1));
    EXPECT_EQ(field->valueText(), QStringLiteral("01.06.2024")) << "without focus at once";
}

TEST_F(DateFieldTest, TheFirstDateItselfIsValidTheDayBeforeIsNot)
{
    place({.firstDate = QDate(2024, 3, 10), .lastDate = QDate(2024, 12, 31)});
    field->dayPart()->editor()->setFocus();
    typeDateKeys(QStringLiteral("10032024"));
    EXPECT_EQ(field->validate(), std::nullopt);
    // The eighth digit moved the focus out of the field, so the day is focused again. Typing 09
    // over the selected 10 gives 9 March 2024, one day before the first date allowed.
    field->dayPart()->editor()->setFocus();
    typeDateKeys(QStringLiteral("09"));
    // The range does not hold back a report: the owner receives the date through onChanged, and
    // the error is shown beside it.
    EXPECT_EQ(changes.last(), std::optional<QDate>(QDate(2024, 3, 9))) << "an out-of-range date is reported";
    EXPECT_EQ(field->shownError(), QStringLiteral("The earliest the date can be is 10.03.2024"));
}

TEST_F(DateFieldTest, TheCalendarButtonOnAnUnreadableTextOpensOnTodayAndFillsEveryPart)
{
    place({.showCalendarButton = true});
    ASSERT_NE(field->calendarButton(), nullptr);
    // The button takes no focus by Tab or click, so using it does not first move the keyboard out
    // of the part being edited.
    EXPECT_EQ(field->calendarButton()->focusPolicy(), Qt::NoFocus);
    field->dayPart()->editor()->setFocus();
    // Leaves 31 February with no year, which is no readable date, so the calendar falls back to
    // today and its default bounds.
    typeDateKeys(QStringLiteral("3102"));
    const auto range = field->calendarButton()->range();
    EXPECT_EQ(range.initial, QDate(2026, 1, 5));
    EXPECT_EQ(range.first, QDate(2025, 1, 1));
    EXPECT_EQ(range.last, QDate(2028, 1, 1));
    QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
    GlobalCalendarWidget* calendar = field->calendarButton()->openCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 1, 5));
    // The owner learns the closed days while the calendar is open.
    field->setClosedDayPredicate([](const QDate& d) { return d.dayOfWeek() == Qt::Sunday; });
    // 11 January 2026 is a Sunday, so it gains a mark once the open calendar has the new rule. The
    // wait lets that happen after the call has returned.
    test::pumpUntil([&] { return calendar->closedMarkColor(QDate(2026, 1, 11)).has_value(); }, 1000);
    EXPECT_TRUE(calendar->closedMarkColor(QDate(2026, 1, 11)).has_value());
    // This is the object name Qt gives the table inside its calendar widget. The lookup confirms
    // the table is there before keys are sent to it.
    auto* view = calendar->calendarView()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    // Down moves one week on, from 5 to 12 January. The test then confirms with the OK button and
    // waits for the calendar to be gone before it reads the parts.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    QTest::mouseClick(calendar->okButton(), Qt::LeftButton);
    test::pumpUntil([&] { return field->calendarButton()->openCalendar() == nullptr; }, 1000);
    EXPECT_EQ(field->dayPart()->text(), QStringLiteral("12"));
    EXPECT_EQ(field->monthPart()->text(), QStringLiteral("01"));
    EXPECT_EQ(field->yearPart()->text(), QStringLiteral("2026"));
    EXPECT_EQ(changes.last(), std::optional<QDate>(QDate(2026, 1, 12)));
}

TEST_F(DateFieldTest, Screenshots)
{
    test::forEachPalette([&](const QString& theme) {
        // Each palette gets its own page, which deletes its fields when it goes out of scope. The
        // fixture's window and its recording callbacks are not used here.
        QWidget page;
        page.resize(420, 300);
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        auto* empty = new GlobalDateFieldWidget({.label = QStringLiteral("Delivery date"), .showCalendarButton = true});
        auto* filled = new GlobalDateFieldWidget(
            {.label = QStringLiteral("Due date"), .initialDate = QDate(2024, 3, 15), .showCalendarButton = true});
        auto* wrong = new GlobalDateFieldWidget({.label = QStringLiteral("Valid from"),
                                                 .initialDate = QDate(2024, 3, 9),
                                                 .firstDate = QDate(2024, 3, 10),
                                                 .isRequired = true});
        column->addWidget(empty);
        column->addWidget(filled);
        column->addWidget(wrong);
        column->addStretch();
        test::showActive(&page);
        // Validating makes the field show its error, since 9 March lies a day before the first
        // date. It has to come before the text check below, which looks for that error on the
        // page.
        wrong->validate();
        filled->dayPart()->editor()->setFocus();
        // Empty, filled with the keys in its day, and a day before the first one shown as wrong.
        EXPECT_TRUE(empty->dayPart()->text().isEmpty());
        ASSERT_NE(empty->calendarButton(), nullptr);
        EXPECT_TRUE(empty->calendarButton()->isVisible());
        EXPECT_EQ(filled->dayPart()->text(), QStringLiteral("15"));
        EXPECT_EQ(filled->yearPart()->text(), QStringLiteral("2024"));
        EXPECT_TRUE(test::pumpUntil([filled] { return filled->hasFocusInside(); }));
        EXPECT_TRUE(filled->shownError().isEmpty());
        EXPECT_FALSE(wrong->shownError().isEmpty());
        test::expectShown(&page, QStringLiteral("date_field"),
                          {QStringLiteral("Delivery date"), QStringLiteral("Due date"), QStringLiteral("Valid from"),
                           wrong->shownError()});
        test::screenshot(&page, QStringLiteral("date_field_") + theme);
    });
}

} // namespace
