#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"

using namespace tallyra;

namespace {

class ButtonOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(600, 560);
        column = new QVBoxLayout(&window);
    }
    void TearDown() override { DialogHost::of(&window)->closeAll(); }
    void show()
    {
        column->addStretch();
        test::showActive(&window);
    }

    ScopedVirtualClock vc;
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST_F(ButtonOptionsTest, IconButtonsAreFilledSquaresInTheirKindsColours)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    int presses = 0;
    auto* plain = new GlobalButtonIcon(QStringLiteral("✎"), [&] { ++presses; });
    auto* red = new GlobalButtonIcon(QStringLiteral("✕"), [&] { ++presses; }, {.destructive = true});
    auto* own = new GlobalButtonIcon(QStringLiteral("+"), [&] { ++presses; }, {.backgroundColor = QColor(Qt::yellow)});
    auto* off = new GlobalButtonIcon(QStringLiteral("+"), [&] { ++presses; }, {.disabled = true});
    auto* busy = new GlobalButtonIcon(QStringLiteral("+"), [&] { ++presses; }, {.working = true});
    auto* wide = new GlobalButtonIcon(QStringLiteral("+"), [&] { ++presses; }, {.expandWidth = true});
    auto* row = new QHBoxLayout;
    for (auto* b : {plain, red, own, off, busy})
        row->addWidget(b);
    row->addStretch();
    column->addLayout(row);
    column->addWidget(wide);
    show();
    test::screenshot(&window, QStringLiteral("icon_buttons"));

    EXPECT_EQ(plain->kind(), GlobalButtonKind::icon);
    EXPECT_EQ(plain->size(), QSize(48, 48)) << "a square of the standard height";
    EXPECT_GT(wide->width(), 400) << "expandWidth fills the row";
    const QImage image = window.grab().toImage();
    auto centreColour = [&](QWidget* b) {
        // Just inside the left edge, clear of the glyph and the border.
        return image.pixelColor(b->mapTo(&window, QPoint(6, b->height() / 2)));
    };
    EXPECT_EQ(centreColour(plain).rgb(), c.primaryBright().rgb());
    EXPECT_EQ(centreColour(red).rgb(), destructiveBackground().rgb());
    EXPECT_EQ(centreColour(own).rgb(), QColor(Qt::yellow).rgb());

    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(off, Qt::LeftButton);
    QTest::mouseClick(busy, Qt::LeftButton);
    busy->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(presses, 1) << "only the enabled, idle button fired";
    EXPECT_EQ(busy->size(), QSize(48, 48)) << "working keeps the size";
}

TEST_F(ButtonOptionsTest, CompactDensityIsForSecondaryOutlineAndTextOnly)
{
    struct Case {
        GlobalButtonKind kind;
        bool large;
        int height;
    } cases[] = {
        {GlobalButtonKind::secondary, false, 40}, {GlobalButtonKind::outline, false, 40},
        {GlobalButtonKind::secondary, true, 56},  {GlobalButtonKind::primary, false, 48},
        {GlobalButtonKind::primary, true, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 10 + c.large);
        GlobalButton normal(c.kind, QStringLiteral("Apply"), {}, {.large = c.large});
        GlobalButton compact(c.kind, QStringLiteral("Apply"), {}, {.large = c.large, .compact = true});
        EXPECT_EQ(compact.sizeHint().height(), c.height);
        EXPECT_LE(compact.sizeHint().width(), normal.sizeHint().width());
        EXPECT_EQ(compact.buttonOptions().compact, c.height != (c.large ? 64 : 48));
    }
    // A compact text button shrinks to its content; large keeps a width of 64 and no height.
    GlobalButton text(GlobalButtonKind::text, QStringLiteral("OK"), {}, {.large = true, .compact = true});
    EXPECT_EQ(text.minimumSize(), QSize(64, 0));
    EXPECT_LT(text.sizeHint().height(), 40);
    GlobalButton largeText(GlobalButtonKind::text, QStringLiteral("OK"), {}, {.large = true});
    EXPECT_EQ(largeText.minimumSize(), QSize(64, 64));
}

