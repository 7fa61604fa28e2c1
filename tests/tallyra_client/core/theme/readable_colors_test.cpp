#include <gtest/gtest.h>

#include "core/theme/color_theme.h"
#include "core/theme/readable_colors.h"

using namespace tallyra;

TEST(ReadableColors, TheContrastRatioFollowsRelativeLuminance)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0x089F3F), QColor(0x089F3F)), 1.0, 1e-9);
    // The pairs the workshop once drew: green on its own green, and on the light green.
    EXPECT_NEAR(contrastRatio(QColor(0x066F2C), QColor(0x089F3F)), 1.82, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x089F3F), QColor(0xDAF1E2)), 2.92, 0.01);
    // A translucent text is seen over its fill; a translucent fill over white.
    QColor half(Qt::black);
    half.setAlphaF(0.5);
    EXPECT_NEAR(contrastRatio(half, Qt::white), contrastRatio(QColor(0x808080), Qt::white), 0.05);
    EXPECT_NEAR(contrastRatio(Qt::black, half), contrastRatio(Qt::black, QColor(0x808080)), 0.05);
}

TEST(ReadableColors, EveryStatePairReadsInBothThemes)
{
    struct Role {
        const char* name;
        TextOnFill (*of)(const ColorTheme&);
    } const roles[] = {{"done", &ReadableColors::done}, {"waiting", &ReadableColors::waiting}};
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic})
        for (const Role& role : roles) {
            const TextOnFill pair = role.of(ColorTheme::of(setting));
            EXPECT_GE(contrastRatio(pair.text, pair.fill), kReadableContrast)
                << role.name << " in " << toString(setting).toStdString() << ": " << pair.text.name().toStdString()
                << " on " << pair.fill.name().toStdString();
        }
}
