#pragma once

// Text on a fill that can be read: the contrast ratio of two colours, and the colour pairs of
// state chips and marks, each in both themes at 4.5:1 or more.

#include <QColor>
#include <QList>

namespace tallyra {

struct ColorTheme;

// The text (or icon) colour and the fill it is drawn on.
struct TextOnFill {
    QColor text;
    QColor fill;

    bool operator==(const TextOnFill&) const = default;
};

// The smallest contrast a text on a fill may have.
inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours by their relative luminance, 1 to 21; a translucent colour is
// seen over the opaque one below it (the second), and a translucent second colour over white.
double contrastRatio(const QColor& text, const QColor& fill);

// Whether text reads at 4.5:1 on every one of fills.
bool readsOnEvery(const QColor& text, const QList<QColor>& fills);
// The colour taken step by step towards black (on light fills) or white (on dark ones) until it
// reads on every one of fills; the last step when none does.
QColor readableShade(const QColor& color, const QList<QColor>& fills);

namespace ReadableColors {
// Something done or agreed: paid, accepted, approved, received, a passed check.
TextOnFill done(const ColorTheme& theme);
// Something still waiting on the customer or the shop: unpaid, not accepted yet.
TextOnFill waiting(const ColorTheme& theme);
// A faint text that must still be read, as a list's tip under its pager, on the page or a
// surface: the chain's hint white, the medium grey in the default theme (its hint reads at 2.1:1).
QColor hint(const ColorTheme& theme);
} // namespace ReadableColors

} // namespace tallyra
