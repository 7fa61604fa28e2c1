#include <gtest/gtest.h>

#include "core/theme/color_theme.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"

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

// A list's faint tip reads on the page and on a surface, in both themes.
TEST(ReadableColors, TheFaintTipReadsInBothThemes)
{
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        const ColorTheme& theme = ColorTheme::of(setting);
        const QColor tip = ReadableColors::hint(theme);
        EXPECT_TRUE(readsOnEvery(tip, {theme.background, theme.surface}))
            << toString(setting).toStdString() << ": " << tip.name().toStdString();
    }
}

// Every tone's chip reads on its fill (the chain's green chip on its green); a tone's text on a
// table row reads on the row and on the row focused (its strongest tint), or, where no shade of it
// does, as its chip, in both themes.
TEST(ReadableColors, EveryChipAndEveryToneOnARowReadInBothThemes)
{
    const StateTone tones[] = {StateTone::green,  StateTone::amber,   StateTone::red,  StateTone::blue,
                               StateTone::orange, StateTone::neutral, StateTone::note, StateTone::violet,
                               StateTone::grey,   StateTone::navy,    StateTone::teal, StateTone::mint};
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        const ColorTheme& theme = ColorTheme::of(setting);
        QColor tint = theme.primary;
        tint.setAlphaF(0.2f);
        const QColor focused = ColorUtils::applyOverlayColor(theme.tableRowBackground, tint);
        for (const StateTone tone : tones) {
            SCOPED_TRACE(std::to_string(int(tone)) + " in " + toString(setting).toStdString());
            const TextOnFill chip = stateChipColors(tone, theme);
            EXPECT_GE(contrastRatio(chip.text, chip.fill), kReadableContrast)
                << "chip " << chip.text.name().toStdString() << " on " << chip.fill.name().toStdString() << " is "
                << contrastRatio(chip.text, chip.fill);
            const TextOnFill row = rowToneColors(tone, theme);
            if (row.fill.isValid()) {
                EXPECT_EQ(row.fill, stateChipColors(tone, theme).fill) << "a tone no shade of reads is its chip";
                EXPECT_GE(contrastRatio(row.text, row.fill), kReadableContrast)
                    << row.text.name().toStdString() << " on " << row.fill.name().toStdString();
                continue;
            }
            EXPECT_GE(contrastRatio(row.text, theme.tableRowBackground), kReadableContrast)
                << row.text.name().toStdString();
            EXPECT_GE(contrastRatio(row.text, focused), kReadableContrast) << row.text.name().toStdString();
        }
    }
    // The row's amber a darker shade of the caution brown; on the chain's rows the red is a chip.
    EXPECT_LT(rowToneColors(StateTone::amber, ColorTheme::of(RetailThemeSetting::tallyraDefault)).text.lightness(),
              cautionBrown().lightness());
    EXPECT_TRUE(rowToneColors(StateTone::red, ColorTheme::of(RetailThemeSetting::vikmoClassic)).fill.isValid());
    // A chip that already reads keeps its colour.
    EXPECT_EQ(stateChipColors(StateTone::red, ColorTheme::of(RetailThemeSetting::tallyraDefault)).text,
              orderNegativeText());
}

TEST(ReadableColors, AShadeReadsOnEveryFillItIsAskedFor)
{
    struct Case {
        const char* name;
        QColor color;
        QList<QColor> fills;
        bool changes;
    } const cases[] = {
        {"already readable", QColor(0x1D1D1D), {Qt::white}, false},
        {"darker on light fills", QColor(0xB06612), {QColor(0xF6F9FC), QColor(0xCADEF8)}, true},
        {"lighter on a dark fill", QColor(0xB06612), {QColor(0x000088)}, true},
        {"no fills", QColor(0xB06612), {}, false},
    };
    for (const Case& c : cases) {
        const QColor shade = readableShade(c.color, c.fills);
        EXPECT_EQ(shade != c.color, c.changes) << c.name;
        EXPECT_TRUE(readsOnEvery(shade, c.fills)) << c.name << ": " << shade.name().toStdString();
    }
}
