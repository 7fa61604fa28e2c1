#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <functional>

#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "support/covers_every_pixel.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/symbol_glyph.h"
#include "widgets/banner.h"

using namespace tallyra;

namespace {

class BannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 300);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override { GlobalBanner::reset(); }

    test::ScopedTheme theme{RetailThemeSetting::tallyraDefault};
    ScopedVirtualClock vc;
    QWidget window;
};

// Each kind's icon is its symbol in the kind's accent colour, and the close cross is the close
// symbol; a click on the cross, through the window as a pointer gives it, closes the banner.
TEST_F(BannerTest, EachKindDrawsItsSymbolInTheAccentColourAndTheCrossCloses)
{
    if (!symbolIconFont(24))
        GTEST_SKIP() << "the symbol font is not installed";
    int dismissed = 0;
    struct Case {
        const char* name;
        std::function<void()> show;
        char32_t glyph;
        QRgb accent;
    };
    const Case cases[] = {
        {"error", [] { GlobalBanner::showErrorBanner(QStringLiteral("The order could not be saved")); }, 0xE000,
         0xC20A0A},
        {"warning",
         [&] {
             GlobalBanner::showWarningBanner(QStringLiteral("You are logged out in one minute"), std::nullopt,
                                             [&] { ++dismissed; });
         },
         0xE88E, 0x8F6600},
        {"info", [] { GlobalBanner::showInfoBanner(QStringLiteral("URL copied to clipboard")); }, 0xE88E, 0x001B9F},
        {"success", [] { GlobalBanner::showSuccessBanner(QStringLiteral("Contact removed")); }, 0xE86C, 0x066F2C},
    };
    const QColor ink = ThemeManager::instance().palette().ink;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        test::pumpEvents(20);
        BannerView* banner = GlobalBanner::current();
        ASSERT_NE(banner, nullptr);
        test::screenshot(&window, QStringLiteral("banner_%1").arg(QLatin1String(c.name)));
        auto* icon = banner->findChild<QWidget*>(QStringLiteral("bannerIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->size(), QSize(24, 24));
        EXPECT_TRUE(test::drawnOver(*icon, Qt::transparent)
                    == test::symbolGlyphImage(c.glyph, 24, QColor::fromRgb(c.accent), icon->size()));
        QWidget* close = banner->closeButton();
        EXPECT_GE(close->width(), 24);
        EXPECT_GE(close->height(), 24);
        EXPECT_TRUE(test::drawnOver(*close, Qt::transparent) == test::symbolGlyphImage(0xE5CD, 24, ink, close->size()));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, close->mapTo(&window, close->rect().center()));
        EXPECT_EQ(GlobalBanner::current(), nullptr);
    }
    EXPECT_EQ(dismissed, 1) << "the warning's onDismiss ran on its close";
}

// A text of several lines is shown whole: the text gets the height its lines need at the
// banner's width, and the banner stays inside the window, above its bottom.
TEST_F(BannerTest, ALongTextIsShownWhole)
{
    const QString text = QStringLiteral("The server could not handle the request (error 502). Try again in a minute, "
                                        "and contact support if the problem persists.");
    for (const int windowWidth : {600, 300}) {
        SCOPED_TRACE(windowWidth);
        window.resize(windowWidth, 300);
        GlobalBanner::showErrorBanner(text);
        test::pumpEvents(20);
        BannerView* banner = GlobalBanner::current();
        ASSERT_NE(banner, nullptr);
        auto* label = banner->findChild<QLabel*>(QStringLiteral("bannerText"));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line is cut";
        EXPECT_GE(label->height(), 3 * label->fontMetrics().lineSpacing());
        EXPECT_GE(banner->y(), 0);
        EXPECT_LE(banner->geometry().bottom(), window.height() - 12);
        if (windowWidth == 600)
            test::screenshot(&window, QStringLiteral("banner_long_text"));
        GlobalBanner::clearBanner();
    }
}

} // namespace
