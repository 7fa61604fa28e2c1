#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/list_tiles.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

struct BubbleCase {
    int count;
    const char* text;
    bool pill;
};

TEST(GlobalCountBubbleWidget, CircleBelowAHundredPillAboveAndCapsAtNineHundredNinetyNine)
{
    const BubbleCase bubbleCases[] = {
        {7, "7", false},    {99, "99", false},    {100, "100", true},
        {999, "999", true}, {1000, "999+", true}, {-150, "-150", true},
    };
    for (const BubbleCase& c : bubbleCases) {
        SCOPED_TRACE(c.count);
        GlobalCountBubbleWidget bubble(c.count);
        EXPECT_EQ(bubble.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(bubble.isPill(), c.pill);
        EXPECT_EQ(bubble.sizeHint().height(), 20);
        if (c.pill)
            EXPECT_GE(bubble.sizeHint().width(), 20);
        else
            EXPECT_EQ(bubble.sizeHint().width(), 20);
        EXPECT_EQ(bubble.fillColor(), ThemeManager::instance().palette().primary);
    }
    {
        GlobalCountBubbleWidget plain(3);
        EXPECT_EQ(plain.textColor(), QColor(Qt::white));
        test::ScopedTheme chain(RetailThemeSetting::vikmoClassic);
        GlobalCountBubbleWidget onChain(3);
        EXPECT_NE(onChain.textColor().rgb(), onChain.fillColor().rgb()) << "the count stays readable";
    }
    GlobalCountBubbleWidget coloured(3, QColor(Qt::red), QColor(Qt::black));
    EXPECT_EQ(coloured.fillColor(), QColor(Qt::red));
    EXPECT_EQ(coloured.textColor(), QColor(Qt::black));
}

struct TilePaddingCase {
    bool dense;
    bool touch;
    bool subtitle;
    QMargins padding;
    int minimumHeight;
};

TEST(GlobalListTileWidget, PaddingAndHeightFollowDensityTouchAndSubtitle)
{
    const TilePaddingCase paddingCases[] = {
        {false, false, false, {16, 0, 16, 0}, 48}, {false, true, false, {16, 8, 16, 8}, 48},
        {false, false, true, {16, 0, 16, 4}, 64},  {false, true, true, {16, 8, 16, 12}, 64},
        {true, false, false, {16, 2, 16, 2}, 24},  {true, true, false, {16, 2, 16, 2}, 40},
        {true, true, true, {16, 2, 16, 2}, 40},
    };
    for (const TilePaddingCase& c : paddingCases) {
        SCOPED_TRACE(testing::Message() << "dense " << c.dense << " touch " << c.touch << " subtitle " << c.subtitle);
        GlobalListTileOptions options;
        options.dense = c.dense;
        options.touchMode = c.touch;
        options.title = QStringLiteral("Tile");
        options.subtitle = c.subtitle ? new QLabel(QStringLiteral("second line")) : nullptr;
        options.onTap = [] {};
        GlobalListTileWidget tile(options);
        EXPECT_EQ(tile.contentPadding(), c.padding);
        EXPECT_EQ(tile.layout()->contentsMargins(), c.padding);
        EXPECT_EQ(tile.minimumHeight(), c.minimumHeight);
        EXPECT_EQ(tile.isTouch(), c.touch);
    }
}

class ListTileEvents : public ::testing::Test {
protected:
    void SetUp() override { KeyRouter::instance().install(); }

    GlobalListTileWidget* addTile(GlobalListTileOptions options)
    {
        options.touchMode = false;
        auto* tile = new GlobalListTileWidget(std::move(options));
        column->addWidget(tile);
        return tile;
    }
    void show()
    {
        column->addStretch(1);
        window.resize(420, 320);
        test::showActive(&window);
    }

    ScopedVirtualClock clock;
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
};

TEST_F(ListTileEvents, EnterAndClickActivateAnEnabledTileAndNeverADisabledOne)
{
    int enabledTaps = 0;
    int disabledTaps = 0;
    QList<bool> focusChanges;
    auto* enabled = addTile({.onTap = [&] { ++enabledTaps; },
                             .onFocusChange = [&](bool f) { focusChanges.append(f); },
                             .title = QStringLiteral("Enabled")});
    auto* disabled = addTile({.disabled = true, .onTap = [&] { ++disabledTaps; }, .title = QStringLiteral("Disabled")});
    show();

    QTest::mouseClick(enabled, Qt::LeftButton);
    enabled->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(enabledTaps, 2);
    EXPECT_TRUE(enabled->hasTileFocus());
    EXPECT_EQ(enabled->outlineWidth(), 2);
    EXPECT_EQ(enabled->outlineColor(), ThemeManager::instance().palette().focusedBorder());

    QTest::mouseClick(disabled, Qt::LeftButton);
    disabled->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_EQ(disabledTaps, 0) << "a disabled tile does nothing";
    EXPECT_FALSE(enabled->hasTileFocus());
    EXPECT_EQ(enabled->outlineWidth(), 1);
    EXPECT_EQ(focusChanges, (QList<bool>{true, false}));
    EXPECT_EQ(disabled->foregroundColor(), ThemeManager::instance().palette().textHint);
}

TEST_F(ListTileEvents, TheReasonBadgeShowsOnlyOnADisabledTileFiftyFourFromTheRightEdge)
{
    auto* withReason = addTile({.disabled = true,
                                .disabledReason = QStringLiteral("Not in stock"),
                                .onTap = [] {},
                                .title = QStringLiteral("Blue jacket")});
    auto* enabledWithReason = addTile(
        {.disabledReason = QStringLiteral("Not in stock"), .onTap = [] {}, .title = QStringLiteral("Red jacket")});
    auto* withoutReason = addTile({.disabled = true, .onTap = [] {}, .title = QStringLiteral("Green jacket")});
    show();
    ASSERT_NE(withReason->reasonBadge(), nullptr);
    EXPECT_TRUE(withReason->reasonBadge()->isVisible());
    EXPECT_EQ(withReason->width() - withReason->reasonBadge()->geometry().right() - 1, 54);
    EXPECT_NEAR(withReason->reasonBadge()->geometry().center().y(), withReason->height() / 2, 1);
    EXPECT_EQ(enabledWithReason->reasonBadge(), nullptr);
    EXPECT_EQ(withoutReason->reasonBadge(), nullptr);
}

TEST_F(ListTileEvents, AnIconAtTheEndTakesThePlaceOfTheTrailingView)
{
    auto* trailing = new QLabel(QStringLiteral("trailing"));
    auto* atEnd = addTile({.icon = ViewGlyph::navigateNext,
                           .trailing = trailing,
                           .onTap = [] {},
                           .title = QStringLiteral("Settings"),
                           .iconAtEnd = true});
    auto* leadingTrailing = new QLabel(QStringLiteral("kept"));
    auto* plain = addTile({.trailing = leadingTrailing, .onTap = [] {}, .title = QStringLiteral("Plain")});
    show();
    EXPECT_EQ(atEnd->startIcon(), nullptr) << "no leading area";
    ASSERT_NE(atEnd->endIcon(), nullptr);
    EXPECT_EQ(atEnd->endView(), static_cast<QWidget*>(atEnd->endIcon()));
    EXPECT_FALSE(trailing->isVisible());
    EXPECT_EQ(plain->endView(), leadingTrailing);
    EXPECT_TRUE(leadingTrailing->isVisible());
}

TEST_F(ListTileEvents, TheSelectedBackgroundFollowsThePalette)
{
    auto* selected = addTile({.selected = true, .onTap = [] {}, .title = QStringLiteral("Chosen")});
    auto* plain = addTile({.onTap = [] {}, .title = QStringLiteral("Other")});
    show();
    EXPECT_EQ(selected->backgroundColor(), QColor::fromRgba(0xFFDAF1E2));
    EXPECT_EQ(plain->backgroundColor(), QColor::fromRgba(0xFFFAFAFA));
    plain->setFocus();
    EXPECT_EQ(plain->backgroundColor(), ThemeManager::instance().palette().surface);
    auto chainTheme = std::make_unique<test::ScopedTheme>(RetailThemeSetting::vikmoClassic);
    GlobalListTileWidget chain(
        {.selected = true, .touchMode = false, .onTap = [] {}, .title = QStringLiteral("Chain")});
    EXPECT_EQ(chain.backgroundColor(), QColor::fromRgba(0xFF089F3F));
    chainTheme.reset();
}

TEST(GlobalBreadcrumbsWidget, EveryStepButTheLastIsALink)
{
    int back = 0;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* crumbs = new GlobalBreadcrumbsWidget({{QStringLiteral("Warehouses"), [&] { ++back; }},
                                                {QStringLiteral("Main store"), {}},
                                                {QStringLiteral("Shelf 4"), [&] { back += 100; }}});
    auto* single = new GlobalBreadcrumbsWidget({{QStringLiteral("Only"), [&] { back += 1000; }}});
    column->addWidget(crumbs);
    column->addWidget(single);
    window.resize(400, 120);
    test::showActive(&window);
    const QList<QLabel*> labels = crumbs->itemLabels();
    ASSERT_EQ(labels.size(), 3);
    QTest::mouseClick(labels.at(0), Qt::LeftButton);
    QTest::mouseClick(labels.at(1), Qt::LeftButton);
    QTest::mouseClick(labels.at(2), Qt::LeftButton);
    EXPECT_EQ(back, 1) << "the step without action and the current step do nothing";
    QTest::mouseClick(single->itemLabels().at(0), Qt::LeftButton);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(single->itemLabels().at(0)->objectName(), QStringLiteral("breadcrumbCurrent"));
    EXPECT_EQ(labels.at(0)->palette().color(QPalette::WindowText), ThemeManager::instance().palette().primary);
    EXPECT_NE(labels.at(2)->palette().color(QPalette::WindowText), ThemeManager::instance().palette().primary);
}

TEST(GlobalDataEmptyWidget, TheFirstActionIsPrimaryAndTakesTheFocusTheOthersAreSecondary)
{
    KeyRouter::instance().install();
    int pressed = 0;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* empty = new GlobalDataEmptyWidget(
        QStringLiteral("No orders"), 0, QStringLiteral("Try another search"),
        {{.autofocus = true, .label = QStringLiteral("New order"), .onPressed = [&] { ++pressed; }},
         {.autofocus = true, .label = QStringLiteral("Clear filters"), .onPressed = [&] { pressed += 10; }},
         {.label = QStringLiteral("Reload"), .onPressed = [&] { pressed += 100; }}});
    column->addWidget(empty);
    window.resize(400, 360);
    test::showActive(&window);
    const QList<QWidget*> buttons = empty->actionButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(static_cast<GlobalButton*>(buttons.at(0))->kind(), GlobalButtonKind::primary);
    EXPECT_EQ(static_cast<GlobalButton*>(buttons.at(1))->kind(), GlobalButtonKind::secondary);
    EXPECT_EQ(static_cast<GlobalButton*>(buttons.at(2))->kind(), GlobalButtonKind::secondary);
    EXPECT_EQ(QApplication::focusWidget(), buttons.at(0));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(buttons.at(0)->width(), buttons.at(2)->width()) << "stretched to the width";
}

// The title keeps one line while the row has room for it, with the icon just before it and the two
// centred; in a narrow row it wraps inside the view.
TEST(GlobalDataEmptyWidget, TheTitleWrapsOnlyWhenTheRowIsNarrowerThanItsText)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    const QString title = QStringLiteral("All matching calls are hidden by excluded endpoints");
    for (const int width : {480, 200}) {
        SCOPED_TRACE(width);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* empty = new GlobalDataEmptyWidget(title, ViewGlyph::list, std::nullopt, {});
        column->addWidget(empty);
        window.resize(width, 300);
        window.show();
        tallyra::test::settle();
        auto* label = empty->findChild<QLabel*>(QStringLiteral("dataEmptyTitle"));
        auto* icon = empty->findChild<SymbolIconView*>();
        ASSERT_TRUE(label && icon);
        const QRect text(label->mapTo(empty, QPoint()), label->size());
        const QRect mark(icon->mapTo(empty, QPoint()), icon->size());
        const int lines = label->height() / label->fontMetrics().lineSpacing();
        EXPECT_EQ(mark.right() + 1 + 8, text.left());
        EXPECT_GE(mark.left(), 0);
        EXPECT_LE(text.right(), empty->width() - 1);
        if (width == 480) {
            EXPECT_EQ(lines, 1);
            EXPECT_LE(std::abs(mark.left() - (empty->width() - 1 - text.right())), 1) << "centred";
        } else {
            EXPECT_GE(lines, 2);
        }
    }
}