TEST_F(ButtonOptionsTest, ALongLabelWrapsAndEndsWithAnEllipsisAfterItsLines)
{
    const QString text =
        QStringLiteral("Transfer the remaining balance of this gift card to a new card for the customer");
    auto* oneLine = new GlobalButton(GlobalButtonKind::secondary, text, {}, {.fixedWidth = 220, .labelMaxLines = 1});
    auto* twoLines = new GlobalButton(GlobalButtonKind::secondary, text, {}, {.fixedWidth = 220, .labelMaxLines = 2});
    auto* fits = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Pay"), {}, {.labelMaxLines = 2});
    column->addWidget(oneLine);
    column->addWidget(twoLines);
    column->addWidget(fits);
    show();
    test::screenshot(&window, QStringLiteral("button_label_lines"));
    ASSERT_NE(oneLine->labelView(), nullptr);
    EXPECT_EQ(oneLine->text(), text) << "the button keeps its label";
    // One line at most: the view is one line high and the line ends with the ellipsis.
    const int lineHeight = QFontMetrics(oneLine->labelView()->font()).height();
    EXPECT_EQ(oneLine->labelView()->heightForWidth(oneLine->labelView()->width()), lineHeight);
    EXPECT_EQ(twoLines->labelView()->heightForWidth(twoLines->labelView()->width()), 2 * lineHeight);
    EXPECT_LE(oneLine->labelView()->width(), 220 - 2 * 16);
    EXPECT_EQ(fits->labelView()->heightForWidth(fits->labelView()->width()), lineHeight)
        << "a short label stays one line";
    EXPECT_GE(fits->width(), fits->labelView()->sizeHint().width());
}

TEST_F(ButtonOptionsTest, ASuffixStandsAfterTheLabelAndClicksStillPressTheButton)
{
    int presses = 0;
    auto* badge = new QLabel(QStringLiteral("3"));
    badge->setObjectName(QStringLiteral("suffixBadge"));
    auto* button = GlobalButtonSecondary::withShortcutHint(QStringLiteral("Parked orders"), [&] { ++presses; },
                                                           ShortcutConfig(Qt::Key_P, true), {.suffixWidget = badge});
    column->addWidget(button);
    show();
    test::screenshot(&window, QStringLiteral("button_suffix"));
    ASSERT_EQ(badge->parentWidget()->parentWidget(), button);
    ASSERT_NE(button->labelView(), nullptr);
    const QRect label = button->labelView()->geometry();
    const QRect suffix = badge->geometry();
    EXPECT_EQ(suffix.left() - label.right() - 1, 8) << "8 apart";
    EXPECT_EQ(button->shortcutHint(), QStringLiteral("ctrl  P"));
    // The hint sits right of the suffix.
    EXPECT_LT(badge->mapTo(button, QPoint(badge->width(), 0)).x(),
              button->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->x());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, badge->mapTo(&window, badge->rect().center()));
    EXPECT_EQ(presses, 1) << "a click on the suffix presses the button";
    button->setWorking(true);
    EXPECT_FALSE(badge->isVisible()) << "working hides the content";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

// The columns of a button's grab that hold ink (text, hint box), between its rounded ends.
struct ButtonInk {
    int left = -1;
    int right = -1;
};
ButtonInk buttonInkBetween(QWidget* button, int fromX, int toX)
{
    const QImage image = button->grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    const QColor background = image.pixelColor(int(8 * dpr), image.height() / 2);
    ButtonInk ink;
    for (int x = int(fromX * dpr); x < int(toX * dpr); ++x) {
        for (int y = int(6 * dpr); y < image.height() - int(6 * dpr); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 90) {
                if (ink.left < 0)
                    ink.left = int(x / dpr);
                ink.right = int(x / dpr);
                break;
            }
        }
    }
    return ink;
}

