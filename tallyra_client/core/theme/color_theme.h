#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace tallyra {

enum class RetailThemeSetting { tallyraDefault, vikmoClassic };
QString toString(RetailThemeSetting setting);

// Opacity levels, in declaration order 0.0, 0.38, 0.6, 0.87, 1.0, 0.12, 0.54.
enum class Emphasis { none, low, medium, high, full, focus, moderate };
double opacityOf(Emphasis level);

namespace ColorUtils {
// The colour with its opacity replaced by the level's.
QColor withEmphasis(const QColor& color, Emphasis level);
// The opaque colour seen when overlay is painted over base; base must be opaque (else std::logic_error).
QColor applyOverlayColor(const QColor& base, const QColor& overlay);
QColor withDarkOverlay(const QColor& color, Emphasis level);
QColor withLightOverlay(const QColor& color, Emphasis level);
} // namespace ColorUtils

// The toolkit's colour scheme of a palette.
struct ColorScheme {
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface, shadow, surfaceTint,
        background, onBackground;
};

// The palette of one colour theme.
struct ColorTheme {
    RetailThemeSetting themeSetting = RetailThemeSetting::tallyraDefault;
    QColor white, ink, transparent, background, tileBackground, inputFill, textHigh, textMedium, outlineLight,
        outlineDisabled, tableRowBackground, surface, onSurface, textHint, textDisabled, divider, accent, primary,
        primaryDark, primaryDarker, onHeader, secondary, onSecondary, skyBlue, errorBackground, error, errorForeground,
        infoBackground, info, infoForeground, brightBlue, success, successForeground, warningBackground, warning,
        warningForeground, orangeBackground, orange, orangeForeground, vividOrange, noteBackground, noteForeground,
        violetBackground, violet, shadow, navy, apricot, bronze, ghostWhite, coral, accentBlue, teal, ivory, paleBlue,
        paleTeal;

    static const ColorTheme& of(RetailThemeSetting setting);

    bool isChain() const { return themeSetting == RetailThemeSetting::vikmoClassic; }

    QColor primaryBright() const;
    QColor focusedBorder() const;
    QColor focusedBackground() const;
    QColor onSurfaceDark() const;
    QColor onSurfaceDark2() const;
    QColor onSurfaceHigh2() const;
    QColor checkboxUnselected() const;
    QColor inputFieldBackground2() const;
    QColor dropdownButtonBackground() const;
    QColor primaryButtonForeground() const;
    QColor inputFieldBackground() const;
    QColor menuItemBackground() const;
    QColor secondaryButtonBackground() const;
    QColor customerFormConsentBackground() const;
    QColor outlineButtonForeground() const;
    QColor headerForegroundMedium() const;
    QColor headerForegroundHigh() const;
    QColor backgroundShortcuts() const;
    QColor tableHeaderBackgroundColor() const;
    // The fill of a selected tile, a completed state and a banknote: the success green in the
    // chain's theme, a light green otherwise.
    QColor successBackground() const;

    ColorScheme colorScheme() const;

private:
    QColor themeColor(const QColor& chain, const QColor& fallback) const { return isChain() ? chain : fallback; }
};

// The red of destructive actions, the same in every theme, on its light red.
inline QColor destructiveRed() { return QColor::fromRgba(0xFFD5110F); }
inline QColor destructiveBackground() { return QColor::fromRgba(0xFFF8DDD7); }
// The amber of a caution that says why an action is closed.
inline QColor cautionAmber() { return QColor::fromRgba(0xFF8F6600); }

// The icon of a step not reached yet, the same in every theme.
inline QColor stepperUpcomingIcon() { return QColor::fromRgba(0xFFBDBDBD); }

// The header of a regular or info dialog and the line above a dialog's footer, the same in every theme.
inline QColor dialogHeaderBackground() { return QColor::fromRgba(0xFFE6EBF1); }

// Shades of black, the same in every theme: a soft fill (a disabled button, the dialog's close
// button), a popover's outline, the loading overlay, a banner's shadow and the dialogs' barrier.
inline QColor softShade() { return QColor::fromRgba(0x1F000000); }
inline QColor popoverOutline() { return QColor::fromRgba(0x28000000); }
inline QColor loadingOverlayShade() { return QColor::fromRgba(0x4D000000); }
inline QColor bannerShadow() { return QColor::fromRgba(0x5A000000); }
inline QColor dialogBarrier() { return QColor::fromRgba(0x8A000000); }

// The edge shadow of a scrollable area: black at 12%, fading to transparent inwards.
inline QColor scrollShadow() { return QColor::fromRgba(0x1F000000); }