// Tiles, sections, breadcrumbs and an empty view, in one palette.
void shootTilesAndSections(VirtualClock& clock, RetailThemeSetting setting, const QString& name)
{
    test::ScopedTheme theme(setting);
    KeyRouter::instance().install();
    QWidget window;
    window.setObjectName(QStringLiteral("shotWindow"));
    window.setStyleSheet(
        QStringLiteral("#shotWindow { background: %1; }").arg(ThemeManager::instance().palette().background.name()));
    auto* row = new QHBoxLayout(&window);
    auto* tiles = new QVBoxLayout;
    tiles->setSpacing(8);
    auto* focused = new GlobalListTileWidget({.touchMode = false,
                                              .icon = ViewGlyph::receipt,
                                              .onTap = [] {},
                                              .title = QStringLiteral("Focused tile with an icon"),
                                              .subtitle = new QLabel(QStringLiteral("A subtitle under it"))});
    tiles->addWidget(focused);
    tiles->addWidget(new GlobalListTileWidget({.selected = true,
                                               .touchMode = false,
                                               .trailing = new GlobalCountBubbleWidget(1000),
                                               .onTap = [] {},
                                               .title = QStringLiteral("Selected tile")}));
    tiles->addWidget(new GlobalListTileWidget({.disabled = true,
                                               .touchMode = false,
                                               .disabledReason = QStringLiteral("Out of stock"),
                                               .onTap = [] {},
                                               .title = QStringLiteral("Disabled tile")}));
    tiles->addWidget(new GlobalListTileWidget(
        {.touchMode = false,
         .dense = true,
         .onTap = [] {},
         .title = QStringLiteral("A dense tile whose long title has to wrap onto a second line and then ends")}));
    tiles->addWidget(new GlobalListTileWidget({.touchMode = false,
                                               .icon = ViewGlyph::navigateNext,
                                               .onTap = [] {},
                                               .title = QStringLiteral("Icon at the end"),
                                               .iconAtEnd = true}));
    auto* bubbles = new QHBoxLayout;
    for (int n : {7, 99, 100, 999, 1000, -150})
        bubbles->addWidget(new GlobalCountBubbleWidget(n));
    bubbles->addStretch(1);
    tiles->addLayout(bubbles);
    tiles->addWidget(new GlobalBreadcrumbsWidget({{QStringLiteral("Warehouse history"), [] {}},
                                                  {QStringLiteral("Main store"), [] {}},
                                                  {QStringLiteral("Product 1042"), {}}}));
    tiles->addStretch(1);
    row->addLayout(tiles, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto* body = new QLabel(QStringLiteral("Content of the section"));
    right->addWidget(new GlobalSectionWidget(QStringLiteral("Customer"), body, new GlobalCountBubbleWidget(3), true));
    right->addWidget(new GlobalFormSectionWidget(
        QStringLiteral("Delivery"), {new QLabel(QStringLiteral("action"))},
        {new QLabel(QStringLiteral("First field")), new QLabel(QStringLiteral("Second field"))}));
    right->addWidget(new GlobalFormListTileWidget(QStringLiteral("Store"), new QLabel(QStringLiteral("Main store"))));
    right->addWidget(new GlobalHDividerWidget(std::nullopt, 8));
    right->addWidget(new GlobalDataEmptyWidget(QStringLiteral("No orders found"), ViewGlyph::list,
                                               QStringLiteral("Try another search or clear the filters"),
                                               {{.label = QStringLiteral("New order"), .onPressed = [] {}},
                                                {.label = QStringLiteral("Clear filters"), .onPressed = [] {}}}));
    right->addStretch(1);
    row->addLayout(right, 1);
    window.resize(960, 640);
    test::showActive(&window);
    focused->setFocus();
    clock.advance(300);
    tallyra::test::settle();
    EXPECT_LE(window.width(), 1280);
    EXPECT_LE(window.height(), 720);
    EXPECT_TRUE(focused->hasFocus() || focused->isAncestorOf(QApplication::focusWidget()));
    test::expectShown(&window, name,
                      {QStringLiteral("Focused tile with an icon"), QStringLiteral("A subtitle under it"),
                       QStringLiteral("Selected tile"), QStringLiteral("Disabled tile"), QStringLiteral("Out of stock"),
                       QStringLiteral("Icon at the end"), QStringLiteral("Warehouse history"),
                       QStringLiteral("Product 1042"), QStringLiteral("Content of the section"),
                       QStringLiteral("Second field"), QStringLiteral("Main store"), QStringLiteral("No orders found"),
                       QStringLiteral("Try another search or clear the filters"), QStringLiteral("New order"),
                       QStringLiteral("Clear filters")});
    test::screenshot(&window, name);
}

TEST(ListTileScreenshots, BothPalettes)
{
    ScopedVirtualClock clock;
    shootTilesAndSections(*clock, RetailThemeSetting::tallyraDefault, QStringLiteral("tiles_sections"));
    shootTilesAndSections(*clock, RetailThemeSetting::vikmoClassic, QStringLiteral("tiles_sections_chain"));
}

} // namespace