TEST_F(ButtonOptionsTest, AHintedLabelSitsBesideItsHintInTheMiddleOrInTheTrueCentreWhenExpanded)
{
    auto* badgeLoose = new QLabel(QStringLiteral("3"));
    auto* badgeExpanded = new QLabel(QStringLiteral("3"));
    const ShortcutConfig key(Qt::Key_P, true);
    auto* plain = GlobalButtonSecondary::withShortcutHint(
        QStringLiteral("Print labels"), [] {}, key);
    auto* suffixed =
        GlobalButtonSecondary::withShortcutHint(QStringLiteral("Parked"), [] {}, key, {.suffixWidget = badgeLoose});
    auto* wide =
        GlobalButtonSecondary::withShortcutHint(QStringLiteral("Print labels"), [] {}, key, {.expandWidth = true});
    auto* wideSuffixed = GlobalButtonSecondary::withShortcutHint(QStringLiteral("Parked orders"), [] {}, key,
                                                                 {.expandWidth = true, .suffixWidget = badgeExpanded});
    for (GlobalButton* b : {plain, suffixed})
        b->setFixedWidth(320);
    for (GlobalButton* b : {plain, suffixed, wide, wideSuffixed})
        column->addWidget(b, 0, Qt::AlignLeft);
    wideSuffixed->setFixedWidth(wideSuffixed->sizeHint().width());
    wide->setFixedWidth(320);
    show();
    test::screenshot(&window, QStringLiteral("button_hint_centring"));

    struct HintedCase {
        const char* name;
        GlobalButton* button;
        bool trueCentre;
    };
    const HintedCase cases[] = {
        {"plain", plain, false},
        {"suffixed", suffixed, false},
        {"expanded", wide, true},
        {"expanded with suffix", wideSuffixed, true},
    };
    for (const HintedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* hint = c.button->findChild<QLabel*>(QStringLiteral("buttonShortcutHint"));
        ASSERT_NE(hint, nullptr);
        const int w = c.button->width();
        const ButtonInk all = buttonInkBetween(c.button, 6, w - 6);
        const ButtonInk label = buttonInkBetween(c.button, 6, hint->x() - 2);
        ASSERT_GE(label.left, 0);
        EXPECT_GE(hint->x() - label.right, 9) << "10 before the hint";
        if (c.trueCentre) {
            EXPECT_NEAR((label.left + label.right) / 2.0, w / 2.0, 3) << "the label in the true centre";
            EXPECT_LE(w - hint->geometry().right(), 14) << "the hint at the end";
        } else {
            EXPECT_NEAR(all.left, w - 1 - all.right, 3) << "label and hint together in the middle";
            EXPECT_LE(hint->x() - label.right, 14) << "the hint beside the label";
        }
    }
    // At its size hint an expanded label with a suffix and a hint keeps its whole width.
    EXPECT_GE(wideSuffixed->labelView()->width(), wideSuffixed->labelView()->sizeHint().width());
}

// Two buttons of a preferred width side by side, as a dialog's delete and update: at that width
// where the row has the room, sharing a narrower row without covering each other or leaving it,
// each with its label and hint whole; a fixed width stays fixed.
TEST_F(ButtonOptionsTest, APreferredWidthIsKeptWhereTheRowHasRoomAndSharedWhereItHasNot)
{
    struct Case {
        int rowWidth;
        int buttons;
        // The width of each; 0: less than the preferred, the two sharing the row.
        int each;
    };
    for (const Case& c : {Case{700, 2, 280}, Case{460, 2, 0}, Case{460, 1, 280}, Case{300, 1, 280}}) {
        SCOPED_TRACE(testing::Message() << c.rowWidth << " px, " << c.buttons << " button(s)");
        QWidget row;
        row.resize(c.rowWidth, 80);
        auto* buttons = new QHBoxLayout(&row);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(16);
        buttons->addStretch(1);
        QList<GlobalButton*> made;
        if (c.buttons == 2)
            made << new GlobalButton(
                GlobalButtonKind::secondary, QStringLiteral("Slett"), [] {},
                {.destructive = true, .preferredWidth = 280, .shortcutLabel = QStringLiteral("F8")});
        made << new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Oppdater"), [] {},
                                 {.preferredWidth = 280, .shortcutLabel = QStringLiteral("Ctrl+Enter")});
        for (GlobalButton* b : made)
            buttons->addWidget(b);
        test::showActive(&row);
        test::settleLayouts();
        for (GlobalButton* b : made) {
            if (c.each)
                EXPECT_EQ(b->width(), c.each) << b->text().toStdString();
            else
                EXPECT_LT(b->width(), 280) << b->text().toStdString();
            EXPECT_TRUE(row.rect().contains(b->geometry())) << b->text().toStdString();
        }
        if (made.size() == 2)
            EXPECT_FALSE(made.at(0)->geometry().intersects(made.at(1)->geometry()));
        test::screenshot(&row, QStringLiteral("preferred_width_%1_%2").arg(c.rowWidth).arg(c.buttons));
    }
    auto* fixed = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Lagre"), [] {}, {.fixedWidth = 280});
    column->addWidget(fixed);
    window.resize(200, 200);
    show();
    EXPECT_EQ(fixed->width(), 280);
}

} // namespace