// The status message's icons, the same in every theme: info, warning, error.
inline QColor statusInfoColor() { return QColor::fromRgba(0xFF0F00E3); }
inline QColor statusWarningColor() { return QColor::fromRgba(0xFFF78707); }
inline QColor statusErrorColor() { return QColor::fromRgba(0xFFD5110F); }

// Boxes of messages and a disabled tile's reason badge: dark blue on light blue, dark red on light red.
inline QColor noticeInfoBackground() { return QColor::fromRgba(0xFFE5E9FC); }
inline QColor noticeInfoText() { return QColor::fromRgba(0xFF001B9F); }
inline QColor noticeErrorBackground() { return QColor::fromRgba(0xFFF8DDD7); }
inline QColor noticeErrorText() { return QColor::fromRgba(0xFFC20A0A); }

// The dot of a till's status, the same in every theme: open, closed without counting, closed.
inline QColor tillOpenColor() { return QColor::fromRgba(0xFF089F3F); }
inline QColor tillClosedNotCountedColor() { return QColor::fromRgba(0xFFF78707); }
inline QColor tillClosedColor() { return QColor::fromRgba(0xFFD5110F); }

// A sort arrow drawn on the table header's option colour.
inline QColor sortArrowOnOption() { return QColor::fromRgba(0xFF36C2FF); }

// A coin's tile.
inline QColor coinBackground() { return QColor::fromRgba(0xFFFCD7AE); }

// The app bar and the seller's page, the same in every theme: connected, not connected, the
// environment badge, a change for the better, a lead over the next place, the chain theme's dialog.
inline QColor connectedColor() { return QColor::fromRgba(0xFF066F2C); }
inline QColor notConnectedColor() { return QColor::fromRgba(0xFFD5110F); }
inline QColor environmentBadgeColor() { return QColor::fromRgba(0xFFF78707); }
inline QColor changeGoodColor() { return QColor::fromRgba(0xFF089F3F); }
inline QColor changeBadColor() { return QColor::fromRgba(0xFFD5110F); }
inline QColor leadGapColor() { return QColor::fromRgba(0xFFB06612); }
inline QColor chainThemeDialogBackground() { return QColor::fromRgba(0xFF000088); }

// Order views, the same in every theme: a positive state (in stock, delivered, sent) dark green on
// light green, paid and arrived green, a negative state (failed) dark red on light red, a warning
// text red, the guest customer chip and another store's chip.
inline QColor orderPositiveText() { return QColor::fromRgba(0xFF066F2C); }
inline QColor orderPositiveFill() { return QColor::fromRgba(0xFFDAF1E2); }
inline QColor orderPaidGreen() { return QColor::fromRgba(0xFF089F3F); }
inline QColor orderNegativeText() { return QColor::fromRgba(0xFFC20A0A); }
inline QColor orderNegativeFill() { return QColor::fromRgba(0xFFF8DDD7); }
inline QColor orderWarningRed() { return QColor::fromRgba(0xFFD5110F); }
inline QColor orderGuestChipText() { return QColor::fromRgba(0xFF9C5302); }
inline QColor orderGuestChipFill() { return QColor::fromRgba(0xFFFCD7AE); }
inline QColor orderOtherStoreChipText() { return QColor::fromRgba(0xFFE5E9FC); }
inline QColor orderOtherStoreChipFill() { return QColor::fromRgba(0xFF0F00E3); }

// The order view's sections, the same in every theme: a state under way (amber), a pre-payment or
// reservation, and a task waiting (its text on the dark blue pair's light blue).
inline QColor orderAmberText() { return QColor::fromRgba(0xFF8F6600); }
inline QColor orderAmberFill() { return QColor::fromRgba(0xFFF7E8D3); }
// The bar of shortcut hints at the bottom of a table of lines (light sand).
inline QColor shortcutHintBarFill() { return QColor::fromRgba(0xFFF7E8D3); }
inline QColor orderPrePaidColor() { return QColor::fromRgba(0xFFB06612); }
inline QColor orderTaskWaitingText() { return QColor::fromRgba(0xFF0F00E3); }

// The sign-in background: a horizontal gradient with stops at 0, 0.25, 0.5, 0.75 and 1.
inline QList<QColor> signInBackgroundStops()
{
    return {QColor::fromRgba(0xFFF2F2F2), QColor::fromRgba(0xFFE3E5F0), QColor::fromRgba(0xFFC8D7EF),
            QColor::fromRgba(0xFFD2E1F1), QColor::fromRgba(0xFFDDE5F1)};
}

} // namespace tallyra
