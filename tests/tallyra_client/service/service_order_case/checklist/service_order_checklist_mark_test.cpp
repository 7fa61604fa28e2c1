/*
 * Shows the checklist's pass and fail marks, its answer buttons and the section heading in real
 * windows, and checks colours, sizes, names, focus and presses. Colours are checked twice: as tone
 * values for each theme, and as pixels grabbed from the drawn widgets. Each widget test shows its
 * window and settles the layouts first, since sizes, visibility and pixels mean little before
 * that.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/theme/color_theme.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"
#include "service/service_order_case/widgets/service_order_case_section_heading.h"
#include "support/keys.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/elided_label.h"

using namespace tallyra;

namespace {

class ServiceOrderChecklistMark : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key tests need the router in place; it is process-wide, as is the language. The
        // language is set to English because the names are compared as "Pass" and "Fail".
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
};

QColor checklistMarkPixel(QWidget* widget, QPoint at)
{
    // The position is in logical pixels while the grabbed image is in device pixels. At a ratio of
    // 2 the point {2, 2} is read at {4, 4}.
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
}

} // namespace

TEST_F(ServiceOrderChecklistMark, TonesByAnswerAndTheme)
{
    struct Case {
        bool answer;
        RetailThemeSetting theme;
        QRgb border, ink, fill;
    };
    // The fail colours are the same in both themes. The pass keeps its border and changes ink and
    // fill.
    const Case cases[] = {
        {true, RetailThemeSetting::tallyraDefault, 0x089F3F, 0x066F2C, 0xDAF1E2},
        // The chain's green fill carries a dark green mark: the pass reads at 4.5:1.
        {true, RetailThemeSetting::vikmoClassic, 0x089F3F, 0x002010, 0x089F3F},
        {false, RetailThemeSetting::tallyraDefault, 0xD5110F, 0xC20A0A, 0xF8DDD7},
        {false, RetailThemeSetting::vikmoClassic, 0xD5110F, 0xC20A0A, 0xF8DDD7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " " << toString(c.theme).toStdString());
        // The theme must be set before the tone is asked for, because the tone function takes only
        // the answer and follows the current theme. It holds for this round of the loop.
        test::ScopedTheme theme(c.theme);
        const ServiceOrderChecklistTone tone = serviceOrderChecklistTone(c.answer);
        EXPECT_EQ(tone.border, QColor::fromRgb(c.border));
        EXPECT_EQ(tone.ink, QColor::fromRgb(c.ink));
        EXPECT_EQ(tone.fill, QColor::fromRgb(c.fill));
    }
}

TEST_F(ServiceOrderChecklistMark, MarkIsATwentySquareOfItsToneNamedByItsLabel)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* pass = new ServiceOrderChecklistMarkWidget(true);
    auto* fail = new ServiceOrderChecklistMarkWidget(false);
    row->addWidget(pass);
    row->addWidget(fail);
    test::showActive(&window);
    test::settleLayouts();
    EXPECT_EQ(pass->size(), QSize(20, 20));
    EXPECT_EQ(pass->accessibleName(), QStringLiteral("Pass"));
    EXPECT_EQ(fail->accessibleName(), QStringLiteral("Fail"));
    // The mark only displays an answer, so it must not become a stop for the keyboard.
    EXPECT_EQ(pass->focusPolicy(), Qt::NoFocus);
    // Inside the border, clear of the glyph: the fill.
    EXPECT_EQ(checklistMarkPixel(pass, {2, 2}), QColor::fromRgb(0xDAF1E2));
    EXPECT_EQ(checklistMarkPixel(fail, {2, 2}), QColor::fromRgb(0xF8DDD7));
    // The border on the edge's middle.
    EXPECT_EQ(checklistMarkPixel(fail, {0, 10}), QColor::fromRgb(0xD5110F));
    test::screenshot(&window, QStringLiteral("service_order_checklist_marks"));
}

TEST_F(ServiceOrderChecklistMark, AnswerButtonTakesTheFocusThenReportsAndNeverTogglesItself)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    FocusNode passNode;
    QList<bool> presses;
    // Declared before it is created, because the press callback captures it by reference and reads
    // it when the press comes.
    ServiceOrderChecklistAnswerButton* pass = nullptr;
    bool focusedAtReport = false;
    pass = new ServiceOrderChecklistAnswerButton(
        true, true,
        [&] {
            presses.append(true);
            // Noted inside the callback: after the click the button has the focus in either order,
            // so a later check could not tell which came first.
            focusedAtReport = pass->hasFocus();
        },
        &passNode);
    auto* fail = new ServiceOrderChecklistAnswerButton(false, false, [&] { presses.append(false); });
    row->addWidget(pass);
    row->addWidget(fail);
    test::showActive(&window);
    test::settleLayouts();

    EXPECT_EQ(passNode.widget(), pass);
    // No node was passed to this button, so it has to bring its own.
    ASSERT_NE(fail->focusNode(), nullptr);
    EXPECT_EQ(fail->focusNode()->widget(), fail);
    // The side is 36 or 48 depending on touch mode, so the checks hold in both.
    const int side = touchModeAdaptiveValue(36, 48);
    EXPECT_EQ(pass->size(), QSize(side, side));
    EXPECT_EQ(pass->toolTip(), QStringLiteral("Pass"));
    EXPECT_EQ(fail->accessibleName(), QStringLiteral("Fail"));

    QTest::mouseClick(pass, Qt::LeftButton);
    EXPECT_TRUE(focusedAtReport);
    // It was created selected and stays so after the press; a button that toggled itself would now
    // be clear. The selection is the caller's to change, as setSelected() does further down.
    EXPECT_TRUE(pass->isSelected());
    fail->setFocus();
    test::tap(Qt::Key_Return);
    // Space never presses a button.
    test::tap(Qt::Key_Space);
    // One entry from the click and one from Return. A press by Space would add a third.
    EXPECT_EQ(presses, (QList<bool>{true, false}));
    EXPECT_FALSE(fail->isSelected());

    // Selected: the tone's fill; not selected: white.
    EXPECT_EQ(checklistMarkPixel(pass, {4, 4}), QColor::fromRgb(0xDAF1E2));
    EXPECT_EQ(checklistMarkPixel(fail, {4, 4}), QColor(Qt::white));
    fail->setSelected(true);
    EXPECT_EQ(checklistMarkPixel(fail, {4, 4}), QColor::fromRgb(0xF8DDD7));
    // The focus border on the focused button's edge.
    EXPECT_EQ(checklistMarkPixel(fail, {0, side / 2}), ThemeManager::instance().palette().focusedBorder());
    test::screenshot(&window, QStringLiteral("service_order_checklist_answer_buttons"));
}

TEST_F(ServiceOrderChecklistMark, SectionHeadingShowsItsValueOnlyWhenGiven)
{
    QWidget window;
    window.resize(320, 40);
    auto* row = new QHBoxLayout(&window);
    auto* heading = new ServiceOrderCaseSectionHeadingWidget(0xE889, QStringLiteral("Log"));
    row->addWidget(heading);
    test::showActive(&window);
    test::settleLayouts();
    auto* title = heading->findChild<GlobalElidedLabel*>(QStringLiteral("ServiceOrderCaseSectionHeadingTitle"));
    ASSERT_NE(title, nullptr);
    // The full text is checked because the label may shorten what it draws to fit the width.
    EXPECT_EQ(title->fullText(), QStringLiteral("Log"));
    EXPECT_EQ(title->font().weight(), QFont::DemiBold);
    auto* value = heading->findChild<QLabel*>(QStringLiteral("ServiceOrderCaseSectionHeadingValue"));
    ASSERT_NE(value, nullptr);
    // The value label exists from the start and is only hidden, so it can be found before a value
    // is given.
    EXPECT_FALSE(value->isVisible());
    heading->setTrailing(QStringLiteral("3 of 5"));
    // isVisible() is true only when the window is shown as well, which is why the window comes up
    // first.
    EXPECT_TRUE(value->isVisible());
    EXPECT_EQ(value->text(), QStringLiteral("3 of 5"));
    test::screenshot(&window, QStringLiteral("service_order_case_section_heading"));
}
