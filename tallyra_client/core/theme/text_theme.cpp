/*
 * Builds the text styles of a theme and turns a style into a QFont or into style sheet
 * declarations. The base style supplies the font family; getTextTheme copies it into each style
 * with its own size, weight, spacing and colour, and the extra named styles are copies of those
 * with a few fields changed. Sizes stay fractional until toFont or toStyleSheet rounds them to
 * whole pixels, and both resolve the family together with the weight.
 */
#include "core/theme/text_theme.h"

#include "core/theme/fonts.h"

namespace tallyra {

QFont TextStyle::toFont() const
{
    QFont font(resolvedFontFamily(fontFamily, fontWeight));
    // Qt does not accept a pixel size of zero or less, so the rounded size is held at 1 or more;
    // 11.2 becomes 11.
    font.setPixelSize(qMax(1, int(qRound(fontSize))));
    font.setWeight(QFont::Weight(fontWeight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Letter spacing and line height are not written here; toFont carries the spacing, and neither of
// the two carries the height.
QString TextStyle::toStyleSheet() const
{
    QString css = QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3;")
                      .arg(resolvedFontFamily(fontFamily, fontWeight))
                      .arg(qMax(1, int(qRound(fontSize))))
                      .arg(fontWeight);
    if (color.isValid())
        css += QStringLiteral(" color: %1;").arg(color.name(QColor::HexArgb));
    return css;
}

QString baseFontFamily(RetailThemeSetting setting)
{
    return setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("IBMPlexMono") : QStringLiteral("IBMPlexSans");
}

TextStyle baseTextStyle(RetailThemeSetting setting)
{
    TextStyle s;
    s.fontFamily = baseFontFamily(setting);
    return s;
}

TextTheme getTextTheme(const ColorTheme& p, const TextStyle& base, RetailThemeSetting setting)
{
    const bool chain = setting == RetailThemeSetting::vikmoClassic;
    // The chain's theme takes four fifths of the size, so 14 becomes 11.2, and drops the letter
    // spacing. keepSize exempts the 10 pixel styles, which would otherwise shrink to 8.
    auto style = [&](double size, int weight, double spacing, std::optional<double> height, const QColor& color,
                     bool keepSize = false) {
        TextStyle s = base;
        s.fontSize = chain && !keepSize ? size * 4.0 / 5.0 : size;
        s.fontWeight = weight;
        s.letterSpacing = chain ? 0.0 : spacing;
        s.height = height ? height : base.height;
        s.color = color;
        return s;
    };
    TextTheme t;
    t.displayLarge = style(96, 300, -1.5, 1.5, p.textHigh);
    t.displayMedium = style(60, 300, -0.5, 1.5, p.textHigh);
    t.displaySmall = style(48, 400, 0, 1.5, p.textHigh);
    t.headlineMedium = style(34, 400, 0.25, 1.5, p.textHigh);
    t.headlineSmall = style(24, 400, 0, 1.5, p.textHigh);
    t.titleLarge = style(18, 400, 0.15, 1.5, p.textHigh);
    t.titleMedium = style(14, 400, 0.15, std::nullopt, p.textHigh);
    t.titleSmall = style(14, 500, 0.1, std::nullopt, p.textMedium);
    t.bodyLarge = style(16, 400, 0, std::nullopt, p.textHigh);
    t.bodyMedium = style(13, 400, 0, std::nullopt, p.textHigh);
    t.bodySmall = style(10, 600, 0, std::nullopt, p.textMedium, true);
    t.labelLarge = style(14, 700, 0, std::nullopt, p.surface);
    t.labelMedium = style(12, 400, 0, std::nullopt, p.surface);
    t.labelSmall = style(10, 400, 1, std::nullopt, p.surface, true);
    return t;
}

TextStyle TextTheme::tableCell(const ColorTheme& palette, std::optional<QColor> color, bool small, bool weighted) const
{
    TextStyle s = titleSmall.withColor(color.value_or(palette.onSurface)).withWeight(weighted ? 500 : 400);
    return small ? s.withSize(12) : s;
}

// withSize replaces the size already scaled for the chain, so this label is 16 pixels in both
// themes.
TextStyle TextTheme::buttonTouch() const { return labelLarge.withSize(16).withWeight(500).withLetterSpacing(0.1); }

TextStyle TextTheme::titleTiny() const { return titleSmall.withSize(12); }

TextStyle TextTheme::tableHeader(const ColorTheme& palette) const
{
    return titleTiny().withColor(palette.onHeader).withWeight(500);
}

TextStyle TextTheme::shortcutLabel() const { return bodySmall.withColor(QColor::fromRgba(0xFF8F6600)).withWeight(400); }

} // namespace tallyra
