#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "core/theme/color_theme.h"

namespace tallyra {

struct TextStyle {
    QString fontFamily;
    double fontSize = 14;
    int fontWeight = 400;
    double letterSpacing = 0;
    // A multiple of the font size; none keeps the font's own line height.
    std::optional<double> height;
    QColor color;

    bool operator==(const TextStyle&) const = default;

    TextStyle withColor(const QColor& c) const
    {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    TextStyle withSize(double size) const
    {
        TextStyle s = *this;
        s.fontSize = size;
        return s;
    }
    TextStyle withWeight(int weight) const
    {
        TextStyle s = *this;
        s.fontWeight = weight;
        return s;
    }
    TextStyle withLetterSpacing(double spacing) const
    {
        TextStyle s = *this;
        s.letterSpacing = spacing;
        return s;
    }

    // The Qt font of the style (pixel size, weight, absolute letter spacing).
    QFont toFont() const;
    // The style as style sheet declarations ("font-family: ...; font-size: ...px; ...").
    QString toStyleSheet() const;
};

// The font family of a theme: "IBMPlexSans" for the default theme, "IBMPlexMono" for the chain's.
QString baseFontFamily(RetailThemeSetting setting);
// The base style of a theme: its font family, everything else default.
TextStyle baseTextStyle(RetailThemeSetting setting);

struct TextTheme {
    TextStyle displayLarge, displayMedium, displaySmall, headlineMedium, headlineSmall, titleLarge, titleMedium,
        titleSmall, bodyLarge, bodyMedium, bodySmall, labelLarge, labelMedium, labelSmall;

    bool operator==(const TextTheme&) const = default;

    // Extra named styles.
    TextStyle tableCell(const ColorTheme& palette, std::optional<QColor> color = std::nullopt, bool small = false,
                        bool weighted = false) const;
    TextStyle buttonTouch() const;
    TextStyle titleTiny() const;
    TextStyle tableHeader(const ColorTheme& palette) const;
    TextStyle shortcutLabel() const;
};

TextTheme getTextTheme(const ColorTheme& palette, const TextStyle& base, RetailThemeSetting setting);

} // namespace tallyra
