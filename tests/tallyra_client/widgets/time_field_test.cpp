/*
 * Types, pastes and sets times in an HH:MM field that sits in a form. place() wires the field's
 * callbacks to told and submits, puts a button beside it that can take the focus away, and focuses
 * the editor so that keys land there. Complete, valid times end up in told, while wrong or missing
 * ones show through validate(). place() puts a layout on the fixture's window, so a test that
 * calls it twice has to empty the window in between.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "palette_screens.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/form_scope.h"
#include "widgets/text_field.h"
#include "widgets/time_field.h"

using namespace tallyra;

namespace {

// Takes digits only, since each key is computed as an offset from Key_0: '3' gives Key_3. The
// colon is not typed; the field adds it after the second digit.
void typeTimeKeys(const char* digits)
{
    for (const char* d = digits; *d; ++d)
        test::tap(Qt::Key(Qt::Key_0 + (*d - '0')));
}

// A time field in a form, reporting into lists.
class TimeFieldTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the router set-up runs only because it is
        // called here.
        test::KeyRouterTest::SetUp();
        window.resize(400, 200);
    }
    GlobalTimeFormFieldWidget* place(GlobalTimeFormFieldOptions options = {})
    {
        // Both callbacks are overwritten, so a test cannot pass its own through options. They must
        // be set before the options are moved into the field.
        options.onChanged = [this](std::optional<TimeOfDay> t) { told.append(t); };
        options.onSubmitted = [this] { ++submits; };
        field = new GlobalTimeFormFieldWidget(std::move(options));
        other = test::focusButton("other");
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->addWidget(field);
        row->addWidget(other);
        form = new GlobalFormScope(body);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(form);
        column->addStretch();
        test::showActive(&window);
        field->field()->editor()->setFocus();
        return field;
    }
    // Goes through the clipboard and Ctrl+V, so the text meets the field's paste handling, unlike
    // a direct setText().
    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        test::tap(Qt::Key_V, Qt::ControlModifier);
    }
    QString shown() const { return field->text(); }

    QWidget window;
    GlobalTimeFormFieldWidget* field = nullptr;
    GlobalFormScope* form = nullptr;
    QPushButton* other = nullptr;
    QList<std::optional<TimeOfDay>> told;
    int submits = 0;
};

TEST_F(TimeFieldTest, TypingATimeReportsItOnceWithTheLastKey)
{
    place();
    // Three digits make 14:3, which is still no whole time. The fourth completes 14:30, and told
    // must then hold exactly one entry.
    typeTimeKeys("143");
    EXPECT_EQ(shown(), QStringLiteral("14:3"));
    EXPECT_TRUE(told.isEmpty()) << "nothing before the whole form";
    typeTimeKeys("0");
    EXPECT_EQ(shown(), QStringLiteral("14:30"));
    EXPECT_EQ(told, (QList<std::optional<TimeOfDay>>{TimeOfDay{14, 30}}));
    EXPECT_TRUE(form->validate());
}

TEST_F(TimeFieldTest, HoursAbove23AreRefusedAndBackspaceTakesTheColonsDigit)
{
    place();
    for (const char* keys : {"25", "24"}) {
        field->field()->setText(QString());
        typeTimeKeys(keys);
        EXPECT_EQ(shown(), QStringLiteral("2")) << keys;
    }
    field->field()->setText(QString());
    typeTimeKeys("14");
    EXPECT_EQ(shown(), QStringLiteral("14:"));
    // One Backspace on 14: leaves 1, so the colon and the digit before it go together.
    test::tap(Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("1"));
    EXPECT_TRUE(told.isEmpty());
}

struct TimePasteCase {
    const char* pasted;
    const char* shown;
    bool valid;
};

TEST_F(TimeFieldTest, PastesAreReportedOnlyWhenTheyAreATime)
{
    place();
    const TimePasteCase cases[] = {
        {"1430", "1430", false},   // four characters pass, but no whole time
        {"12:75", "", false},      // minute 75 refused: the old text stays (empty: required)
        {"25:00", "25:00", false}, // the whole form but no time: not reported, invalid
        {"09:05", "09:05", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        told.clear();
        field->field()->setText(QString());
        paste(QString::fromLatin1(c.pasted));
        EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
        EXPECT_EQ(form->validate(), c.valid);
        // The time is fixed at 9:05 because one row is valid; a further valid row would need its
        // own expected time.
        if (c.valid)
            EXPECT_EQ(told, (QList<std::optional<TimeOfDay>>{TimeOfDay{9, 5}}));
        else
            EXPECT_TRUE(told.isEmpty()) << "the owner keeps the last time it was told";
    }
    field->field()->setText(QStringLiteral("25:00"));
    EXPECT_EQ(field->validate(), std::optional<QString>(QStringLiteral("Invalid time (HH:MM)")));
    field->field()->setText(QString());
    EXPECT_EQ(field->validate(), std::optional<QString>(QStringLiteral("The field is required.")));
}

TEST_F(TimeFieldTest, EnterAndTheNumpadEnterSubmitOnceEach)
{
    place();
    typeTimeKeys("0815");
    // The main and the numpad Enter have different key codes, Key_Return and Key_Enter, so each is
    // tried. The count goes up by one each time.
    test::tap(Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submits, 2);
}

TEST_F(TimeFieldTest, AnOwnersNewTimeShowsAfterTheFrameWithoutAReport)
{
    place({.initialTime = TimeOfDay{7, 5}});
    EXPECT_EQ(shown(), QStringLiteral("07:05"));
    field->setInitialTime(TimeOfDay{18, 0});
    // The new text arrives while events run, so the test waits for it. If the wait runs out, the
    // check below fails.
    test::pumpUntil([&] { return shown() == u"18:00"; }, 1000);
    EXPECT_EQ(shown(), QStringLiteral("18:00"));
    field->setInitialTime(std::nullopt);
    test::pumpUntil([&] { return shown().isEmpty(); }, 1000);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(TimeFieldTest, ATableCellFillFollowsTheFocus)
{
    place({.tableCellStyle = true});
    const ColorTheme& c = ThemeManager::instance().palette();
    EXPECT_EQ(field->fillColor(), c.inputFieldBackground());
    other->setFocus();
    EXPECT_EQ(field->fillColor(), c.inputFieldBackground2());
    // A widget can hold one layout, and place() is about to add another. Deleting a layout leaves
    // its widgets alive, so the window's direct children are deleted separately and take their own
    // children with them.
    delete window.layout();
    qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    place({});
    // This field has the focus too, so it is the missing cell style that gives the second
    // background.
    EXPECT_EQ(field->fillColor(), c.inputFieldBackground2()) << "the normal look";
}

TEST_F(TimeFieldTest, Screenshots)
{
    test::forEachPalette([&](const QString& theme) {
        QWidget page;
        page.resize(320, 150);
        page.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&page);
        auto* empty = new GlobalTimeFormFieldWidget({});
        auto* filled =
            new GlobalTimeFormFieldWidget({.initialTime = TimeOfDay{14, 30}, .label = QStringLiteral("From")});
        auto* wrong = new GlobalTimeFormFieldWidget({.label = QStringLiteral("To")});
        row->addWidget(empty, 0, Qt::AlignTop);
        row->addWidget(filled, 0, Qt::AlignTop);
        row->addWidget(wrong, 0, Qt::AlignTop);
        row->addStretch();
        test::showActive(&page);
        // validate() runs after the text is set, so it judges 25:00. The focus then goes to the
        // filled field, so that one picture holds an empty, a focused and a wrong field.
        wrong->field()->setText(QStringLiteral("25:00"));
        wrong->validate();
        filled->field()->editor()->setFocus();
        test::screenshot(&page, QStringLiteral("time_field_") + theme);
    });
}

} // namespace
