/*
 * Measures how well a text stands out from its fill and shifts its colour until it does.
 * Translucent colours are first flattened to what is seen, then compared by luminance; the shading
 * loop repeats that test after each step. The theme's colour pairs at the end are returned as they
 * are, without passing through the test.
 */
#include "core/theme/readable_colors.h"

#include <algorithm>
#include <cmath>

#include "core/theme/color_theme.h"

namespace tallyra {

namespace {

QColor readableOver(const QColor& top, const QColor& below)
{
    if (top.alphaF() >= 1.0)
        return top;
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return t * a + b * (1.0 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())), float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}

// Alpha is ignored here, so callers flatten the colour with readableOver first.
double readableLuminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

// The lighter luminance goes on top, so the order of the two does not matter for opaque colours:
// black on white gives 1.05 / 0.05 = 21.
double contrastRatio(const QColor& text, const QColor& fill)
{
    const QColor below = readableOver(fill, Qt::white);
    const double a = readableLuminance(readableOver(text, below));
    const double b = readableLuminance(below);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool readsOnEvery(const QColor& text, const QList<QColor>& fills)
{
    return std::all_of(fills.begin(), fills.end(),
                       [&](const QColor& fill) { return contrastRatio(text, fill) >= kReadableContrast; });
}

QColor readableShade(const QColor& color, const QList<QColor>& fills)
{
    if (fills.isEmpty())
        return color;
    // Each step covers 15% of the way left, so a channel of 0.5 going to black becomes 0.425;
    // after 16 steps about 7% of the distance remains. Alpha is kept.
    const auto shadeTowards = [&](float towards) {
        QColor shown = color;
        for (int i = 0; i < 16 && !readsOnEvery(shown, fills); ++i) {
            const auto step = [towards](float c) { return c + (towards - c) * 0.15f; };
            shown = QColor::fromRgbF(step(shown.redF()), step(shown.greenF()), step(shown.blueF()), shown.alphaF());
        }
        return shown;
    };
    if (readsOnEvery(color, fills))
        return color;
    // Away from the fill: a light text stays light (white on a dark chip) and a dark one dark.
    const QColor fill = readableOver(fills.first(), Qt::white);
    // Only the first fill decides the direction, and a text as light as that fill goes towards
    // black.
    return shadeTowards(readableLuminance(readableOver(color, fill)) > readableLuminance(fill) ? 1.0f : 0.0f);
}

namespace ReadableColors {

TextOnFill done(const ColorTheme& theme)
{
    // The chain's chips keep its green fill with a dark green text on it.
    if (theme.isChain())
        return {QColor::fromRgba(0xFF002010), theme.success};
    return {theme.successForeground, theme.successBackground()};
}

TextOnFill waiting(const ColorTheme& theme) { return {QColor::fromRgba(0xFF7A5700), theme.warningBackground}; }

QColor hint(const ColorTheme& theme) { return theme.isChain() ? theme.textHint : theme.textMedium; }

} // namespace ReadableColors

} // namespace tallyra
