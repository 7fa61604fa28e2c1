/*
 * Maps a state's tone to the text and fill of its chip, or to a text colour for a table row. A
 * chip starts from a fixed or theme pair, and its text is then shaded until it reads on the fill.
 * Row colours build on the chip colours and fall back to the whole chip when no shade reads on the
 * row. The small functions at the end name single colours for use elsewhere, and two of them also
 * feed the row colours.
 */
#include "core/theme/state_colors.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"

namespace tallyra {

namespace {

// These are the starting pairs, before shading. Neutral leaves the switch for the return below it,
// which takes its colours from the theme's ink.
TextOnFill chipTones(StateTone tone, const ColorTheme& theme)
{
    switch (tone) {
    case StateTone::green:
        // The chain's chips keep its green fill, with a text dark enough to read on it.
        return theme.isChain() ? ReadableColors::done(theme) : TextOnFill{orderPositiveText(), orderPositiveFill()};
    case StateTone::amber:
        return {orderAmberText(), orderAmberFill()};
    case StateTone::red:
        return {orderNegativeText(), orderNegativeFill()};
    case StateTone::blue:
        return {noticeInfoText(), noticeInfoBackground()};
    case StateTone::orange:
        return {orderGuestChipText(), orderGuestChipFill()};
    case StateTone::note:
        return {QColor::fromRgba(0xFF9B7200), QColor::fromRgba(0xFFFFF9C4)};
    case StateTone::violet:
        return {QColor::fromRgba(0xFF7C3AED), QColor::fromRgba(0xFFF5F3FF)};
    case StateTone::grey:
        return {QColor::fromRgba(0xFF444444), QColor::fromRgba(0xFFEEEEEE)};
    case StateTone::navy:
        return {QColor::fromRgba(0xFF003C66), QColor::fromRgba(0xFFCCE0EB)};
    case StateTone::teal:
        return {QColor::fromRgba(0xFF0D806A), QColor::fromRgba(0xFFCCEAE5)};
    case StateTone::mint:
        return {QColor::fromRgba(0xFF1B6B34), QColor::fromRgba(0xFFE3F4E8)};
    case StateTone::neutral:
        break;
    }
    return {theme.ink, ColorUtils::withLightOverlay(theme.ink, Emphasis::high)};
}

} // namespace

TextOnFill stateChipColors(StateTone tone, const ColorTheme& theme)
{
    // Each tone's text a shade darker where it would not read on its fill (an amber on sand).
    TextOnFill chip = chipTones(tone, theme);
    // The fill stays as it is. Going through rgba() rounds the shade to 8 bits a channel, so it
    // compares equal to the same colour written as a hex value.
    chip.text = QColor::fromRgba(readableShade(chip.text, {chip.fill}).rgba());
    return chip;
}

TextOnFill stateChipColors(StateTone tone)
{
    // Only green and neutral differ between the themes.
    if (tone == StateTone::green || tone == StateTone::neutral)
        return stateChipColors(tone, ThemeManager::instance().palette());
    // The other tones never read the theme in chipTones, so a fixed one gives the same answer
    // without asking the theme manager.
    return stateChipColors(tone, ColorTheme::of(RetailThemeSetting::tallyraDefault));
}

// An invalid fill in the result means the text goes straight on the row; a valid one means the
// chip's own fill must be painted behind it.
TextOnFill rowToneColors(StateTone tone, const ColorTheme& theme)
{
    QColor base = stateChipColors(tone, theme).text;
    if (tone == StateTone::red)
        base = warningRed();
    else if (tone == StateTone::amber)
        base = cautionBrown();
    // The row and the strongest tint a focused row takes over it.
    QColor focusTint = theme.primary;
    focusTint.setAlphaF(0.2f);
    // The row's plain background comes first because readableShade picks its direction from the
    // first fill; the text must then read on both, so it stays readable when the row takes focus.
    const QList<QColor> fills{theme.tableRowBackground,
                              ColorUtils::applyOverlayColor(theme.tableRowBackground, focusTint)};
    const QColor shade = readableShade(base, fills);
    if (readsOnEvery(shade, fills))
        return {shade, QColor()};
    return stateChipColors(tone, theme);
}

// Red and amber row texts start from this colour and the next, so a change to either also changes
// table rows.
QColor warningRed() { return destructiveRed(); }
QColor cautionBrown() { return orderPrePaidColor(); }
QColor noticeAmberText() { return QColor::fromRgba(0xFFB26A00); }
QColor doneGreen() { return orderPaidGreen(); }
QColor doneFill() { return orderPositiveFill(); }

QColor doneTint()
{
    QColor c = doneGreen();
    // 26 of 255 is about 10% opacity, so what lies below shows through.
    c.setAlpha(26);
    return c;
}

QColor textOnStrongFill() { return Qt::white; }

QColor paperInk() { return Qt::black; }
QColor paperWhite() { return Qt::white; }

QColor softGrey() { return QColor::fromRgba(0xFFBDBDBD); }
QColor paleGrey() { return QColor::fromRgba(0xFFF5F5F5); }
QColor paleSlate() { return QColor::fromRgba(0xFFE6EBF1); }
QColor signalAmber() { return QColor::fromRgba(0xFFFFC107); }
// Alpha runs from 0, fully transparent, to 255; QColor turns a value outside that range into an
// invalid colour. The same holds for cardShade.
QColor lightVeil(int alpha) { return QColor(255, 255, 255, alpha); }
QColor failureRed() { return Qt::red; }

QColor cardShade(int alpha) { return QColor(0, 0, 0, alpha); }

} // namespace tallyra
