/*
 * Derives the program's colours from the two palettes. ColorTheme::of picks a palette, and the
 * methods return its colours as they are, choose between two candidates through themeColor or
 * isChain, or blend them with the ColorUtils functions. The overlay functions need an opaque base
 * and give an opaque result, while withEmphasis gives a translucent colour, so its results can
 * serve as overlay but not as base.
 */
#include "core/theme/color_theme.h"

#include <cmath>
#include <stdexcept>

namespace tallyra {

QString toString(RetailThemeSetting setting)
{
    return setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("RetailThemeSetting.vikmoClassic")
                                                       : QStringLiteral("RetailThemeSetting.tallyraDefault");
}

double opacityOf(Emphasis level)
{
    switch (level) {
    case Emphasis::none:
        return 0.0;
    case Emphasis::low:
        return 0.38;
    case Emphasis::medium:
        return 0.6;
    case Emphasis::high:
        return 0.87;
    case Emphasis::full:
        return 1.0;
    case Emphasis::focus:
        return 0.12;
    case Emphasis::moderate:
        return 0.54;
    }
    // Reached only by a value outside the cases above, which then counts as fully opaque.
    return 1.0;
}

namespace ColorUtils {

// Replaces the alpha instead of multiplying it, so transparency the colour already had is lost.
QColor withEmphasis(const QColor& color, Emphasis level)
{
    QColor c = color;
    c.setAlphaF(float(opacityOf(level)));
    return c;
}

QColor applyOverlayColor(const QColor& base, const QColor& overlay)
{
    // Callers pass palette colours straight in, so primary and textHigh must be opaque in each
    // palette, or methods such as focusedBorder throw.
    if (base.alpha() != 255)
        throw std::logic_error("the fromColor should not have any form of opacity");
    const double a = overlay.alphaF();
    // Works on channels from 0 to 1, with o the overlay and b the base. Black at low emphasis
    // (0.38) over a channel of 200 leaves 200 * 0.62 = 124.
    auto mix = [a](double o, double b) { return int(std::lround((o * a + b * (1.0 - a)) * 255.0)) & 0xFF; };
    return QColor(mix(overlay.redF(), base.redF()), mix(overlay.greenF(), base.greenF()),
                  mix(overlay.blueF(), base.blueF()), 255);
}

QColor withDarkOverlay(const QColor& color, Emphasis level)
{
    return applyOverlayColor(color, withEmphasis(Qt::black, level));
}

QColor withLightOverlay(const QColor& color, Emphasis level)
{
    return applyOverlayColor(color, withEmphasis(Qt::white, level));
}

} // namespace ColorUtils

namespace {
// Keeps the top byte as alpha, so a constant needs a leading FF to be opaque.
QColor c(quint32 argb) { return QColor::fromRgba(argb); }
} // namespace

const ColorTheme& ColorTheme::of(RetailThemeSetting setting)
{
#include "core/theme/palettes.inc"
    // The included file must define both names with static lifetime, since a reference to one of
    // them leaves the function.
    return setting == RetailThemeSetting::vikmoClassic ? chainTheme : defaultTheme;
}

using namespace ColorUtils;

// For the chain the result is darker than primary: a channel of 100 becomes 13 there, and 235 with
// the light overlay.
QColor ColorTheme::primaryBright() const
{
    return isChain() ? withDarkOverlay(primary, Emphasis::high) : withLightOverlay(primary, Emphasis::high);
}
QColor ColorTheme::focusedBorder() const { return withDarkOverlay(primary, Emphasis::low); }
QColor ColorTheme::focusedBackground() const
{
    // This local hides the helper function c inside the method.
    QColor c = primary;
    c.setAlphaF(0.2f);
    return c;
}
QColor ColorTheme::onSurfaceDark() const { return themeColor(c(0xFF212121), onSurface); }
QColor ColorTheme::onSurfaceDark2() const { return themeColor(c(0xFF212121), textHigh); }
QColor ColorTheme::onSurfaceHigh2() const { return themeColor(white, onSurface); }
QColor ColorTheme::checkboxUnselected() const { return white; }
QColor ColorTheme::inputFieldBackground2() const { return themeColor(primaryDarker, inputFill); }
QColor ColorTheme::dropdownButtonBackground() const { return themeColor(primaryDarker, inputFill); }
QColor ColorTheme::primaryButtonForeground() const { return themeColor(primaryDark, white); }
QColor ColorTheme::inputFieldBackground() const { return themeColor(primaryDark, white); }
QColor ColorTheme::menuItemBackground() const { return themeColor(primaryDark, white); }
// The chain's white labels need its darker blue under them (4.5:1 or more).
QColor ColorTheme::secondaryButtonBackground() const { return themeColor(primaryDark, primaryBright()); }
QColor ColorTheme::customerFormConsentBackground() const { return themeColor(primaryDarker, primaryBright()); }
QColor ColorTheme::outlineButtonForeground() const { return themeColor(primaryDarker, primary); }
QColor ColorTheme::headerForegroundMedium() const { return themeColor(onHeader, textMedium); }
QColor ColorTheme::headerForegroundHigh() const { return themeColor(onHeader, textHigh); }
QColor ColorTheme::backgroundShortcuts() const
{
    QColor faint = c(0xFF212121);
    faint.setAlphaF(0.1f);
    return themeColor(primaryDark, faint);
}
// Lays 12 % white over textHigh, so a channel of 0 becomes 31.
QColor ColorTheme::tableHeaderBackgroundColor() const { return withLightOverlay(textHigh, Emphasis::focus); }
QColor ColorTheme::successBackground() const { return themeColor(success, c(0xFFDAF1E2)); }

ColorScheme ColorTheme::colorScheme() const
{
    // The values are matched to the members of ColorScheme by position alone; two swapped colours
    // would still compile. The emphasised entries stay translucent at 0.87.
    return ColorScheme{primary,       withEmphasis(white, Emphasis::high),
                       secondary,     withEmphasis(onSecondary, Emphasis::high),
                       c(0xFFF8DDD7), c(0xFFC20A0A),
                       surface,       withEmphasis(onSurface, Emphasis::high),
                       c(0xFFDDDDDD), transparent,
                       background,    withEmphasis(textMedium, Emphasis::high)};
}

} // namespace tallyra
