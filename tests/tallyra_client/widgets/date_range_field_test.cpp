/*
 * Drives the period field and the single date field through real focus, key and mouse events, then
 * checks the values they report and the text, colours and errors they show. The period tests share
 * a fixture that builds a fresh window, wires the field's callback to a list of reports and picks
 * rows from the choice box. Where a result depends on today, a virtual clock and the Oslo time
 * zone fix it, so expected dates can be written out. The tests of the single field build it
 * directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "l10n/l10n.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/date_field.h"
#include "widgets/date_range_field.h"
#include "widgets/dropdown_button.h"
#include "widgets/form_scope.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Monday 5 January 2026, 11:00 in Oslo.
class PeriodFieldWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test on the one shared instance, so install() has to bear being
        // repeated.
        KeyRouter::instance().install();
        window = new QWidget;
        window->resize(700, 520);
        column = new QVBoxLayout(window);
        column->setAlignment(Qt::AlignTop);
    }
    // Runs before the fixture's members are destroyed, so the widgets go while the clock, the zone
    // and the list their callback writes to still exist.
    void TearDown() override { delete window; }

    GlobalDateRangeFieldWidget* place(GlobalDateRangeFieldOptions o)
    {
        // Replaces whatever callback the caller put in the options, and has to come before they
        // are moved into the field.
        o.onChanged = [this](const std::optional<DateRange>& r) { reports.push_back(r); };
        auto* field = new GlobalDateRangeFieldWidget(std::move(o));
        column->addWidget(new GlobalFormScope(field));
        test::showActive(window);
        return field;
    }
    // Opens the choice box and clicks the row of the period (or the blank row).
    void choose(GlobalDateRangeFieldWidget* field, std::optional<int> row)
    {
        auto* box = field->dropdown();
        // Return goes to the focused widget, so the face needs the focus first.
        box->face()->setFocus();
        test::tap(Qt::Key_Return);
        tallyra::test::settle();
        // Virtual time passes only when told to; this lets the box's focus delay run out without a
        // real wait.
        clock->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(box->menu());
        // The row number is the position in the choices handed to the field, from 0.
        QWidget* target = row ? box->menu()->row(*row) : box->menu()->blankRow();
        QTest::mouseClick(target, Qt::LeftButton);
        tallyra::test::settle();
    }

    ScopedLocalTimeZone zone{QTimeZone("Europe/Oslo")};
    ScopedVirtualClock clock;
    QWidget* window = nullptr;
    QVBoxLayout* column = nullptr;
    // One entry per report: an empty list means nothing was reported, while a nullopt entry means
    // the blank choice was.
    std::vector<std::optional<DateRange>> reports;
};

TEST_F(PeriodFieldWindow, TheSameTypeReportsNothingAndTheBlankChoiceReportsNone)
{
    const QList<DateRangeIntervalTypeENUM> choices = {
        DateRangeIntervalTypeENUM::today, DateRangeIntervalTypeENUM::thisWeek, DateRangeIntervalTypeENUM::custom};
    auto* field = place({.value = toDateRange(DateRangeIntervalTypeENUM::today), .choices = choices});
    choose(field, 0);
    EXPECT_TRUE(reports.empty()) << "today again";
    choose(field, 1);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports.back());
    EXPECT_EQ(reports.back()->type, DateRangeIntervalTypeENUM::thisWeek);
    choose(field, std::nullopt);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back(), std::nullopt);
    // With no period chosen there are no date fields, so the pointer is null.
    EXPECT_EQ(field->fromField(), nullptr);
}

TEST_F(PeriodFieldWindow, CustomKeepsThisWeeksDatesAndAnInvertedRangeIsReportedWithItsMessage)
{
    // With the clock on Monday 5 January, the week runs to Sunday 11 January.
    const DateRange week = toDateRange(DateRangeIntervalTypeENUM::thisWeek);
    auto* field = place({.value = week,
                         .choices = {DateRangeIntervalTypeENUM::thisWeek, DateRangeIntervalTypeENUM::custom},
                         .isRequired = true});
    choose(field, 1);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports.back());
    EXPECT_EQ(reports.back()->type, DateRangeIntervalTypeENUM::custom);
    EXPECT_EQ(reports.back()->start, week.start);
    EXPECT_EQ(reports.back()->end, week.end);
    ASSERT_TRUE(field->fromField());
    EXPECT_EQ(field->fromField()->valueText(), QStringLiteral("05.01.2026"));
    EXPECT_EQ(field->toField()->valueText(), QStringLiteral("11.01.2026"));

    test::showActive(window);
    field->toField()->dayPart()->editor()->setFocus();
    // Eight digits without dots, typed from the day part on: 02, 01 and 2026 fill day, month and
    // year in turn.
    test::typeText(QStringLiteral("02012026"));
    tallyra::test::settle();
    EXPECT_EQ(field->toField()->valueText(), QStringLiteral("02.01.2026"));
    ASSERT_TRUE(reports.back());
    EXPECT_EQ(reports.back()->end->date(), QDate(2026, 1, 2)) << "reported although before the start";
    EXPECT_EQ(reports.back()->start, week.start);
    field->toField()->validate();
    EXPECT_EQ(field->toField()->shownError(), QStringLiteral("The earliest the date can be is 05.01.2026"));
    // The start is 5 January and the end 2 January, so the start is too late for the end just as
    // the end is too early for the start.
    EXPECT_EQ(field->fromField()->validate(), QStringLiteral("The date can be 02.01.2026 at the latest"))
        << "each end bounds the other";
    test::screenshot(window, QStringLiteral("date-range-custom"));
}

TEST(GlobalDateFormFieldWidget, TheDaysFromTodayAreGreenAheadAndRedInThePast)
{
    ScopedLocalTimeZone zone{QTimeZone("Europe/Oslo")};
    ScopedVirtualClock clock;
    std::vector<std::optional<QDate>> changes;
    GlobalDateFormFieldWidget field({.initialDate = QDate(2026, 1, 8),
                                     .firstDate = QDate(2026, 1, 5),
                                     .lastDate = QDate(2027, 1, 5),
                                     .onDateChanged = [&](const std::optional<QDate>& d) { changes.push_back(d); },
                                     .formatErrorText = QStringLiteral("Invalid date."),
                                     .rangeErrorText = QStringLiteral("Invalid date."),
                                     .label = QStringLiteral("Valid until")});
    const ColorTheme& c = ThemeManager::instance().palette();
    // 8 January less today, 5 January, is +3; the typed 3 January further down gives -2.
    EXPECT_EQ(field.daysLabel()->text(), QStringLiteral("+3 days"));
    EXPECT_EQ(field.daysLabel()->palette().color(QPalette::WindowText), c.success);

    test::showActive(&field);
    field.textField()->editor()->setFocus();
    field.textField()->lineEdit()->selectAll();
    // Written with the locale and the field's own pattern, so the typed text fits whatever order
    // of day and month is in use.
    const QString past = QLocale(currentLocale()).toString(QDate(2026, 1, 3), GlobalDateFormFieldWidget::datePattern());
    test::typeText(past);
    ASSERT_FALSE(changes.empty());
    // Typing may report several times on the way, so only the last report counts. The date lies
    // before firstDate and is still reported; the limit shows up in validate().
    EXPECT_EQ(changes.back(), QDate(2026, 1, 3));
    EXPECT_EQ(field.daysLabel()->text(), QStringLiteral("-2 days"));
    EXPECT_EQ(field.daysLabel()->palette().color(QPalette::WindowText), c.error);
    EXPECT_EQ(field.textField()->validate(), QStringLiteral("Invalid date.")) << "before the first date";

    field.textField()->lineEdit()->selectAll();
    test::typeText(QStringLiteral("nonsense"));
    EXPECT_EQ(changes.back(), std::nullopt);
    EXPECT_TRUE(field.daysLabel()->isHidden());
}

TEST(GlobalDateFormFieldWidget, TheDaysAreWrittenAsEachLanguageWritesThem)
{
    ScopedLocalTimeZone zone{QTimeZone("Europe/Oslo")};
    ScopedVirtualClock clock;
    // The language belongs to a shared instance that outlives this test, so it is put back at the
    // end. The loop uses EXPECT, since a failing ASSERT would return before that.
    const QString before = LocalizationScope::instance().appLanguageCode();
    const struct {
        const char* language;
        const char* days;
    } cases[] = {{"de", "+30 Tage"}, {"nb", "+30 dager"}, {"sv", "+30 dagar"}, {"en", "+30 days"}};
    for (const auto& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        // Counted from the virtual today, so the difference is 30 days in each language.
        GlobalDateFormFieldWidget field({.initialDate = localNow().date().addDays(30),
                                         .formatErrorText = QStringLiteral("x"),
                                         .rangeErrorText = QStringLiteral("x"),
                                         .label = QStringLiteral("Due")});
        EXPECT_EQ(field.daysLabel()->text(), QString::fromUtf8(c.days)) << c.language;
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST(GlobalDateFormFieldWidget, TheTextTakesTheCallersStyle)
{
    const TextStyle bold = ThemeManager::instance().theme().textTheme.titleLarge.withWeight(700).withColor(QColor());
    GlobalDateFormFieldWidget plain({.initialDate = QDate(2026, 3, 1)});
    GlobalDateFormFieldWidget styled({.initialDate = QDate(2026, 3, 1), .style = bold});
    // These fields are not shown, and Qt may settle a widget's final font only when it is
    // polished, so this is forced before reading it.
    styled.textField()->lineEdit()->ensurePolished();
    plain.textField()->lineEdit()->ensurePolished();
    const QFont font = styled.textField()->lineEdit()->font();
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(font.pixelSize(), qRound(bold.fontSize));
    // The field without a style is the control: it shows that the bold weight comes from the style
    // passed in.
    EXPECT_NE(plain.textField()->lineEdit()->font().weight(), QFont::Bold);
}

TEST(GlobalDateFormFieldWidget, AutofocusSelectsTheTextOnceAndAFourDigitYearIsRead)
{
    ScopedVirtualClock clock;
    KeyRouter::instance().install();
    GlobalDateFormFieldWidget field({.initialDate = QDate(2026, 3, 1), .autofocus = true});
    test::showActive(&field);
    QLineEdit* line = field.textField()->lineEdit();
    // Without this check, two empty strings would satisfy the comparison below.
    EXPECT_FALSE(line->text().isEmpty());
    EXPECT_EQ(line->selectedText(), line->text());
    field.setInitialDate(QDate(2026, 4, 2));
    EXPECT_TRUE(line->selectedText().isEmpty()) << "a new start date is not selected";
    // Reads the shown text back through the field's own parser, so the check holds whatever the
    // order of day and month.
    EXPECT_EQ(GlobalDateFormFieldWidget::parseDate(line->text()), QDate(2026, 4, 2));
    EXPECT_EQ(GlobalDateFormFieldWidget::datePattern().count(u'y'), 4);
}

} // namespace
